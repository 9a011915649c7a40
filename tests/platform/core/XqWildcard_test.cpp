#include "platform/cad/core/XqWildcard.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* pattern;
    bool exact;      // case respected
    bool folded;     // case ignored
};

// Each row: the result with case and without.
const Case kCases[] = {
    // literals and the empty pattern
    {"COIL", "COIL", true, true},
    {"coil", "COIL", false, true},
    {"COIL", "COILS", false, false},
    {"COILS", "COIL", false, false},
    {"", "", true, true},
    {"A", "", false, false},
    {"", "*", true, true},
    {"", "?", false, false},
    // * any run, also empty
    {"SPEC", "SPEC*", true, true},
    {"SPEC_1", "SPEC*", true, true},
    {"spec_1", "SPEC*", false, true},
    {"XSPEC", "SPEC*", false, false},
    {"TB12", "TB*", true, true},
    {"T", "TB*", false, false},
    {"a.dwg", "*.dwg", true, true},
    {"C:/x/A.DWG", "*.dwg", false, true},
    {"a.dwgx", "*.dwg", false, false},
    {"abc", "a**c", true, true},
    {"abcbd", "a*b?", true, true},
    {"abcbdx", "a*b?", false, false},
    {"mississippi", "m*iss*ppi", true, true},
    {"mississippi", "m*iss*ppx", false, false},
    {"S(1:2)", "S(*:*)", true, true},
    {"S(1:2),R(3:4)", "S(*:*)", true, true},
    // ? one character, one code point
    {"A1", "A?", true, true},
    {"A", "A?", false, false},
    {"A12", "A?", false, false},
    {"電源", "??", true, true},
    {"電源", "?", false, false},
    {"電源A", "電?A", true, true},
    {"電", "?", true, true},
    // # digit
    {"X7", "X#", true, true},
    {"XA", "X#", false, false},
    {"X１", "X#", true, true},          // full-width digit
    {"12", "##", true, true},
    // @ letter
    {"Ab", "@@", true, true},
    {"A1", "@@", false, false},
    {"電源", "@@", true, true},          // non-ASCII counts as a letter
    {"A_", "A@", false, false},
    // . non-alphanumeric
    {"A-", "A.", true, true},
    {"A ", "A.", true, true},
    {"AB", "A.", false, false},
    {"A1", "A.", false, false},
    {"A電", "A.", false, false},
    {"a.b", "a.b", true, true},         // "." is a class, a literal dot is one of its members
    {"axb", "a.b", false, false},
    // [...] sets and ranges
    {"B", "[ABC]", true, true},
    {"b", "[ABC]", false, true},
    {"D", "[ABC]", false, false},
    {"m", "[a-z]", true, true},
    {"M", "[a-z]", false, true},
    {"5", "[a-z]", false, false},
    {"5", "[0-9A-F]", true, true},
    {"e", "[0-9A-F]", false, true},
    {"-", "[-a]", true, true},          // "-" first is literal
    {"-", "[a-]", true, true},          // "-" last is literal
    {"b", "[a-]", false, false},
    {"]", "[]a]", true, true},          // "]" first is a member
    {"a", "[]a]", true, true},
    {",", "[,;]", true, true},          // "," inside a set is a member
    {"源", "[電源]", true, true},
    {"x", "[電源]", false, false},
    {"[", "[", true, true},             // unclosed "[" is literal
    {"[ab", "[ab", true, true},
    {"a", "[ab", false, false},
    // [~...] none of them
    {"D", "[~ABC]", true, true},
    {"B", "[~ABC]", false, false},
    {"b", "[~ABC]", true, false},
    {"", "[~ABC]", false, false},       // still one character
    {"電", "[~ABC]", true, true},
    // ~ negation at the start
    {"TB1", "~TB*", false, false},
    {"XB1", "~TB*", true, true},
    {"tb1", "~TB*", true, false},
    {"", "~", false, false},            // "~" alone: not the empty text
    {"A", "~", true, true},
    {"A~B", "A~B", true, true},         // "~" elsewhere is literal
    {"~A", "`~A", true, true},
    {"B", "`~A", false, false},
    // back-quote escapes
    {"*", "`*", true, true},
    {"x", "`*", false, false},
    {"a#b", "*`#*", true, true},
    {"a1b", "*`#*", false, false},
    {"?", "`?", true, true},
    {"@", "`@", true, true},
    {".", "`.", true, true},
    {"-", "`.", false, false},
    {"[a]", "`[a`]", true, true},
    {"a,b", "a`,b", true, true},
    {"a", "a`,b", false, false},
    {"`", "``", true, true},
    {"a`", "a`", true, true},           // trailing back quote is literal
    {"]", "[`]]", true, true},
    {"-", "[a`-z]", true, true},         // escaped "-" is no range
    {"m", "[a`-z]", false, false},
    // the find box: text between "*" with every special escaped
    {"CR-1(A)", "*R`-1*", true, true},
    {"K1,K2", "*1`,K*", true, true},
    {"X.Y", "*`.*", true, true},
    {"XY", "*`.*", false, false},
    // "," alternatives, spaces after "," ignored
    {"TBI", "TBO,TBI,TBC,TBE,TERM", true, true},
    {"term", "TBO,TBI,TBC,TBE,TERM", false, true},
    {"TBX", "TBO,TBI,TBC,TBE,TERM", false, false},
    {"R(1:2)", "S(*:*), R(*:*)", true, true},
    {"r(1:2)", "S(*:*), R(*:*)", false, true},
    {"S(1:2)", "S(*:*), R(*:*)", true, true},
    {"S(1:2)R(3:4)", "S(*:*),R(*:*)", true, true},
    {"X(1:2)", "S(*:*), R(*:*)", false, false},
    {" R(1:2)", "S(*:*), R(*:*)", false, false},
    {" R(1:2)", "S(*:*),` R(*:*)", true, true}, // an escaped space stays
    {"A ", "A ,B", true, true},                 // spaces before "," stay
    {"A", "A ,B", false, false},
    {"", "A,", true, true},                     // an empty alternative matches the empty text
    {"X", "~A*,B*", true, true},                // negation per alternative
    {"A1", "~A*,A1", true, true},
    {"A2", "~A*,A1", false, false},
    // full-width Latin letters fold too
    {"ｃｏｉｌ", "ＣＯＩＬ", false, true},
    {"ｃ", "[Ａ-Ｚ]", false, true},
    // malformed UTF-8 still matches byte for byte
    {"\xff", "?", true, true},
    {"\xff\xfe", "?", false, false},
    {"A\xe9", "A?", true, true},
};

TEST(XqWildcard, Table) {
    for (const Case& c : kCases) {
        EXPECT_EQ(XQCORE10_WildcardMatch(c.text, c.pattern), c.exact)
            << "text \"" << c.text << "\" pattern \"" << c.pattern << "\" (case respected)";
        EXPECT_EQ(XQCORE10_WildcardMatch(c.text, c.pattern, true), c.folded)
            << "text \"" << c.text << "\" pattern \"" << c.pattern << "\" (case ignored)";
    }
}

TEST(XqWildcard, CompiledPatternGivesTheCallsResults) {
    for (const Case& c : kCases) {
        const XqWildcardPattern pattern(c.pattern);
        EXPECT_EQ(pattern.text(), c.pattern);
        // Matched twice and in both cases: nothing of one match stays for the next.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(pattern.matches(c.text), c.exact) << "text \"" << c.text << "\" pattern \"" << c.pattern << "\"";
            EXPECT_EQ(pattern.matches(c.text, true), c.folded)
                << "text \"" << c.text << "\" pattern \"" << c.pattern << "\" (case ignored)";
        }
    }
}

TEST(XqWildcard, CompiledPatternOverManyTexts) {
    // One pattern, texts in turn that match and do not, through every
    // alternative; a copy answers as the original.
    const XqWildcardPattern pattern("TB*, ~X*, 電?");
    const XqWildcardPattern copy = pattern;
    const std::pair<const char*, bool> texts[] = {
        {"TB1", true}, {"XA", false}, {"tb", true}, {"電源", true}, {"X", false}, {"", true}, {"Y", true}};
    for (const auto& [text, expected] : texts) {
        EXPECT_EQ(pattern.matches(text, true), expected) << text;
        EXPECT_EQ(copy.matches(text, true), expected) << text;
        EXPECT_EQ(XQCORE10_WildcardMatch(text, pattern.text(), true), expected) << text;
    }
    // The default pattern is the empty one.
    const XqWildcardPattern empty;
    EXPECT_TRUE(empty.matches(""));
    EXPECT_FALSE(empty.matches("A"));
    // "*" alone matches any text, malformed ones too; "~*" none.
    EXPECT_TRUE(XqWildcardPattern("**").matches("\xff\xfe電"));
    EXPECT_FALSE(XqWildcardPattern("~*").matches(""));
    EXPECT_FALSE(XqWildcardPattern("~**").matches("abc"));
}

TEST(XqWildcard, StringFormsAgree) {
    const std::string text = "WELKO_TORVIK_DO";
    EXPECT_TRUE(XQCORE10_WildcardMatch(text, std::string("WELKO_*")));
    EXPECT_TRUE(XQCORE10_WildcardMatch(std::string_view(text), "welko_*", true));
    EXPECT_TRUE(XQCORE10_WildcardMatch(static_cast<const char*>(nullptr), ""));
    EXPECT_FALSE(XQCORE10_WildcardMatch("A", static_cast<const char*>(nullptr)));
}

TEST(XqWildcard, ManyStarsStayFast) {
    // Back-tracking to the last "*" only: no exponential blow-up.
    const std::string text(2000, 'a');
    EXPECT_FALSE(XQCORE10_WildcardMatch(text, "*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(XQCORE10_WildcardMatch(text + "b", "*a*a*a*a*a*a*a*a*a*a*b"));
    // The same over multi-byte text, decoded as it is read.
    std::string wide;
    for (int i = 0; i < 500; ++i) wide += "電";
    const XqWildcardPattern stars("*電*電*電*電*電*電*電*電*X");
    EXPECT_FALSE(stars.matches(wide));
    EXPECT_TRUE(stars.matches(wide + "x", true));
}

} // namespace
