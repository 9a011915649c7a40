#pragma once
// The private-profile (INI file) functions. Text is UTF-8; the output goes
// into a std::string standing for the caller's buffer of `size` characters
// (UTF-16 units), truncated as a buffer of that size would be. For the
// NUL-separated lists (section names, key names, a section's lines) the
// string holds the buffer's contents without its final NUL, so c_str()
// gives the double-NUL-ended list; os::SplitNulList turns it into names.
// Failures: 0 / FALSE with GetLastError.

#include <string>
#include <vector>

#include "platform/os/OsTypes.h"

// With a key: its value (or the default, trailing blanks removed) cut to
// size - 1 characters; the result is the number of characters copied.
// Without a key (null): the key names of the section, each ended by NUL,
// the list ended by an empty name; when they do not fit the list is cut and
// the result is size - 2. Without a section (null): the section names.
DWORD GetPrivateProfileStringW(const char* section, const char* key, const char* defaultValue, std::string& out,
                               DWORD size, const char* file);
// The value as an unsigned integer: leading decimal digits (with a sign),
// 0 when the value is no number, the default when the key is missing.
UINT GetPrivateProfileIntW(const char* section, const char* key, int defaultValue, const char* file);
// The section names, as GetPrivateProfileStringW without a section.
DWORD GetPrivateProfileSectionNamesW(std::string& out, DWORD size, const char* file);
// The "key=value" lines of a section as a NUL-separated list.
DWORD GetPrivateProfileSectionW(const char* section, std::string& out, DWORD size, const char* file);
// Writes key=value (creating file and section); a null value deletes the
// key, a null key deletes the section. The file is rewritten through a
// temporary file, so a failure leaves it as it was. All three null: TRUE.
BOOL WritePrivateProfileStringW(const char* section, const char* key, const char* value, const char* file);

namespace os {

// Convenient forms of the same reads, without buffer limits.
std::vector<std::string> ProfileSectionNames(const std::string& file);
std::vector<std::string> ProfileKeyNames(const std::string& section, const std::string& file);

} // namespace os
