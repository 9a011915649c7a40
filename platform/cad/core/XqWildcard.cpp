/*
 * Matching has two stages. compile decodes the pattern into code points and parses them into
 * alternatives, each a list of tokens; matchAlternatives then tries these in order and stops at
 * the first that accepts the text. The text is not decoded beforehand but read code point by code
 * point during the match, by the same decodeOne, so malformed bytes compare equal on both sides.
 * XqWildcardPattern keeps the compiled form for many matches, while the free functions compile
 * anew at each call.
 */
#include "platform/cad/core/XqWildcard.h"

#include <memory>
#include <vector>

namespace {

// ---- UTF-8 -------------------------------------------------------------------
// Decodes one code point; an invalid byte stands for itself (0xDC00 + byte),
// so malformed text still matches byte by byte.
char32_t decodeOne(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Consumes only the lead byte, so decoding resumes at the very next byte and the position
    // moves on even in malformed text. Byte 0xFF becomes 0xDCFF.
    auto bad = [&]() {
        ++i;
        return static_cast<char32_t>(0xDC00 + b0);
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; }
    else return bad();
    // A sequence cut off by the end of the text must be caught here, before the loop reads its
    // continuation bytes.
    if (i + static_cast<size_t>(len) > s.size()) return bad();
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) return bad();
        // Each continuation byte adds six bits: E3 81 82 starts with 3, then gives 3 * 64 + 1 =
        // 193, then 193 * 64 + 2 = 12354, which is U+3042.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

// ---- character classes ---------------------------------------------------------
bool isDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }
bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return !isDigit(c);
}

char32_t fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c >= 0xFF21 && c <= 0xFF3A) return c - 0xFF21 + 0xFF41;
    return c;
}
char32_t unfold(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0xFF41 + 0xFF21;
    return c;
}

// ---- pattern -------------------------------------------------------------------
enum class Kind { Literal, AnyRun, AnyOne, Digit, Letter, Other, Set };

struct Range {
    char32_t first, last;
};

struct Token {
    Kind kind = Kind::Literal;
    char32_t ch = 0;          // Literal
    std::vector<Range> set;   // Set
    bool negated = false;     // Set
};

struct Alternative {
    bool negated = false;
    std::vector<Token> tokens;
};

// Parses the bracket expression starting after "[" at p[i]; on success i is
// after "]". False when the bracket is not closed.
bool parseSet(const std::vector<char32_t>& p, size_t& i, Token& tok) {
    // Reads with its own index, so an unclosed bracket leaves i untouched; tok, however, is
    // overwritten in either case.
    size_t j = i;
    tok = Token{};
    tok.kind = Kind::Set;
    if (j < p.size() && p[j] == U'~') {
        tok.negated = true;
        ++j;
    }
    std::vector<std::pair<char32_t, bool>> members; // character, was escaped
    // A "]" closes the set only after at least one member, which makes "[]a]" the set of "]" and
    // "a".
    bool first = true;
    for (;;) {
        if (j >= p.size()) return false;
        char32_t c = p[j];
        if (c == U']' && !first) break;
        if (c == U'`' && j + 1 < p.size()) {
            members.push_back({p[j + 1], true});
            j += 2;
        } else {
            members.push_back({c, false});
            ++j;
        }
        first = false;
    }
    // Ranges: a-b where the "-" is not escaped and has a member on each side.
    for (size_t k = 0; k < members.size(); ++k) {
        // A range uses up three members, so its end cannot start another: "a-c-e" gives the range
        // a to c, then "-" and "e" singly. A "-" at the end lacks a right neighbour and stays
        // literal.
        if (k + 2 < members.size() && members[k + 1].first == U'-' && !members[k + 1].second) {
            char32_t a = members[k].first, b = members[k + 2].first;
            // inSet needs first <= last, so "z-a" is stored as a to z.
            if (a > b) std::swap(a, b);
            tok.set.push_back({a, b});
            k += 2;
        } else {
            tok.set.push_back({members[k].first, members[k].first});
        }
    }
    i = j + 1;
    return true;
}

std::vector<Alternative> parse(const std::vector<char32_t>& p) {
    std::vector<Alternative> alts(1);
    size_t i = 0;
    bool atStart = true;
    while (i < p.size()) {
        const char32_t c = p[i];
        Alternative& alt = alts.back();
        if (atStart && c == U'~') {
            alt.negated = true;
            ++i;
            // Cleared so that a second "~" is literal: "~~a" matches whatever is not "~a".
            atStart = false;
            continue;
        }
        atStart = false;
        Token tok;
        switch (c) {
        case U',':
            // This may move the vector's elements and leave alt dangling, so the case must
            // continue without reaching the push_back below.
            alts.emplace_back();
            ++i;
            while (i < p.size() && p[i] == U' ') ++i;
            atStart = true;
            continue;
        case U'`':
            tok.ch = (i + 1 < p.size()) ? p[i + 1] : U'`';
            i += (i + 1 < p.size()) ? 2 : 1;
            break;
        case U'*': tok.kind = Kind::AnyRun; ++i; break;
        case U'?': tok.kind = Kind::AnyOne; ++i; break;
        case U'#': tok.kind = Kind::Digit; ++i; break;
        case U'@': tok.kind = Kind::Letter; ++i; break;
        case U'.': tok.kind = Kind::Other; ++i; break;
        case U'[': {
            size_t j = i + 1;
            if (parseSet(p, j, tok)) {
                i = j;
            } else {
                // The failed parseSet left tok as a set. Only the "[" is consumed, so the rest is
                // parsed as usual: "[a*" is "[", "a" and any run.
                tok = Token{};
                tok.ch = U'[';
                ++i;
            }
            break;
        }
        default: tok.ch = c; ++i; break;
        }
        alt.tokens.push_back(std::move(tok));
    }
    return alts;
}

bool inSet(const Token& tok, char32_t c, bool ignoreCase) {
    auto hit = [&](char32_t x) {
        for (const Range& r : tok.set)
            if (x >= r.first && x <= r.last) return true;
        return false;
    };
    bool found = hit(c);
    // Both forms are tried because ranges are stored as written: "b" is outside A-Z until
    // unfolded. This comes before the negation, so "[~A-Z]" rejects "b" when case is ignored.
    if (!found && ignoreCase) found = hit(fold(c)) || hit(unfold(c));
    return found != tok.negated;
}

bool matchOne(const Token& tok, char32_t c, bool ignoreCase) {
    switch (tok.kind) {
    case Kind::Literal: return ignoreCase ? fold(tok.ch) == fold(c) : tok.ch == c;
    case Kind::AnyOne: return true;
    case Kind::Digit: return isDigit(c);
    case Kind::Letter: return isLetter(c);
    case Kind::Other: return !isDigit(c) && !isLetter(c);
    case Kind::Set: return inSet(tok, c, ignoreCase);
    case Kind::AnyRun: return false;
    }
    return false;
}

// Every token but "*" takes exactly one character, so the classic
// back-tracking to the last "*" finds a match whenever there is one. The text
// is decoded as it is read: a position is a byte offset at a code point.
bool matchTokens(const std::vector<Token>& tokens, std::string_view text, bool ignoreCase) {
    size_t t = 0, k = 0;
    // starToken equal to tokens.size() means that no "*" has been met yet.
    size_t starToken = tokens.size(), starText = 0;
    while (t < text.size()) {
        if (k < tokens.size() && tokens[k].kind == Kind::AnyRun) {
            starToken = k++;
            starText = t;
            continue;
        }
        size_t next = t;
        const char32_t c = decodeOne(text, next);
        if (k < tokens.size() && matchOne(tokens[k], c, ignoreCase)) {
            ++k;
            t = next;
        } else if (starToken != tokens.size()) {
            // Lets the last "*" take one more character and retries what follows it. For "*ab" on
            // "aab", "a" matches, "b" fails on the second "a", the run grows to one character, and
            // "ab" then matches the rest.
            k = starToken + 1;
            decodeOne(text, starText);
            t = starText;
        } else {
            return false;
        }
    }
    while (k < tokens.size() && tokens[k].kind == Kind::AnyRun) ++k;
    return k == tokens.size();
}

std::vector<Alternative> compile(std::string_view pattern) {
    std::vector<char32_t> decoded;
    decoded.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size();) decoded.push_back(decodeOne(pattern, i));
    std::vector<Alternative> alternatives = parse(decoded);
    for (Alternative& alt : alternatives) {
        // A run of "*" matches whatever the text: the match need not read it.
        bool onlyRuns = !alt.tokens.empty();
        for (const Token& tok : alt.tokens)
            if (tok.kind != Kind::AnyRun) onlyRuns = false;
        if (onlyRuns) alt.tokens.resize(1);
    }
    return alternatives;
}

bool matchAlternatives(const std::vector<Alternative>& alternatives, std::string_view text, bool ignoreCase) {
    for (const Alternative& alt : alternatives) {
        const bool anything = alt.tokens.size() == 1 && alt.tokens.front().kind == Kind::AnyRun;
        // Negation applies to one alternative, not to the whole pattern: "~A*, AB" still accepts
        // "AB" through its second alternative.
        if ((anything || matchTokens(alt.tokens, text, ignoreCase)) != alt.negated) return true;
    }
    return false;
}

} // namespace

struct XqWildcardPattern::Compiled {
    std::vector<Alternative> alternatives;
};

XqWildcardPattern::XqWildcardPattern(std::string_view pattern)
    : m_text(pattern), m_compiled(std::make_shared<const Compiled>(Compiled{compile(pattern)})) {}

// Delegates so that a default pattern has a compiled form too; matches dereferences m_compiled
// without a check.
XqWildcardPattern::XqWildcardPattern() : XqWildcardPattern(std::string_view()) {}

bool XqWildcardPattern::matches(std::string_view text, bool ignoreCase) const {
    return matchAlternatives(m_compiled->alternatives, text, ignoreCase);
}

bool XQCORE10_WildcardMatch(std::string_view text, std::string_view pattern, bool ignoreCase) {
    return matchAlternatives(compile(pattern), text, ignoreCase);
}

bool XQCORE10_WildcardMatch(const char* text, const char* pattern, bool ignoreCase) {
    // A null pointer counts as an empty string, since a string_view must not be built from null.
    return XQCORE10_WildcardMatch(std::string_view(text ? text : ""), std::string_view(pattern ? pattern : ""),
                                  ignoreCase);
}
