/*
 * Turns the text of a job file into a list of steps, and claims such a file by renaming it.
 * ParseAddinJob first gathers the whole text into a map of lower-case "section/key" names and then
 * looks up the symbol, the count and the numbered items, so the order of the sections in the file
 * does not matter. A malformed line or count makes the parse fail, while an unknown keyword just
 * ends the step list.
 */
#include "ui/addin/AddinJobFile.h"

#include "extraction/TextCompare.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Carriage returns count as blanks, so lines ending in "\r\n" parse like those ending in "\n".
std::string Trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Value {
    std::string text;
    // Line the value was found on, for messages; 0 when the key is missing.
    int line = 0;
};

} // namespace

bool AddinJobKeyword(const std::string& word, AddinJobCode& code) {
    static const std::pair<const char*, AddinJobCode> kWords[] = {
        {"ZOOM", AddinJobCode::Zoom},   {"MOVECELL", AddinJobCode::MoveCell}, {"PUSH", AddinJobCode::Push},
        {"CLOSE", AddinJobCode::Close}, {"OPEN", AddinJobCode::Open},         {"SWITCH", AddinJobCode::Switch},
        {"RESET", AddinJobCode::Reset}, {"REDRAW", AddinJobCode::Redraw}};
    for (const auto& [name, c] : kWords)
        if (tvkext::EqualsNoCase(word, name)) {
            code = c;
            return true;
        }
    return false;
}

bool ParseAddinJob(const std::string& text, const std::string& fileName, AddinJob& job, std::string& why) {
    job = AddinJob{};
    why.clear();
    std::map<std::string, Value> values; // "section/key" in lower case; the first one counts
    std::string section;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        ++number;
        const std::size_t end = text.find('\n', start);
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        // Checked before the content is looked at: a cut-off "Count=1" could be the start of
        // "Count=12".
        if (end == std::string::npos) {
            why = where + "the line has no end (the file is not completely written)";
            return false;
        }
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            if (line.back() != ']') {
                why = where + "a section name without \"]\": " + line;
                return false;
            }
            // A lone "[" has failed the test above, so the line has at least two characters here.
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || Trim(line.substr(0, eq)).empty()) {
            why = where + "not a key=value line: " + line;
            return false;
        }
        values.emplace(section + "/" + Lower(Trim(line.substr(0, eq))), Value{Trim(line.substr(eq + 1)), number});
    }
    auto get = [&values](const std::string& key) {
        const auto it = values.find(key);
        return it == values.end() ? Value{} : it->second;
    };
    job.page = get("symbol/page").text;
    job.handle = get("symbol/handle").text;
    const Value count = get("job/count");
    if (!count.text.empty()) {
        char* endp = nullptr;
        const long n = std::strtol(count.text.c_str(), &endp, 10);
        // strtol clamps a number too large for long, which the range test then refuses, so the
        // cast to int loses nothing.
        if (*endp != '\0' || n > 10000 || n < -10000) {
            why = fileName + ":" + std::to_string(count.line) + ": Count is not a number of items: " + count.text;
            return false;
        }
        job.count = static_cast<int>(n);
    }
    for (int i = 1; i <= job.count; ++i) {
        const Value item = get("job/item" + std::to_string(i));
        if (item.text.empty()) break;
        AddinJobStep step;
        if (!AddinJobKeyword(item.text, step.code)) {
            why = fileName + ":" + std::to_string(item.line) + ": not a job keyword: " + item.text;
            break;
        }
        // SWITCH uses up the next item. With Count=3 and the items SWITCH, 5, REDRAW, i goes to 2
        // for the value "5" and the loop continues at 3. As the last item, SWITCH keeps an empty
        // value.
        if (step.code == AddinJobCode::Switch && ++i <= job.count)
            step.value = get("job/item" + std::to_string(i)).text;
        job.steps.push_back(std::move(step));
    }
    return true;
}

std::string ClaimAddinJobFile(const std::string& path) {
    const std::string claimed = path + ".running";
    if (std::rename(path.c_str(), claimed.c_str()) != 0) return {};
    return claimed;
}
