// The drawing display's fillers over hand-built elements, the refresh into
// an open drawing, and the zoom to a symbol.
#include "ui/drawingdisplay/DrawingDisplay.h"

#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/StateWords.h"
#include "engine/run/RunSteps.h"
#include "extraction/NetConnectivity.h"
#include "foundation/hostdoc_support.h"

#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/ModelSpace.h"
#include "platform/product/symbols/SymbolReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The main window as the display reads it.
class FakeWindow : public DrawingDisplayWindow {
public:
    // The getters hand out references to the public lists below, so what a test changes between
    // two draws is what the next draw reads.
    const std::vector<CDengen*>& DisplaySources() const override { return sources; }
    const RouteRows& DisplayRows() const override { return rows; }
    const RouteHighlightLists& DisplayRouteHighlights() const override { return highlights; }
    const std::vector<CSymbolState*>& DisplayShownElements() const override { return shown; }
    const std::vector<CSymbolState*>& DisplayLinkedElements() const override { return linked; }

    std::vector<CDengen*> sources;
    RouteRows rows;
    RouteHighlightLists highlights;
    std::vector<CSymbolState*> shown;
    std::vector<CSymbolState*> linked;
};


// One vertical route down x = 0: wire item i from y 100 - 20i to 90 - 20i,
// element i + 1 between 90 - 20i and 80 - 20i.
struct RouteCase {
    const char* name;
    // The length sets how many elements BuildRoute makes. It makes five wire items whatever the
    // length, so four entries give every element a wire before it and one after it.
    std::vector<int> closed;  // per element 1 closed, 0 open
    // Counted from 0. The coil still takes its state from closed, so a coil with state 1 that gets
    // no bridge shows that its tripped code decides, not its state.
    int trippedCoil;          // position of an overcurrent-tripped coil; -1 none
    bool sourceOn;
    // Only the index handed to the filler changes. With 7 the rows and wires are still those of
    // route 0, so nothing but the missing source keeps the route undrawn.
    std::int64_t route;       // the route's index; the source holds route 0 only
    // Each entry is x1, y1, x2, y2 with the lower y first. The order is the filing order: an
    // element's bridge, then the wire after it.
    MarkerSegmentList vertical;
    std::size_t bridged;
};

// In the second case elements 1 and 2 give bridges 80-90 and 60-70 and wires 70-80 and 50-60.
// Element 3 is open, so its bridge 40-50 and the wires after it are missing, but closed element 4
// still gives bridge 20-30: five segments, three bridges. In the third case the tripped coil loses
// just its own bridge 60-70 and the wire 50-60 behind it. The wire 90-100 before the first element
// is expected in no case.
const RouteCase kRouteCases[] = {
    {"AllClosedEverythingAfterThePole", {1, 1, 1, 1}, -1, true, 0,
     {{0, 80, 0, 90}, {0, 70, 0, 80}, {0, 60, 0, 70}, {0, 50, 0, 60}, {0, 40, 0, 50}, {0, 30, 0, 40}, {0, 20, 0, 30},
      {0, 10, 0, 20}},
     4},
    {"BlockedAtTheThirdElementKeepsLaterBridges", {1, 1, 0, 1}, -1, true, 0,
     {{0, 80, 0, 90}, {0, 70, 0, 80}, {0, 60, 0, 70}, {0, 50, 0, 60}, {0, 20, 0, 30}}, 3},
    {"ATrippedCoilHasNeitherBridgeNorNextWire", {1, 1, 1, 1}, 1, true, 0,
     {{0, 80, 0, 90}, {0, 70, 0, 80}, {0, 40, 0, 50}, {0, 30, 0, 40}, {0, 20, 0, 30}, {0, 10, 0, 20}}, 3},
    {"ASourceOffDrawsNothing", {1, 1, 1, 1}, -1, false, 0, {}, 0},
    {"ARouteInNoRangeDrawsNothing", {1, 1, 1, 1}, -1, true, 7, {}, 0},
};

// Holds an open drawing, a source that spans route 0 alone and a window that refers to that
// source. The fixture owns the elements while window.rows has plain pointers to them, so the rows
// are good only as long as the fixture lives.
class DisplayTest : public hostdoc::HostDocTest {
protected:
    void SetUp() override {
        // The tolerance is a global that outlives the test, so its old value is kept for TearDown.
        // The orientation test relies on the fixed 0.0002.
        savedTolerance_ = g_pointTolerance;
        g_pointTolerance = 0.0002;
        // The step is global too. The histories built here have a single record, so the step is
        // set to 0 whatever an earlier test left behind.
        g_currentStep = 0;
        path = TempPath("sheet.dxf");
        // Key() and BuildRoute put this same path into the keys and the wire items, which ties
        // both to this drawing.
        doc = XqApDocManager::instance().newDocument(path);
        source.history = {StateStepRecord{1, 0}};
        source.firstRoute = 0;
        source.lastRoute = 0;
        source.colourIndex = 3;
        // The window gets the address of the fixture's source, so later changes to its history or
        // route range count without filling this list again.
        window.sources = {&source};
    }
    void TearDown() override {
        g_pointTolerance = savedTolerance_;
        HostDocTest::TearDown();
    }
    SymKey Key(const std::string& handle) {
        // Each text is allocated on its own because the key is built from a character pointer. In
        // a plain vector of strings, growth would move short texts and leave earlier pointers
        // dangling.
        texts_.push_back(std::make_unique<std::string>(handle));
        return SymKey{path.c_str(), texts_.back()->c_str()};
    }
    CCont* Contact(bool closed) {
        // The number of elements made so far ends the handle, so each one gets a key of its own:
        // FFFF00, FFFF01 and so on, counted across contacts and coils together.
        auto c = std::make_unique<CCont>("C", Key("FFFF0" + std::to_string(owned_.size())), 1);
        c->history = {OpStepRecord{std::uint8_t(closed ? 1 : 0), kContactFollows, 0}};
        // The pointer has to be taken before the move into owned_, which leaves c empty.
        CCont* raw = c.get();
        owned_.push_back(std::move(c));
        return raw;
    }
    CCoil* Coil(bool on, std::uint16_t code) {
        auto c = std::make_unique<CCoil>("K", Key("FFFF0" + std::to_string(owned_.size())));
        c->history = {OpStepRecord{std::uint8_t(on ? 1 : 0), code, 0}};
        CCoil* raw = c.get();
        owned_.push_back(std::move(c));
        return raw;
    }
    // Replaces route 0 of the window and the source's state. Elements from an earlier call stay in
    // owned_, but the new rows no longer refer to them.
    void BuildRoute(const RouteCase& c) {
        std::vector<CSymbolState*> row;
        for (std::size_t i = 0; i < c.closed.size(); ++i) {
            if (static_cast<int>(i) == c.trippedCoil) row.push_back(Coil(c.closed[i], kOpOvercurrentSet));
            else row.push_back(Contact(c.closed[i]));
        }
        window.rows = {row};
        RouteHighlightBuilder h;
        for (int i = 0; i <= 4; ++i)
            h.AddToList(h.AddItem(RouteHighlightItem{{path, {{0, 100.0 - 20 * i}, {0, 90.0 - 20 * i}}}}));
        // Ends the list of route 0, so the five wire items together become highlights[0], the
        // partner of rows[0].
        h.EndList();
        window.highlights.clear();
        h.MoveTo(window.highlights);
        source.history = {StateStepRecord{std::uint8_t(c.sourceOn ? 1 : 0), 0}};
    }

    std::string path;
    XqApDocument* doc = nullptr;
    CDengen source;
    FakeWindow window;

private:
    double savedTolerance_ = 0;
    std::vector<std::unique_ptr<std::string>> texts_;
    std::vector<std::unique_ptr<CSymbolState>> owned_;
};

class RouteFillerTest : public DisplayTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteFillerTest, FilesTheSegmentsOfTheRoute) {
    const RouteCase& c = GetParam();
    BuildRoute(c);
    DrawingDisplayContext context;
    context.target = doc;
    DrawRouteConnections(&window, c.route, window.highlights[0], window.rows[0], context);
    const MarkerSegmentList none;
    // Looked up with find, since operator[] would add an empty entry for colour 3. A missing
    // colour or path counts as an empty list, which is what the undrawn cases expect.
    const auto colour = window.verticalMarkers.find(3);
    const MarkerSegmentList& got =
        colour == window.verticalMarkers.end() || !colour->second.count(path) ? none : colour->second.at(path);
    EXPECT_EQ(got, c.vertical);
    EXPECT_EQ(window.bridgedSymbols.size(), c.bridged);
    // The route runs straight down, so a segment in either of these maps would have been filed
    // under the wrong orientation.
    EXPECT_TRUE(window.horizontalMarkers.empty());
    EXPECT_TRUE(window.otherMarkers.empty());
}

// The case names become test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, RouteFillerTest, ::testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, ARouteOfADrawingThatIsNotTheTargetIsNotFiled) {
    BuildRoute(kRouteCases[0]);
    // The new document becomes the current one, so the target is now other.dxf while the route's
    // wires still name sheet.dxf.
    XqApDocManager::instance().newDocument(TempPath("other.dxf"));
    DrawingDisplayContext context;
    context.target = XQRX10_CurrentDocument(XQRX10_DocumentManager()); // other.dxf
    DrawRouteConnections(&window, 0, window.highlights[0], window.rows[0], context);
    EXPECT_TRUE(window.verticalMarkers.empty());
    // The elements are closed and the source is on, so only the differing drawing keeps their keys
    // out of the list.
    EXPECT_TRUE(window.bridgedSymbols.empty());
}

TEST_F(DisplayTest, SegmentsAreFiledByOrientationWithTheirPointsOrdered) {
    // The x values differ by 0.0001, which is within the tolerance of 0.0002, so this counts as
    // vertical. The points swap to put y 1 before y 9, and each keeps its own x instead of being
    // straightened. The next segment does the same for y and is ordered by x.
    AddWireSegmentByOrientation(&window, {5, 9}, {5.0001, 1}, 2, path);
    AddWireSegmentByOrientation(&window, {8, 4}, {1, 4.0001}, 2, path);
    AddWireSegmentByOrientation(&window, {0, 0}, {3, 3}, 2, path);
    EXPECT_EQ(window.verticalMarkers[2][path], (MarkerSegmentList{{5.0001, 1, 5, 9}}));
    EXPECT_EQ(window.horizontalMarkers[2][path], (MarkerSegmentList{{1, 4.0001, 8, 4}}));
    EXPECT_EQ(window.otherMarkers[2][path], (MarkerSegmentList{{0, 0, 3, 3}}));
}

TEST_F(DisplayTest, ARefreshsFilingIntoTheListBeforeMatchesFilingEachByItsKeys) {
    // Turns of orientation, colour and path: each segment must land in the
    // list of its own map, colour and path, in the order given, exactly as
    // when every segment is looked up by its keys.
    const std::string other = path + "-other";
    struct Add {
        XqGePoint2d a, b;
        int colour;
        const std::string* at;
    };
    // The second segment goes to the same list as the first. After that the turns leave that list
    // and come back to it: through another orientation (third), another colour (fifth) and another
    // path (seventh). A remembered list that ignored one of the three keys would collect a foreign
    // segment.
    const std::vector<Add> adds = {
        {{0, 0}, {0, 5}, 2, &path},  {{0, 5}, {0, 9}, 2, &path},  {{1, 1}, {4, 1}, 2, &path},
        {{0, 9}, {0, 12}, 2, &path}, {{0, 0}, {0, 3}, 3, &path},  {{0, 3}, {0, 4}, 2, &path},
        {{0, 0}, {0, 7}, 2, &other}, {{0, 7}, {0, 8}, 2, &path},  {{0, 0}, {2, 2}, 2, &path},
        {{4, 1}, {6, 1}, 2, &path},  {{6, 1}, {9, 1}, 3, &other}, {{2, 2}, {3, 5}, 2, &path}};
    // Lists made with no room, with less room than a list takes and with
    // more: the same lists.
    for (const std::size_t room : {0u, 2u, 100u}) {
        // Windows and context are new for each room, because the context carries its filing state
        // from call to call and must not bring a list of the previous window along.
        FakeWindow through, each;
        DrawingDisplayContext context;
        context.segmentRoom = room;
        for (const Add& add : adds) {
            AddWireSegmentByOrientation(&through, context, add.a, add.b, add.colour, *add.at);
            AddWireSegmentByOrientation(&each, add.a, add.b, add.colour, *add.at);
        }
        EXPECT_EQ(through.verticalMarkers, each.verticalMarkers) << room;
        EXPECT_EQ(through.horizontalMarkers, each.horizontalMarkers) << room;
        EXPECT_EQ(through.otherMarkers, each.otherMarkers) << room;
        // These are the first, second, fourth, sixth and eighth segments of the table. Pieces that
        // touch stay separate here; filing does not merge them.
        EXPECT_EQ(through.verticalMarkers[2][path], (MarkerSegmentList{{0, 0, 0, 5}, {0, 5, 0, 9}, {0, 9, 0, 12},
                                                                       {0, 3, 0, 4}, {0, 7, 0, 8}}))
            << room;
        // The list ends up with two segments, so rooms 0 and 2 are met in any case. Only room 100
        // shows that space was set aside in advance.
        EXPECT_GE(through.horizontalMarkers[2][path].capacity(), room) << "the map's first list";
    }
}

TEST_F(DisplayTest, PoleWiresAreDrawnOnlyWhileTheSourceIsOn) {
    source.poleGroups = {PoleNetGeometry{{path, {XqGeLineSeg2d({0, 0}, {10, 0})}}}};
    DrawingDisplayContext context;
    context.target = doc;
    // The draw with the source off comes first, while the maps are still empty. Had it filed
    // anything, the exact list expected after the second draw would not match either.
    source.history = {StateStepRecord{0, 0}};
    DrawRouteWires(&window, source, context);
    EXPECT_TRUE(window.horizontalMarkers.empty());
    source.history = {StateStepRecord{1, 0}};
    DrawRouteWires(&window, source, context);
    EXPECT_EQ(window.horizontalMarkers[3][path], (MarkerSegmentList{{0, 0, 10, 0}}));
}

TEST_F(DisplayTest, RouteColourIsTheFirstHoldingSourcesElseSix) {
    CDengen second;
    second.firstRoute = 0;
    second.lastRoute = 4;
    second.colourIndex = 5;
    const std::vector<CDengen*> sources{&source, &second};
    // Route 0 lies in both ranges and the earlier source wins. Route 3 lies only in the second
    // range, 0 to 4, and route 9 in none. Both ends of a range belong to it, as the first source
    // spans just 0 to 0.
    EXPECT_EQ(RouteColor(sources, 0), 3);
    EXPECT_EQ(RouteColor(sources, 3), 5);
    EXPECT_EQ(RouteColor(sources, 9), 6);
}

// Collects the marks in the order of model space. Other entities fail the cast, and a polyline
// without the DWG_CHECK data is not a mark. Call it again after each refresh, since the refresh
// replaces the marks.
std::vector<const XqDbPolyline*> MarkLines(XqDbDatabase* db) {
    std::vector<const XqDbPolyline*> out;
    for (XqDbObjectId id : db->modelSpace()->entityIds()) {
        const auto* p = dynamic_cast<const XqDbPolyline*>(id.object());
        if (p && !p->isErased() && p->hasXData("DWG_CHECK")) out.push_back(p);
    }
    return out;
}

TEST_F(DisplayTest, ARefreshDrawsTheMergedRouteAndReplacesTheOldMarks) {
    BuildRoute(kRouteCases[0]);
    RefreshDrawingDisplay(&window, doc, true);
    auto lines = MarkLines(doc->database());
    ASSERT_EQ(lines.size(), 1u); // bridges and wires touch: one line
    EXPECT_DOUBLE_EQ(lines[0]->pointAt(0).y, 10);
    EXPECT_DOUBLE_EQ(lines[0]->pointAt(1).y, 90);
    EXPECT_EQ(lines[0]->colorIndex(), 3);
    // The next step: the third element opens.
    dynamic_cast<CCont*>(window.rows[0][2])->history = {OpStepRecord{0, kContactFollows, 0}};
    RefreshDrawingDisplay(&window, doc, true);
    lines = MarkLines(doc->database());
    // Two lines and not three: the line of the first refresh, 10 to 90, is no longer among the
    // live marks.
    ASSERT_EQ(lines.size(), 2u);
    // The wires up to the block, then the bridge of the fourth element.
    EXPECT_DOUBLE_EQ(lines[0]->pointAt(0).y, 50);
    EXPECT_DOUBLE_EQ(lines[0]->pointAt(1).y, 90);
    EXPECT_DOUBLE_EQ(lines[1]->pointAt(0).y, 20);
    EXPECT_DOUBLE_EQ(lines[1]->pointAt(1).y, 30);
}

TEST_F(DisplayTest, ARefreshHandsOnTheIdsOfTheBridgedSymbolsThatStandInTheDrawing) {
    BuildRoute(kRouteCases[0]);
    // Elements 1 and 4 stand on lines of the drawing; element 2 names no
    // object, element 3 an erased one.
    XqDbDatabase* db = doc->database();
    std::vector<XqDbObjectId> lines;
    for (int i = 0; i < 3; ++i) {
        XqDbLine* line = XQRX10_LineConstruct();
        lines.push_back(QBSUP_AddEntityToModelSpace(db, line));
        ASSERT_FALSE(lines.back().isNull());
        XQRX10_CloseObject(line);
    }
    XqDbObject* erased = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(lines[1], XQCORE10_OpenForWrite, erased), eOk);
    ASSERT_EQ(XQRX10_EraseObject(erased), eOk);
    XQRX10_CloseObject(erased);
    // Only rows 0, 2 and 3 get handles of real objects. Row 1 keeps the made-up handle from
    // Contact(), which resolves to nothing.
    window.rows[0][0]->key = Key(lines[0].handle().text());
    window.rows[0][2]->key = Key(lines[1].handle().text());
    window.rows[0][3]->key = Key(lines[2].handle().text());
    // Starts from an empty list, so ids left by an earlier refresh cannot pass for the result of
    // this one.
    KARVOSYT_ApplyToReferencedIds({});
    RefreshDrawingDisplay(&window, doc, true);
    // The window keeps the keys of all four, in route order.
    const auto& row = window.rows[0];
    EXPECT_EQ(window.bridgedSymbols, (std::vector<SymKey>{row[0]->key, row[1]->key, row[2]->key, row[3]->key}));
    // The two lists differ on purpose: a bridged element keeps its key in the window even if no
    // live object stands behind it, while the ids hold only objects that can be resolved.
    EXPECT_EQ(KARVOSYT_ReferencedIds(), (XqObjectIdArray{lines[0], lines[2]}));
}

// Many routes, one closed element each, whose keys name a live object, an
// erased one, an unknown handle, a handle that is no hex text, no key at
// all, an empty drawing path and a drawing that is not open: every key goes
// to the window's list in route order, and only the live objects' ids are
// handed on, also when the refresh reads routes ahead of the one it draws.
TEST_F(DisplayTest, EveryRouteOfALongListBridgesItsSymbolInRouteOrder) {
    XqDbDatabase* db = doc->database();
    std::vector<XqDbObjectId> live;
    for (int i = 0; i < 4; ++i) {
        XqDbLine* line = XQRX10_LineConstruct();
        live.push_back(QBSUP_AddEntityToModelSpace(db, line));
        ASSERT_FALSE(live.back().isNull());
        XQRX10_CloseObject(line);
    }
    XqDbLine* gone = XQRX10_LineConstruct();
    const XqDbObjectId erasedId = QBSUP_AddEntityToModelSpace(db, gone);
    XQRX10_CloseObject(gone);
    XqDbObject* erased = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(erasedId, XQCORE10_OpenForWrite, erased), eOk);
    ASSERT_EQ(XQRX10_EraseObject(erased), eOk);
    XQRX10_CloseObject(erased);
    // These strings are named locals because the keys below point into them and are still read
    // during the refresh and the final comparison.
    const std::string empty;
    const std::string closedPath = TempPath("closed.dxf");
    const std::string liveHandle = live[3].handle().text();
    // The keys with the empty path and the closed drawing carry the handle of live[3], which does
    // exist in the open drawing. Resolving by handle alone would therefore hand on live[3] too
    // often.
    const std::vector<SymKey> keys = {
        Key(live[0].handle().text()), Key(erasedId.handle().text()), Key("FFFFFFF"),
        Key(live[1].handle().text()), Key("not-hex"),                SymKey{},
        Key(live[2].handle().text()), SymKey{empty.c_str(), liveHandle.c_str()},
        SymKey{closedPath.c_str(), liveHandle.c_str()}, Key(live[3].handle().text()),
        Key(live[0].handle().text()),
    };
    window.rows.clear();
    RouteHighlightBuilder h;
    for (std::size_t r = 0; r < keys.size(); ++r) {
        CCont* contact = Contact(true);
        contact->key = keys[r];
        window.rows.push_back({contact});
        // Routes stand 10 apart, so marks of neighbouring routes do not touch. The gap from 90 to
        // 80 between the two wires is where the route's one element sits.
        const double x = 10.0 * static_cast<double>(r);
        h.AddToList(h.AddItem(RouteHighlightItem{{path, {{x, 100}, {x, 90}}}}));
        h.AddToList(h.AddItem(RouteHighlightItem{{path, {{x, 80}, {x, 70}}}}));
        h.EndList();
    }
    window.highlights.clear();
    h.MoveTo(window.highlights);
    // The source spans route 0 alone after SetUp. Without the wider range, routes 1 to 10 would
    // belong to no source and bridge nothing.
    source.lastRoute = static_cast<std::int64_t>(keys.size()) - 1;
    KARVOSYT_ApplyToReferencedIds({});
    RefreshDrawingDisplay(&window, doc, true);
    EXPECT_EQ(window.bridgedSymbols, keys);
    // The first and last keys name the same object and its id appears twice: repeats are kept, not
    // folded into one.
    EXPECT_EQ(KARVOSYT_ReferencedIds(), (XqObjectIdArray{live[0], live[1], live[2], live[3], live[0]}));
}

// More routes than the refresh reads ahead and keeps, of three elements
// each standing on an object of its own: each element's object is handed
// on, in route order and in order along the route.
TEST_F(DisplayTest, RoutesOfSeveralElementsReadAheadHandOnEachElementsObject) {
    XqDbDatabase* db = doc->database();
    constexpr std::size_t kRoutes = 13, kElements = 3;
    std::vector<XqDbObjectId> expected;
    window.rows.clear();
    RouteHighlightBuilder h;
    for (std::size_t r = 0; r < kRoutes; ++r) {
        std::vector<CSymbolState*> row;
        const double x = 10.0 * static_cast<double>(r);
        for (std::size_t e = 0; e < kElements; ++e) {
            XqDbLine* line = XQRX10_LineConstruct();
            const XqDbObjectId id = QBSUP_AddEntityToModelSpace(db, line);
            ASSERT_FALSE(id.isNull());
            XQRX10_CloseObject(line);
            CCont* contact = Contact(true);
            contact->key = Key(id.handle().text());
            row.push_back(contact);
            // Filled route by route and along each route, so the comparison at the end checks the
            // order of all 39 ids and not just their presence.
            expected.push_back(id);
            h.AddToList(h.AddItem(RouteHighlightItem{{path, {{x, 100.0 - 20 * e}, {x, 90.0 - 20 * e}}}}));
        }
        // The wire after the last element, from 40 to 30 with three elements, so that a route has
        // four wire items around its three gaps.
        h.AddToList(h.AddItem(RouteHighlightItem{{path, {{x, 100.0 - 20 * kElements}, {x, 90.0 - 20 * kElements}}}}));
        h.EndList();
        window.rows.push_back(row);
    }
    window.highlights.clear();
    h.MoveTo(window.highlights);
    source.lastRoute = static_cast<std::int64_t>(kRoutes) - 1;
    KARVOSYT_ApplyToReferencedIds({});
    RefreshDrawingDisplay(&window, doc, true);
    EXPECT_EQ(window.bridgedSymbols.size(), kRoutes * kElements);
    EXPECT_EQ(KARVOSYT_ReferencedIds(), expected);
}

TEST_F(DisplayTest, TheDocumentCurrentBeforeARefreshIsCurrentAfterIt) {
    BuildRoute(kRouteCases[0]);
    // Creating this document makes it current, so the refresh has to draw into a drawing that is
    // not the current one.
    XqApDocument* other = XqApDocManager::instance().newDocument(TempPath("other.dxf"));
    ASSERT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), other);
    RefreshDrawingDisplay(&window, doc, false);
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), other);
    EXPECT_EQ(MarkLines(doc->database()).size(), 1u);
    EXPECT_TRUE(MarkLines(other->database()).empty());
    // A count of 0 shows that any lock the refresh took on the drawing was given back.
    EXPECT_EQ(doc->lockCount(), 0);
}

TEST_F(DisplayTest, ZoomToASymbolThatDoesNotResolveDoesNothing) {
    const XqDbObjectId line = hostdoc::AddModelLine(doc->database(), {0, 0, 0}, {10, 10, 0});
    XqApDocument* other = XqApDocManager::instance().newDocument(TempPath("other.dxf"));
    // The key's path names an open drawing and only the handle fails. Even so, that drawing is
    // neither given a view nor made current.
    ZoomToSymbol(&window, Key("FFFFFF"));
    QbprjView view;
    EXPECT_FALSE(QBPRJ_DocumentView(doc, view));
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), other);

    // The same call with a handle that resolves does both, which shows that the checks above can
    // tell the difference.
    ZoomToSymbol(&window, Key(XQRX10_IdHandleText(line)));
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), doc);
    ASSERT_TRUE(QBPRJ_DocumentView(doc, view));
    EXPECT_DOUBLE_EQ(view.factor, 0.2);
}

TEST_F(DisplayTest, AnIncompleteKeyIsNotZoomedTo) {
    XqApDocument* other = XqApDocManager::instance().newDocument(TempPath("other.dxf"));
    // The path is valid and the handle is null, so the key must be turned down before the drawing
    // is brought to the front.
    ZoomToSymbol(&window, SymKey{path.c_str(), nullptr});
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), other);
}

TEST_F(DisplayTest, CtrlZoomAtStepZeroDoesNothing) {
    BuildRoute(kRouteCases[0]);
    // Filled so that an empty list of shown elements cannot be the reason why nothing happens.
    window.shown = window.rows[0];
    XqApDocument* other = XqApDocManager::instance().newDocument(TempPath("other.dxf"));
    g_currentStep = 0;
    ZoomToSelectedSymbols(&window, true);
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), other);
    // A zoom could also be left waiting as a command, which the current document would not reveal,
    // so the queue is checked as well.
    EXPECT_EQ(XqApDocManager::instance().queuedCommandCount(), 0u);
}

} // namespace
