#pragma once
// The host's wildcard match.
//
// Pattern characters:
//   *      any run of characters, also none
//   ?      any one character
//   #      one digit (0-9, also the full-width digits U+FF10-U+FF19)
//   @      one letter: an ASCII letter or any other non-ASCII character
//   .      one character that is neither digit nor letter (ASCII punctuation,
//          space, control characters)
//   ~      first in an alternative: the alternative matches what the rest
//          does not match; elsewhere a literal "~"
//   [...]  one of the characters; "a-z" is a range; a "-" first or last is
//          literal; a "]" right after "[" (or "[~") is a member
//   [~...] one character that is none of them
//   `      the next character is literal (also inside [...]); a back quote at
//          the end of the pattern is a literal back quote
//   ,      separates alternative patterns: the text matches when it matches
//          any of them; spaces that follow a "," are not part of the next
//          alternative ("S(*:*), R(*:*)" is "S(*:*)" or "R(*:*)"); a "," inside
//          [...] is a member
// An unclosed "[" is a literal "[". Characters are UTF-8 code points: one "?"
// matches one Japanese character. Ignoring case folds the ASCII letters and
// the full-width Latin letters (U+FF21-U+FF3A, U+FF41-U+FF5A).
// An empty pattern (or an empty alternative) matches only the empty text.

#include <memory>
#include <string>
#include <string_view>

// A pattern read once and matched against many texts; matches(text,
// ignoreCase) gives what XQCORE10_WildcardMatch(text, pattern, ignoreCase)
// gives. A default pattern is the empty one. Copies share the read form.
class XqWildcardPattern {
public:
    XqWildcardPattern();
    explicit XqWildcardPattern(std::string_view pattern);
    bool matches(std::string_view text, bool ignoreCase = false) const;
    const std::string& text() const { return m_text; }

private:
    struct Compiled;
    std::string m_text;
    std::shared_ptr<const Compiled> m_compiled;
};

bool XQCORE10_WildcardMatch(std::string_view text, std::string_view pattern, bool ignoreCase = false);
bool XQCORE10_WildcardMatch(const char* text, const char* pattern, bool ignoreCase = false);
