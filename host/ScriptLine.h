#pragma once
// One line of a host script: words separated by blanks, double quotes group
// words ("a b" is one word; "" inside quotes is a quote), "#" outside quotes
// starts a comment.

#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct ScriptLine {
    std::string file;  // the script's file name, "<terminal>" or "<command line>"
    int number = 0;    // 1-based line number
    std::string text;  // the line as written, without its line end
    std::vector<std::string> words;

    bool empty() const { return words.empty(); }
    std::string where() const { return file + ":" + std::to_string(number); }
    // The words from index on, joined by one space.
    std::string rest(std::size_t from) const;
};

// A line the host cannot carry out; what() holds the message without place.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message) : std::runtime_error(message) {}
};

// Splits a line; throws ScriptError for an unterminated quote.
ScriptLine ParseScriptLine(const std::string& file, int number, const std::string& text);

} // namespace host
