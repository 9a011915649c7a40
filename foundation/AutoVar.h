#pragma once
// Scope guard for one host system variable: sets the variable for the time
// of a command step ("SNAPMODE" 0 and "OSMODE" 0 around picks, "NOMUTT" 1
// while marks are drawn) and puts the value it had back when it goes.

#include "platform/cad/core/XqCoreTypes.h"

#include <string>

class CAutoVar {
public:
    // Reads the variable's value, then sets it to value (a 16-bit integer).
    // When the variable cannot be read there is nothing known to put back:
    // the guard then keeps an empty name and restores nothing.
    CAutoVar(const std::string& name, int value);
    // Writes the saved value back unless the name is empty.
    virtual ~CAutoVar();

    CAutoVar(const CAutoVar&) = delete;
    CAutoVar& operator=(const CAutoVar&) = delete;

    // The variable that will be restored; empty when nothing will be.
    const std::string& name() const { return m_name; }
    // The value read when the guard was made.
    const XqResultBuffer& savedValue() const { return m_saved; }

    // Longest name kept, in UTF-16 units, the terminator included.
    static constexpr int kNameUnits = 64;

private:
    std::string m_name;
    XqResultBuffer m_saved;
};
