/*
 * Emulates the registry calls on top of one INI settings file. A key handle only carries a path:
 * opening or creating resolves the root and subkey to a section name, and the value calls then
 * turn that handle back into the section. Nothing is cached, so each query, set or delete loads
 * the file anew, and a set or delete saves it before returning. The set of open keys is the shared
 * state that decides which handles are valid, so a handle must come from an open or create call
 * and be given back to RegCloseKey.
 */
#include "platform/os/Registry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "platform/os/FileSystem.h"
#include "platform/os/IniFile.h"
#include "platform/os/OsString.h"

// Owned by the set in OpenKeys from NewKey until RegCloseKey deletes it.
struct OsRegistryKey {
    std::string path; // below HKEY_LOCAL_MACHINE, with '\' separators
};

namespace {

// Empty means no path was set, so MachineSettingsPath goes on to the environment and then the
// default.
std::string g_machinePath;

// Handles are looked up here by pointer value, so an unknown or closed one is detected without
// dereferencing it.
std::set<OsRegistryKey*>& OpenKeys() {
    static std::set<OsRegistryKey*> keys;
    return keys;
}

// Gives section names one spelling: "/SOFTWARE/X/" becomes "SOFTWARE\X". A null or separator-only
// subkey becomes the empty path, which stands for the root. Doubled separators inside the path and
// the letter case stay as given.
std::string NormalizeKeyPath(const char* subKey) {
    std::string p = subKey ? subKey : "";
    for (char& c : p)
        if (c == '/')
            c = '\\';
    while (!p.empty() && p.front() == '\\')
        p.erase(p.begin());
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    return p;
}

// The path of a key below a root or an open key; false for roots other than
// HKEY_LOCAL_MACHINE and for keys that are not open.
bool ResolveKey(HKEY root, const char* subKey, std::string& path) {
    std::string sub = NormalizeKeyPath(subKey);
    if (root == HKEY_LOCAL_MACHINE) {
        path = sub;
        return true;
    }
    // The membership test must come before root->path, because the predefined roots are plain
    // numbers cast to pointers and cannot be dereferenced.
    if (OpenKeys().count(root)) {
        // The separator goes in only between two non-empty parts: "A" and "B" give "A\B", while
        // "A" with an empty subkey gives "A" again.
        path = root->path.empty() ? sub : (sub.empty() ? root->path : root->path + "\\" + sub);
        return true;
    }
    return false;
}

// A key exists if it has a section of its own or merely lies above one. For "A\B" the section
// "a\b\c" counts, but "A\BC" does not, because the prefix compared ends in a separator. The empty
// path, the root, exists even in an empty file.
bool KeyExists(const os::IniFile& file, const std::string& path) {
    if (path.empty())
        return true;
    std::string prefix = path + "\\";
    for (const auto& s : file.SectionNames()) {
        if (os::EqualsNoCase(s, path))
            return true;
        if (s.size() > prefix.size() && os::EqualsNoCase(s.substr(0, prefix.size()), prefix))
            return true;
    }
    return false;
}

HKEY NewKey(const std::string& path) {
    auto* k = new OsRegistryKey{path};
    OpenKeys().insert(k);
    return k;
}

bool IsOpen(HKEY key) { return key == HKEY_LOCAL_MACHINE || OpenKeys().count(key) != 0; }

// Dereferences the key, so callers check IsOpen first.
std::string KeyPath(HKEY key) { return key == HKEY_LOCAL_MACHINE ? std::string() : key->path; }

// Decides whether stored text counts as a number; reading and writing both use it, so they agree
// on the type. "31" and "0x1F" both give 31, while "4294967296" is one too large and stays text.
// On failure value is left untouched.
bool ParseDword(const std::string& text, DWORD& value) {
    if (text.empty())
        return false;
    const char* s = text.c_str();
    int base = 10;
    // A bare "0x" is not taken as hex; it is then parsed as decimal, stops at the 'x' and fails.
    if (text.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    // strtoull itself would skip a leading space and accept a sign, even wrapping negative numbers
    // round, so these are refused beforehand.
    if (!*s || *s == '-' || *s == '+' || *s == ' ')
        return false;
    // strtoull reports overflow only through errno and does not reset it on success, so an old
    // value has to be cleared first.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s, &end, base);
    if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<DWORD>(v);
    return true;
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY root, const char* subKey, DWORD, REGSAM, HKEY* result) {
    if (!result)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    std::string path;
    // The other predefined roots are reported as having no such key; anything else that does not
    // resolve is a bad handle.
    if (!ResolveKey(root, subKey, path))
        return static_cast<LSTATUS>(root == HKEY_CURRENT_USER || root == HKEY_CLASSES_ROOT || root == HKEY_USERS
                                        ? ERROR_FILE_NOT_FOUND
                                        : ERROR_INVALID_HANDLE);
    try {
        os::IniFile file = os::IniFile::Load(os::MachineSettingsPath());
        if (!KeyExists(file, path))
            return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    } catch (const os::TextFileError&) {
        // A settings file that cannot be loaded looks to the caller like a missing key.
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    }
    *result = NewKey(path);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegCreateKeyExW(HKEY root, const char* subKey, DWORD, char*, DWORD, REGSAM, void*, HKEY* result,
                        DWORD* disposition) {
    if (!result)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    std::string path;
    if (!ResolveKey(root, subKey, path))
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    // The file is consulted only to fill in disposition; a load failure counts as a new key. The
    // handle is made either way.
    if (disposition) {
        bool exists = false;
        try {
            exists = KeyExists(os::IniFile::Load(os::MachineSettingsPath()), path);
        } catch (const os::TextFileError&) {
        }
        *disposition = exists ? 2 /* REG_OPENED_EXISTING_KEY */ : 1 /* REG_CREATED_NEW_KEY */;
    }
    *result = NewKey(path);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

// Usually called twice: once without data to learn the size, then with a buffer. The type comes
// from the text itself, since the file does not store one.
LSTATUS RegQueryValueExW(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (!IsOpen(key))
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    if (data && !dataSize)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    std::optional<std::string> text;
    try {
        text = os::IniFile::Load(os::MachineSettingsPath()).Value(KeyPath(key), valueName ? valueName : "");
    } catch (const os::TextFileError&) {
    }
    // Reached both when the value is absent and when the file could not be loaded.
    if (!text)
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    DWORD number = 0;
    bool isDword = ParseDword(*text, number);
    // The extra byte is the terminating NUL, so "abc" needs 4 bytes.
    DWORD needed = isDword ? 4 : static_cast<DWORD>(text->size() + 1);
    // Set before the size check, so the caller learns the type even when the result is
    // ERROR_MORE_DATA.
    if (type)
        *type = isDword ? REG_DWORD : REG_SZ;
    if (!data) {
        if (dataSize)
            *dataSize = needed;
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    }
    if (*dataSize < needed) {
        *dataSize = needed;
        return static_cast<LSTATUS>(ERROR_MORE_DATA);
    }
    if (isDword) {
        // Shifting puts the low byte first on any host: 258 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            data[i] = static_cast<BYTE>((number >> (8 * i)) & 0xFF);
    } else {
        std::memcpy(data, text->c_str(), needed);
    }
    *dataSize = needed;
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegSetValueExW(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    // A value needs a section to live in, so the root is refused here, as is a key opened with an
    // empty path.
    if (!IsOpen(key) || KeyPath(key).empty())
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    if (!data && dataSize)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    std::string text;
    if (type == REG_DWORD) {
        if (dataSize != 4)
            return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
        // Each byte is widened before shifting, so the top one cannot run into the sign bit of an
        // int. 02 01 00 00 gives 258, which is stored as "258".
        DWORD v = static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 | static_cast<DWORD>(data[2]) << 16 |
                  static_cast<DWORD>(data[3]) << 24;
        text = std::to_string(v);
    } else if (type == REG_SZ) {
        text.assign(reinterpret_cast<const char*>(data), dataSize);
        // Callers may count the terminating NUL in dataSize or leave it out; both store the same
        // text.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        DWORD dummy = 0;
        // Texts such as "42" or "0x10" are refused, and so is a line feed, because a value takes a
        // single line of the file.
        if (ParseDword(text, dummy) || text.find('\n') != std::string::npos)
            return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER); // would read back as another type
    } else {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    try {
        std::string path = os::MachineSettingsPath();
        // The folder has to exist before Save can put the file there.
        os::CreateFolders(os::FolderOf(path));
        os::IniFile file = os::IniFile::Load(path);
        file.Set(KeyPath(key), valueName ? valueName : "", text);
        file.Save();
    } catch (const os::TextFileError&) {
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    }
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegDeleteValueW(HKEY key, const char* valueName) {
    if (!IsOpen(key))
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    try {
        os::IniFile file = os::IniFile::Load(os::MachineSettingsPath());
        // Nothing is saved when there was no such value, so a failed delete leaves the file alone.
        if (!file.DeleteKey(KeyPath(key), valueName ? valueName : ""))
            return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
        file.Save();
    } catch (const os::TextFileError&) {
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    }
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegCloseKey(HKEY key) {
    // The root is a constant and not in the set, so closing it does nothing and succeeds.
    if (key == HKEY_LOCAL_MACHINE)
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    auto it = OpenKeys().find(key);
    if (it == OpenKeys().end())
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    // Erasing by iterator afterwards is fine, since the set holds only the pointer value. A second
    // close of the same key no longer finds it and returns ERROR_INVALID_HANDLE.
    delete *it;
    OpenKeys().erase(it);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

namespace os {

void SetMachineSettingsPath(const std::string& path) { g_machinePath = path; }

// Worked out on each call, so a changed override or environment variable takes effect with the
// next registry call, even for keys already open.
std::string MachineSettingsPath() {
    if (!g_machinePath.empty())
        return g_machinePath;
    if (const char* env = std::getenv("TORVIK_MACHINE_SETTINGS"); env && *env)
        return env;
    return "/etc/torvik/machine.ini";
}

bool SetMachineDword(const std::string& keyPath, const std::string& valueName, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        static_cast<LSTATUS>(ERROR_SUCCESS))
        return false;
    // Low byte first, the order in which RegSetValueExW puts the number together again.
    BYTE bytes[4] = {static_cast<BYTE>(value & 0xFF), static_cast<BYTE>((value >> 8) & 0xFF),
                     static_cast<BYTE>((value >> 16) & 0xFF), static_cast<BYTE>((value >> 24) & 0xFF)};
    LSTATUS r = RegSetValueExW(key, valueName.c_str(), 0, REG_DWORD, bytes, 4);
    // The key is closed whether or not the write succeeded, so r is kept for the return value.
    RegCloseKey(key);
    return r == static_cast<LSTATUS>(ERROR_SUCCESS);
}

} // namespace os
