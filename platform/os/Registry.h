#pragma once
// The registry keys of the machine, kept in a machine-wide settings file in
// INI form: one section per key path (such as
// "SOFTWARE\Tervane\Parameters\BypassVerChk", matched ignoring case), one
// name=value line per value.
// A value written as a decimal number (or 0x followed by hex digits) that
// fits 32 bits is a REG_DWORD, any other value a REG_SZ.
//
// The file: the one set with SetMachineSettingsPath, else
// $TORVIK_MACHINE_SETTINGS, else /etc/torvik/machine.ini. Only
// HKEY_LOCAL_MACHINE is kept. Results are error codes (ERROR_SUCCESS...),
// as the registry functions give them; GetLastError is not touched.

#include <string>

#include "platform/os/OsTypes.h"

using HKEY = struct OsRegistryKey*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003});

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

// Opens a key that exists (its section, or a section below it, is in the
// file): ERROR_SUCCESS and the key, or ERROR_FILE_NOT_FOUND when the key or
// the file is missing.
LSTATUS RegOpenKeyExW(HKEY root, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens or creates a key (for tests and the host; creating writes nothing
// until a value is set).
LSTATUS RegCreateKeyExW(HKEY root, const char* subKey, DWORD reserved, char* cls, DWORD options, REGSAM access,
                        void* securityAttributes, HKEY* result, DWORD* disposition);
// Reads a value: its type, and its bytes when data is given (a DWORD as 4
// bytes little-endian, a text as UTF-8 with its NUL). ERROR_FILE_NOT_FOUND
// for a missing value, ERROR_MORE_DATA (with the size needed) when the
// buffer is too small.
LSTATUS RegQueryValueExW(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
// Writes a REG_DWORD or REG_SZ value into the settings file.
LSTATUS RegSetValueExW(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LSTATUS RegDeleteValueW(HKEY key, const char* valueName);
LSTATUS RegCloseKey(HKEY key);

namespace os {

// The machine settings file; empty puts the default back.
void SetMachineSettingsPath(const std::string& path);
std::string MachineSettingsPath();

// Convenience for the host and tests: writes a REG_DWORD under
// HKEY_LOCAL_MACHINE; true on success.
bool SetMachineDword(const std::string& keyPath, const std::string& valueName, DWORD value);

} // namespace os
