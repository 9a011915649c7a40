// The PIN_THRU text: pairs read from it, pair texts of pin and terminal
// modes written into it, and what may not stand in it.

#include "extraction/PinThruPairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Both lists are parallel: firsts[i] and seconds[i] are the two sides of pair i, so "1:2,3:4"
// reads as 1 with 2 and 3 with 4.
struct SplitCase {
    const char* text;
    Texts firsts;
    Texts seconds;
};

} // namespace

TEST(PinThruPairs, SplitTakesEachPairOnceAndNothingElse) {
    // The text is cut at the commas before the colons, so "1:2),(3:4" becomes the pieces "1:2)"
    // and "(3:4", and the parentheses end up in the sides.
    const SplitCase cases[] = {
        {"1:2", {"1"}, {"2"}},
        {"1:2,3:4", {"1", "3"}, {"2", "4"}},
        {"1:2,1:2,3", {"1"}, {"2"}},                // the same pair once; a piece without ":" passed over
        {"a:b,A:B", {"a"}, {"b"}},                  // equal ignoring case
        {"1:2:9", {"1"}, {"2"}},                    // parts after a second ":" ignored
        {"1:2),(3:4", {"1", "(3"}, {"2)", "4"}},    // inner parentheses stay
        {",1:2,,3:", {"1", "3"}, {"2", ""}},        // empty pieces kept, empty sides too
        {" 1:2", {" 1"}, {"2"}},                    // nothing trimmed
        {"X^1:2", {"X^1"}, {"2"}},                  // a terminal side with the separator
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Both outputs start with a stale entry, so a split that appended to them instead of
        // replacing them would fail the comparison.
        Texts firsts{"old"}, seconds{"old"};
        EXPECT_TRUE(SplitPinThruPairs(firsts, seconds, c.text));
        EXPECT_EQ(firsts, c.firsts);
        EXPECT_EQ(seconds, c.seconds);
    }
    // A text without a single ":" holds no pair: the result is false, and both outputs still have
    // to be emptied of their old content.
    for (const char* none : {"", "1", "1,2", ",,"}) {
        SCOPED_TRACE(none);
        Texts firsts{"old"}, seconds{"old"};
        EXPECT_FALSE(SplitPinThruPairs(firsts, seconds, none));
        EXPECT_TRUE(firsts.empty());
        EXPECT_TRUE(seconds.empty());
    }
}

TEST(PinThruPairs, SplitToArrayKeepsEmptyPieces) {
    Texts pieces{"old"};
    SplitToArray(pieces, "A-B", "-");
    EXPECT_EQ(pieces, (Texts{"A", "B"}));
    SplitToArray(pieces, "A-", "-");
    EXPECT_EQ(pieces, (Texts{"A", ""}));
    SplitToArray(pieces, "", "-");
    EXPECT_EQ(pieces, (Texts{""}));
    // An empty separator gives no piece at all, whereas an empty text with a real separator gives
    // one empty piece.
    SplitToArray(pieces, "A-B", "");
    EXPECT_TRUE(pieces.empty());
}

TEST(PinThruPairs, TheValueHoldsEachPairTextOnceInTheOrderMade) {
    EXPECT_EQ(JoinPinThruPairs({"1:2", "3:2"}), "1:2,3:2");
    // Only an identical text is dropped. The order of the sides counts, so "2:1" stays beside
    // "1:2".
    EXPECT_EQ(JoinPinThruPairs({"1:2", "1:2", "2:1"}), "1:2,2:1");
    EXPECT_EQ(JoinPinThruPairs({}), "");
}

// The pair text of each mode as the linking writes it, and read back by the
// split into the sides it was made of.
TEST(PinThruPairs, PairTextsOfPinAndTerminalModes) {
    struct Case {
        const char* mode;
        std::string first;
        std::string second;
        const char* pair;
    };
    const char sep = '^';
    // A pin gives its last character as its side, P1 becoming 1, while a terminal keeps its whole
    // pin text: Y with 10 becomes Y^10. An empty terminal name drops the separator too.
    const Case cases[] = {
        {"pins P1, P2", PinSide("P1"), PinSide("P2"), "1:2"},
        {"pins P3, P2", PinSide("P3"), PinSide("P2"), "3:2"},
        {"pins PA, PB", PinSide("PA"), PinSide("PB"), "A:B"},
        {"terminals X/1, -/2", TerminalSide("X", "1", sep), TerminalSide("", "2", sep), "X^1:2"},
        {"terminals -/1, -/2", TerminalSide("", "1", sep), TerminalSide("", "2", sep), "1:2"},
        {"terminals X/1, Y/10", TerminalSide("X", "1", sep), TerminalSide("Y", "10", sep), "X^1:Y^10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string pair = c.first + ":" + c.second;
        EXPECT_EQ(pair, c.pair);
        Texts firsts, seconds;
        ASSERT_TRUE(SplitPinThruPairs(firsts, seconds, JoinPinThruPairs({pair})));
        EXPECT_EQ(firsts, (Texts{c.first}));
        EXPECT_EQ(seconds, (Texts{c.second}));
    }
}

TEST(PinThruPairs, APinWhoseSideNamesAnotherPinTooIsRefused) {
    // With twelve pins the last characters repeat: P1 and P11 both end in 1, P2 and P12 in 2. P10
    // is the one name ending in 0 and stays unique.
    const Texts twelve{"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "P12"};
    struct Case {
        const char* pin;
        bool unique;
    };
    for (const Case& c : {Case{"P1", false}, Case{"P11", false}, Case{"P2", false}, Case{"P12", false},
                          Case{"P3", true}, Case{"P9", true}, Case{"P10", true}}) {
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(IsPinSideUnique(c.pin, twelve), c.unique);
    }
    // The pin's own entry in the list is no clash, and P1 is accepted here because P11 is not
    // listed.
    EXPECT_TRUE(IsPinSideUnique("P1", {"P1", "P2", "P3"}));
    EXPECT_FALSE(IsPinSideUnique("PA", {"PA", "Pa2", "Qa"})) << "last characters compare ignoring case";
    EXPECT_FALSE(IsPinSideUnique("P:", {"P:"})) << "a side that would split the pair";
    EXPECT_FALSE(IsPinSideUnique("P,", {"P,"}));
    EXPECT_FALSE(IsPinSideUnique("", {"P1"}));
}

TEST(PinThruPairs, TerminalTextsThatWouldCorruptThePairListAreRefused) {
    struct Case {
        const char* cnName;
        const char* pin1;
        bool pairable;
    };
    // The name may be empty but the pin may not. A comma, a colon or the separator is refused in
    // either text, because the parts could no longer be told apart: X^Y with pin 1 would read
    // X^Y^1.
    const Case cases[] = {
        {"X", "1", true},  {"", "1", true},    {"X1", "A2", true},
        {"X", "", false},  {"X,Y", "1", false}, {"X", "1,2", false},
        {"X:Y", "1", false}, {"X", "1:2", false}, {"X^Y", "1", false}, {"X", "1^2", false},
        {"X-Y", "1-2", true}, // another character than the separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cnName) + "/" + c.pin1);
        EXPECT_EQ(IsPairableTerminalText(c.cnName, c.pin1, '^'), c.pairable);
    }
}
