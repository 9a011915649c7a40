// Symbol queries of the checks: changeover test, PIN3 and partner
// attributes, the first sheet-jump source, kind descriptions and sheet zones.

#include "checks_fixture.h"

#include "checks/SymbolQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using chktest::CheckTest;

// The answer rests on the block's kind and on the text of RELAY together. CONT_C passes with -3
// but not with -3 and a trailing blank, nor with the lower-case -tgc, so the text is compared
// exactly. COIL and TBLK fail even with -3.
TEST_F(CheckTest, ChangeOverContactNeedsConvAndAnExactRelayForm) {
    struct Case {
        const char* block;
        const char* relay; // nullptr: no RELAY attribute
        bool changeover;
    };
    const Case cases[] = {
        {"CONT_C", "-3", true},   {"CONT_C", "-6", true},   {"CONT_C", "-9", true},  {"CONT_C", "-TGC", true},
        {"CONT_C", "-KC", true},  {"CONT_C", "-XC", true},  {"CONT_C", "-AC", true}, {"CONT_C", "-25", true},
        {"CONT_C", "-3 ", false}, {"CONT_C", "-tgc", false}, {"CONT_C", "-1", false}, {"CONT_C", nullptr, false},
        {"COIL", "-3", false},    {"TBLK", "-3", false},
    };
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    std::vector<XqDbObjectId> ids;
    double x = 10;
    for (const Case& c : cases) {
        AttributeList attributes{{"IDENT", "SQ"}, {"NAME", "K1"}};
        // A null relay leaves the attribute out altogether, which is not the same symbol as one
        // with an empty RELAY.
        if (c.relay) attributes.push_back({"RELAY", c.relay});
        ids.push_back(b.symbol(c.block, {x, 100}, attributes));
        x += 20;
    }
    const std::string path = Save(b, "changeover.dxf");
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(IsChangeOverContact(RefOf(path, ids[i])), cases[i].changeover)
            << cases[i].block << " " << (cases[i].relay ? cases[i].relay : "(none)");
    // A null reference is answered with false.
    EXPECT_FALSE(IsChangeOverContact(EntityRef()));
}

TEST_F(CheckTest, AttributeQueriesAndFirstSheetJump) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId withPin3 = b.symbol("CONT_C", {10, 10}, {{"IDENT", "SQ"}, {"PIN3", ""}});
    const XqDbObjectId plain = b.symbol("CONT_A", {30, 10}, {{"IDENT", "SQ"}, {"NAME", "K1"}});
    // Shares its block with the sources and has a filled NXPARTNER too, but its IDENT differs. The
    // search further down has to pass over it, which shows that IDENT decides and not the block.
    const XqDbObjectId target = b.symbol("NXFR", {50, 10}, {{"IDENT", "NXTO"}, {"NXPARTNER", "sheet1:1A"}});
    // The lower-case IDENT makes the search prove that it ignores case.
    const XqDbObjectId source = b.symbol("NXFR", {70, 10}, {{"IDENT", "nxfr"}, {"NXPARTNER", "sheet2:2B"}});
    const XqDbObjectId source2 = b.symbol("NXFR", {90, 10}, {{"IDENT", "NXFR"}});
    const XqDbObjectId wire = b.wire({0, 0}, {5, 0});
    const std::string path = Save(b, "attributes.dxf");

    // An empty PIN3 still counts.
    EXPECT_TRUE(GetPin3Attribute(RefOf(path, withPin3)));
    EXPECT_FALSE(GetPin3Attribute(RefOf(path, plain)));
    EXPECT_FALSE(GetPin3Attribute(RefOf(path, wire)));

    // A text no symbol here carries, so both outcomes can be told apart: replaced when the
    // attribute exists, left alone when it does not.
    std::string partner = "unchanged";
    EXPECT_TRUE(GetPartnerAttribute(RefOf(path, source), partner));
    EXPECT_EQ(partner, "sheet2:2B");
    partner = "unchanged";
    EXPECT_FALSE(GetPartnerAttribute(RefOf(path, plain), partner));
    EXPECT_EQ(partner, "unchanged");

    // The order is part of the test. A null reference, a wire and a target come before the first
    // source, and a second source follows it, so finding source shows both that unfit entries are
    // skipped and that the first match wins.
    EntityRefArray list;
    list.append(EntityRef());
    list.append(RefOf(path, wire));
    list.append(RefOf(path, target));
    list.append(RefOf(path, source));
    list.append(RefOf(path, source2));
    EntityRef found;
    ASSERT_TRUE(FindCrossRefSymbol(list, found));
    EXPECT_EQ(found, RefOf(path, source));

    EntityRefArray none;
    none.append(RefOf(path, plain));
    none.append(RefOf(path, target));
    // Starts as a valid reference, so a failed search that cleared its output would be noticed.
    EntityRef untouched = RefOf(path, plain);
    EXPECT_FALSE(FindCrossRefSymbol(none, untouched));
    EXPECT_EQ(untouched, RefOf(path, plain));
}

TEST_F(CheckTest, DescribeSymbolKindsTable) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    struct Case {
        const char* block;
        AttributeList attributes;
        const char* text;
    };
    // A text is NAME, a slash and the kind, with OPTION1 as a third part in the SS1 row. A missing
    // part leaves its side empty, as in "K9/" without RELAY. Other attributes can refine the kind:
    // SETTING1 turns a -1 contact into a timer contact, and $LV$ is replaced by the LV text before
    // the coil is classified. For push buttons, the case of OPTION1 is ignored.
    const std::vector<Case> cases = {
        {"TBLK", {{"IDENT", "TB"}, {"NAME", "X1"}}, "X1/端子"},
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}}, "K1/コイル"},
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "LV1"}, {"RELAY", "COIL"}, {"LV", "liquid-level"}, {"OPTION1", "$LV$"}},
         "LV1/液面リレー"},
        {"CONT_A", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-1"}}, "K1/A接点"},
        {"CONT_A", {{"IDENT", "SQ"}, {"NAME", "T1"}, {"RELAY", "-1"}, {"SETTING1", "3"}}, "T1/オンディレイタイマA接点"},
        {"CONT_C", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"RELAY", "-3"}, {"OPTION1", "POS1"}}, "SS1/C接点/POS1"},
        {"CONT_A", {{"IDENT", "SQ"}, {"NAME", "K9"}}, "K9/"},
        {"PB", {{"IDENT", "SQ"}, {"NAME", "PB1"}, {"OPTION1", "pswa"}}, "PB1/押しボタンA"},
        {"PB", {{"IDENT", "SQ"}, {"NAME", "PB2"}, {"OPTION1", "PSWB"}}, "PB2/押しボタンB"},
        {"PB", {{"IDENT", "SQ"}, {"NAME", "LS1"}, {"OPTION1", "LSWB"}}, "LS1/押しボタンB"},
        {"PB", {{"IDENT", "SQ"}, {"NAME", "SW1"}}, "SW1/それ以外"},
        {"PB", {{"IDENT", "SQ"}, {"NAME", "SW2"}, {"OPTION1", "TGL"}}, "SW2/それ以外"},
        // Listed as a push-button coil by its device identity and name.
        {"PB", {{"IDENT", "SQ"}, {"NAME", "PB3"}, {"BAN_NO", "OP1"}, {"OPTION1", "TGL"}}, "PB3/押しボタンA"},
        {"PB", {{"IDENT", "SQ"}, {"OPTION1", "PSW"}}, "/押しボタンA"},
    };
    EntityRefArray list;
    std::vector<XqDbObjectId> ids;
    double x = 10;
    for (const Case& c : cases) {
        ids.push_back(b.symbol(c.block, {x, 100}, c.attributes));
        x += 20;
    }
    // The push-button coil of PB3.
    b.symbol("COIL", {x, 200}, {{"IDENT", "SQ"}, {"NAME", "pb3"}, {"BAN_NO", "op1"}, {"RELAY", "COIL"}, {"OPTION1", "PSW"}});
    // Neither this wire nor the coil above goes into ids, so the rows of cases and the first
    // entries of list stay parallel.
    const XqDbObjectId wire = b.wire({0, 0}, {5, 0});
    // The PB3 row is settled by a coil that is not in the list, so the answer needs the drawing
    // and not just the symbols passed in. The drawing is therefore opened as the current one.
    const std::string path = OpenAsCurrent(b, "describe.dxf");

    for (XqDbObjectId id : ids) list.append(RefOf(path, id));
    list.append(EntityRef());
    list.append(RefOf(path, wire));
    std::vector<std::string> texts;
    DescribeSymbolKinds(list, texts);
    // Each entry gets a text, the null reference and the wire included. The 14 rows give 16 texts,
    // and dropping the unfit ones would break the pairing by index for callers.
    ASSERT_EQ(texts.size(), cases.size() + 2);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(texts[i], cases[i].text) << "case " << i;
    EXPECT_EQ(texts[cases.size()], "");
    EXPECT_EQ(texts[cases.size() + 1], "");
}

TEST_F(CheckTest, SheetZoneOfASymbol) {
    // A3 sheet cut into 8 columns and 4 rows: zones are 52.5 wide, 74.25 high.
    SymbolDrawingBuilder zoned;
    DefineBlocks(zoned);
    zoned.database()->setLimits({0, 0, 0}, {420, 297, 0});
    zoned.title({{"SHEET_SIZE", "A3"}, {"ZONE_COLS", "8"}, {"ZONE_ROWS", "4"}});
    const XqDbObjectId topLeft = zoned.symbol("COIL", {10, 290}, {{"IDENT", "SQ"}});
    // Columns count from the left and rows from the top: 160 / 52.5 = 3.05 falls in column 4, and
    // (297 - 100) / 74.25 = 2.65 falls in row C.
    const XqDbObjectId middle = zoned.symbol("COIL", {160, 100}, {{"IDENT", "SQ"}});
    // On the far edges the division gives exactly 8 and 4, one past the last index. The expected
    // D8 shows that the bounds belong to the last zone.
    const XqDbObjectId corner = zoned.symbol("COIL", {420, 0}, {{"IDENT", "SQ"}});
    // With x = 500 beyond 420 there is no zone to name, and the caller's text stays as it was.
    const XqDbObjectId outside = zoned.symbol("COIL", {500, 100}, {{"IDENT", "SQ"}});
    const std::string zonedPath = Save(zoned, "zoned.dxf");

    SymbolDrawingBuilder plain;
    DefineBlocks(plain);
    plain.database()->setLimits({0, 0, 0}, {420, 297, 0});
    const XqDbObjectId noZones = plain.symbol("COIL", {100, 100}, {{"IDENT", "SQ"}});
    const std::string plainPath = Save(plain, "plain.dxf");

    struct Case {
        const char* name;
        EntityRef symbol;
        const char* text;
    };
    const Case cases[] = {
        {"top left", RefOf(zonedPath, topLeft), "A1"},
        {"middle", RefOf(zonedPath, middle), "C4"},
        {"corner on the bounds", RefOf(zonedPath, corner), "D8"},
        {"outside the bounds", RefOf(zonedPath, outside), "keep"},
        {"no zones in the drawing", RefOf(plainPath, noZones), "??"},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so that a text left alone shows as "keep" and not as the zone
        // of the case before.
        std::string text = "keep";
        GetSheetZoneName(c.symbol, text);
        EXPECT_EQ(text, c.text) << c.name;
    }
}

} // namespace
