#pragma once
// Texts of the product's resource module: the string of a number, message
// boxes made from it, lines on the host's command line and formatted
// messages.
//
// A string is read as into a buffer of 256 UTF-16 units: a longer string is
// cut to 255 units (never inside a character). A missing string reads as
// empty.
//
// A text is printed on the command line through the format "%s", so that a
// "%" in it is printed as it stands. Only PrintResourceMessageArg uses the
// resource text as a format, with its argument; a text whose conversions do
// not fit that argument is printed as it stands.

#include "platform/gui/WinTypes.h"
#include "platform/os/FormatMessage.h"

#include <cstddef>
#include <string>

// The product's resource module. The library entry sets it when the library
// is loaded; while it is null the helpers below use the product's module
// (WELKORES_ResourceModule) directly.
extern HINSTANCE g_resourceModule;

// The module the helpers read from: g_resourceModule, else the product's.
HINSTANCE ResourceTextModule();

// The size, in UTF-16 units, of the buffer that resource strings are read into.
constexpr std::size_t kResourceTextBufferSize = 256;

// The string of that number, cut as a buffer of bufferSize UTF-16 units
// would cut it (to bufferSize - 1 units); "" when the module has none.
std::string LoadResourceText(UINT id, std::size_t bufferSize = kResourceTextBufferSize);

// Appends LoadResourceText(id, bufferSize) to out, without a copy of its own
// when the string is not cut.
void AppendResourceText(std::string& out, UINT id, std::size_t bufferSize = kResourceTextBufferSize);

// The string of that number, or the inline text when the module has none.
std::string LoadResourceTextOr(UINT id, const char* inlineText);

// A message box (MB_OK) with the string; returns the button pressed.
int ShowResourceMessage(UINT id);
// A message box of the given style with the string; returns the button pressed.
int ShowResourceMessageBox(UINT id, UINT style);

// Prints the string on the host's command line, as it stands.
void PrintResourceMessage(UINT id);
// Prints the string used as a format with one argument. The format may hold
// "%%" and at most one conversion for the argument ("%s" and its flags,
// width and precision for a text; "%d", "%i", "%u", "%x", "%X", "%o", "%c"
// for a number); a text with any other conversion is printed as it stands.
void PrintResourceMessageArg(UINT id, const char* argument);
void PrintResourceMessageArg(UINT id, int argument);

// Reads the string (cut to size - 1 units) and formats it with the system's
// message formatter (FormatMessageW, FORMAT_MESSAGE_FROM_STRING: %1, %2 ...
// take the arguments in order) into buffer, cut like a buffer of size units.
// Returns the length in characters; 0 (and an empty buffer) when it cannot be
// formatted (an insert without its argument, a result that does not fit).
DWORD FormatResourceMessage(std::string& buffer, DWORD size, UINT id, const FormatMessageArgs& arguments);
template <class... Args>
DWORD FormatResourceMessage(std::string& buffer, DWORD size, UINT id, Args&&... arguments) {
    const FormatMessageArgs list{FormatMessageArg(std::forward<Args>(arguments))...};
    return FormatResourceMessage(buffer, size, id, list);
}

// Whether a text may serve as a printf format with one argument of the kind
// given ('s' a text, 'd' a number): only "%%" and at most one conversion of
// that kind. Exposed for the tests.
bool IsSingleArgumentFormat(const char* format, char argumentKind);
