/*
 * Reads the lamp and shorted-bus settings of the current project's ini file into containers
 * supplied by the caller. Each reader opens the file afresh through OpenProjectSettings, selects
 * its section and only then reads keys, since the key calls take no section name. Lists inside a
 * value are cut up by SplitAtComma. The two ReadShortCheckSettings overloads share one template,
 * so they follow the same rules for both kinds of list. Outputs are added to and not cleared, and
 * they may have grown even when the result is false.
 */
#include "foundation/ProjectSettings.h"

#include "platform/gui/Afx.h"
#include "platform/os/FileSystem.h"
#include "platform/os/OsString.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"

#include <memory>

namespace {

// Lets unique_ptr hand the document back to the service that constructed it, on every return path
// of the readers.
struct SettingsDocumentDeleter {
    void operator()(SettingsDocument* document) const { WELKOPM_SettingsDocDestroy(document); }
};
using SettingsDocumentPtr = std::unique_ptr<SettingsDocument, SettingsDocumentDeleter>;

// Loads "MerixTorvik.ini" of the current project for reading; null when the
// project manager, the current project, its settings folder or the file is
// not there, or the file cannot be read.
SettingsDocumentPtr OpenProjectSettings() {
    const std::string path = ProjectSettingsPath();
    if (path.empty()) return nullptr;
    SettingsDocumentPtr document(WELKOPM_SettingsDocConstruct());
    // The pointer already owns the document here, so a failed load destroys it on return.
    if (!document || !WELKOPM_SettingsDocLoad(document.get(), path)) return nullptr;
    return document;
}

// The key's value copied out of the service's string (released at once);
// "" when the key is missing.
std::string ReadText(SettingsDocument* document, const std::string& key) {
    char* value = WELKOPM_SettingsReadString(document, key, "");
    // The text has to be copied before the service's string is released on the next line.
    std::string text = value ? value : "";
    if (value) WELKOPM_SettingsPostProcessString(value);
    return text;
}

// The number of "SymbolCount" / "NameCount": the text converted; a missing
// key or a text that is no number counts as 0.
int ReadCount(SettingsDocument* document, const std::string& key) { return _wtoi(ReadText(document, key).c_str()); }

} // namespace

std::string ProjectSettingsPath() {
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    if (!WELKOPM_HandleIsValid(manager)) return {};
    WelkoProject* project = WELKOPM_CurrentProject(manager);
    if (!project || !WELKOPM_ProjectIsValid(project)) return {};
    WelkoPath folder;
    // The folder has to exist, but the file is not tested here; a missing file shows only when it
    // is loaded.
    if (!WELKOPM_ProjectSettingsFolder(project, folder) || !WELKOPM_PathExists(folder)) return {};
    std::string path;
    if (!PathCombineW(path, WELKOPM_PathText(folder).c_str(), kProjectSettingsFileName)) return {};
    return path;
}

std::vector<std::string> SplitAtComma(const std::string& text) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        // For "A,,B" start moves from 0 to 2 to 3, giving "A", "" and then the rest, "B". The rest
        // is pushed even when empty, so the result has at least one piece.
        const std::string::size_type comma = text.find(',', start);
        if (comma == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

bool ReadLampSettings(std::set<std::string>& lampSymbolPatterns, std::map<std::string, int>& lampColourCodes) {
    SettingsDocumentPtr document = OpenProjectSettings();
    if (!document || !WELKOPM_SettingsSelectSection(document.get(), "Lamp")) return false;

    // The patterns are inserted before Count is looked at, so they stay in the set even when a
    // Count of 0 makes the result false.
    for (const std::string& piece : SplitAtComma(ReadText(document.get(), "Symbol"))) lampSymbolPatterns.insert(piece);

    const int count = WELKOPM_SettingsReadInt(document.get(), "Count", 0);
    if (count == 0) return false;
    // The items end at the first one missing, whatever Count says.
    for (int i = 0; i < count; ++i) {
        const std::string key = "Item" + std::to_string(i);
        if (!WELKOPM_SettingsHasKey(document.get(), key)) break;
        const std::vector<std::string> fields = SplitAtComma(ReadText(document.get(), key));
        // The first field exists even for an empty value, because SplitAtComma returns at least
        // one piece.
        const std::string code = os::ToUpper(fields[0]);
        // "RL,Red,1" has three fields and maps RL to 1; "GL,Green" has two and maps GL to 6.
        const int colour = fields.size() >= 3 ? _wtoi(fields[2].c_str()) : 6;
        lampColourCodes[code] = colour;
    }
    // The whole containers are tested, so entries they held before the call count too.
    return !lampSymbolPatterns.empty() && !lampColourCodes.empty();
}

namespace {

// These small overloads give both list types the same interface, which is all the template below
// needs from them.
void Append(std::vector<std::string>& list, std::string text) { list.push_back(std::move(text)); }
void Append(CStringArray& list, std::string text) { list.Add(CString(std::move(text))); }
bool IsEmpty(const std::vector<std::string>& list) { return list.empty(); }
bool IsEmpty(const CStringArray& list) { return list.IsEmpty(); }

// Common body of both ReadShortCheckSettings overloads; List is deduced from the arguments, so all
// three lists must be of the same type.
template <class List>
bool ReadShortCheckLists(List& symbols, List& names, List& exclusiveLayers) {
    SettingsDocumentPtr document = OpenProjectSettings();
    if (!document || !WELKOPM_SettingsSelectSection(document.get(), "CheckShort")) return false;

    // Each list ends at the first entry missing, whatever its count says.
    auto readList = [&document](const char* countKey, const char* entryKey, List& list) {
        const int count = ReadCount(document.get(), countKey);
        // Entries are numbered from 1, unlike the lamp items: a SymbolCount of 2 reads Symbol1 and
        // Symbol2.
        for (int n = 1; n <= count; ++n) {
            const std::string key = entryKey + std::to_string(n);
            if (!WELKOPM_SettingsHasKey(document.get(), key)) break;
            std::string entry = ReadText(document.get(), key);
            // A key that is present but empty is skipped without ending the list, whereas a
            // missing key ends it.
            if (!entry.empty()) Append(list, std::move(entry));
        }
    };
    readList("SymbolCount", "Symbol", symbols);
    readList("NameCount", "Name", names);
    for (std::string& layer : SplitAtComma(ReadText(document.get(), "ExclusiveLayer"))) {
        // "L1,,L2" yields L1 alone. A missing key gives a single empty piece and so adds no layer.
        if (layer.empty()) break;
        Append(exclusiveLayers, std::move(layer));
    }
    // Layers are left out of this test, so a section with nothing but ExclusiveLayer fills that
    // list and still gives false if the other two are empty.
    return !IsEmpty(symbols) || !IsEmpty(names);
}

} // namespace

bool ReadShortCheckSettings(std::vector<std::string>& symbols, std::vector<std::string>& names,
                            std::vector<std::string>& exclusiveLayers) {
    return ReadShortCheckLists(symbols, names, exclusiveLayers);
}

bool ReadShortCheckSettings(CStringArray& symbols, CStringArray& names, CStringArray& exclusiveLayers) {
    return ReadShortCheckLists(symbols, names, exclusiveLayers);
}
