/*
 * Fills an annotation style from the project's preferences file, key by key, so that one bad value
 * does not stop the others. LoadAnnotationStyle finds the file through the current project and
 * prints what ReadAnnotationStyleFile reports. ReadAnnotationStyleFile loads the file before it
 * touches the style, then assigns only values that pass their check. The caller's style therefore
 * has to hold its defaults beforehand.
 */
#include "ui/watch/AnnotationStyleFile.h"

#include "foundation/CadPrintf.h"
#include "foundation/ResourceText.h"
#include "platform/os/FileSystem.h"
#include "platform/os/IniFile.h"
#include "platform/product/project/WelkoProject.h"

#include <cstdlib>
#include <optional>

namespace {

constexpr const char* kSection = "Watch";
constexpr UINT kTextValueRefused = 8172;  // %1 file, %2 key, %3 value
constexpr UINT kTextFileRefused = 8173;   // %1 reason
constexpr std::size_t kProjectPathLimit = 260;
constexpr DWORD kMessageSize = 1024;

// When the resource message comes out empty, the fallback still names file, key and value: a bad
// height gives the path followed by ": [Watch] TextSize=abc".
std::string ValueRefused(const std::string& path, const char* key, const std::string& value) {
    std::string text;
    FormatResourceMessage(text, kMessageSize, kTextValueRefused, path.c_str(), key, value.c_str());
    return text.empty() ? path + ": [Watch] " + key + "=" + value : text;
}

// The value of a key that holds something.
std::optional<std::string> Present(const os::IniFile& ini, const char* key) {
    std::optional<std::string> value = ini.Value(kSection, key);
    if (value && value->empty()) value.reset();
    return value;
}

bool UsableColor(int index) { return index >= 1 && index <= 256; }

} // namespace

std::vector<std::string> ReadAnnotationStyleFile(const std::string& path, AnnotationStyle& style) {
    std::vector<std::string> problems;
    os::IniFile ini;
    try {
        ini = os::IniFile::Load(path);
    } catch (const os::TextFileError& e) {
        std::string text;
        FormatResourceMessage(text, kMessageSize, kTextFileRefused, e.what());
        problems.push_back(text.empty() ? e.what() : text);
        return problems;
    }
    if (const auto name = Present(ini, "TextStyle")) style.textStyle = *name;
    if (const auto size = Present(ini, "TextSize")) {
        // atof gives 0 for text that does not start with a number, so "abc" is refused by the same
        // test as "0" or "-2"; "2.5mm" gives 2.5 and is taken.
        const double height = std::atof(size->c_str());
        if (height > 0) style.textHeight = height;
        else problems.push_back(ValueRefused(path, "TextSize", *size));
    }
    // Pairing each key with the member it sets sends both colours through one check. Example:
    // BackColor 300 fails UsableColor, is reported and leaves backgroundColor alone, while a valid
    // TextColor in the same file is still taken.
    for (const auto& [key, member] : {std::pair{"TextColor", &AnnotationStyle::textColor},
                                      std::pair{"BackColor", &AnnotationStyle::backgroundColor}}) {
        const auto text = Present(ini, key);
        if (!text) continue;
        const int index = std::atoi(text->c_str());
        if (UsableColor(index)) style.*member = index;
        else problems.push_back(ValueRefused(path, key, *text));
    }
    return problems;
}

void LoadAnnotationStyle(AnnotationStyle& style) {
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    if (!WELKOPM_HandleIsValid(manager)) return;
    WelkoProject* project = WELKOPM_CurrentProject(manager);
    if (!WELKOPM_ProjectIsValid(project)) return;
    WelkoPath folder;
    if (!WELKOPM_ProjectFolderToPath(project, folder)) return;
    // A path longer than the product's paths would name another folder once cut.
    const std::string folderText = WELKOPM_PathText(folder);
    if (folderText.empty() || folderText.size() > kProjectPathLimit || !PathFileExistsW(folderText.c_str())) return;
    std::string path;
    if (!PathCombineW(path, folderText.c_str(), kAnnotationStyleFile) || !PathFileExistsW(path.c_str())) return;
    for (const std::string& problem : ReadAnnotationStyleFile(path, style)) CadPrintf("\n%s", problem.c_str());
}
