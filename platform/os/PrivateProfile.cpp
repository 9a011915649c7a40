/*
 * Reads and writes INI settings straight from the file and keeps nothing between calls. Reads go
 * through LoadForRead, which sets the last error; results with a size limit then pass CopyValue or
 * CopyList, which cut them in UTF-16 units. Writing loads, changes and saves in one try block that
 * turns a TextFileError into FALSE.
 */
#include "platform/os/PrivateProfile.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/os/IniFile.h"
#include "platform/os/LastError.h"
#include "platform/os/OsString.h"

namespace {

// The file, or nothing when it cannot be read (last error set). A missing
// file is an empty document with ERROR_FILE_NOT_FOUND as last error.
std::optional<os::IniFile> LoadForRead(const char* file) {
    try {
        os::IniFile f = os::IniFile::Load(file);
        // Set on success as well, to replace an older error. CopyList runs later, so its
        // ERROR_MORE_DATA is not overwritten.
        SetLastError(f.exists() ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        return f;
    } catch (const os::TextFileError&) {
        return std::nullopt;
    }
}

DWORD CopyValue(const std::string& value, std::string& out, DWORD size) {
    // size must be at least 1, or size - 1 wraps around; callers reject 0. One unit is kept for
    // the NUL: size 4 turns "abcdef" into "abc".
    out = os::TruncateUtf16(value, size - 1);
    return static_cast<DWORD>(os::Utf16Length(out));
}

DWORD CopyList(const std::vector<std::string>& names, std::string& out, DWORD size) {
    std::string list;
    for (const auto& n : names) {
        list += n;
        list.push_back('\0');
    }
    // Without this, size - 2 would wrap around for size 1.
    if (size < 2) {
        out.clear();
        return 0;
    }
    std::size_t units = os::Utf16Length(list);
    // The extra unit is the list's final NUL, which out does not hold. "ab" and "cd" take 6 units
    // and fit from size 7; size 6 keeps "ab", NUL and "c", adds a NUL and returns 4.
    if (units + 1 <= size) {
        out = list;
        return static_cast<DWORD>(units);
    }
    // Cut to size - 2 characters and end with two NULs, as Windows does.
    out = os::TruncateUtf16(list, size - 2);
    out.push_back('\0');
    SetLastError(ERROR_MORE_DATA);
    return size - 2;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

} // namespace

DWORD GetPrivateProfileStringW(const char* section, const char* key, const char* defaultValue, std::string& out,
                               DWORD size, const char* file) {
    out.clear();
    if (!file || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<os::IniFile> f = LoadForRead(file);
    if (!section)
        return f ? CopyList(f->SectionNames(), out, size) : 0;
    if (!key)
        return f ? CopyList(f->KeyNames(section), out, size) : 0;
    std::optional<std::string> v;
    if (f)
        v = f->Value(section, key);
    // An unreadable file ends here as well, so the caller gets the default and can tell the cause
    // from the last error.
    if (!v)
        return CopyValue(TrimRight(defaultValue ? defaultValue : ""), out, size);
    return CopyValue(*v, out, size);
}

UINT GetPrivateProfileIntW(const char* section, const char* key, int defaultValue, const char* file) {
    if (!file || !section || !key)
        return static_cast<UINT>(defaultValue);
    std::optional<os::IniFile> f = LoadForRead(file);
    std::optional<std::string> v;
    if (f)
        v = f->Value(section, key);
    if (!v)
        return static_cast<UINT>(defaultValue);
    const char* p = v->c_str();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    unsigned long long n = 0;
    while (*p >= '0' && *p <= '9')
        n = n * 10 + static_cast<unsigned>(*p++ - '0');
    // Keeps the low 32 bits, so 4294967297 gives 1. A minus sign then negates modulo 2^32: -5
    // gives 4294967291, which is -5 again as an int.
    UINT r = static_cast<UINT>(n);
    return negative ? 0u - r : r;
}

DWORD GetPrivateProfileSectionNamesW(std::string& out, DWORD size, const char* file) {
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, out, size, file);
}

DWORD GetPrivateProfileSectionW(const char* section, std::string& out, DWORD size, const char* file) {
    out.clear();
    if (!file || !section || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<os::IniFile> f = LoadForRead(file);
    if (!f)
        return 0;
    std::vector<std::string> lines;
    for (const auto& [k, v] : f->Entries(section))
        lines.push_back(k + "=" + v);
    return CopyList(lines, out, size);
}

BOOL WritePrivateProfileStringW(const char* section, const char* key, const char* value, const char* file) {
    if (!section && !key && !value)
        return TRUE; // a flush request: nothing is cached
    if (!section || !file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared so that the handler can tell whether the failed call set an error of its own.
    SetLastError(ERROR_SUCCESS);
    try {
        os::IniFile f = os::IniFile::Load(file);
        bool changed = true;
        if (!key)
            changed = f.DeleteSection(section);
        else if (!value)
            changed = f.DeleteKey(section, key);
        else
            f.Set(section, key, value);
        // A deletion that reports no change skips the save and still returns TRUE; after Set the
        // file is saved even if the value was the same.
        if (changed)
            f.Save();
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    } catch (const os::TextFileError&) {
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
}

namespace os {

std::vector<std::string> ProfileSectionNames(const std::string& file) {
    std::optional<IniFile> f = LoadForRead(file.c_str());
    // An unreadable file and one without sections both give an empty vector.
    return f ? f->SectionNames() : std::vector<std::string>{};
}

std::vector<std::string> ProfileKeyNames(const std::string& section, const std::string& file) {
    std::optional<IniFile> f = LoadForRead(file.c_str());
    return f ? f->KeyNames(section) : std::vector<std::string>{};
}

} // namespace os
