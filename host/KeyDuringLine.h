#pragma once
// A key that the person presses while the next line runs, for the system's
// long runs that look at the keyboard between their steps (Esc ends a run
// that never stops). The key goes down at one look of the system at that
// key -- the n-th look of the line, or the first look once a span of real
// time has passed since the line began -- and is let go at the next look at
// any key, or when the line ends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct KeyPress {
    int virtualKey = 0;
    std::string keyName;        // as the script named it, for messages
    std::uint64_t atLook = 1;   // the n-th look at the key (from 1)...
    std::uint64_t afterMs = 0;  // ...or, when not 0, the first look after this span
    std::string where;          // the script place that gave it
};

// Reads "KEY [after N steps|after T ms|after T s]" (words from `from`);
// throws ScriptError when malformed.
KeyPress ParseKeyPress(const std::vector<std::string>& words, std::size_t from, int virtualKey, std::string where);

// Presses the key during its life (one line): installs the key reader, and
// takes it away again with the key let go.
class KeyDuringLine {
public:
    explicit KeyDuringLine(const KeyPress& press);
    ~KeyDuringLine();
    KeyDuringLine(const KeyDuringLine&) = delete;
    KeyDuringLine& operator=(const KeyDuringLine&) = delete;

    // The key went down during the line.
    bool pressed() const { return m_pressed; }

private:
    void look(int virtualKey);

    KeyPress m_press;
    std::uint64_t m_start = 0;
    std::uint64_t m_looks = 0;
    bool m_down = false;
    bool m_pressed = false;
};

} // namespace host
