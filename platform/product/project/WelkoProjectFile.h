#pragma once
// The project file: a UTF-8 text in INI form that lists the drawings of a
// project in project order, with their included marks, titles and
// properties, the project's data version and its settings. One project is
// one folder holding "project.tvkprj" (docs/product-projects.md gives the
// format with an example).
//
//   [Project]            Name, Version ("21.0"), SettingsFolder (relative)
//   [Drawing]            one section per drawing, in project order:
//                        File, Included (1/0), SheetTitle, DrawingTitle,
//                        Property.<NAME>
//   [Settings]           NAME=value of a named setting ("QX7_IOTANSHI_II")
//   [List NAME]          Item=... lines (repeatable) and Value=..., the
//                        items of a named setting list ("QX7_UNIT")
//   [Wiring]             NAME=flags of a wiring settings object ("FROMTO")

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The file name of a project file inside its project folder.
inline constexpr const char* kWelkoProjectFileName = "project.tvkprj";

struct WelkoDrawingRecord {
    std::string file;            // relative to the project folder (or absolute)
    bool included = true;        // included in the project's checks and simulation
    std::string sheetTitle;      // may be empty
    std::string drawingTitle;    // may be empty
    std::vector<std::pair<std::string, std::string>> properties; // name -> value, in file order
};

struct WelkoSettingListRecord {
    std::string name;
    bool hasValue = false;
    std::string value;
    std::vector<std::string> items;
};

struct WelkoWiringRecord {
    std::string name;
    unsigned flags = 0;
};

struct WelkoProjectData {
    std::string name;                       // empty: the folder's name
    std::string version;                    // data version text, e.g. "21.0"; empty when not given
    std::string settingsFolder = ".";       // relative to the project folder
    std::vector<WelkoDrawingRecord> drawings;
    std::vector<WelkoSettingListRecord> lists; // [Settings] values and [List] items, merged by name
    std::vector<WelkoWiringRecord> wiring;

    // The list of that name (ignoring case); null when none.
    const WelkoSettingListRecord* findList(const std::string& listName) const;
    WelkoSettingListRecord& list(const std::string& listName); // made when missing
    // Sets a single-valued setting ([Settings] NAME=value).
    void setSetting(const std::string& settingName, const std::string& value);
};

// A project file that cannot be read: what() is "file:line: reason" (line 0
// when the file as a whole is at fault).
class WelkoProjectFileError : public std::runtime_error {
public:
    WelkoProjectFileError(const std::string& path, int line, const std::string& reason);
    const std::string& path() const { return m_path; }
    int line() const { return m_line; }
private:
    std::string m_path;
    int m_line;
};

// Parses the text of a project file (path only names it in errors).
WelkoProjectData WelkoParseProjectFile(const std::string& text, const std::string& path);
// Reads a project file; throws WelkoProjectFileError.
WelkoProjectData WelkoReadProjectFile(const std::string& path);
// The text of a project file for the data (what WelkoWriteProjectFile writes).
std::string WelkoFormatProjectFile(const WelkoProjectData& data);
// Writes a project file through a temporary file and a rename; throws
// WelkoProjectFileError (line 0) when it cannot be written.
void WelkoWriteProjectFile(const WelkoProjectData& data, const std::string& path);

// Whether a version text is a data version: numbers separated by '.'.
bool WelkoIsVersionText(const std::string& text);
