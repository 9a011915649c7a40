#pragma once
// The host's system variables: named values read and set as one result
// record. Names are case-insensitive.
//
// Known variables (type, default):
//   SNAPMODE  RTSHORT 0 or 1, default 0
//   OSMODE    RTSHORT 0..32767 (bit set of object snaps), default 4133
//   NOMUTT    RTSHORT 0 or 1, default 0 (1 mutes the echo of prompts; it does
//             not silence XQCORE10_PrintCommandLine)
//   ERRNO     RTSHORT, default 0 (the prompt functions set 52 for an empty input)
//   CMDECHO   RTSHORT 0 or 1, default 1
//   FILEDIA   RTSHORT 0 or 1, default 1
//   DWGPREFIX RTSTR, read-only: the current drawing's folder, from the provider
//             the drawing-database layer registers; "" without one
//   DWGNAME   RTSTR, read-only: the current drawing's file name, likewise

#include "platform/cad/core/XqCoreTypes.h"

#include <functional>
#include <string>
#include <string_view>

// Reads the variable into out (one record; out.next becomes null).
// RTNORM, or RTERROR for an unknown name (out is then a record of type RTNONE).
int XQCORE10_GetSystemVariable(std::string_view name, XqResultBuffer& out);
int XQCORE10_GetSystemVariable(const char* name, XqResultBuffer& out);

// Sets the variable from value (only the first record counts). RTNORM, or
// RTERROR (nothing changed) when the name is unknown, the variable is
// read-only, the type does not fit or the value is outside the variable's
// range. A 16-bit variable accepts RTSHORT, and RTLONG when the value fits in
// 16 bits; a text variable accepts RTSTR only; a real variable RTREAL,
// RTSHORT and RTLONG.
int XQCORE10_SetSystemVariable(std::string_view name, const XqResultBuffer& value);
int XQCORE10_SetSystemVariable(const char* name, const XqResultBuffer& value);

// The value of a variable comes from the provider instead of the store; the
// variable becomes read-only. A name the host does not know yet becomes a new
// read-only variable. An empty function removes the provider (the variable
// then reads its stored value and takes its former writability back).
void XqSetSystemVariableProvider(std::string_view name, std::function<XqResultBuffer()> provider);

// Adds a variable (or replaces its definition): the type is value.restype
// (RTSHORT, RTLONG, RTREAL or RTSTR), the initial value is value's; range
// limits apply to the integer types only.
void XqDefineSystemVariable(std::string_view name, const XqResultBuffer& value, bool readOnly,
                            long minValue = -32768, long maxValue = 32767);

// Puts every variable back to its default value; providers and added
// variables stay.
void XqResetSystemVariables();

// Short forms used by the host's own functions and by tests.
void XqSetErrno(int value);
int XqErrno();
// The integer value of a RTSHORT/RTLONG variable; fallback when unknown.
long XqSystemVariableInt(std::string_view name, long fallback = 0);
// The text of a RTSTR variable; "" when unknown.
std::string XqSystemVariableText(std::string_view name);
