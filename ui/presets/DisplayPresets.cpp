/*
 * Keeps named symbol selections as sections of an INI file in the drawing folder. SaveDisplaySet
 * reduces a symbol to drawing title and handle, and LoadDisplaySet rebuilds the path from folder
 * and title and resolves the pair again. The folder is joined to file names as it is, so callers
 * must pass it with its trailing separator. Nothing is cached between calls; the file is the only
 * state.
 */
#include "ui/presets/DisplayPresets.h"

#include "extraction/SymbolAttributes.h"
#include "foundation/StringListUtil.h"
#include "platform/os/PrivateProfile.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/ProductPaths.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr const char* kSeparator = "::";
constexpr DWORD kCountBufferSize = 256;
constexpr DWORD kValueBufferSize = 256;

std::string PresetFile(const std::string& folder) { return folder + kDisplayPresetFile; }

// The "Count" value as a number; 0 for no number or a negative one.
long long ParseCount(const std::string& text) {
    // strtoll sets errno on failure but does not reset it on success, so an old ERANGE would
    // otherwise pass for an overflow here.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // "12abc" counts as 12, while "abc", "-3" and a number too large for long long give 0.
    if (end == text.c_str() || errno == ERANGE || value < 0) return 0;
    return value;
}

} // namespace

std::string DisplaySetSection(const std::string& page, const std::string& preset) {
    return page + kSeparator + preset;
}

bool SplitDisplaySetSection(const std::string& section, std::string& page, std::string& preset) {
    const std::size_t at = section.find(kSeparator);
    // On false both outputs keep what they held before.
    if (at == std::string::npos) return false;
    // "P1::Morning" gives page "P1" and, as field 1, preset "Morning". A page name that itself
    // holds the separator would be cut at its first one.
    page = section.substr(0, at);
    ExtractDelimitedField(kSeparator, section, 1, preset);
    return true;
}

void ListDisplaySets(const std::string& drawingFolder, std::vector<std::string>& names) {
    for (const std::string& section : os::ProfileSectionNames(PresetFile(drawingFolder))) {
        if (section.find(kSeparator) == std::string::npos) continue;
        if (!StringInArrayNoCase(section, names)) names.push_back(section);
    }
}

bool LoadDisplaySet(const std::string& drawingFolder, const std::string& preset, const std::string& page,
                    EntityRefArray& symbols) {
    const std::string file = PresetFile(drawingFolder);
    const std::string section = DisplaySetSection(page, preset);
    std::string countText;
    GetPrivateProfileStringW(section.c_str(), "Count", "", countText, kCountBufferSize, file.c_str());
    const long long count = ParseCount(countText);
    // A key that is not there ends the list: the symbols are written as
    // "0" to "Count" - 1 without gaps.
    const std::vector<std::string> names = os::ProfileKeyNames(section, file);
    const std::set<std::string> keys(names.begin(), names.end());
    // "Count" is only an upper limit: with Count=5 and the keys 0, 1 and 3, the entries 0 and 1
    // are read and the loop ends at 2.
    for (long long i = 0; i < count; ++i) {
        const std::string key = std::to_string(i);
        if (!keys.count(key)) break;
        std::string value;
        GetPrivateProfileStringW(section.c_str(), key.c_str(), "", value, kValueBufferSize, file.c_str());
        const std::size_t colon = value.rfind(':');
        // Unlike a missing key, a value without a colon is passed over and the reading goes on.
        if (colon == std::string::npos) continue;
        // The title ends at the first colon and the handle starts after the last one, so "A:B:1F"
        // gives title "A" and handle "1F".
        const std::string title = value.substr(0, value.find(':'));
        const std::string handle = value.substr(colon + 1);
        const EntityRef ref =
            KARVOACS_EntityRefFromPathHandle(drawingFolder + title + ".dwg", KARVOACS_HandleFromText(handle));
        if (!ref.isNull() && !symbols.contains(ref)) symbols.append(ref);
    }
    // Decided by "Count" alone, so true does not promise that a symbol was appended; callers have
    // to look at the list.
    return count > 0;
}

bool SaveDisplaySet(const std::string& drawingFolder, const std::string& preset, const std::string& page,
                    EntityRefArray symbols) {
    const std::string file = PresetFile(drawingFolder);
    const std::string section = DisplaySetSection(page, preset);
    // The old section goes first, because writing key by key would leave its surplus: two symbols
    // saved over five would keep the old keys "2" to "4".
    WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, file.c_str());
    if (symbols.empty()) return false;
    // The loop below runs only while the writes succeed, so the first failure ends it and leads to
    // the removal of the section.
    bool written = WritePrivateProfileStringW(section.c_str(), "Count", std::to_string(symbols.size()).c_str(),
                                              file.c_str()) != FALSE;
    for (std::size_t i = 0; i < symbols.size() && written; ++i) {
        const EntityRef& ref = symbols[i];
        const std::string value = DrawingFileStem(ref.drawingPath()) + ":" + KARVOACS_HandleToText(ref.handle());
        written = WritePrivateProfileStringW(section.c_str(), std::to_string(i).c_str(), value.c_str(),
                                             file.c_str()) != FALSE;
    }
    // A section that could not be written whole does not stay half-written.
    if (!written) WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, file.c_str());
    return written;
}
