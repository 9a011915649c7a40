// The symbol attribute and kind helpers as tables: RELAY suffix sets and
// kind names, timer kinds, keep-relay pin roles, delimited fields and lists,
// placeholder expansion (also of texts that refer to themselves), the
// project's version test.

#include "extraction_fixture.h"

#include "extraction/SymbolAttributes.h"
#include "extraction/SymbolKinds.h"
#include "extraction/TextCompare.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace exttest;

namespace {

// ---------------------------------------------------------------------------
// RELAY tables
// ---------------------------------------------------------------------------
struct SuffixCase {
    // Matched whole and without regard to case: "-tga" and "-kc" are known, while "-1 " with its
    // trailing blank gives no flag and no name.
    const char* relay;
    // Expected answers of the four suffix tests, which may hold together: "-11" is both an A
    // contact and an MCB auxiliary. B contacts have no flag of their own, so "-2" is false in all
    // four and shows itself by its kind name alone.
    bool a, c, aux, alarm;
    // Expected kind name, empty for a suffix without one. "-26" and "-n" have a name though all
    // four flags are false, so false flags do not mean an unknown suffix.
    const char* kind;
};

TEST(SymbolKinds, SuffixSetsAndKindNames) {
    const SuffixCase cases[] = {
        {"-1", true, false, false, false, "A接点"},
        {"-2", false, false, false, false, "B接点"},
        {"-3", false, true, false, false, "C接点"},
        {"-4", true, false, false, false, "オンディレイタイマ A接点"},
        {"-6", false, true, false, false, "オンディレイタイマ C接点"},
        {"-7", true, false, false, false, "オフディレイタイマ A接点"},
        {"-9", false, true, false, false, "オフディレイタイマ C接点"},
        {"-tga", true, false, false, false, "オンオフディレイタイマ A接点"},
        {"-TGB", false, false, false, false, "オンオフディレイタイマ B接点"},
        {"-TGC", false, true, false, false, "オンオフディレイタイマ C接点"},
        {"-KA", true, false, false, false, "残留A接点"},
        {"-kc", false, true, false, false, "残留C接点"},
        {"-11", true, false, true, false, "MCB補助A接点"},
        {"-12", false, false, true, false, "MCB補助B接点"},
        {"-XC", false, true, true, false, "MCB補助C接点"},
        {"-13", true, false, false, true, "MCB警報A接点"},
        {"-14", false, false, false, true, "MCB警報B接点"},
        {"-ac", false, true, false, true, "MCB警報C接点"},
        {"-15", true, false, false, false, "主接点A接点"},
        {"-21", true, false, false, false, "4極主接点A接点"},
        {"-22", false, false, false, false, ""},
        {"-23", true, false, false, false, "切替スイッチA接点"},
        {"-26", false, false, false, false, "切替スイッチ(ランプ)"},
        {"-27", false, false, false, false, "切替スイッチ(多段)"},
        {"-n", false, false, false, false, "カムスイッチ"},
        {"plc", false, false, false, false, "カムスイッチ"},
        {"-10", false, false, false, false, ""},
        {"", false, false, false, false, ""},
        {"-1 ", false, false, false, false, ""},
        {"COIL", false, false, false, false, ""},
    };
    // Each suffix goes through all five helpers, so a change that moves it from one group to
    // another shows up in the old group as well as in the new one.
    for (const SuffixCase& c : cases) {
        SCOPED_TRACE(c.relay);
        EXPECT_EQ(IsAContactSuffix(c.relay), c.a);
        EXPECT_EQ(IsCContactSuffix(c.relay), c.c);
        EXPECT_EQ(IsMcbAuxiliarySuffix(c.relay), c.aux);
        EXPECT_EQ(IsMcbAlarmSuffix(c.relay), c.alarm);
        EXPECT_EQ(ContactKindFromSuffix(c.relay), c.kind);
    }
}

// The changeover test tells the suffixes apart by length and characters:
// every text of up to four characters over the suffixes' characters (and
// their neighbours) gives what comparing with each suffix gives.
TEST(SymbolKinds, ChangeoverSuffixOverEveryShortText) {
    const std::string suffixes[] = {"-3", "-6", "-9", "-TGC", "-KC", "-XC", "-AC"};
    // 22 characters: those of the suffixes in both cases, plus near misses such as 4, B, 0, blank
    // and dot. Texts of length 0 to 4 over them number 1 + 22 + 484 + 10648 + 234256 = 245411.
    const std::string alphabet = "-3469CcKkXxAaTtGgBb0 .";
    std::vector<std::string> texts = {""};
    // Builds the texts length by length: each round extends the texts of the previous length,
    // which lie at [from, to). Round one turns the empty text at [0, 1) into 22 texts, round two
    // extends those at [1, 23) into 484.
    for (std::size_t from = 0, length = 1; length <= 4; ++length) {
        // The end is fixed before the loop appends; testing against texts.size() instead would
        // make the loop chase its own output.
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i)
            for (char c : alphabet) texts.push_back(texts[i] + c);
        // What this round appended starts at the old end, so the next round extends those texts
        // alone and no text is made twice.
        from = to;
    }
    int changeovers = 0;
    for (const std::string& text : texts) {
        bool expected = false;
        // The plain reference: a case-blind comparison with each suffix in turn, against which the
        // quicker test is held.
        for (const std::string& suffix : suffixes) expected = expected || tvkext::EqualsNoCase(text, suffix);
        changeovers += expected;
        // ASSERT stops at the first difference; a broken test could otherwise report many
        // thousands of texts.
        ASSERT_EQ(IsCContactSuffix(text), expected) << '"' << text << '"';
    }
    // The total is 23. It guards the reference itself: if the alphabet lost a letter or the
    // comparison never matched, both sides could agree on false everywhere and the loop would
    // still pass.
    EXPECT_EQ(changeovers, 3 + 3 * 4 + 8); // three digits; -KC, -XC and -AC, and -TGC, in every case
}

// The table fixes how the setting picks the timer: one value above zero gives on-delay, "0,2"
// off-delay, "1,2" on-off-delay, and three fields count as on-delay again. "x" counts like zero,
// and "2m" like a number. A setting of "0" or none leaves the kind alone. An earlier prefix, as in
// "残留A接点", is replaced rather than kept, and a kind that names no contact, as "カムスイッチ", stays as
// it is.
TEST(SymbolKinds, TimerKinds) {
    const struct {
        const char* setting1;
        const char* kind;
        const char* result;
    } cases[] = {
        {"1.5", "A接点", "オンディレイタイマA接点"},
        {"0,2", "A接点", "オフディレイタイマA接点"},
        {"1,2", "B接点", "オンオフディレイタイマB接点"},
        {"1,2,3", "A接点", "オンディレイタイマA接点"},
        {"0", "A接点", "A接点"},
        {"", "C接点", "C接点"},
        {"3", "残留A接点", "オンディレイタイマA接点"},
        {"3", "オフディレイタイマ C接点", "オンディレイタイマC接点"},
        {"3", "カムスイッチ", "カムスイッチ"},
        {"2m", "A接点", "オンディレイタイマA接点"},
        {"x,1", "B接点", "オフディレイタイマB接点"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting1) + " / " + c.kind);
        // The kind is both input and output, so every case starts from a fresh copy.
        std::string kind = c.kind;
        AppendTimerKind(c.setting1, kind);
        EXPECT_EQ(kind, c.result);
    }
}

// The pins may come in either order and the letters in either case. The return value does not say
// that a role was found: it is true for a pair that is absent or an empty option, with the role
// untouched. It is false for "X(1:2)", where the pair is there but the letter before it is neither
// S nor R.
TEST(SymbolKinds, KeepPinRoles) {
    const struct {
        int a, b;
        const char* option2;
        bool result;
        int role; // after starting from -1
    } cases[] = {
        {1, 2, "S(1:2),R(3:4)", true, kKeepRoleSet},
        {4, 3, "S(1:2),R(3:4)", true, kKeepRoleReset},
        {2, 1, "s(1:2),r(3:4)", true, kKeepRoleSet},
        {3, 4, "S(1:2),r(3:4)", true, kKeepRoleReset},
        {1, 2, "(1:2),R(3:4)", true, -1},     // at the very start: not found
        {1, 2, "X(1:2)", false, -1},
        {5, 6, "S(1:2),R(3:4)", true, -1},
        {1, 2, "", true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option2) + " " + std::to_string(c.a) + ":" + std::to_string(c.b));
        // -1 is neither expected role, so a role still at -1 afterwards shows that the call left
        // it alone.
        int role = -1;
        EXPECT_EQ(GetKeepPinRole(role, c.a, c.b, c.option2), c.result);
        EXPECT_EQ(role, c.role);
    }
    // The flag is carried from call to call on purpose: the first call must turn false into true,
    // and the one for 3 and 4 must turn true back into false rather than merely leave it.
    bool flag = false;
    IsCoilPinPair(flag, 1, 2);
    EXPECT_TRUE(flag);
    IsCoilPinPair(flag, 2, 1);
    EXPECT_TRUE(flag);
    IsCoilPinPair(flag, 3, 4);
    EXPECT_FALSE(flag);
    // Both numbers occur in pairs tested above, but 1 and 3 do not belong together.
    IsCoilPinPair(flag, 1, 3);
    EXPECT_FALSE(flag);
}

// ---------------------------------------------------------------------------
// Text operations
// ---------------------------------------------------------------------------
TEST(SymbolAttributes, DelimitedFields) {
    // Fields count from 0, and the return value tells an empty field from a missing one: field 1
    // of "a," is there and empty (true), field 1 of "abc" is not there (false). An empty text
    // still has one field, number 0. The delimiter may be longer than one character.
    const struct {
        const char* delimiter;
        const char* text;
        int n;
        bool result;
        const char* field;
    } cases[] = {
        {",", "a,b,c", 0, true, "a"},
        {",", "a,b,c", 2, true, "c"},
        {",", "a,b,c", 3, false, ""},
        {",", "abc", 0, true, "abc"},
        {",", "abc", 1, false, ""},
        {",", "a,", 1, true, ""},
        {",", "", 0, true, ""},
        {"\t", "N\t1\t2", 1, true, "1"},
        {"::", "x::y::z", 1, true, "y"},
        {",", "S3,12", 1, true, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        // The old content must go even when the field is missing, since those cases expect an
        // empty text and not "junk".
        std::string field = "junk";
        EXPECT_EQ(ExtractDelimitedField(c.delimiter, c.text, c.n, field), c.result);
        EXPECT_EQ(field, c.field);
    }
}

TEST(SymbolAttributes, IndexInDelimitedLists) {
    // A found entry gives its index from 0, compared without regard to case.
    EXPECT_EQ(IndexInDelimitedList("a,b,c", "B", ','), 1);
    // A missing entry gives the number of fields plus one, not -1: two fields here, so 3. A caller
    // that tests for a negative index would take it as found.
    EXPECT_EQ(IndexInDelimitedList("a,b", "x", ','), 3);
    // The empty list holds one empty field, so an empty entry is found at 0, while "x" on the next
    // line is missing and gives 1 + 1 = 2.
    EXPECT_EQ(IndexInDelimitedList("", "", ','), 0);
    EXPECT_EQ(IndexInDelimitedList("", "x", ','), 2);
    EXPECT_EQ(IndexInDelimitedList("a,,b", "", ','), 1);
    EXPECT_EQ(IndexInDelimitedList("n\tN", "N", '\t'), 0);
}

TEST(SymbolAttributes, BetweenDelimiters) {
    std::string out = "junk";
    // One delimiter without a partner is not enough.
    EXPECT_FALSE(ExtractBetweenDelimiters("a$b", '$', out));
    EXPECT_FALSE(ExtractBetweenDelimiters("abc", '$', out));
    // Two delimiters side by side succeed with an empty text, which also clears the "junk" from
    // the start.
    EXPECT_TRUE(ExtractBetweenDelimiters("$$x", '$', out));
    EXPECT_EQ(out, "");
    // Of several pairs the first is taken; $B$ is ignored.
    EXPECT_TRUE(ExtractBetweenDelimiters("on $TAG$ and $B$", '$', out));
    EXPECT_EQ(out, "TAG");
}

// The two helpers take their arguments in opposite order: text then patterns, and patterns then
// text. Both ignore case, an empty list matches nothing, and "?" stands for exactly one character,
// so "X?" takes "x1" but not "x12".
TEST(SymbolAttributes, PatternLists) {
    EXPECT_TRUE(MatchesAnyPattern("lamp_r", {"PB*", "LAMP*"}));
    EXPECT_FALSE(MatchesAnyPattern("LAMP", {}));
    EXPECT_FALSE(MatchesAnyPattern("LAMP", {"PB*"}));
    EXPECT_TRUE(MatchesPatternSet({"X?", "T*"}, "x1"));
    EXPECT_FALSE(MatchesPatternSet({"X?"}, "x12"));
}

// ---------------------------------------------------------------------------
// Attributes of real symbols
// ---------------------------------------------------------------------------
class AttributeTextTest : public ExtractionTest {
protected:
    // Gives a query item for one symbol with these attributes by way of a saved drawing, so the
    // helpers read attributes as they come back from a file and not from the builder.
    KarvoQueryItem Item(const AttributeList& attributes) {
        SymbolDrawingBuilder b;
        b.block("SEQ2", {{0, 0}, {5, 0}});
        const XqDbObjectId id = b.symbol("SEQ2", {10, 10}, attributes);
        // The counter gives each call its own file, so a test that makes several items does not
        // write over the drawing of an earlier one.
        const std::string file = TempFile("attr" + std::to_string(++m_count) + ".dxf");
        b.save(file);
        XqDbHandle handle;
        // The id belongs to the builder; its handle, passed on as text, is what finds the same
        // symbol again in the saved file.
        XQCORE10_HandleFromText(XQRX10_IdHandleText(id), handle);
        KarvoQueryItem item;
        // EXPECT, because ASSERT returns without a value and so does not compile in a function
        // that returns an item.
        EXPECT_TRUE(ResolveSymbolBlockRef(KARVOACS_EntityRefFromPathHandle(file, handle), item));
        return item;
    }
    int m_count = 0;
};

TEST_F(AttributeTextTest, PlaceholdersExpand) {
    const KarvoQueryItem item = Item({{"IDENT", "SQ"},
                                      {"NAME", "K1"},
                                      {"BAN_NO", "CP1"},
                                      {"OPTION1", "$A$-$B$ $$ lone$"},
                                      {"A", "x$B$"},
                                      {"B", "y"},
                                      {"OPTION2", "$MISSING$z"}});
    // $A$ becomes "x$B$" and then "xy", $B$ becomes "y", and "$$" names nothing and vanishes,
    // leaving the blanks on both sides of it. The last "$" has no partner and stays.
    EXPECT_EQ(GetAttributeTextParts(item, "OPTION1"), "xy-y  lone$");
    // A placeholder for an attribute the symbol lacks expands to nothing.
    EXPECT_EQ(GetAttributeTextParts(item, "OPTION2"), "z");
    // The plain getter leaves placeholders as written; callers that need the expanded text must
    // use the other one.
    EXPECT_EQ(GetAttributeText(item, "OPTION1"), "$A$-$B$ $$ lone$");
    EXPECT_EQ(GetAttributeText(item, "NONE"), "");
    EXPECT_EQ(GetDeviceNoText(item), "K1");
    EXPECT_EQ(GetPanelNoText(item), "CP1");
    EXPECT_EQ(GetUnitNoText(item), "");
    EXPECT_EQ(GetSymbolNameUpper(item), "SEQ2");

    std::string list = "$A$,$B$,plain";
    ExpandAttributePlaceholders(list, item);
    EXPECT_EQ(list, "xy,y,plain");

    SymbolReader reader;
    ASSERT_TRUE(KARVOSYT_BindToQueryItem(reader, item, "*"));
    std::string text = "[$A$]";
    ExpandAttributeText(text, reader);
    EXPECT_EQ(text, "[xy]");
    KARVOSYT_CloseReader(reader);
}

TEST_F(AttributeTextTest, SelfReferringPlaceholdersEnd) {
    const KarvoQueryItem item = Item({{"IDENT", "SQ"},
                                      {"OPTION1", "a$OPTION1$"},
                                      {"OPTION2", "$P$"},
                                      {"P", "$Q$"},
                                      {"Q", "$P$"},
                                      {"SETTING1", "$S$"},
                                      {"S", "1$S$"}});
    // each ends with a placeholder left unexpanded
    const std::string self = GetAttributeTextParts(item, "OPTION1");
    EXPECT_NE(self.find("$OPTION1$"), std::string::npos);
    // Looking backwards from position 0 can match at the start alone, so this is a "begins with"
    // test.
    EXPECT_EQ(self.rfind("a", 0), 0u);
    const std::string cycle = GetAttributeTextParts(item, "OPTION2");
    // The text swaps between $P$ and $Q$ at each step; which one is left depends on where the
    // expansion stops, so both are accepted.
    EXPECT_TRUE(cycle == "$P$" || cycle == "$Q$") << cycle;
    const std::string growing = GetAttributeTextParts(item, "SETTING1");
    EXPECT_NE(growing.find("$S$"), std::string::npos);
    // Each expansion of $S$ puts one more "1" in front, so n expansions give n + 3 characters, the
    // 3 being the "$S$" still there.
    EXPECT_LE(growing.size(), static_cast<std::size_t>(kMaxPlaceholderExpansions + 3));

    std::string list = "$P$,b";
    ExpandAttributePlaceholders(list, item);
    EXPECT_NE(list.find('$'), std::string::npos);
    // A cycle in the first entry must not cost the list its other entries.
    EXPECT_NE(list.find(",b"), std::string::npos);
}

TEST_F(AttributeTextTest, DoublingPlaceholdersStopAtTheLengthBound) {
    // G holds its own placeholder twice: every pass would double the text.
    const KarvoQueryItem item = Item({{"IDENT", "SQ"}, {"OPTION1", "$G$"}, {"G", "$G$$G$"}, {"H", "x$H$y$H$"}});
    const std::string doubled = GetAttributeTextParts(item, "OPTION1");
    EXPECT_LE(doubled.size(), kMaxExpandedTextLength);
    // A text that doubles may have to stop at about half the bound, because the next step would
    // pass it. A quarter leaves some slack and still fails if expansion gives up early.
    EXPECT_GT(doubled.size(), kMaxExpandedTextLength / 4) << "expanded as far as the bound allows";
    EXPECT_NE(doubled.find("$G$"), std::string::npos);

    std::string list = "$H$,$G$,end";
    ExpandAttributePlaceholders(list, item);
    EXPECT_LE(list.size(), kMaxExpandedTextLength);
    EXPECT_NE(list.find("$H$"), std::string::npos);

    SymbolReader reader;
    ASSERT_TRUE(KARVOSYT_BindToQueryItem(reader, item, "*"));
    std::string text = "[$G$]";
    ExpandAttributeText(text, reader);
    EXPECT_LE(text.size(), kMaxExpandedTextLength);
    EXPECT_EQ(text.front(), '[');
    // The closing bracket shows that the bound stops the expansion and does not cut off the end of
    // the text.
    EXPECT_EQ(text.back(), ']');
    KARVOSYT_CloseReader(reader);
}

// RELAY is compared without regard to case, OPTION1 exactly: "coil" passes, "psw" does not, nor
// does the longer "PSWA". OPTION1 is expanded first, so "$OP$" counts as "PSW".
TEST_F(AttributeTextTest, PushButtonCoilTest) {
    const struct {
        const char* relay;
        const char* option1;
        bool result;
    } cases[] = {
        {"COIL", "PSW", true}, {"coil", "LSW", true}, {"COIL", "PSWA", false},
        {"COIL", "psw", false}, {"-1", "PSW", false}, {"COIL", "$OP$", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.relay) + " " + c.option1);
        const KarvoQueryItem item =
            Item({{"IDENT", "SQ"}, {"NAME", "PB1"}, {"BAN_NO", "OP1"}, {"RELAY", c.relay}, {"OPTION1", c.option1},
                  {"OP", "PSW"}});
        SymbolReader reader;
        ASSERT_TRUE(KARVOSYT_BindToQueryItem(reader, item, "*"));
        std::string identity, name;
        EXPECT_EQ(IsPushButtonCoil(reader, identity, name), c.result);
        // The call closes the reader whether it answers true or false, so a caller must bind it
        // again before reading on; that is why no close follows here.
        EXPECT_FALSE(reader.isBound()) << "the reader is closed";
        if (c.result) {
            // The identity comes from BAN_NO, not from IDENT, which is "SQ" here.
            EXPECT_EQ(identity, "OP1");
            EXPECT_EQ(name, "PB1");
        }
    }
}

TEST_F(AttributeTextTest, LampColourCodesAndTheirBrackets) {
    // The code is the value upper-cased without the brackets around it; the
    // first attribute (in file order) with a known code gives the colour,
    // unless its name is a sequence symbol's; a lamp without one gives 256.
    const std::map<std::string, int> codes{{"RL", 1}, {"GL", 3}, {"(", 7}, {")", 8}};
    // Fits the block name "SEQ2" that Item() gives every symbol, which makes each of them a lamp.
    const std::set<std::string> lamps{"SEQ*"};
    // Held against attribute names, not values: it is what rules out LAMP_KIND below.
    const std::set<std::string> sequenceNames{"LAMP*"};
    struct Case {
        AttributeList attributes;
        int colour;
    };
    const Case cases[] = {
        {{{"COLOR", "rl"}}, 1},
        {{{"COLOR", "((Gl))"}}, 3},
        {{{"COLOR", "(RL"}}, 1},
        {{{"COLOR", "RL)))"}}, 1},
        {{{"COLOR", "(R)L)"}}, 256},          // inner brackets stay: "R)L"
        {{{"COLOR", ")RL("}}, 256},
        {{{"COLOR", "()"}}, 256},             // nothing left between the brackets
        {{{"COLOR", "())"}}, 256},
        {{{"COLOR", "((("}}, 256},
        {{{"COLOR", ")"}}, 256},              // a bracket is never a code of its own
        {{{"COLOR", " RL"}}, 256},            // blanks are kept
        {{{"COLOR", ""}, {"TINT", "GL"}}, 3}, // an empty value is passed over
        {{{"", "RL"}, {"TINT", "GL"}}, 3},    // so is an attribute without a name
        {{{"LAMP_KIND", "RL"}, {"TINT", "GL"}}, 3},
        {{{"LAMP_KIND", "RL"}}, 256},
        {{{"TINT", "ZZ"}, {"COLOR", "RL"}, {"SHADE", "GL"}}, 1},
        {{{"COLOR", "ZZ"}, {"color", "GL"}}, 3}, // a repeated tag is read again
        {{}, 256},
    };
    for (const Case& c : cases) {
        // IDENT and NAME come first in file order, but "SQ" and "PL1" are no codes and so do not
        // decide the colour.
        AttributeList attributes{{"IDENT", "SQ"}, {"NAME", "PL1"}};
        attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
        const KarvoQueryItem item = Item(attributes);
        std::string shown;
        for (const auto& [tag, value] : c.attributes) shown += tag + "=" + value + " ";
        EXPECT_EQ(MatchSymbolFilter(item, lamps, codes, sequenceNames), c.colour) << shown;
        // An item whose attributes are indexed reads them from its index.
        KarvoQueryItem indexed;
        ASSERT_TRUE(KARVOCMG_QueryItemWrapIndexed(&item, indexed));
        // Without an index the checks below would repeat the unindexed reading and prove nothing
        // about the other path.
        ASSERT_NE(indexed.attributeIndex(), nullptr);
        EXPECT_EQ(MatchSymbolFilter(indexed, lamps, codes, sequenceNames), c.colour) << "indexed: " << shown;
        EXPECT_EQ(LampColourOf(indexed, codes, WildcardPatternList(sequenceNames)), c.colour) << "indexed: " << shown;
    }
    // -1 means the symbol is no lamp at all, unlike 256 for a lamp without a known colour; callers
    // must keep the two apart.
    EXPECT_EQ(MatchSymbolFilter(Item({{"IDENT", "SQ"}, {"COLOR", "RL"}}), {"LAMP*"}, codes, sequenceNames), -1)
        << "no lamp";
    // An item that is no live symbol has no colour to file.
    EXPECT_EQ(LampColourOf(KarvoQueryItem(), codes, WildcardPatternList(sequenceNames)), -1);
}

TEST_F(AttributeTextTest, SymbolAttributeReadsNameParts) {
    SymbolDrawingBuilder b;
    b.block("NXFR", {{0, 0}});
    // Both symbols use the same block, so their attributes and not the block name must tell them
    // apart.
    const XqDbObjectId from = b.symbol("NXFR", {0, 0}, {{"IDENT", "nxfr"}, {"NAME", ""}, {"COLOR", "RL"}});
    const XqDbObjectId to = b.symbol("NXFR", {0, 10}, {{"IDENT", "NXTO"}, {"NAME", "J2"}, {"BAN_NO", "CP1"}});
    const std::string file = TempFile("jumps.dxf");
    b.save(file);
    auto ref = [&file](XqDbObjectId id) {
        XqDbHandle h;
        XQCORE10_HandleFromText(XQRX10_IdHandleText(id), h);
        return KARVOACS_EntityRefFromPathHandle(file, h);
    };
    std::string text;
    EXPECT_TRUE(GetSymbolAttribute(ref(to), "ban_no", text));
    EXPECT_EQ(text, "CP1");
    EXPECT_TRUE(GetSymbolAttribute(ref(to), "NAME", text));
    EXPECT_EQ(text, "J2");
    // Present but empty is true, absent (BAN_NO two checks below) is false; the text alone could
    // not tell these apart.
    EXPECT_TRUE(GetSymbolAttribute(ref(from), "NAME", text)) << "an empty NAME attribute is still read";
    EXPECT_EQ(text, "");
    EXPECT_FALSE(GetSymbolAttribute(ref(from), "BAN_NO", text));
    EXPECT_FALSE(GetSymbolAttribute(EntityRef(), "NAME", text));
    EntityRefArray refs, out;
    refs.append(ref(to));
    refs.append(ref(from));
    // An empty reference among the others is passed over and does not make the call fail.
    refs.append(EntityRef());
    EXPECT_TRUE(CollectCrossRefSymbols(refs, out));
    // ASSERT, since out[0] below needs an element.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], ref(from));
}

// ---------------------------------------------------------------------------
// Project version
// ---------------------------------------------------------------------------
class VersionTest : public ExtractionTest {};

TEST_F(VersionTest, Version21OrLater) {
    EXPECT_FALSE(IsProjectVersion21OrLater()) << "no project";
    SymbolDrawingBuilder b;
    const struct {
        const char* version;
        // The bound includes 21 itself, and versions compare as numbers: as text "9.5" would come
        // after "21". An empty version counts as older.
        bool result;
    } cases[] = {{"9.5", false}, {"20.9", false}, {"21", true}, {"21.0", true}, {"22.1", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        OpenProject({{"v.dxf", &b}}, c.version);
        EXPECT_EQ(IsProjectVersion21OrLater(), c.result);
        // Closed after each case so that the next one cannot read the version of the project
        // before it.
        QBPRJ_CloseProject();
    }
    // This version gives true in the table above, so the false below can come from the unavailable
    // manager alone.
    OpenProject({{"v.dxf", &b}}, "21.0");
    WelkoProjectManager::instance().setAvailable(false);
    EXPECT_FALSE(IsProjectVersion21OrLater());
    // The manager is one shared instance, so it must be made available again or later tests would
    // find it switched off. The check above is an EXPECT, so this line runs even if that check
    // fails.
    WelkoProjectManager::instance().setAvailable(true);
}

} // namespace
