/*
 * Holds an INI text as lines that keep their original wording beside the parsed key and value.
 * Parse sorts them into a preamble and a list of sections; lookups read the parsed parts, while
 * ToText joins the wording again. Edits stay in memory until Save or SaveAs hands the joined text
 * to the text-file layer, with the encoding that Load remembered.
 */
#include "platform/os/IniFile.h"

#include <sys/stat.h>

#include "platform/os/OsString.h"

namespace os {

namespace {

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t");
    // e is the index of the last character kept, hence the + 1: " a b " has b = 1 and e = 3, which
    // gives the three characters "a b".
    return s.substr(b, e - b + 1);
}

std::string Unquote(const std::string& v) {
    // Without the size test a lone quote mark would count as both opening and closing quote and
    // disappear.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

} // namespace

IniFile IniFile::Load(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        // The path is kept, so a later Save can create the file.
        IniFile f(path);
        return f;
    }
    DecodedText d = ReadTextFile(path, true);
    IniFile f = Parse(d.text, path);
    // Parse leaves the exists flag and the encoding at their defaults, so they are filled in here.
    f.m_exists = true;
    f.m_encoding = d.encoding;
    return f;
}

IniFile IniFile::Parse(const std::string& text, std::string path) {
    IniFile f(std::move(path));
    // Points to the list that receives the next line: the preamble until the first header, then
    // the newest section.
    std::vector<Line>* target = &f.m_preamble;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        // After a last line without a line feed this lands past the end and stops the loop; a text
        // that ends in a line feed gives no extra empty line.
        pos = end + 1;
        // Every CR at the end is part of the line end (a stray CR before a
        // CR LF would otherwise stay in the value, and be lost on a rewrite).
        while (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string t = Trim(raw);
        if (!t.empty() && t.front() == '[') {
            std::size_t close = t.find(']');
            Section s;
            // For "[a] ; x" close is 2, so one character is taken and the name is "a". Without a
            // ']' the rest of the line is the name.
            s.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            s.header = raw;
            f.m_sections.push_back(std::move(s));
            // Must be taken again after each push_back, which may move the sections and leave the
            // old pointer dangling.
            target = &f.m_sections.back().lines;
            continue;
        }
        Line line;
        line.text = raw;
        // The first '=' separates, so "a=b=c" has the key "a" and the value "b=c". A line starting
        // with ';' stays a comment even if it contains '='.
        std::size_t eq = t.find('=');
        if (!t.empty() && t.front() != ';' && eq != std::string::npos) {
            line.isKey = true;
            line.key = Trim(t.substr(0, eq));
            line.value = Trim(t.substr(eq + 1));
        }
        target->push_back(std::move(line));
    }
    return f;
}

// The first match wins, so lookups do not see the lines of a later section with the same name.
const IniFile::Section* IniFile::FindSection(const std::string& name) const {
    for (const auto& s : m_sections)
        if (EqualsNoCase(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::FindSection(const std::string& name) {
    // The cast to const selects the other overload; without it this function would call itself.
    return const_cast<Section*>(static_cast<const IniFile*>(this)->FindSection(name));
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> out;
    for (const auto& s : m_sections) {
        bool seen = false;
        for (const auto& n : out)
            seen = seen || EqualsNoCase(n, s.name);
        // The first spelling stands: [Main] followed by [MAIN] is listed once, as Main.
        if (!seen)
            out.push_back(s.name);
    }
    return out;
}

bool IniFile::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

std::vector<std::string> IniFile::KeyNames(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = FindSection(section))
        for (const auto& l : s->lines)
            if (l.isKey)
                out.push_back(l.key);
    return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::Entries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> out;
    if (const Section* s = FindSection(section))
        for (const auto& l : s->lines)
            if (l.isKey)
                out.emplace_back(l.key, Unquote(l.value));
    return out;
}

// A line "key=" gives an empty string; nullopt means that there is no such key line.
std::optional<std::string> IniFile::Value(const std::string& section, const std::string& key) const {
    if (const Section* s = FindSection(section))
        for (const auto& l : s->lines)
            if (l.isKey && EqualsNoCase(l.key, key))
                return Unquote(l.value);
    return std::nullopt;
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    Line line;
    line.isKey = true;
    line.key = key;
    line.value = value;
    // The parsed fields and the text must agree, since lookups read the former and ToText writes
    // the latter. A replaced line loses its old spacing.
    line.text = key + "=" + value;
    Section* s = FindSection(section);
    if (!s) {
        Section n;
        n.name = section;
        n.header = "[" + section + "]";
        m_sections.push_back(std::move(n));
        s = &m_sections.back();
    }
    std::size_t lastKey = 0;
    bool anyKey = false;
    for (std::size_t i = 0; i < s->lines.size(); ++i) {
        if (!s->lines[i].isKey)
            continue;
        if (EqualsNoCase(s->lines[i].key, key)) {
            s->lines[i] = std::move(line);
            return;
        }
        lastKey = i;
        anyKey = true;
    }
    // The new line goes right after the last key: with "a=1", a comment, "b=2" and a blank line,
    // lastKey is 2 and the insert happens at 3, before the blank line. anyKey tells a last key at
    // index 0 from no key at all, where the line goes directly under the header.
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(anyKey ? lastKey + 1 : 0), std::move(line));
}

bool IniFile::DeleteKey(const std::string& section, const std::string& key) {
    // Only the first section of the name is searched, whereas DeleteSection removes each one that
    // matches.
    Section* s = FindSection(section);
    if (!s)
        return false;
    std::size_t before = s->lines.size();
    std::erase_if(s->lines, [&](const Line& l) { return l.isKey && EqualsNoCase(l.key, key); });
    return s->lines.size() != before;
}

bool IniFile::DeleteSection(const std::string& section) {
    std::size_t before = m_sections.size();
    std::erase_if(m_sections, [&](const Section& s) { return EqualsNoCase(s.name, section); });
    return m_sections.size() != before;
}

// Each line gets a line feed, so a text that lacked one at its end gains it.
std::string IniFile::ToText() const {
    std::string out;
    for (const auto& l : m_preamble)
        out += l.text + "\n";
    for (const auto& s : m_sections) {
        out += s.header + "\n";
        for (const auto& l : s.lines)
            out += l.text + "\n";
    }
    return out;
}

void IniFile::Save() const { SaveAs(m_path); }

// The object keeps its own path, so a later Save still writes to m_path.
void IniFile::SaveAs(const std::string& path) const {
    TextWriteOptions options;
    options.encoding = m_encoding;
    options.crlf = true;
    WriteTextFile(path, ToText(), options);
}

} // namespace os
