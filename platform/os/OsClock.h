#pragma once
// The tick count and Sleep, on a clock that tests can drive. The real clock
// is the system's monotonic clock; a test clock moves only when told, and
// its Sleep advances it by the time slept.

#include "platform/os/OsTypes.h"

namespace os {

class OsClock {
public:
    virtual ~OsClock() = default;
    virtual ULONGLONG TickCount() = 0; // milliseconds
    virtual void Sleep(DWORD milliseconds) = 0;
};

class RealOsClock : public OsClock {
public:
    ULONGLONG TickCount() override;
    void Sleep(DWORD milliseconds) override; // 0 yields the processor
};

class TestOsClock : public OsClock {
public:
    explicit TestOsClock(ULONGLONG start = 0) : m_now(start) {}
    // Each read returns the time, then moves it on by the step (0: the
    // clock stands still between reads).
    ULONGLONG TickCount() override;
    void Sleep(DWORD milliseconds) override;

    void Advance(ULONGLONG milliseconds) { m_now += milliseconds; }
    void Set(ULONGLONG milliseconds) { m_now = milliseconds; }
    void SetStepPerRead(ULONGLONG milliseconds) { m_step = milliseconds; }
    ULONGLONG Now() const { return m_now; }
    int SleepCount() const { return m_sleeps; }
    ULONGLONG SleptMilliseconds() const { return m_slept; }

private:
    ULONGLONG m_now;
    ULONGLONG m_step = 0;
    int m_sleeps = 0;
    ULONGLONG m_slept = 0;
};

// The clock behind GetTickCount and Sleep; null puts the real one back.
void SetOsClock(OsClock* clock);
OsClock& CurrentOsClock();

// Makes a clock current for a scope and puts the previous one back.
class OsClockScope {
public:
    explicit OsClockScope(OsClock& clock);
    ~OsClockScope();
    OsClockScope(const OsClockScope&) = delete;
    OsClockScope& operator=(const OsClockScope&) = delete;

private:
    OsClock* m_previous;
};

} // namespace os

DWORD GetTickCount();          // wraps after 49.7 days, as on Windows
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
