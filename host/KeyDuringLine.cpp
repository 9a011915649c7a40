/*
 * Reads when a key is to be pressed, then presses it from inside the system's own looks at the
 * keyboard. ParseKeyPress fills a KeyPress from the words of a line, and a KeyDuringLine built
 * from it installs a reader that hands each look to look(). That method counts looks or elapsed
 * time, puts the key down at most once per object and lets it go at the next look. The destructor
 * takes the reader away and releases a key still held.
 */
#include "host/KeyDuringLine.h"

#include "host/ScriptLine.h"

#include "platform/gui/Window.h"
#include "platform/os/OsClock.h"

#include <cctype>
#include <cstdlib>

namespace host {

namespace {

// Takes the whole text or nothing. The upper bound keeps the later casts to 64 bits in range, also
// after seconds are multiplied by 1000.
bool ParseCount(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && value >= 0 && value < 1e12;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

KeyPress ParseKeyPress(const std::vector<std::string>& words, std::size_t from, int virtualKey, std::string where) {
    KeyPress press;
    press.virtualKey = virtualKey;
    press.keyName = words.at(from);
    press.where = std::move(where);
    const std::size_t rest = words.size() - from - 1;
    if (rest == 0) return press;
    double n = 0;
    if (rest != 3 || Lower(words[from + 1]) != "after" || !ParseCount(words[from + 2], n))
        throw ScriptError("usage: press-during-run KEY [after N steps|after T ms|after T s]");
    const std::string unit = Lower(words[from + 3]);
    if (unit == "steps" || unit == "step") {
        if (n < 1 || n != static_cast<double>(static_cast<std::uint64_t>(n)))
            throw ScriptError("press-during-run: the step count is a whole number from 1");
        press.atLook = static_cast<std::uint64_t>(n);
    } else if (unit == "ms") {
        press.afterMs = static_cast<std::uint64_t>(n);
    } else if (unit == "s") {
        // Rounds to the nearest millisecond: 0.25 s gives 250.5, which the cast cuts to 250.
        press.afterMs = static_cast<std::uint64_t>(n * 1000.0 + 0.5);
    } else {
        throw ScriptError("press-during-run: after N steps, T ms or T s");
    }
    return press;
}

KeyDuringLine::KeyDuringLine(const KeyPress& press) : m_press(press), m_start(GetTickCount64()) {
    xq::gui::SetAsyncKeyReader([this](int virtualKey) { look(virtualKey); });
}

KeyDuringLine::~KeyDuringLine() {
    // The reader holds a pointer to this object, so it must go before the object does.
    xq::gui::SetAsyncKeyReader(xq::gui::AsyncKeyReader());
    if (m_down) xq::gui::SetKeyDown(m_press.virtualKey, false);
}

void KeyDuringLine::look(int virtualKey) {
    if (m_down) {
        // Pressed and let go: the system saw it down once.
        xq::gui::SetKeyDown(m_press.virtualKey, false);
        m_down = false;
    }
    if (m_pressed || virtualKey != m_press.virtualKey) return;
    ++m_looks;
    const bool due = m_press.afterMs > 0 ? GetTickCount64() - m_start >= m_press.afterMs : m_looks >= m_press.atLook;
    if (!due) return;
    xq::gui::SetKeyDown(m_press.virtualKey, true);
    m_down = true;
    m_pressed = true;
}

} // namespace host
