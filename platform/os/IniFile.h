#pragma once
// An INI file in memory: sections in square brackets, one key=value per
// line, names matched ignoring case. Lines that are neither (comments
// starting with ';', blank lines, text without '=') are kept as they stand
// so that rewriting a file changes only what was written.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/TextFile.h"

namespace os {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : m_path(std::move(path)) {}

    // Reads a file through the text-file layer (code page or byte-order
    // mark). A missing file gives an empty document whose exists() is
    // false; a file that cannot be read or converted throws TextFileError.
    static IniFile Load(const std::string& path);
    // Parses text (UTF-8, LF or CR LF line ends).
    static IniFile Parse(const std::string& text, std::string path = {});

    const std::string& path() const { return m_path; }
    bool exists() const { return m_exists; }
    TextEncoding encoding() const { return m_encoding; }

    // Section names, each once, in file order.
    std::vector<std::string> SectionNames() const;
    bool HasSection(const std::string& section) const;
    // The key of every key line of the section, in file order (a key given
    // twice is listed twice). Empty when the section is missing.
    std::vector<std::string> KeyNames(const std::string& section) const;
    // key=value pairs of the section in file order.
    std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const;
    // The value of the first line with the key in the first section of the
    // name; the value is trimmed and one pair of enclosing quotes (" or ')
    // is removed.
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;

    // Replaces the first line of the key, or adds "key=value" after the last
    // key line of the section; a missing section is added at the end.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Removes every line of the key in the section; false when there was none.
    bool DeleteKey(const std::string& section, const std::string& key);
    // Removes every section of the name with all its lines; false when none.
    bool DeleteSection(const std::string& section);

    // The file's text with LF line ends.
    std::string ToText() const;
    // Writes the file with CR LF line ends through a temporary file and a
    // rename: in the encoding it was read in when it had a byte-order mark,
    // else in the user's code page. Throws TextFileError.
    void Save() const;
    void SaveAs(const std::string& path) const;

private:
    struct Line {
        bool isKey = false;
        std::string text;  // the line as it stands
        std::string key;   // trimmed, for key lines
        std::string value; // trimmed, quotes kept
    };
    struct Section {
        std::string name;
        std::string header;
        std::vector<Line> lines;
    };

    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);

    std::string m_path;
    bool m_exists = false;
    TextEncoding m_encoding = TextEncoding::CodePage;
    std::vector<Line> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
};

} // namespace os
