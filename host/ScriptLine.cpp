/*
 * Splits a line into words in one pass over its characters, with one flag for being inside quotes
 * and one for having begun a word. For example, a "b ""c""" #x gives the two words a and b "c".
 */
#include "host/ScriptLine.h"

namespace host {

std::string ScriptLine::rest(std::size_t from) const {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

ScriptLine ParseScriptLine(const std::string& file, int number, const std::string& text) {
    ScriptLine line;
    line.file = file;
    line.number = number;
    line.text = text;
    // Lines from files with CR LF ends keep the CR after getline; it would otherwise stick to the
    // last word.
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();

    std::string word;
    bool inWord = false;
    bool quoted = false;
    const std::string& t = line.text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < t.size() && t[i + 1] == '"') {
                    word += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                word += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            // Set at the quote itself, so that "" yields an empty word instead of none.
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) line.words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            // Only at the start of a word: a#b stays one word.
            break;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) throw ScriptError("unterminated quote");
    if (inWord) line.words.push_back(word);
    return line;
}

} // namespace host
