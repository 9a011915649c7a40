/*
 * Independent helpers for looking up values in lists, joining device names with slashes and
 * reordering a separated list. They share no state; results come back as return values or in the
 * caller's string. Text comparisons ignore case through lstrcmpiW.
 */
#include "foundation/StringListUtil.h"

#include "platform/os/OsString.h"

#include <algorithm>
#include <cstring>

bool UIntArrayContains(UINT value, const CUIntArray& array) {
    return std::find(array.begin(), array.end(), value) != array.end();
}

bool UIntArrayContains(unsigned value, const std::vector<unsigned>& array) {
    return std::find(array.begin(), array.end(), value) != array.end();
}

bool StringInArrayNoCase(const char* text, const CStringArray& array) {
    // A null text is compared as an empty one and so matches an empty entry.
    const char* wanted = text ? text : "";
    for (const CString& item : array)
        if (lstrcmpiW(item.GetString(), wanted) == 0) return true;
    return false;
}

bool StringInArrayNoCase(const std::string& text, const std::vector<std::string>& array) {
    for (const std::string& item : array)
        if (lstrcmpiW(item.c_str(), text.c_str()) == 0) return true;
    return false;
}

std::string FormatDeviceName(const std::string& device, const std::string& panel, const std::string& unit) {
    std::string out;
    FormatDeviceNameInto(out, device, panel, unit);
    return out;
}

void FormatDeviceNameInto(std::string& out, std::string_view device, std::string_view panel, std::string_view unit) {
    // "panel/unit/device", "panel/device", "/unit/device" or "device",
    // sized once and copied piece by piece.
    const bool leadingSlash = panel.empty() && !unit.empty();
    // The size must equal exactly what is written below, as the copying has no bounds check. Panel
    // "P1" and device "K3" need 2 + 1 + 2 = 5 for "P1/K3". The views must not point into out,
    // which is resized before they are read.
    out.resize(panel.size() + !panel.empty() + leadingSlash + unit.size() + !unit.empty() + device.size());
    char* at = out.data();
    auto put = [&at](std::string_view piece, bool slash) {
        // An empty view may have a null data pointer, which memcpy must not be given.
        if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
        if (slash) *at++ = '/';
    };
    if (leadingSlash) *at++ = '/';
    put(panel, !panel.empty());
    put(unit, !unit.empty());
    put(device, false);
}

// With ',' both "A,N,B" and "A,B" become "N,A,B": an "N" is added when there is none. An empty
// list counts as one empty field and becomes "N,".
void MoveNToFront(char separator, std::string& list) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = list.find(separator, start);
        fields.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    auto isN = [](const std::string& field) { return lstrcmpiW(field.c_str(), "N") == 0; };
    // Returns before any repeated "N" is dropped, so "n,A,N" stays as it is, while "A,N,n" becomes
    // "N,A".
    if (isN(fields.front())) return;

    std::string result = "N";
    result += separator;
    bool first = true;
    for (const std::string& field : fields) {
        if (isN(field)) continue;
        if (!first) result += separator;
        result += field;
        first = false;
    }
    list = std::move(result);
}
