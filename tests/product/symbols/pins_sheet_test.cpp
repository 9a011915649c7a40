/*
 * Checks what is read from sheets and written into them: where a symbol's pins land, which titles
 * and zones a sheet has, and how marker blocks, layers and entities enter a database. Most tests
 * build a small drawing with SymbolDrawingBuilder, then save it and query it by path or hand over
 * its database directly. A pin is a constant attribute definition of the block, numbered by its
 * tag, and the placement of each reference carries it to its point in the drawing. Point picks are
 * answered by a scripted user, so no test waits for input.
 */
#include "platform/cad/db/XqPrompts.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/ModelSpace.h"
#include "platform/product/symbols/PinPick.h"
#include "platform/product/symbols/SheetData.h"
#include "platform/product/symbols/SymbolPins.h"
#include "platform/product/symbols/SymbolReader.h"
#include "platform/user/ScriptedUser.h"
#include "support/SymbolDrawingBuilder.h"
#include "symbols_test_support.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

using symtest::SymbolServicesTest;

namespace {

// Queries the symbols of one file and files their pins under the device name. Two symbols of one
// name would share an entry, so each symbol queried this way needs its own NAME. Failures use
// EXPECT because ASSERT returns without a value and does not compile in a function that has to
// return one.
std::map<std::string, KarvoPinPositionList> PinsByName(const std::string& path) {
    std::map<std::string, KarvoPinPositionList> out;
    KarvoQueryResultList items;
    EXPECT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "*", "*", items));
    for (const KarvoQueryItem& item : items) {
        std::string name;
        KARVOCMG_ItemDeviceName(item, name);
        EXPECT_TRUE(KARVOCMG_SymbolPinPositions(item, out[name])) << name;
    }
    return out;
}

// Pins must be numbered 1, 2, 3 and so on without gaps, in the order of the expected points. The
// sizes are asserted first because the loop indexes expected by the length of pins. A failed
// ASSERT leaves only this helper, so the calling test goes on to its next symbol.
void ExpectPins(const KarvoPinPositionList& pins, std::vector<XqGePoint2d> expected, const std::string& what) {
    ASSERT_EQ(pins.size(), expected.size()) << what;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        EXPECT_EQ(pins[i].number, static_cast<int>(i) + 1) << what;
        EXPECT_NEAR(pins[i].point.x, expected[i].x, 1e-9) << what << " pin " << i + 1;
        EXPECT_NEAR(pins[i].point.y, expected[i].y, 1e-9) << what << " pin " << i + 1;
    }
}

} // namespace

// The fixture written by ezdxf; its script checks these points against
// ezdxf's own block transform.
TEST_F(SymbolServicesTest, PinsOfADrawingWeDidNotWrite) {
    auto pins = PinsByName(symtest::Fixture("pins.dxf"));
    // Checked before the lookups below, since operator[] on a map adds an empty entry for a name
    // it does not hold and would change the size.
    EXPECT_EQ(pins.size(), 5u); // the title block and the INSERT without IDENT are no symbols
    ExpectPins(pins["K1"], {{103, 105}, {103, 95}}, "plain");
    // The turn swaps the axes: the two pins of K1 stand one above the other, 10 apart, and here
    // they lie side by side at the same distance.
    ExpectPins(pins["K2"], {{195, 103}, {205, 103}}, "rotated 90");
    ExpectPins(pins["K3"], {{306, 110}, {306, 90}}, "scale 2");
    ExpectPins(pins["K4"], {{397, 105}, {397, 95}}, "x scale -1");
    ExpectPins(pins["K5"], {{47, 55}, {47, 45}}, "extrusion (0, 0, -1)");
}

TEST_F(SymbolServicesTest, PinsUnderRotationScaleAndMirror) {
    SymbolDrawingBuilder b;
    // Pins relative to a base point (5, 0): P1 (5, 0) is the base itself.
    b.block("CHG", {{5, 0}, {15, 0}, {15, 10}}, {}, {5, 0, 0});
    struct Case { const char* name; SymbolPlacement placement; std::vector<XqGePoint2d> expected; };
    // The arc cosine of 0 is a quarter turn in radians, the unit placements use.
    const double quarter = std::acos(0.0);
    // Relative to the base the pins are (0, 0), (10, 0) and (10, 10), and the symbols stand at
    // (100, 100). With half scale and a half turn, P3 goes from (10, 10) to (5, 5), then (-5, -5),
    // and lands on (95, 95). P1 lies on the base and stays at (100, 100) throughout; if the base
    // were not subtracted, it would move too.
    const Case cases[] = {
        {"plain", {}, {{100, 100}, {110, 100}, {110, 110}}},
        {"rotated 90", {quarter, {1, 1, 1}, {0, 0, 1}}, {{100, 100}, {100, 110}, {90, 110}}},
        {"rotated 180 scale 0.5", {2 * quarter, {0.5, 0.5, 1}, {0, 0, 1}}, {{100, 100}, {95, 100}, {95, 95}}},
        {"mirrored by x scale", {0, {-1, 1, 1}, {0, 0, 1}}, {{100, 100}, {90, 100}, {90, 110}}},
        {"uneven scale", {0, {2, 3, 1}, {0, 0, 1}}, {{100, 100}, {120, 100}, {120, 130}}},
    };
    for (const Case& c : cases) b.symbol("CHG", {100, 100}, {{"IDENT", "SQ"}, {"NAME", c.name}}, c.placement);
    // Mirrored through the extrusion: the insertion point is in object coordinates.
    b.symbol("CHG", {-100, 100}, {{"IDENT", "SQ"}, {"NAME", "extrusion"}}, {0, {1, 1, 1}, {0, 0, -1}});
    std::string path = TempPath("pins.dxf");
    b.save(path);
    auto pins = PinsByName(path);
    for (const Case& c : cases) ExpectPins(pins[c.name], c.expected, c.name);
    ExpectPins(pins["extrusion"], {{100, 100}, {90, 100}, {90, 110}}, "extrusion");
}

// The pins a walk places with each block read once, with and without their
// names, are SymbolPinPositions' own, bit for bit, over references of two
// blocks in runs and alternating, turned, scaled, mirrored and plain.
TEST_F(SymbolServicesTest, PinsOfBlocksReadOnceAreThePinsOfEachReference) {
    SymbolDrawingBuilder b;
    b.block("CHG", {{5, 0}, {15, 0}, {15, 10}}, {}, {5, 0, 0});
    b.block("PAIR", {{0, 0}, {0, 7.5}});
    const double quarter = std::acos(0.0);
    // A rotation of -0.0 compares equal to 0.0 but has another sign bit, so a shortcut for
    // unturned references must still give the same bits. The last extrusion is tilted, not just
    // flipped, so a pin's y offset also gives it a height.
    const SymbolPlacement placements[] = {
        {}, {-0.0, {1, 1, 1}, {0, 0, 1}}, {quarter, {1, 1, 1}, {0, 0, 1}}, {0, {-1, 2, 1}, {0, 0, 1}},
        {0.3, {0.5, 0.5, 1}, {0, 0, -1}}, {0, {1, 1, 1}, {0.6, 0, 0.8}},
    };
    std::vector<XqDbObjectId> ids;
    // Holds runs of one block as well as returns to a block read earlier. With six placements for
    // each of the seven names this makes 42 references.
    const char* blocks[] = {"CHG", "CHG", "PAIR", "CHG", "PAIR", "PAIR", "CHG"};
    for (std::size_t i = 0; i < std::size(blocks); ++i)
        for (const SymbolPlacement& placement : placements)
            ids.push_back(b.symbol(blocks[i], {12.5 * static_cast<double>(i), -3.25}, {{"IDENT", "SQ"}}, placement));
    // Both objects live through the whole loop; made anew for each reference, they would read its
    // block afresh and the reuse would go untested.
    SymbolPinBlocks named, unnamed;
    for (const XqDbObjectId& id : ids) {
        const auto* ref = XqDbBlockReference::cast(id.object());
        ASSERT_NE(ref, nullptr);
        std::vector<SymbolPin> expected, got;
        std::vector<SymbolPinPoint> points;
        ASSERT_TRUE(SymbolPinPositions(ref, expected));
        ASSERT_TRUE(named.positions(ref, got));
        ASSERT_TRUE(unnamed.points(ref, points));
        // Three empty lists would agree as well, so the count is tied to the pins the blocks were
        // given: three for CHG, two for PAIR.
        ASSERT_EQ(expected.size(), ref->blockName() == "CHG" ? 3u : 2u);
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_EQ(points.size(), expected.size());
        for (std::size_t p = 0; p < expected.size(); ++p) {
            EXPECT_EQ(got[p].name, expected[p].name);
            EXPECT_EQ(got[p].number, expected[p].number);
            EXPECT_EQ(points[p].number, expected[p].number);
            // The comparison is by bytes and without tolerance; unlike ==, memcmp also tells -0.0
            // from 0.0.
            for (const XqGePoint3d& at : {got[p].point, points[p].point})
                EXPECT_EQ(std::memcmp(&at, &expected[p].point, sizeof at), 0)
                    << ref->blockName() << " pin " << expected[p].number << " at " << at.x << "," << at.y;
        }
    }
    std::vector<SymbolPinPoint> none;
    EXPECT_FALSE(unnamed.points(nullptr, none));
}

TEST_F(SymbolServicesTest, PinListOfTheLinkingCommands) {
    SymbolDrawingBuilder b;
    b.block("T3", {{0, 0}, {10, 0}, {10, 10}});
    XqDbObjectId id = b.symbol("T3", {20, 30}, {{"IDENT", "SQ"}}, {std::acos(0.0), {1, 1, 1}, {0, 0, 1}});
    const XqDbBlockReference* ref = XqDbBlockReference::cast(id.object());
    QbuitPinList* list = QBUIT_PinList(ref);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(QBUIT_PinCount(list), 3);
    EXPECT_EQ(QBUIT_PinName(list, 0), "P1");
    EXPECT_EQ(QBUIT_PinName(list, 2), "P3");
    // An index equal to the count gives an empty name and not an error.
    EXPECT_EQ(QBUIT_PinName(list, 3), "");
    // Indexes start at 0, so 2 is P3. Its (10, 10) turned by a quarter is (-10, 10), and the
    // insertion at (20, 30) brings it to (10, 40).
    EXPECT_NEAR(QBUIT_PinPoint(list, 2).x, 10.0, 1e-9);
    EXPECT_NEAR(QBUIT_PinPoint(list, 2).y, 40.0, 1e-9);
    // The list belongs to the caller, so names and points must be read before it is freed.
    QBUIT_FreePinList(list);
    EXPECT_EQ(QBUIT_PinList(nullptr), nullptr);

    // Points are asked only inside a pick session.
    XqGePoint3d p;
    EXPECT_EQ(QBUIT_GetPoint("pin", p), RTERROR);
    xq::ScriptedUser user;
    xq::UserAnswer a;
    a.code = RTNORM;
    a.point[0] = 10;
    a.point[1] = 40;
    xq::UserAnswer cancel;
    cancel.code = RTCAN;
    // Answers are given in this order. The text need not be the whole prompt: "first pin" serves
    // "first pin of K1", and the empty text serves "second pin".
    user.expect(xq::UserRequestKind::PickPoint, "first pin", a).expect(xq::UserRequestKind::PickPoint, "", cancel);
    // Declared after user and so destroyed before it, which keeps the scripted user alive for as
    // long as it is installed.
    xq::ScopedHostUser scoped(user);
    QBUIT_BeginPointPick();
    EXPECT_EQ(QBUIT_GetPoint("first pin of K1", p), RTNORM);
    EXPECT_DOUBLE_EQ(p.y, 40.0);
    EXPECT_EQ(QBUIT_GetPoint("second pin", p), RTCAN);
    QBUIT_EndPointPick();
    EXPECT_FALSE(QBUIT_PointPickActive());
    // Both answers must have been used, so neither pick returned without asking, and the refused
    // call before the session took none.
    EXPECT_TRUE(user.done());
}

TEST_F(SymbolServicesTest, SheetTitlesPropertiesAndZonesOfTheExample) {
    const std::string sheet = symtest::ExampleSheet(1);
    std::string text;
    EXPECT_TRUE(KARVOZWT_DrawingTitle(sheet, text));
    EXPECT_EQ(text, "START-STOP 1");
    EXPECT_TRUE(KARVOZWT_SheetTitle(sheet, text));
    EXPECT_EQ(text, "Power, push buttons and relay K1");
    EXPECT_TRUE(KARVOZWT_SheetName(sheet, text));
    EXPECT_EQ(text, "A3");
    EXPECT_TRUE(KARVOZWT_DrawingProperty(sheet, "bookmark", text));
    EXPECT_EQ(text, "SS");
    EXPECT_FALSE(KARVOZWT_DrawingProperty(sheet, "VOLUME", text));
    EXPECT_FALSE(KARVOZWT_DrawingTitle(TempPath("none.dxf"), text));

    KarvoSheetZonesPtr zones = KARVOZWT_ZonesOfDrawingPath(sheet);
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(zones->columns, 8);
    EXPECT_EQ(zones->rows, 6);
    struct Case { XqGePoint3d at; const char* zone; };
    // The sheet is 420 by 297 with 8 columns and 6 rows, so a zone is 52.5 wide and 49.5 high,
    // lettered from the top and numbered from the left. For (270, 230), 270 / 52.5 is 5.14, the
    // sixth column, and (297 - 230) / 49.5 is 1.35, the second row: B6. A point on an inner line
    // belongs to the zone to the right and below, whereas the outer right and bottom edges still
    // belong to the last zone.
    const Case cases[] = {
        {{270, 230, 0}, "B6"},  // relay coil K1
        {{0, 297, 0}, "A1"},    // top left corner
        {{420, 0, 0}, "F8"},    // bottom right corner, edges included
        {{52.5, 247.5, 0}, "B2"},
        {{52.49, 247.51, 0}, "A1"},
    };
    for (const Case& c : cases) {
        std::string zone;
        EXPECT_TRUE(KARVOZWT_ZoneNameAtPoint(zones.get(), nullptr, c.at, zone)) << c.zone;
        EXPECT_EQ(zone, c.zone);
    }
    // A failed lookup must leave the caller's text alone, so one value is carried through all
    // three failures and checked at the end.
    std::string zone = "kept";
    EXPECT_FALSE(KARVOZWT_ZoneNameAtPoint(zones.get(), nullptr, {421, 10, 0}, zone));
    EXPECT_FALSE(KARVOZWT_ZoneNameAtPoint(zones.get(), nullptr, {10, -0.1, 0}, zone));
    EXPECT_FALSE(KARVOZWT_ZoneNameAtPoint(nullptr, nullptr, {10, 10, 0}, zone));
    EXPECT_EQ(zone, "kept");
    // A sheet size given by the caller replaces the drawing's.
    WelkoSheetSize* a4 = WELKOZM_SheetSizeByName("A4");
    ASSERT_NE(a4, nullptr);
    // At the A4 width of 297 a column is 37.125 wide, so x 296 is in the eighth; on the drawing's
    // own 420 it would be in the sixth. The numbers of columns and rows still come from zones.
    EXPECT_TRUE(KARVOZWT_ZoneNameAtPoint(zones.get(), a4, {296, 1, 0}, zone));
    EXPECT_EQ(zone, "F8");
    EXPECT_FALSE(KARVOZWT_ZoneNameAtPoint(zones.get(), a4, {300, 1, 0}, zone));
    WELKOZM_ReleaseSheetSize(a4);
    // The call takes the pointer by reference and clears it, so the variable cannot be used by
    // mistake afterwards.
    KARVOZWT_ReleaseZones(zones);
    EXPECT_EQ(zones, nullptr);
}

TEST_F(SymbolServicesTest, TitlesOfADrawingWithoutSheetTitleOrTitleBlock) {
    std::string text = "kept";
    // The ezdxf fixture has an empty SHEET_TITLE: readable, and empty.
    EXPECT_TRUE(KARVOZWT_SheetTitle(symtest::Fixture("pins.dxf"), text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(KARVOZWT_DrawingProperty(symtest::Fixture("pins.dxf"), "BOOKMARK", text));
    EXPECT_EQ(text, "VOL-2");
    // An empty drawing has no title block to read, so the calls fail and text keeps its value,
    // unlike an empty title, which succeeds and overwrites it.
    SymbolDrawingBuilder b;
    std::string path = TempPath("bare.dxf");
    b.save(path);
    text = "kept";
    EXPECT_FALSE(KARVOZWT_SheetTitle(path, text));
    EXPECT_FALSE(KARVOZWT_DrawingTitle(path, text));
    EXPECT_FALSE(KARVOZWT_SheetName(path, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(KARVOZWT_ZonesOfDrawingPath(path), nullptr);
    // A title block with no zone counts has no zones; limits give the size.
    SymbolDrawingBuilder t;
    // One usable count is not enough: 4 columns are given, but the row count is not a number.
    t.title({{"DWG_TITLE", "T"}, {"ZONE_COLS", "4"}, {"ZONE_ROWS", "x"}});
    EXPECT_EQ(KARVOZWT_ZonesOfDatabase(t.database()), nullptr);
    SymbolDrawingBuilder u;
    // The size custom gives no dimensions, so the limits supply 100 by 50. Two columns and two
    // rows make zones of 50 by 25, and (75, 10) is in the second column and, 40 below the top
    // edge, in the second row: B2.
    u.title({{"ZONE_COLS", "2"}, {"ZONE_ROWS", "2"}, {"SHEET_SIZE", "custom"}});
    u.database()->setLimits({0, 0, 0}, {100, 50, 0});
    KarvoSheetZonesPtr zones = KARVOZWT_ZonesOfDatabase(u.database());
    ASSERT_NE(zones, nullptr);
    EXPECT_DOUBLE_EQ(zones->width, 100.0);
    std::string zone;
    EXPECT_TRUE(KARVOZWT_ZoneNameAtPoint(zones.get(), nullptr, {75, 10, 0}, zone));
    EXPECT_EQ(zone, "B2");
}

TEST_F(SymbolServicesTest, ProjectSheetTitleWins) {
    std::string folder = TempPath("project");
    std::filesystem::create_directories(folder);
    // The project file lists its drawings by bare file name, so copies of the sheets are put in
    // the same folder.
    std::filesystem::copy_file(symtest::ExampleSheet(1), folder + "/sheet1.dxf");
    std::filesystem::copy_file(symtest::ExampleSheet(2), folder + "/sheet2.dxf");
    WriteFile(folder + "/project.tvkprj",
              "[Project]\nName=t\n[Drawing]\nFile=sheet1.dxf\nSheetTitle=From the project\n"
              "[Drawing]\nFile=sheet2.dxf\n[List QX7_UNIT]\nItem=UNIT*\nItem=BOX\n");
    std::string error;
    ASSERT_TRUE(QBPRJ_OpenProject(folder, &error)) << error;
    std::string text;
    // Asked for as .dwg although the project lists sheet1.dxf, so the entry has to be found by
    // drawing path rule and not by plain text comparison.
    EXPECT_TRUE(KARVOZWT_SheetTitle(folder + "/sheet1.dwg", text));
    EXPECT_EQ(text, "From the project");
    // No project title: the title block's.
    EXPECT_TRUE(KARVOZWT_SheetTitle(folder + "/sheet2.dxf", text));
    EXPECT_EQ(text, "Timer T1 and lamp PL1");
    WelkoProject* project = KARVOPJT_CurrentProject();
    std::string fileName;
    // Drawings count from 0, so 1 is sheet2, and its name comes back with the project folder in
    // front.
    EXPECT_TRUE(KARVOZWT_DrawingFileName(KARVOPJT_DrawingAt(project, 1), fileName));
    EXPECT_EQ(fileName, folder + "/sheet2.dxf");
    EXPECT_FALSE(KARVOZWT_DrawingFileName(nullptr, fileName));
    // Queries take the project's drawings by path.
    KarvoQueryResultList items;
    EXPECT_TRUE(KARVOCMG_QuerySymbols(project, 4, folder + "/sheet2.dwg", "SEQ", "*", items));
    EXPECT_EQ(items.size(), 1u);

    // The unit flag: block names matching the project's "QX7_UNIT" list.
    SymbolDrawingBuilder b;
    b.block("UNIT_A", {});
    b.block("BOX", {});
    b.block("COIL", {});
    XqDbObjectId unit = b.symbol("UNIT_A", {0, 0}, {{"IDENT", "SQ"}});
    XqDbObjectId box = b.symbol("box", {0, 0}, {{"IDENT", "SQ"}});
    XqDbObjectId coil = b.symbol("COIL", {0, 0}, {{"IDENT", "SQ"}});
    // UNIT_A fits the pattern UNIT* and box fits BOX with case ignored, while COIL fits neither
    // entry.
    EXPECT_TRUE(QBUNT_UnitFlagTest(unit));
    EXPECT_TRUE(QBUNT_UnitFlagTest(box));
    EXPECT_FALSE(QBUNT_UnitFlagTest(coil));
    // The open project is state shared by these calls. Once it is closed the same unit no longer
    // passes, and sheet1 falls back to the title in its title block.
    QBPRJ_CloseProject();
    EXPECT_FALSE(QBUNT_UnitFlagTest(unit));
    EXPECT_TRUE(KARVOZWT_SheetTitle(folder + "/sheet1.dxf", text));
    EXPECT_EQ(text, "Power, push buttons and relay K1");
}

TEST_F(SymbolServicesTest, MarkerBlockLoadAndInsert) {
    std::string markerFile = TempPath("LAMP_ON.dxf");
    {
        // Two wires and a wire name are the three entities counted in the loaded block below. The
        // block takes its name from the file name without its extension.
        SymbolDrawingBuilder m;
        m.wire({-2, -2}, {2, 2}, "0");
        m.wire({-2, 2}, {2, -2}, "0");
        m.wireName({3, 0}, "ON");
        m.save(markerFile);
    }
    SymbolDrawingBuilder b;
    XqDbDatabase* db = b.database();
    EXPECT_FALSE(KARVOSYT_LoadMarkerBlock(db, TempPath("missing.dxf")));
    ASSERT_TRUE(KARVOSYT_LoadMarkerBlock(db, markerFile));
    EXPECT_FALSE(KARVOSYT_LoadMarkerBlock(db, markerFile)); // defined already
    XqDbObjectId blockId;
    ASSERT_TRUE(db->blockTable()->getIdAt("LAMP_ON", blockId));
    const XqDbBlockTableRecord* block = XqDbBlockTableRecord::cast(blockId.object());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->entityIds().size(), 3u);
    XqDbObjectId refId;
    // An unknown block inserts nothing and leaves the id null, so the id can be tested as well as
    // the result.
    EXPECT_FALSE(KARVOSYT_InsertMarkerBlock(db, "NO_SUCH", {1, 2, 0}, refId));
    EXPECT_TRUE(refId.isNull());
    // The block is found with case ignored, but the reference reports the name as it was defined,
    // LAMP_ON.
    ASSERT_TRUE(KARVOSYT_InsertMarkerBlock(db, "lamp_on", {270, 200, 0}, refId));
    const XqDbBlockReference* ref = XqDbBlockReference::cast(refId.object());
    ASSERT_NE(ref, nullptr);
    EXPECT_FALSE(ref->isOpen());
    EXPECT_EQ(ref->blockName(), "LAMP_ON");
    EXPECT_DOUBLE_EQ(ref->position().x, 270.0);
    EXPECT_EQ(ref->ownerId(), db->modelSpaceId());
    // A marker is no symbol: a query of the saved drawing finds nothing.
    std::string path = TempPath("with-marker.dxf");
    b.save(path);
    KarvoQueryResultList items;
    // The query must succeed and still list nothing: the reference carries no IDENT, so it is no
    // symbol.
    ASSERT_TRUE(KARVOCMG_QuerySymbols(nullptr, 4, path, "*", "*", items));
    EXPECT_TRUE(items.empty());
    // The block survives a save and a read.
    XqDbDatabase* back = XQRX10_DatabaseConstruct(0, 1);
    ASSERT_EQ(XQRX10_ReadDrawingFile(back, path.c_str(), 3, ""), eOk) << XQRX10_DatabaseLastError(back);
    EXPECT_TRUE(back->blockTable()->has("LAMP_ON"));
    XQRX10_DeleteObject(back);
    // A block of a file that defines it under that name.
    SymbolDrawingBuilder other;
    // The third argument picks a block inside the file. Without it the name would be taken from
    // the file, here with-marker, which is not the block wanted.
    ASSERT_TRUE(KARVOSYT_LoadMarkerBlock(other.database(), path, "LAMP_ON"));
}

TEST_F(SymbolServicesTest, LayersAndModelSpaceEntities) {
    SymbolDrawingBuilder b;
    XqDbDatabase* db = b.database();
    XqDbObjectId layer;
    // The third argument decides what happens to a missing layer: 0 only looks it up and fails, 1
    // creates it. An existing layer is found with 0 as well, in either case.
    EXPECT_FALSE(QBSUP_GetOrCreateLayer(db, "WARNING", 0, layer));
    EXPECT_TRUE(layer.isNull());
    ASSERT_TRUE(QBSUP_GetOrCreateLayer(db, "WARNING", 1, layer));
    XqDbObject* record = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(layer, kForWrite, record), eOk); // closed by the call
    XQRX10_CloseObject(record);
    XqDbObjectId again;
    EXPECT_TRUE(QBSUP_GetOrCreateLayer(db, "warning", 0, again));
    EXPECT_EQ(again, layer);
    EXPECT_FALSE(QBSUP_GetOrCreateLayer(nullptr, "WARNING", 1, again));

    XqDbLine* line = XQRX10_LineConstruct();
    XQRX10_EntitySetDatabaseDefaults(line, db);
    // Once added, the line belongs to the database and must not be deleted by the caller. It is
    // still open for write, so its layer can be set before it is closed.
    XqDbObjectId id = QBSUP_AddEntityToModelSpace(db, line);
    ASSERT_FALSE(id.isNull());
    EXPECT_TRUE(line->isWriteEnabled()); // the caller closes it
    EXPECT_EQ(XQRX10_EntitySetLayer(line, "WARNING"), eOk);
    XQRX10_CloseObject(line);
    EXPECT_EQ(line->ownerId(), db->modelSpaceId());
    EXPECT_TRUE(QBSUP_AddEntityToModelSpace(db, line).isNull()); // already in a database
}

TEST_F(SymbolServicesTest, PinsComeInNumberOrderTheFirstOfANumberCounting) {
    // Constant pin ATTDEFs filed out of order, a number twice (the first
    // counts), a lower-case tag, and tags that are no pins.
    SymbolDrawingBuilder b;
    // Made without pins, so that the definitions appended below alone decide the order, the flags
    // and the repeats.
    const XqDbObjectId blockId = b.block("ODD", {});
    XqDbObject* opened = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(blockId, kForWrite, opened), eOk);
    auto* record = static_cast<XqDbBlockTableRecord*>(opened);
    // Also a pin ATTDEF that is not constant and an erased one: neither is a pin.
    struct Def {
        const char* tag;
        double x;
        int flags;
        bool erased;
    };
    // Flag 2 marks a constant definition, so P4 with 0 drops out, as does the erased P5. PX has no
    // number, and P0 is not taken as a pin either. The second P3 lies at x 33 so that the result
    // shows which of the two was used.
    const Def defs[] = {{"P3", 3, 2, false},   {"p1", 1, 2, false}, {"P10", 10, 2, false}, {"P3", 33, 2, false},
                        {"PX", 99, 2, false},  {"P0", 98, 2, false}, {"P2", 2, 2, false},  {"P4", 4, 0, false},
                        {"P5", 5, 2, true}};
    for (const Def& d : defs) {
        XqDbAttributeDefinition* def = XQRX10_AttributeDefinitionConstruct();
        XQRX10_EntitySetDatabaseDefaults(def, b.database());
        def->setTag(d.tag);
        def->setPosition({d.x, 0, 0});
        def->setHeight(1.0);
        def->setFlags(d.flags);
        XqDbObjectId defId;
        ASSERT_EQ(XQRX10_AppendEntityToBlock(record, def, defId), eOk);
        // Erased only after it was filed in the block, so the reader meets a definition that was
        // once a proper pin and has to skip it.
        if (d.erased) def->setErased(true);
        XQRX10_CloseObject(def);
    }
    XQRX10_CloseObject(record);
    const XqDbObjectId id = b.symbol("ODD", {100, 0}, {{"IDENT", "SQ"}});
    // The item is made straight from the database in memory, so this test needs no saved file and
    // no query.
    const KarvoQueryItem item(SymDrawingOfDatabase(b.database()), id);
    KarvoPinPositionList pins;
    ASSERT_TRUE(KARVOCMG_SymbolPinPositions(item, pins));
    std::vector<std::string> seen;
    for (const SymbolPin& pin : pins)
        seen.push_back(pin.name + "@" + std::to_string(static_cast<int>(pin.point.x)));
    // The symbol stands at x 100, so P3 at 103 and not 133 shows that the first definition
    // counted. P10 comes last because the order is by number; by text it would stand before P2.
    // The tag p1 is reported in upper case.
    EXPECT_EQ(seen, (std::vector<std::string>{"P1@101", "P2@102", "P3@103", "P10@110"}));
    // The count without the positions counts the same pins.
    EXPECT_EQ(KARVOCMG_SymbolPinCount(item), 4);

    // A block without pins has none; an item that is no symbol has no block.
    b.block("BARE", {});
    EXPECT_EQ(KARVOCMG_SymbolPinCount(KarvoQueryItem(SymDrawingOfDatabase(b.database()),
                                                     b.symbol("BARE", {200, 0}, {{"IDENT", "SQ"}}))),
              0);
    // The result -1 keeps an item without a block apart from a block without pins, which gives 0.
    EXPECT_EQ(KARVOCMG_SymbolPinCount(KarvoQueryItem()), -1);
    EXPECT_FALSE(KARVOCMG_SymbolPinPositions(KarvoQueryItem(), pins));
}

TEST_F(SymbolServicesTest, PinCountCountsEachNumberOnceAtAnyNumberOfPins) {
    // Blocks of n pins numbered 1..n, each number filed twice (again at the
    // end, in reverse): past a handful of pins the count must still give
    // every number once, and what the positions list.
    for (const int n : {1, 15, 16, 17, 40}) {
        SymbolDrawingBuilder b;
        std::vector<XqGePoint2d> points;
        for (int i = 0; i < n; ++i) points.push_back({static_cast<double>(i), 0});
        const XqDbObjectId blockId = b.block("MANY", points);
        XqDbObject* opened = nullptr;
        ASSERT_EQ(XQRX10_OpenObject(blockId, kForWrite, opened), eOk);
        auto* record = static_cast<XqDbBlockTableRecord*>(opened);
        // The block already holds P1 to Pn, so each number now occurs twice: with n = 16 there are
        // 32 definitions for 16 pins. Running downwards puts the repeat of P1 at the far end, as
        // distant as possible from the first P1, so comparing only neighbours would not find it.
        for (int number = n; number >= 1; --number) {
            XqDbAttributeDefinition* def = XQRX10_AttributeDefinitionConstruct();
            XQRX10_EntitySetDatabaseDefaults(def, b.database());
            def->setTag("P" + std::to_string(number));
            def->setPosition({1000.0, 0, 0});
            def->setHeight(1.0);
            def->setFlags(2); // constant
            XqDbObjectId defId;
            ASSERT_EQ(XQRX10_AppendEntityToBlock(record, def, defId), eOk);
            XQRX10_CloseObject(def);
        }
        XQRX10_CloseObject(record);
        // The symbol is placed only after all definitions are appended and the block record is
        // closed.
        const KarvoQueryItem item(SymDrawingOfDatabase(b.database()), b.symbol("MANY", {0, 0}, {{"IDENT", "SQ"}}));
        KarvoPinPositionList pins;
        ASSERT_TRUE(KARVOCMG_SymbolPinPositions(item, pins));
        // Positions and count are each held to n, so they must also agree with each other.
        EXPECT_EQ(static_cast<int>(pins.size()), n) << n << " pins";
        EXPECT_EQ(KARVOCMG_SymbolPinCount(item), n) << n << " pins";
    }
}
