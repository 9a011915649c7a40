/*
 * Sends the tick count and Sleep through a replaceable clock. The free functions ask
 * CurrentOsClock, which gives the clock in g_clock or, when that is null, the real one. The
 * pointer does not own its clock, so a clock must outlive the time it is set.
 */
#include "platform/os/OsClock.h"

#include <sched.h>
#include <time.h>

namespace os {

namespace {
RealOsClock g_realClock;
OsClock* g_clock = nullptr;
} // namespace

ULONGLONG RealOsClock::TickCount() {
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Part milliseconds are dropped: 2 s and 345999999 ns give 2345.
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

void RealOsClock::Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec ts {};
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
    // When a signal interrupts the sleep, nanosleep stores the time left in ts, so the next round
    // sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

ULONGLONG TestOsClock::TickCount() {
    ULONGLONG t = m_now;
    m_now += m_step;
    return t;
}

void TestOsClock::Sleep(DWORD milliseconds) {
    ++m_sleeps;
    m_slept += milliseconds;
    m_now += milliseconds;
}

void SetOsClock(OsClock* clock) { g_clock = clock; }

OsClock& CurrentOsClock() { return g_clock ? *g_clock : g_realClock; }

// The old pointer is saved before it is replaced, so scopes can nest as long as they end in
// reverse order.
OsClockScope::OsClockScope(OsClock& clock) : m_previous(g_clock) { g_clock = &clock; }
OsClockScope::~OsClockScope() { g_clock = m_previous; }

} // namespace os

DWORD GetTickCount() { return static_cast<DWORD>(os::CurrentOsClock().TickCount() & 0xFFFFFFFF); }
ULONGLONG GetTickCount64() { return os::CurrentOsClock().TickCount(); }
void Sleep(DWORD milliseconds) { os::CurrentOsClock().Sleep(milliseconds); }
