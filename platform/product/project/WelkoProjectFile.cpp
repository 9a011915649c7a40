/*
 * Converts between project file text and a WelkoProjectData. Reading runs from bytes to decoded
 * UTF-8 text to a line-by-line parser, which remembers the section it is in and interprets each
 * key=value line by that section. Parsing is strict: an unknown section or key, or a missing
 * [Project], throws WelkoProjectFileError, so a caller gets complete data or none. Settings and
 * named lists share one set of records, looked up by name ignoring case, and the formatter decides
 * by a record's contents which section it goes back to.
 */
#include "platform/product/project/WelkoProjectFile.h"

#include "platform/os/LineExcerpt.h"
#include "platform/os/OsString.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// Strips '\r' along with spaces and tabs, so files with CRLF line ends parse the same as those
// with plain '\n'.
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

enum class SectionKind { None, Project, Drawing, Settings, List, Wiring };

// Accepts what strtoul reads in base 0: "16", "0x10" and "020" all give 16. On failure out keeps
// its old value.
bool ParseFlags(const std::string& text, unsigned& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(begin, &end, 0);
    // Text without digits leaves end at its first character, so the '\0' test rejects it as well
    // as trailing characters. strtoul would wrap "-1" to a huge value, hence the sign test. The
    // explicit limit is needed where unsigned long is wider than 32 bits; where it is not, errno
    // reports the overflow.
    if (errno != 0 || *end != '\0' || text[0] == '-' || v > 0xFFFFFFFFul) return false;
    out = static_cast<unsigned>(v);
    return true;
}

} // namespace

// The message is "path:12: reason", or "path: reason" when line is 0, which stands for an error
// that belongs to no single line.
WelkoProjectFileError::WelkoProjectFileError(const std::string& path, int line, const std::string& reason)
    : std::runtime_error(path + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason),
      m_path(path), m_line(line) {}

const WelkoSettingListRecord* WelkoProjectData::findList(const std::string& listName) const {
    for (const auto& l : lists)
        if (os::EqualsNoCase(l.name, listName)) return &l;
    return nullptr;
}

// Finds or creates: an unknown name is appended as a record with no value and no items, and keeps
// the spelling it was first given.
WelkoSettingListRecord& WelkoProjectData::list(const std::string& listName) {
    for (auto& l : lists)
        if (os::EqualsNoCase(l.name, listName)) return l;
    lists.push_back(WelkoSettingListRecord{listName, false, {}, {}});
    return lists.back();
}

// A repeated setting overwrites the earlier value. Items that a [List] section gave under the same
// name stay in the record.
void WelkoProjectData::setSetting(const std::string& settingName, const std::string& value) {
    auto& l = list(settingName);
    l.hasValue = true;
    l.value = value;
}

// Digit groups separated by single dots: "21" and "21.0" pass, while "", ".5", "21." and "1..2"
// fail.
bool WelkoIsVersionText(const std::string& text) {
    if (text.empty()) return false;
    bool digit = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else if (c == '.') {
            if (!digit) return false;
            // A dot demands a new digit after it; the final return uses the same flag to reject a
            // trailing dot.
            digit = false;
        } else {
            return false;
        }
    }
    return digit;
}

WelkoProjectData WelkoParseProjectFile(const std::string& text, const std::string& path) {
    WelkoProjectData data;
    bool sawProject = false;
    SectionKind kind = SectionKind::None;
    // Points into data.lists, which later sections can grow, so it is cleared at each section
    // header and set only by a [List] header.
    WelkoSettingListRecord* currentList = nullptr;
    int drawingLine = 0; // line of the current [Drawing] header
    // Runs parallel to data.drawings: entry i is the header line of drawing i, used to report
    // duplicates.
    std::vector<int> drawingLines;

    auto fail = [&](int line, const std::string& reason) -> void {
        throw WelkoProjectFileError(path, line, reason);
    };
    // A missing File shows only once the section has ended, so this runs at the next header,
    // before kind changes, and once more after the last line. The error names the drawing's own
    // header line.
    auto closeDrawing = [&]() {
        if (kind == SectionKind::Drawing && data.drawings.back().file.empty())
            fail(drawingLine, "drawing without File");
    };

    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (lineNo == 1 && raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
        const std::string line = Trim(raw);
        // Only whole lines are comments; a ';' or '#' later in a line belongs to the key or value.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // A lone "[" fails here too, so the line has at least two characters when size() - 2
            // is computed below.
            if (line.back() != ']') fail(lineNo, "section header without ']'");
            const std::string name = Trim(line.substr(1, line.size() - 2));
            closeDrawing();
            currentList = nullptr;
            if (os::EqualsNoCase(name, "Project")) {
                if (sawProject) fail(lineNo, "second [Project] section");
                sawProject = true;
                kind = SectionKind::Project;
            } else if (os::EqualsNoCase(name, "Drawing")) {
                kind = SectionKind::Drawing;
                data.drawings.emplace_back();
                drawingLine = lineNo;
                drawingLines.push_back(lineNo);
            } else if (os::EqualsNoCase(name, "Settings")) {
                kind = SectionKind::Settings;
            } else if (os::EqualsNoCase(name, "Wiring")) {
                kind = SectionKind::Wiring;
            } else if (os::EqualsNoCase(name, "List") ||
                       (name.size() > 5 && os::EqualsNoCase(name.substr(0, 5), "List "))) {
                // Dropping four characters leaves " Name" for "List Name", which is then trimmed,
                // and nothing for a bare "List", which fails on the next line. A second section of
                // the same name continues the first one's record.
                const std::string listName = Trim(name.substr(4));
                if (listName.empty()) fail(lineNo, "list section without a name");
                kind = SectionKind::List;
                currentList = &data.list(listName);
            } else {
                fail(lineNo, "unknown section [" + os::LineExcerpt(name) + "]");
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) fail(lineNo, "line is neither a section nor key=value: \"" + os::LineExcerpt(line) + "\"");
        // The split is at the first '=', so a value may contain further ones: "A=b=c" gives key
        // "A" and value "b=c".
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key.empty()) fail(lineNo, "empty key");
        switch (kind) {
        case SectionKind::None:
            fail(lineNo, "key \"" + os::LineExcerpt(key) + "\" before the first section");
            break;
        case SectionKind::Project:
            if (os::EqualsNoCase(key, "Name")) {
                data.name = value;
            } else if (os::EqualsNoCase(key, "Version")) {
                if (!WelkoIsVersionText(value)) fail(lineNo, "version \"" + os::LineExcerpt(value) + "\" is not numbers separated by '.'");
                data.version = value;
            } else if (os::EqualsNoCase(key, "SettingsFolder")) {
                // An empty value is stored as ".", which the formatter leaves out.
                data.settingsFolder = value.empty() ? std::string(".") : value;
            } else {
                fail(lineNo, "unknown key \"" + os::LineExcerpt(key) + "\" in [Project]");
            }
            break;
        case SectionKind::Drawing: {
            WelkoDrawingRecord& d = data.drawings.back();
            if (os::EqualsNoCase(key, "File")) {
                if (value.empty()) fail(lineNo, "empty File");
                // Compares with the earlier drawings only, leaving out the last, which is the
                // current one; a second File line in the same section therefore replaces the
                // first. The names are compared as text, ignoring case.
                for (std::size_t i = 0; i + 1 < data.drawings.size(); ++i)
                    if (os::EqualsNoCase(data.drawings[i].file, value))
                        fail(lineNo, "drawing \"" + os::LineExcerpt(value) + "\" listed twice (first at line " +
                                         std::to_string(drawingLines[i]) + ")");
                d.file = value;
            } else if (os::EqualsNoCase(key, "Included")) {
                if (value == "1") d.included = true;
                else if (value == "0") d.included = false;
                else fail(lineNo, "Included must be 1 or 0, not \"" + os::LineExcerpt(value) + "\"");
            } else if (os::EqualsNoCase(key, "SheetTitle")) {
                d.sheetTitle = value;
            } else if (os::EqualsNoCase(key, "DrawingTitle")) {
                // The length test below makes a bare "Property." an unknown key. The rest of the
                // key is the property's name in its original case, and repeated names are all kept
                // in file order.
                d.drawingTitle = value;
            } else if (key.size() > 9 && os::EqualsNoCase(key.substr(0, 9), "Property.")) {
                d.properties.emplace_back(key.substr(9), value);
            } else {
                fail(lineNo, "unknown key \"" + os::LineExcerpt(key) + "\" in [Drawing]");
            }
            break;
        }
        case SectionKind::Settings:
            data.setSetting(key, value);
            break;
        case SectionKind::List:
            if (os::EqualsNoCase(key, "Item")) {
                currentList->items.push_back(value);
            } else if (os::EqualsNoCase(key, "Value")) {
                currentList->hasValue = true;
                currentList->value = value;
            } else {
                fail(lineNo, "unknown key \"" + os::LineExcerpt(key) + "\" in [List " + os::LineExcerpt(currentList->name) + "]");
            }
            break;
        case SectionKind::Wiring: {
            unsigned flags = 0;
            if (!ParseFlags(value, flags)) fail(lineNo, "wiring flags \"" + os::LineExcerpt(value) + "\" are not a number");
            bool replaced = false;
            // A repeated name replaces the flags in place, keeping the position and spelling of
            // its first line.
            for (auto& w : data.wiring)
                if (os::EqualsNoCase(w.name, key)) { w.flags = flags; replaced = true; }
            if (!replaced) data.wiring.push_back(WelkoWiringRecord{key, flags});
            break;
        }
        }
    }
    closeDrawing();
    if (!sawProject) fail(0, "no [Project] section");
    return data;
}

WelkoProjectData WelkoReadProjectFile(const std::string& path) {
    std::string bytes, why;
    int err = 0;
    if (!os::ReadRegularFile(path, bytes, why, err))
        throw WelkoProjectFileError(path, 0, "cannot read the project file: " + why);
    std::string text;
    try {
        // Decoding errors are rethrown as project file errors with the decoder's line, so callers
        // need to catch only one type for both bad encoding and bad content.
        text = os::DecodeText(bytes, path, true, "UTF-8").text;
    } catch (const os::TextFileError& e) {
        throw WelkoProjectFileError(path, e.line(), "not valid UTF-8 text");
    }
    return WelkoParseProjectFile(text, path);
}

// Writes what the parser reads, leaving out empty optional keys. Comments of a file read earlier
// are not kept, as the data does not hold them.
std::string WelkoFormatProjectFile(const WelkoProjectData& data) {
    std::string out = "; Torvik project file\n[Project]\n";
    if (!data.name.empty()) out += "Name=" + data.name + "\n";
    if (!data.version.empty()) out += "Version=" + data.version + "\n";
    if (!data.settingsFolder.empty() && data.settingsFolder != ".")
        out += "SettingsFolder=" + data.settingsFolder + "\n";
    for (const auto& d : data.drawings) {
        out += "\n[Drawing]\nFile=" + d.file + "\n";
        out += std::string("Included=") + (d.included ? "1" : "0") + "\n";
        if (!d.sheetTitle.empty()) out += "SheetTitle=" + d.sheetTitle + "\n";
        if (!d.drawingTitle.empty()) out += "DrawingTitle=" + d.drawingTitle + "\n";
        for (const auto& p : d.properties) out += "Property." + p.first + "=" + p.second + "\n";
    }
    bool settingsHeader = false;
    for (const auto& l : data.lists) {
        // Only records with a value and no items fit a key=value line. The header waits for the
        // first of them, so no empty [Settings] is written.
        if (!l.hasValue || !l.items.empty()) continue;
        if (!settingsHeader) { out += "\n[Settings]\n"; settingsHeader = true; }
        out += l.name + "=" + l.value + "\n";
    }
    for (const auto& l : data.lists) {
        // The exact complement of the test above, so each record is written once. A record with
        // neither value nor items becomes a bare header, which is enough for the parser to create
        // it again. Since single values come first, reading back can change the order of the
        // records.
        if (l.items.empty() && l.hasValue) continue; // a single value, in [Settings]
        out += "\n[List " + l.name + "]\n";
        if (l.hasValue) out += "Value=" + l.value + "\n";
        for (const auto& item : l.items) out += "Item=" + item + "\n";
    }
    if (!data.wiring.empty()) {
        out += "\n[Wiring]\n";
        // Flags come out in decimal, so "0x10" in a file that was read returns as "16", the same
        // number to the parser.
        for (const auto& w : data.wiring) out += w.name + "=" + std::to_string(w.flags) + "\n";
    }
    return out;
}

void WelkoWriteProjectFile(const WelkoProjectData& data, const std::string& path) {
    os::TextWriteOptions options;
    // Lines end in '\n' alone, and the text is written in the encoding that the reader demands.
    options.crlf = false;
    options.codePage = "UTF-8";
    try {
        os::WriteTextFile(path, WelkoFormatProjectFile(data), options);
    } catch (const os::TextFileError& e) {
        throw WelkoProjectFileError(path, 0, std::string("cannot write the project file: ") + e.what());
    }
}
