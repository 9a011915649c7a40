/*
 * Checks how symbols are found in a drawing and what a found item can tell. Queries filter a sheet
 * by kind and by name pattern and return items, which are then asked for texts, pins and an entity
 * reference that opens the same symbol again. The walk with a visitor is held against the query:
 * both must give the same symbols in the same order, and copies of visited items must still work
 * afterwards. Drawings come from the example sheets or are built and saved in the test's temporary
 * folder before they are queried.
 */
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"
#include "support/SymbolDrawingBuilder.h"
#include "symbols_test_support.h"

using symtest::SymbolServicesTest;

namespace {

// Turns each item into "block:device" so that a whole result can be compared at once, order
// included. The return values of both getters are dropped and the strings start empty for each
// item, so an item without a device name appears as "NXFR:" and does not inherit the name before
// it.
std::vector<std::string> Names(const KarvoQueryResultList& items) {
    std::vector<std::string> out;
    for (const KarvoQueryItem& item : items) {
        std::string block, name;
        KARVOCMG_ItemBlockName(item, block);
        KARVOCMG_ItemDeviceName(item, name);
        out.push_back(block + ":" + name);
    }
    return out;
}

} // namespace

// Both filters must match: kind "CONV" alone finds CONT_A, but together with the name "PB*" it
// finds nothing. The name pattern is held against the block name, since "pb_*" finds PB_B although
// its device is called PB1. Letter case does not count in either filter, and a comma separates
// alternative kinds.
TEST_F(SymbolServicesTest, QueriesByKindAndNamePattern) {
    struct Case { int sheet; const char* kind; const char* name; std::vector<std::string> expected; };
    const Case cases[] = {
        {1, "*", "*", {"LNO:P24", "LNO:N24", "PB_B:PB1", "PB_A:PB2", "COIL:K1", "CONT_A:K1", "NXFR:", "NXFR:"}},
        {1, "SEQ", "*", {"PB_B:PB1", "PB_A:PB2"}},
        {1, "coil", "*", {"COIL:K1"}},
        {1, "*", "pb_*", {"PB_B:PB1", "PB_A:PB2"}},
        {1, "CONV,COIL", "*", {"COIL:K1", "CONT_A:K1"}},
        {1, "CONV", "PB*", {}},
        {2, "CO??", "*", {"CONT_A:K1", "COIL_TIMER:T1", "TON_A:T1"}},
        {2, "*", "*", {"NXTO:", "NXTO:", "CONT_A:K1", "COIL_TIMER:T1", "TON_A:T1", "LAMP:PL1"}},
    };
    for (const Case& c : cases) {
        KarvoQueryResultList items;
        // A query that matches nothing still succeeds with an empty list, as the case "CONV" with
        // "PB*" shows. False is kept for queries that could not be run.
        ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, kKarvoQueryDrawingSymbols, symtest::ExampleSheet(c.sheet), c.kind,
                                          c.name, items));
        EXPECT_EQ(Names(items), c.expected) << c.sheet << " " << c.kind << " " << c.name;
    }
    // Two ways to fail: mode 3 is refused even for a good sheet, and mode 4 fails when the file
    // does not exist. Neither may leave items behind.
    KarvoQueryResultList items;
    EXPECT_FALSE(KARVOCMG_QuerySymbols(nullptr, 3, symtest::ExampleSheet(1), "*", "*", items));
    EXPECT_FALSE(KARVOCMG_QuerySymbols(nullptr, 4, TempPath("none.dxf"), "*", "*", items));
    EXPECT_TRUE(items.empty());
}

// The positions used here follow from the file order checked above for sheet 1: item 0 is the pole
// LNO:P24, item 4 is COIL:K1, and there are eight items.
TEST_F(SymbolServicesTest, ItemTellsItsSymbol) {
    const std::string sheet = symtest::ExampleSheet(1);
    KarvoQueryResultList items;
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, sheet, "*", "*", items));
    const KarvoQueryItem* pole = KARVOCMG_QueryListItem(items, 0);
    ASSERT_NE(pole, nullptr);
    // With eight items the last valid index is 7, so 8 is the first one past the end. Indexes out
    // of range on either side give null.
    EXPECT_EQ(KARVOCMG_QueryListItem(items, 8), nullptr);
    EXPECT_EQ(KARVOCMG_QueryListItem(items, -1), nullptr);
    std::string text;
    EXPECT_TRUE(KARVOCMG_ItemFurtherText(*pole, text));
    EXPECT_EQ(text, "P24");
    // The tag is given in lower case on purpose: lookup by tag ignores case.
    EXPECT_TRUE(KARVOCMG_ItemAttributeByTag(*pole, "ps2", text));
    EXPECT_EQ(text, "S1");
    EXPECT_FALSE(KARVOCMG_ItemPanelNumber(*pole, text)); // the pole has no BAN_NO

    const KarvoQueryItem& coil = items[4];
    EXPECT_FALSE(KARVOCMG_ItemFurtherText(coil, text)); // not a pole
    EXPECT_TRUE(KARVOCMG_ItemPanelNumber(coil, text));
    EXPECT_EQ(text, "CP1");
    // Success with an empty text differs from failure: the unit number can be asked for, it just
    // holds nothing.
    EXPECT_TRUE(KARVOCMG_ItemUnitNumber(coil, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(KARVOCMG_ItemSymbolName(coil, text));
    EXPECT_EQ(text, "COIL");
    EXPECT_TRUE(KARVOCMG_ItemAttributeByTag(coil, "OPTION1", text)); // present and empty
    EXPECT_EQ(text, "");
    EXPECT_FALSE(KARVOCMG_ItemAttributeByTag(coil, "PIN3", text));   // missing
    XqGePoint3d at;
    ASSERT_TRUE(KARVOCMG_ItemInsertionPoint(coil, at));
    EXPECT_DOUBLE_EQ(at.x, 270.0);
    EXPECT_DOUBLE_EQ(at.y, 230.0);
    KarvoPinPositionList pins;
    // Pin points are drawing coordinates, not offsets in the block. The coil is inserted at (270,
    // 230), its first pin lies on that point and the second 20 units to the right, at x = 290.
    ASSERT_TRUE(KARVOCMG_SymbolPinPositions(coil, pins));
    ASSERT_EQ(KARVOCMG_PinListCount(pins), 2);
    EXPECT_EQ(pins[0].name, "P1");
    EXPECT_DOUBLE_EQ(pins[0].point.x, 270.0);
    EXPECT_DOUBLE_EQ(pins[1].point.x, 290.0);
    EXPECT_DOUBLE_EQ(pins[1].point.y, 230.0);

    // The item's reference opens the same symbol again, also through ".dwg".
    EntityRef ref;
    ASSERT_TRUE(KARVOCMG_ItemEntityRef(coil, ref));
    EXPECT_EQ(ref.drawingPath(), sheet);
    EXPECT_EQ(KARVOACS_HandleToText(ref.handle()), "0000000000000132");
    // The reference is rebuilt by hand from a path and a handle text. Cutting the last four
    // characters removes ".dxf" before ".dwg" is added, and the short text "132" must mean the
    // same handle as the zero-padded sixteen digits above.
    EntityRefArray refs = KARVOACS_EntityRefArrayConstruct();
    KARVOACS_EntityRefArrayAppend(refs,
                                  KARVOACS_EntityRefFromPathHandle(sheet.substr(0, sheet.size() - 4) + ".dwg",
                                                                   KARVOACS_HandleFromText("132")));
    KarvoQueryResultList opened;
    ASSERT_TRUE(KARVOCMG_ItemOpenSymbol(refs, opened));
    KarvoQueryItem item;
    ASSERT_TRUE(KARVOCMG_QueryItemWrapBlockRef(KARVOCMG_QueryListItem(opened, 0), item));
    EXPECT_TRUE(KARVOCMG_ItemDeviceName(item, text));
    EXPECT_EQ(text, "K1");
}

// Opening by reference has to refuse whatever does not lead to a symbol, be it a missing target or
// a block reference without IDENT.
TEST_F(SymbolServicesTest, OnlySymbolsOpen) {
    const std::string sheet = symtest::ExampleSheet(1);
    struct Case { const char* what; EntityRefArray refs; };
    // Wraps a single reference in an array, because the open call takes arrays only.
    auto one = [&](const EntityRef& r) { EntityRefArray a; a.append(r); return a; };
    EntityRef coil(sheet, XqDbHandle(0x139));
    EntityRefArray mixed = one(coil);
    mixed.append(EntityRef(sheet, XqDbHandle(0x10F)));
    const Case cases[] = {
        {"empty array", EntityRefArray()},
        {"null reference", one(EntityRef())},
        {"title block (no IDENT)", one(EntityRef(sheet, XqDbHandle(0x10F)))},
        {"no such handle", one(EntityRef(sheet, XqDbHandle(0xFFFF)))},
        {"no such drawing", one(EntityRef(TempPath("x.dxf"), XqDbHandle(0x139)))},
        {"one of two is no symbol", mixed},
    };
    for (const Case& c : cases) {
        KarvoQueryResultList result;
        // A refusal must not hand back a partial list, which matters for the array with two
        // references.
        EXPECT_FALSE(KARVOCMG_ItemOpenSymbol(c.refs, result)) << c.what;
        EXPECT_TRUE(result.empty()) << c.what;
    }
    KarvoQueryItem item;
    EXPECT_FALSE(KARVOCMG_QueryItemWrapBlockRef(nullptr, item));
}

// A block the library does not know can still be a symbol: IDENT decides that, so MYSTERY is
// listed while the third reference, which has no IDENT, is not. What MYSTERY lacks is a kind.
TEST_F(SymbolServicesTest, SymbolWithoutLibraryEntry) {
    SymbolDrawingBuilder b;
    b.block("MYSTERY", {{0, 0}, {10, 0}});
    b.block("COIL", {{0, 0}, {10, 0}});
    b.symbol("MYSTERY", {50, 50}, {{"IDENT", "SQ"}, {"NAME", "X1"}});
    b.symbol("COIL", {80, 50}, {{"IDENT", "SQ"}, {"NAME", "K9"}, {"RELAY", "COIL"}});
    b.symbol("COIL", {90, 50}, {{"NAME", "no ident"}});
    std::string path = TempPath("mystery.dxf");
    b.save(path);
    KarvoQueryResultList items;
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "*", "*", items));
    EXPECT_EQ(Names(items), (std::vector<std::string>{"MYSTERY:X1", "COIL:K9"}));
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "?*", "*", items)); // a kind is needed
    EXPECT_EQ(Names(items), (std::vector<std::string>{"COIL:K9"}));
    // Neither symbol is of kind SEQ. The list still held COIL:K9 from the query before, so its
    // being empty also shows that a query replaces the old content.
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "SEQ", "*", items));
    EXPECT_TRUE(items.empty());
    // The reader finds no library definition for it: no kind.
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "*", "MYSTERY", items));
    ASSERT_EQ(items.size(), 1u);
    // Binding works without a library entry. The lookups that need one then answer with null or an
    // empty text, which callers have to expect.
    SymbolReader reader;
    ASSERT_TRUE(KARVOSYT_BindToQueryItem(reader, items[0], "*"));
    EXPECT_EQ(KARVOSYT_LibraryDefinition(reader), nullptr);
    EXPECT_EQ(KARVOSYT_SymbolDefinitionObject(reader), nullptr);
    EXPECT_EQ(WELKOSM_SymbolKindText(reader), "");
}

// Covers the sharing of drawings between queries: an unchanged file gives the same database, a
// rewritten one is read anew, and items from the earlier read stay usable.
TEST_F(SymbolServicesTest, DrawingFilesAreReadOnceAndAgainWhenChanged) {
    std::string path = TempPath("d.dxf");
    {
        SymbolDrawingBuilder b;
        b.block("COIL", {{0, 0}});
        b.symbol("COIL", {0, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}});
        b.save(path);
    }
    KarvoQueryResultList first, second;
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "*", "*", first));
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "*", "*", second));
    ASSERT_EQ(first.size(), 1u);
    // Compares the database pointers, not their content: two separate reads of the same file would
    // fail here.
    EXPECT_EQ(first[0].drawing()->database, second[0].drawing()->database);
    {
        // Writes the same path again with a second symbol, K2, so that a result taken from the
        // earlier read would be one name short.
        SymbolDrawingBuilder b;
        b.block("COIL", {{0, 0}});
        b.symbol("COIL", {0, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}});
        b.symbol("COIL", {9, 0}, {{"IDENT", "SQ"}, {"NAME", "K2"}});
        b.save(path);
    }
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "*", "*", second));
    EXPECT_EQ(Names(second), (std::vector<std::string>{"COIL:K1", "COIL:K2"}));
    EXPECT_EQ(Names(first), (std::vector<std::string>{"COIL:K1"})); // the older read still lives

    // A file that is no drawing: the query fails, the reason names the file.
    std::string bad = TempPath("bad.dxf");
    // Group code 10 must be followed by a coordinate, so the text after it makes the file
    // unreadable as a drawing.
    WriteFile(bad, "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot-a-number\n");
    EXPECT_FALSE(KARVOCMG_QuerySymbols(nullptr, 4, bad, "*", "*", second));
    // The list held K1 and K2 before this call; a failed query empties it too.
    EXPECT_TRUE(second.empty());
    std::string error;
    EXPECT_EQ(SymOpenDrawing(bad, &error), nullptr);
    EXPECT_NE(error.find("bad.dxf"), std::string::npos) << error;
}

// Compares the visitor walk with the query for the same filters. It also checks that a copied item
// remains valid once its visit is over, and that the attribute index agrees with the block
// reference.
TEST_F(SymbolServicesTest, VisitHandsTheQueriedSymbolsIndexedAndKeptCopiesStay) {
    struct Case { int sheet; const char* kind; const char* name; };
    const Case cases[] = {{1, "*", "*"}, {1, "SEQ", "*"}, {1, "*", "pb_*"}, {1, "CONV", "PB*"},
                          {2, "CO??", "*"}, {2, "*", "*"}};
    for (const Case& c : cases) {
        const std::string sheet = symtest::ExampleSheet(c.sheet);
        KarvoQueryResultList queried;
        ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, kKarvoQueryDrawingSymbols, sheet, c.kind, c.name, queried));
        KarvoQueryResultList kept; // every visited item, kept past its visit
        std::vector<std::string> seen; // what each item told during its visit
        std::size_t most = 0;
        int mostCalls = 0;
        ASSERT_TRUE(KARVOCMG_VisitSymbols(
            sheet, c.kind, c.name,
            [&](std::size_t n) {
                most = n;
                ++mostCalls;
            },
            [&](const KarvoQueryItem& item) {
                EXPECT_EQ(mostCalls, 1) << "most is told before the first visit";
                EXPECT_NE(item.index(), nullptr) << "an item is handed indexed";
                kept.push_back(item);
                // A list of one item gives exactly one name, so front() is valid here.
                seen.push_back(Names({item}).front());
            }));
        // The bound is told once even when no symbol matches, as with "CONV" and "PB*".
        EXPECT_EQ(mostCalls, 1);
        EXPECT_GE(most, queried.size()) << c.sheet << " " << c.kind << " " << c.name;
        EXPECT_EQ(seen, Names(queried)) << c.sheet << " " << c.kind << " " << c.name;
        // The copies kept read their own symbols after the walk, as the
        // wrapped query items do.
        EXPECT_EQ(Names(kept), Names(queried)) << c.sheet << " " << c.kind << " " << c.name;
        ASSERT_EQ(kept.size(), queried.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            KarvoQueryItem wrapped;
            ASSERT_TRUE(KARVOCMG_QueryItemWrapIndexed(&queried[i], wrapped));
            // attributeText returns a pointer, so this demands the very same stored string from
            // both items, not just equal text. For MISSING both sides must be null.
            for (const char* tag : {"IDENT", "NAME", "RELAY", "ident", "MISSING"})
                EXPECT_EQ(kept[i].attributeText(tag), wrapped.attributeText(tag)) << i << " " << tag;
            // The index lists the live attributes in file order, repeated
            // tags each time.
            ASSERT_NE(kept[i].attributeIndex(), nullptr);
            std::vector<const XqDbAttribute*> listed;
            // Returning false keeps the iteration going; the comparison below needs the full list.
            kept[i].attributeIndex()->forEach([&listed](const XqDbAttribute& a) {
                listed.push_back(&a);
                return false;
            });
            EXPECT_EQ(listed, SymAttributes(kept[i].blockRef())) << i;
        }
    }
    // When the drawing cannot be opened the walk fails before any visit. The callback for the
    // bound is optional and may be null.
    int visits = 0;
    EXPECT_FALSE(KARVOCMG_VisitSymbols(TempPath("none.dxf"), "*", "*", nullptr,
                                       [&](const KarvoQueryItem&) { ++visits; }));
    EXPECT_EQ(visits, 0);
}

// Looks for mix-ups between neighbouring symbols during a walk: each visited item must point to
// its own block reference and give its own texts, however many copies the visitor holds.
TEST_F(SymbolServicesTest, VisitReadsEachSymbolAsItsWrapWhetherCopiesAreKeptOrNot) {
    // Symbols between wires and references that are no symbols, their tags
    // in both cases and some only in some symbols; the visitor keeps no
    // copy, every other one or every one.
    const std::string path = TempPath("visit.dxf");
    {
        SymbolDrawingBuilder b;
        b.block("COIL", {{0, 5}, {0, -5}});
        b.block("*U1", {{0, 5}});
        for (int i = 0; i < 40; ++i) {
            const std::string n = std::to_string(i);
            const double x = 10.0 * i;
            b.wire({x, 0}, {x, 10});
            // These eight references (i = 1, 6, ... 36) and the six to *U1 below (i = 3, 10, ...
            // 38) must be left out. Of 54 block references 40 remain, one COIL for each i.
            if (i % 5 == 1) b.symbol("COIL", {x, 20}, {{"NAME", "X" + n}}); // no IDENT
            if (i % 7 == 3) b.symbol("*U1", {x, 30}, {{"IDENT", "SQ"}, {"NAME", "A" + n}});
            // Odd numbers get the lower-case tag and must still count as symbols.
            AttributeList attributes{{i % 2 ? "ident" : "IDENT", "SQ"}, {"NAME", "K" + n}};
            if (i % 3 == 0) attributes.push_back({"RELAY", "R" + n});
            // Adds a tag that differs from NAME only in case, so symbol 4 holds both "K4" and
            // "second4". Every way of reading must agree on which one it returns.
            if (i % 4 == 0) attributes.push_back({"name", "second" + n});
            b.symbol("COIL", {x, 40}, attributes);
        }
        b.save(path);
    }
    KarvoQueryResultList queried;
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, kKarvoQueryDrawingSymbols, path, "*", "*", queried));
    ASSERT_EQ(queried.size(), 40u);
    const char* const tags[] = {"IDENT", "ident", "NAME", "name", "RELAY", "Relay", "MISSING"};
    // 0 keeps no copy, 2 keeps every other item and 1 keeps them all.
    for (const int keepEvery : {0, 2, 1}) {
        KarvoQueryResultList kept;
        std::size_t visited = 0;
        ASSERT_TRUE(KARVOCMG_VisitSymbols(path, "*", "*", nullptr, [&](const KarvoQueryItem& item) {
            // Must come first, since it keeps queried[visited] in range. An ASSERT inside a lambda
            // leaves only the current visit, not the walk or the test.
            ASSERT_LT(visited, queried.size());
            KarvoQueryItem wrapped;
            ASSERT_TRUE(KARVOCMG_QueryItemWrapIndexed(&queried[visited], wrapped));
            EXPECT_EQ(item.blockRefId(), queried[visited].blockRefId()) << visited;
            ASSERT_NE(item.index(), nullptr);
            EXPECT_EQ(item.index()->symbol, queried[visited].blockRef()) << visited;
            for (const char* tag : tags)
                EXPECT_EQ(item.attributeText(tag), wrapped.attributeText(tag)) << visited << " " << tag;
            // The test for 0 has to stand before the modulo, which would otherwise divide by zero.
            if (keepEvery && visited % keepEvery == 0) kept.push_back(item);
            ++visited;
        }));
        EXPECT_EQ(visited, queried.size()) << keepEvery;
        // The copies kept read their own symbols after the walk.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // Maps a copy back to its place in the query: with every other item kept, kept[3]
            // belongs to queried[6]. With 0 nothing was kept and the loop does not run.
            const KarvoQueryItem& own = queried[i * static_cast<std::size_t>(keepEvery)];
            EXPECT_EQ(kept[i].blockRefId(), own.blockRefId()) << keepEvery << " " << i;
            for (const char* tag : tags) {
                const std::string* text = kept[i].attributeText(tag);
                std::string expected;
                // Checks the indexed lookup against the plain lookup by tag: a null pointer must
                // go with false, and a found text must be equal.
                EXPECT_EQ(text != nullptr, KARVOCMG_ItemAttributeByTag(own, tag, expected)) << i << " " << tag;
                if (text) {
                    EXPECT_EQ(*text, expected) << i << " " << tag;
                }
            }
        }
        // Division rounded up, as the item at position 0 is kept: (40 + 2 - 1) / 2 = 20 and (40 +
        // 1 - 1) / 1 = 40.
        EXPECT_EQ(kept.size(), keepEvery ? (queried.size() + keepEvery - 1) / keepEvery : 0u);
    }
}
