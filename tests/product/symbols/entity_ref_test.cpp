/*
 * Checks how entities of a drawing are named by path and handle. A handle is a 64-bit value with a
 * hexadecimal text form, and a reference pairs it with a drawing path under an order that ignores
 * case and takes .dwg for .dxf. The plain tests work on literal values, while the
 * SymbolServicesTest cases resolve references against example sheet 1, first closed and then open
 * as a document. The last test sends the same inputs through the one-step call and through the
 * route that works out the drawing first, and wants equal results.
 */
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/ProductPaths.h"
#include "symbols_test_support.h"

#include <map>

using symtest::SymbolServicesTest;

TEST(HandleText, WrittenAsSixteenUpperCaseDigits) {
    EXPECT_EQ(KARVOACS_HandleToText(XqDbHandle(0x14a)), "000000000000014A");
    EXPECT_EQ(KARVOACS_HandleToText(XqDbHandle(0xFFFFFFFFFFFFFFFFull)), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(KARVOACS_HandleToText(XqDbHandle()), "0000000000000000");
    // Every digit in every place, the halves apart, and the digits about
    // the turn from 9 to A.
    struct Case { std::uint64_t value; const char* text; };
    const Case cases[] = {
        {0x0123456789ABCDEFull, "0123456789ABCDEF"}, {0xFEDCBA9876543210ull, "FEDCBA9876543210"},
        {0x8000000000000001ull, "8000000000000001"}, {0x00000000FFFFFFFFull, "00000000FFFFFFFF"},
        {0xFFFFFFFF00000000ull, "FFFFFFFF00000000"}, {0x9A9A9A9A09A0A9A0ull, "9A9A9A9A09A0A9A0"},
        {0x1000000010000000ull, "1000000010000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KARVOACS_HandleToText(XqDbHandle(c.value)), c.text);
        // The buffer holds exactly the sixteen digits and no terminating zero, so the string is
        // built from pointer and length; from the pointer alone it would read past the array.
        char digits[16];
        KARVOACS_HandleDigits(XqDbHandle(c.value), digits);
        EXPECT_EQ(std::string(digits, sizeof digits), c.text);
    }
}

TEST(HandleText, ReadsOneToSixteenDigitsOfEitherCase) {
    struct Case { const char* text; std::uint64_t value; };
    // Failure has no signal of its own: text that is no handle gives 0, the value of the null
    // handle. Length is limited and not just magnitude, so seventeen digits are refused although
    // 0x1450 would fit. The byte 0xB1 is the digit 1 with its top bit set, which a parser that
    // masks bytes to seven bits would wrongly accept.
    const Case cases[] = {
        {"145", 0x145}, {"0145", 0x145}, {"0000000000000145", 0x145}, {"14a", 0x14a}, {"14A", 0x14a},
        {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
        // not a handle: the null handle
        {"", 0}, {"00000000000001450", 0}, {"14G", 0}, {" 145", 0}, {"-1", 0}, {"0x14", 0},
        // the bytes on either side of each range of digits, and bytes above 127
        {"1/", 0}, {"1:", 0}, {"1@", 0}, {"1`", 0}, {"1g", 0}, {"1\xB1", 0}, {"\xC6\x90", 0},
        {"09afAF", 0x09afaf},
    };
    for (const Case& c : cases) EXPECT_EQ(KARVOACS_HandleFromText(c.text).value(), c.value) << c.text;
    // Both ways give the same handle back.
    for (std::uint64_t v : {1ull, 0x117ull, 0xABCDEF0123ull})
        EXPECT_EQ(KARVOACS_HandleFromText(KARVOACS_HandleToText(XqDbHandle(v))).value(), v);
}

TEST(EntityRefs, OrderEqualityAndMembership) {
    // a and aDwg name one entity in two spellings, and b is another entity of the same drawing. c
    // has the smallest handle but the later path, so a sorting before c shows that the path
    // decides first.
    EntityRef a("/p/sheet1.dxf", XqDbHandle(0x200));
    EntityRef b("/p/sheet1.dxf", XqDbHandle(0x117));
    EntityRef c("/p/SHEET2.dxf", XqDbHandle(0x100));
    EntityRef aDwg("/p/Sheet1.DWG", XqDbHandle(0x200));
    // Path first (ignoring case), then handle; ".dwg" names the ".dxf".
    EXPECT_TRUE(KARVOACS_EntityRefLess(b, a));
    EXPECT_FALSE(KARVOACS_EntityRefLess(a, b));
    EXPECT_TRUE(KARVOACS_EntityRefLess(a, c));
    // Neither is less than the other, which is how an ordered map recognises one key. The order
    // must therefore agree with operator==, or a map and an array would differ on what counts as
    // the same entity.
    EXPECT_FALSE(KARVOACS_EntityRefLess(a, aDwg));
    EXPECT_FALSE(KARVOACS_EntityRefLess(aDwg, a));
    EXPECT_EQ(a, aDwg);
    EXPECT_NE(a, b);

    // The comparison is a function pointer, so the map must be given it here; a
    // default-constructed map would hold a null pointer and crash on the first comparison.
    std::map<EntityRef, int, decltype(&KARVOACS_EntityRefLess)> map(&KARVOACS_EntityRefLess);
    map[a] = 1;
    map[aDwg] = 2; // the same key
    map[b] = 3;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map[a], 2);

    EntityRefArray array = KARVOACS_EntityRefArrayConstruct();
    KARVOACS_EntityRefArrayAppend(array, a);
    KARVOACS_EntityRefArrayAppend(array, b);
    KARVOACS_EntityRefArrayAppend(array, a); // repeats are kept
    EXPECT_EQ(array.size(), 3u);
    EXPECT_TRUE(KARVOACS_EntityRefArrayContains(array, aDwg));
    EXPECT_FALSE(KARVOACS_EntityRefArrayContains(array, c));
    // Takes out one of the two equal entries: b moves up to index 0 and the later a is still
    // found.
    EXPECT_TRUE(array.removeFirst(a));
    EXPECT_EQ(array[0], b);
    EXPECT_TRUE(KARVOACS_EntityRefArrayContains(array, a));
}

TEST(DrawingPaths, DwgNamesTheDxfOfTheSameStem) {
    EXPECT_EQ(ProductDrawingPath("/p/a.dwg"), "/p/a.dxf");
    EXPECT_EQ(ProductDrawingPath("/p/a.DWG"), "/p/a.dxf");
    EXPECT_EQ(ProductDrawingPath("/p/a.dxf"), "/p/a.dxf");
    // The dot is part of the extension, so a file named just dwg keeps its name.
    EXPECT_EQ(ProductDrawingPath("/p/dwg"), "/p/dwg");
    EXPECT_TRUE(SameDrawingPath("/p/A.dwg", "/p/a.DXF"));
    EXPECT_FALSE(SameDrawingPath("/p/a.dwg", "/p/a.dwgx"));
    EXPECT_FALSE(SameDrawingPath("/p/a.dxf", "/p/b.dxf"));
    // A consistent order: a.dwg sorts as a.dxf.
    EXPECT_LT(CompareDrawingPaths("/p/a.dwg", "/p/a.dxz"), 0);
    EXPECT_GT(CompareDrawingPaths("/p/a.dxz", "/p/a.dwg"), 0);
    EXPECT_EQ(DrawingFileStem("/p/q/sheet2.dxf"), "sheet2");
}

TEST_F(SymbolServicesTest, ReferenceFromPathAndHandle) {
    const std::string sheet = symtest::ExampleSheet(1);
    // Replaces the last four characters, .dxf, so the lookup has to map the extension back before
    // it can report the sheet's own path.
    std::string dwg = sheet.substr(0, sheet.size() - 4) + ".dwg";
    EntityRef ref = KARVOACS_EntityRefFromPathHandle(dwg, KARVOACS_HandleFromText("139"));
    ASSERT_FALSE(KARVOACS_EntityRefIsNull(ref));
    EXPECT_EQ(KARVOACS_EntityRefDrawingPath(ref), sheet); // the real file is reported
    EXPECT_EQ(KARVOACS_HandleToText(KARVOACS_EntityRefHandle(ref)), "0000000000000139");
    // Null: no such drawing, null handle, empty path.
    EXPECT_TRUE(KARVOACS_EntityRefFromPathHandle(TempPath("none.dxf"), XqDbHandle(0x139)).isNull());
    EXPECT_TRUE(KARVOACS_EntityRefFromPathHandle(sheet, XqDbHandle()).isNull());
    EXPECT_TRUE(KARVOACS_EntityRefFromPathHandle("", XqDbHandle(0x139)).isNull());
    // An open drawing: the handle must name a live object of it.
    XqApDocument* doc = nullptr;
    ASSERT_EQ(XqApDocManager::instance().openDocument(sheet, doc), eOk);
    EXPECT_FALSE(KARVOACS_EntityRefFromPathHandle(sheet, XqDbHandle(0x139)).isNull());
    EXPECT_TRUE(KARVOACS_EntityRefFromPathHandle(sheet, XqDbHandle(0xFFFFFF)).isNull());
    // From an entity and from an id of the document.
    XqDbObjectId id = doc->database()->idFromHandle(XqDbHandle(0x139));
    EntityRef fromId = KARVOACS_EntityRefFromId(id);
    EXPECT_EQ(fromId, ref);
    EXPECT_EQ(KARVOACS_EntityRefFromEntity(XqDbEntity::cast(id.object())), ref);
    EXPECT_TRUE(KARVOACS_EntityRefFromId(XqDbObjectId()).isNull());
    // Release clears the variable it is given, so a copy is released.
    EntityRef released = fromId;
    KARVOACS_EntityRefRelease(released);
    EXPECT_TRUE(released.isNull());
}

// The drawing of a path worked out once gives, for every handle, the
// reference the path and handle give together: closed and open, ".dwg" and
// upper-case spellings, live, erased and unknown handles, missing files.
TEST_F(SymbolServicesTest, DrawingWorkedOutOnceGivesTheSameReferences) {
    const std::string sheet = symtest::ExampleSheet(1);
    const std::string dwg = sheet.substr(0, sheet.size() - 4) + ".DWG";
    const std::vector<std::string> paths = {sheet, dwg, TempPath("none.dxf"), ""};
    const std::vector<XqDbHandle> handles = {XqDbHandle(0x139), XqDbHandle(0xFFFFFF), XqDbHandle()};
    // Tries each of the four paths with each of the three handles, twelve pairs a stage; stage
    // only labels the messages.
    auto compare = [&](const char* stage) {
        for (const std::string& path : paths) {
            // Worked out anew in each stage, because the document it carries depends on whether
            // the drawing is open at that moment.
            const KarvoRefDrawing drawing = KARVOACS_RefDrawingOfPath(path);
            for (XqDbHandle handle : handles) {
                const EntityRef once = KARVOACS_EntityRefInDrawing(drawing, handle);
                const EntityRef each = KARVOACS_EntityRefFromPathHandle(path, handle);
                EXPECT_EQ(once.isNull(), each.isNull()) << stage << " " << path << " " << handle.value();
                EXPECT_EQ(once.drawingPath(), each.drawingPath()) << stage << " " << path;
                EXPECT_EQ(once.handle().value(), each.handle().value()) << stage << " " << path;
                // Without the reference: the same answer and the same object.
                const XqDbObject* object = nullptr;
                // Address 1 is never dereferenced; it exposes a call that leaves its output unset.
                // If both calls did so, the two would still be equal, but the comparison with
                // object, which is null or a real object, would fail.
                const XqDbObject* refObject = reinterpret_cast<const XqDbObject*>(1);
                const XqDbObject* entityObject = reinterpret_cast<const XqDbObject*>(1);
                (void)KARVOACS_EntityRefInDrawing(drawing, handle, refObject);
                EXPECT_EQ(KARVOACS_EntityInDrawing(drawing, handle, entityObject), !once.isNull())
                    << stage << " " << path << " " << handle.value();
                EXPECT_EQ(entityObject, refObject) << stage << " " << path << " " << handle.value();
                // A reference can be valid while its drawing is closed, yet there is then no
                // object to point at, so the expected pointer is null.
                const bool live = drawing.document && !once.isNull();
                object = live ? drawing.document->database()->objectFromHandle(handle) : nullptr;
                EXPECT_EQ(entityObject, object) << stage << " " << path << " " << handle.value();
            }
        }
    };
    compare("closed");
    // Without this the comparison could pass with null on both sides; this pair must give a real
    // reference.
    EXPECT_FALSE(KARVOACS_EntityRefInDrawing(KARVOACS_RefDrawingOfPath(dwg), XqDbHandle(0x139)).isNull());

    XqApDocument* doc = nullptr;
    ASSERT_EQ(XqApDocManager::instance().openDocument(sheet, doc), eOk);
    EXPECT_EQ(KARVOACS_RefDrawingOfPath(dwg).document, doc);
    compare("open");

    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(doc->database()->idFromHandle(XqDbHandle(0x139)), XQCORE10_OpenForWrite, object),
              XQCORE10_StatusOk);
    XQRX10_EraseObject(object);
    XQRX10_CloseObject(object);
    // Nothing has been saved, so the null result comes from the erased state in the open document
    // and not from the file.
    EXPECT_TRUE(KARVOACS_EntityRefInDrawing(KARVOACS_RefDrawingOfPath(sheet), XqDbHandle(0x139)).isNull());
    compare("erased");
}
