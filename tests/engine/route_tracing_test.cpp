// The drivers of the route search: the result codes of two-wire and
// three-wire sources, the order of the sources and their page records, and
// the shorted-bus question -- asked at most once per build, OK keeping the
// route, Cancel abandoning the start with 254.

#include "route_fixture.h"

#include "foundation/WaitDlg.h"
#include "platform/gui/CommonDialogs.h"

#include <functional>
#include <ostream>

using namespace routetest;

namespace {

// ---------------------------------------------------------------------------
// Result codes
// ---------------------------------------------------------------------------
struct ResultCase {
    const char* name;
    // Runs on the fixture before the trace and wires up the nets, symbols and sources of the case.
    // A case that adds no source, like the first one, leaves the search without anything to start
    // from.
    std::function<void(RouteTest&)> build;
    int result;
};
// GoogleTest finds this overload by argument lookup and prints the case name when a case fails;
// without it the struct would show up as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

// Adding only the parameter interface to the shared fixture lets the table cases and the plain
// TEST_F tests use the same helpers, with a fresh fixture object for each case.
class TraceResultTest : public RouteTest, public ::testing::WithParamInterface<ResultCase> {};

// Each entry pairs a wiring with the one code that the whole trace must return. Both kinds of
// source are covered, because two-wire and three-wire poles go through separate trace functions.
const ResultCase kResults[] = {
    {"no power source", [](RouteTest& t) { t.Coil("K1", "P", "N"); }, kRouteNoPowerSource},
    {"both poles of a two-wire source on one net",
     [](RouteTest& t) {
         t.Coil("K1", "P", "N");
         // Both poles sit on P, so the source is refused even though K1 would otherwise offer a
         // coil between P and N.
         t.Ps2(t.Pole("S1", "P1", "P"), t.Pole("D1", "N1", "P"));
     },
     kRoutePolesOnOneNet},
    {"a two-wire pole without a net",
     [](RouteTest& t) {
         t.Coil("K1", "P", "N");
         t.Ps2(t.Pole("S1", "P1", "P"), t.Pole("D1", "N1", ""));
     },
     kRoutePoleWithoutNet},
    {"a two-wire pole on an empty net name",
     [](RouteTest& t) {
         // The pole is first built on a real net and then moved to a net whose name is empty. That
         // differs from having no net at all, yet must give the same code.
         PowerSourceTerminal d = t.Pole("D1", "N1", "N");
         d.net = t.Net("");
         t.Ps2(t.Pole("S1", "P1", "P"), d);
     },
     kRoutePoleWithoutNet},
    {"a three-wire pole without a net",
     [](RouteTest& t) { t.Ps3(t.Pole("R1", "L1", "R"), t.Pole("S1", "L2", ""), t.Pole("T1", "L3", "T")); },
     kRoutePoleWithoutNet},
    {"a three-wire pole on an empty net name",
     [](RouteTest& t) {
         // Here the empty name is on the third pole, so the case fails if the check stops after
         // the first two.
         PowerSourceTerminal tp = t.Pole("T1", "L3", "T");
         tp.net = t.Net("");
         t.Ps3(t.Pole("R1", "L1", "R"), t.Pole("S1", "L2", "S"), tp);
     },
     kRoutePoleWithoutNet},
    {"two three-wire poles on one net",
     [](RouteTest& t) { t.Ps3(t.Pole("R1", "L1", "R"), t.Pole("S1", "L2", "S"), t.Pole("T1", "L3", "R")); },
     kRoutePolesOnOneNet},
    {"a bad source after a good one ends the tracing",
     [](RouteTest& t) {
         // K1 gives the default source a valid route, so its page record may already exist when
         // the second source, with both poles on Q, is refused.
         t.Coil("K1", "P", "N");
         t.DefaultSource();
         t.Ps2(t.Pole("S2", "P2", "Q"), t.Pole("D2", "N2", "Q"));
     },
     kRoutePolesOnOneNet},
    {"a bad three-wire source after good two-wire ones",
     [](RouteTest& t) {
         t.Coil("K1", "P", "N");
         t.DefaultSource();
         t.Ps3(t.Pole("R1", "L1", "R"), t.Pole("S1", "L2", "S"), t.Pole("T1", "L3", ""));
     },
     kRoutePoleWithoutNet},
    {"a source without routes is no error",
     [](RouteTest& t) { t.Ps2(t.Pole("S1", "P1", "P"), t.Pole("D1", "N1", "N")); }, kRouteSearchDone},
};

// The short check is armed but no answer is scripted, so a message box in any of these cases would
// be one that the scripted user does not expect.
TEST_P(TraceResultTest, GivesItsCode) {
    const ResultCase& c = GetParam();
    c.build(*this);
    ShortCheckOn(); // a refused source asks nothing
    context.askShort = 1;
    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    RouteHighlightLists highlights;
    EXPECT_EQ(TraceAllPowerRoutes(context, routes, names, records, &highlights), c.result);
    // After a failure, the only record that may remain is that of the default source traced before
    // the bad one. With no good source the list is empty and the loop checks nothing.
    if (c.result != kRouteSearchDone) {
        // Nothing of a refused source is kept.
        for (const PowerSourceRoutes& r : records) EXPECT_EQ(r.name, "PS2 P1-N1");
    }
    // Highlight lists run parallel to the routes, one for each stored route, and must stay in step
    // after a refusal too.
    EXPECT_EQ(routes.size(), highlights.size());
    EXPECT_TRUE(user.done());
}

INSTANTIATE_TEST_SUITE_P(Sources, TraceResultTest, ::testing::ValuesIn(kResults));

TEST_F(RouteTest, PolesOnOneNetAreRefusedBeforeAnySearch) {
    Coil("K1", "P", "N");
    const PowerSourceTerminal a = Pole("S1", "P1", "P");
    const PowerSourceTerminal b = Pole("D1", "N1", "P");
    // A leftover route is planted so that the empty check below proves the list is cleared even
    // when the poles are refused, not just that nothing was added.
    routes.push_back(new Route{RouteElement{}}); // emptied first
    PoleNetGroups groups;
    EXPECT_EQ(TracePs2Routes(context, a, b, routes, nullptr, groups), kRoutePolesOnOneNet);
    EXPECT_TRUE(routes.empty());
    EXPECT_TRUE(groups.empty());
    // The pole without a net is passed first here, while the table has it second, so the check may
    // not depend on the pole's position.
    const PowerSourceTerminal none = Pole("D2", "N2", "");
    EXPECT_EQ(TracePs2Routes(context, none, a, routes, nullptr, groups), kRoutePoleWithoutNet);
    // The first and third poles share P while the second is on S. Comparing neighbouring poles
    // alone would miss this pair.
    EXPECT_EQ(TracePs3Routes(context, a, Pole("S2", "x", "S"), Pole("T2", "y", "P"), routes, nullptr, groups),
              kRoutePolesOnOneNet);
}

// ---------------------------------------------------------------------------
// Sources and their pages
// ---------------------------------------------------------------------------
TEST_F(RouteTest, SourcesAreTracedTwoWireFirstEachWithItsPage) {
    // Three-wire source first in the store: it still comes after the two-wire ones.
    Ps3(Pole("R3", "L1", "R", 4), Pole("S3", "L2", "S"), Pole("T3", "L3", "T"));
    DefaultSource();                                             // PS2 P1-N1
    Ps2(Pole("S2", "P2", "Q", 3), Pole("D2", "N2", "M"));        // no route
    Ps2(Pole("S4", "P4", "P4net", 12), Pole("D4", "N4", "N4net"));
    Coil("K1", "P", "N");
    Coil("K2", "P", "N");
    Coil("K3", "P4net", "N4net");
    Coil("K4", "R", "S");
    Coil("K5", "S", "T");
    // This store setting must reach every page record as switchOnAtStart; the next test covers the
    // value 0.
    store->sourceDialogCheck = 1;

    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    EXPECT_EQ(TraceAllPowerRoutes(context, routes, names, records, nullptr), kRouteSearchDone);
    // K1 and K2 lie between the same nets and the one added later comes out first. The three-wire
    // routes follow, R-S before S-T.
    EXPECT_EQ(Texts(routes), (Strings{"K2:1-2", "K1:1-2", "K3:1-2", "K4:1-2", "K5:1-2"}));
    EXPECT_EQ(names, (Strings{"PS2 P1-N1", "PS2 P4-N4", "PS3 L1-L2-L3"}));
    ASSERT_EQ(records.size(), 3u);
    struct Page {
        int first, last, colour;
        std::string pole;
    };
    // Ranges are inclusive indexes into the common route list: 0-1 for the default source, 2 for
    // P4-N4, 3-4 for the three-wire source. The source on Q and M found no route, so it gets
    // neither name nor record, and its colour 3 appears nowhere. The colour and the pole symbol
    // come from the first pole.
    const Page pages[] = {{0, 1, 6, "pole S1"}, {2, 2, 12, "pole S4"}, {3, 4, 4, "pole R3"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].name, names[i]);
        EXPECT_EQ(records[i].firstRoute, pages[i].first);
        EXPECT_EQ(records[i].lastRoute, pages[i].last);
        EXPECT_EQ(records[i].colourIndex, pages[i].colour);
        EXPECT_EQ(records[i].switchOnAtStart, 1);
        EXPECT_EQ(names.at(i), records[i].name);
        // The local list of source names hides the fixture's member of the same name, so the
        // lookup of the symbol key needs this->.
        EXPECT_EQ(this->names[records[i].key], pages[i].pole) << "the first pole's symbol, pooled in the store";
    }
}

TEST_F(RouteTest, TheSwitchOnRequestFollowsTheSourceChoice) {
    DefaultSource();
    Coil("K1", "P", "N");
    store->sourceDialogCheck = 0;
    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    ASSERT_EQ(TraceAllPowerRoutes(context, routes, names, records, nullptr), kRouteSearchDone);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].switchOnAtStart, 0);
}

// A row inserted inside a record's range makes that record one longer, and the records behind it
// move down by one at both ends.
TEST_F(RouteTest, RouteRangesMoveForAnInsertedRow) {
    struct Case {
        int at;
        std::vector<std::pair<int, int>> before, after;
    };
    // With the row at 3, {0,2} stays, {3,3} holds it and becomes {3,4}, and {4,6} becomes {5,7}.
    // Both ends count as inside, so a row at 2 still extends {0,2} to {0,3}.
    const Case cases[] = {
        {0, {{0, 2}, {3, 3}, {4, 6}}, {{0, 3}, {4, 4}, {5, 7}}},
        {3, {{0, 2}, {3, 3}, {4, 6}}, {{0, 2}, {3, 4}, {5, 7}}},
        {6, {{0, 2}, {3, 3}, {4, 6}}, {{0, 2}, {3, 3}, {4, 7}}},
        {2, {{0, 2}, {3, 3}, {4, 6}}, {{0, 3}, {4, 4}, {5, 7}}},
        {9, {{0, 2}, {3, 3}}, {{0, 2}, {3, 3}}}, // held by no record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        std::vector<PowerSourceRoutes> records;
        for (auto [first, last] : c.before) {
            PowerSourceRoutes r;
            r.firstRoute = first;
            r.lastRoute = last;
            records.push_back(r);
        }
        ShiftRouteRanges(records, c.at);
        std::vector<std::pair<int, int>> after;
        for (const auto& r : records) after.emplace_back(r.firstRoute, r.lastRoute);
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(RouteTest, APageRecordCopiesMemberWise) {
    PowerSourceRoutes a;
    a.name = "PS2 P1-N1";
    a.firstRoute = 3;
    a.lastRoute = 7;
    a.switchOnAtStart = 1;
    a.colourIndex = 12;
    a.key = Sym("pole");
    // A pole group maps a sheet to the line segments on it. One segment is enough to show that the
    // nested containers are copied along with the plain fields.
    a.poleGroups.push_back({{kSheet, {XqGeLineSeg2d(XqGePoint2d(0, 0), XqGePoint2d(1, 0))}}});
    PowerSourceRoutes b;
    CopyPowerSourceRoutes(b, a);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.firstRoute, 3);
    EXPECT_EQ(b.lastRoute, 7);
    EXPECT_EQ(b.switchOnAtStart, 1);
    EXPECT_EQ(b.colourIndex, 12);
    EXPECT_EQ(b.key, a.key);
    ASSERT_EQ(b.poleGroups.size(), 1u);
    EXPECT_EQ(b.poleGroups[0].at(kSheet).size(), 1u);
}

// ---------------------------------------------------------------------------
// The shorted-bus question
// ---------------------------------------------------------------------------
constexpr int kNotAsked = 0;

struct ShortCase {
    const char* name;
    std::function<void(RouteTest&)> build; // between net P and net N
    bool checkOn;                          // project version / registry switch
    // 1 means the question is still open in this build, 0 that it has been used up.
    std::uint8_t askShort;
    int answer;                            // kNotAsked, IDOK or IDCANCEL
    int result;
    std::vector<std::string> routes;       // what the search kept
};
void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.name; }

class ShortQuestionTest : public RouteTest, public ::testing::WithParamInterface<ShortCase> {};

void Shorted(RouteTest& t) { t.Link("F1", "P", "N"); }
// The path crosses two symbols and an intermediate net A, but neither is a sequence symbol, so it
// counts as a short just like a single link.
void ThroughTerminal(RouteTest& t) {
    t.Link("F1", "P", "A");
    t.Terminal("X1", {"A", "N"});
}
void OneCoil(RouteTest& t) { t.Coil("K1", "P", "N"); }
// The routes come out last added first: K2, F1, K1. The question therefore arises at F1, when K2
// is already stored and K1 is still to come, which is why Cancel leaves K2 alone.
void ShortThenSequence(RouteTest& t) {
    t.Coil("K1", "P", "N");
    t.Link("F1", "P", "N");
    t.Coil("K2", "P", "N");
}

const ShortCase kShortCases[] = {
    {"a wire-only route with the check on: OK keeps it", Shorted, true, 1, IDOK, kRouteSearchDone, {"F1:1-2"}},
    {"a wire-only route with the check on: Cancel abandons", Shorted, true, 1, IDCANCEL, kRouteShortCancelled, {}},
    {"a route through terminals only is shorted too", ThroughTerminal, true, 1, IDOK, kRouteSearchDone,
     {"F1:1-2 X1:1-2"}},
    {"Cancel keeps what was stored before and nothing after", ShortThenSequence, true, 1, IDCANCEL,
     kRouteShortCancelled, {"K2:1-2"}},
    {"OK keeps every route", ShortThenSequence, true, 1, IDOK, kRouteSearchDone, {"K2:1-2", "F1:1-2", "K1:1-2"}},
    {"a route through a sequence symbol asks nothing", OneCoil, true, 1, kNotAsked, kRouteSearchDone, {"K1:1-2"}},
    {"the check off asks nothing", Shorted, false, 1, kNotAsked, kRouteSearchDone, {"F1:1-2"}},
    {"once asked in this build, never again", Shorted, true, 0, kNotAsked, kRouteSearchDone, {"F1:1-2"}},
    {"a route that ends at an IO input is no short",
     [](RouteTest& t) {
         // The path leaves P and ends at the input X0 on net A. It has no sequence symbol, but it
         // does not reach the other pole, so there is no short to ask about.
         t.Link("F1", "P", "A");
         t.IoInput("X0", "A");
     },
     true, 1, kNotAsked, kRouteSearchDone, {"F1:1-2 X0:1-0"}},
    {"a unit's through link on a sequence symbol is no short",
     [](RouteTest& t) {
         auto [a, b] = t.UnitLink("U1", "P", "U2", "N");
         // Marking just the second unit's symbol is enough: one sequence symbol anywhere on the
         // path stops it from counting as a short.
         t.store->sequenceSymbols.insert(b);
     },
     true, 1, kNotAsked, kRouteSearchDone, {"U1:1-1 U2:1-1"}},
};

TEST_P(ShortQuestionTest, AsksAsTheCaseSays) {
    const ShortCase& c = GetParam();
    DefaultSource();
    c.build(*this);
    if (c.checkOn) ShortCheckOn();
    context.askShort = c.askShort;
    // An answer is scripted only where a box is due. A missing box then shows up in user.done(),
    // and a surplus one finds no answer waiting.
    if (c.answer != kNotAsked) AnswerShortQuestion(c.answer);
    PoleNetGroups groups;
    const auto& poles = store->twoTerminalSources[0].poles;
    EXPECT_EQ(TracePs2Routes(context, poles[0], poles[1], routes, nullptr, groups), c.result);
    EXPECT_EQ(Texts(routes), c.routes);
    // Once asked, never again in this build; otherwise the question stays open.
    EXPECT_EQ(context.askShort, c.answer != kNotAsked ? 0 : c.askShort);
    EXPECT_TRUE(user.done());
}

INSTANTIATE_TEST_SUITE_P(Routes, ShortQuestionTest, ::testing::ValuesIn(kShortCases));

// Both sources are shorted, by F1 and F2. The flag lives in the context that they share, so the OK
// given for F1 also lets F2 through.
TEST_F(RouteTest, TheQuestionComesOncePerBuildAcrossSources) {
    DefaultSource();
    Ps2(Pole("S2", "P2", "Q"), Pole("D2", "N2", "M"));
    Link("F1", "P", "N");
    Link("F2", "Q", "M");
    ShortCheckOn();
    context.askShort = 1;
    AnswerShortQuestion(IDOK); // only once: a second box would fail the scripted user
    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    EXPECT_EQ(TraceAllPowerRoutes(context, routes, names, records, nullptr), kRouteSearchDone);
    EXPECT_EQ(Texts(routes), (Strings{"F1:1-2", "F2:1-2"}));
    EXPECT_EQ(names, (Strings{"PS2 P1-N1", "PS2 P2-N2"}));
    EXPECT_TRUE(user.done());
}

// The question first arises at the second source, because K1 makes the first one's route harmless.
// Cancel then ends the whole trace, and the second source leaves no name, route or highlight.
TEST_F(RouteTest, CancelAbandonsEverySource) {
    DefaultSource();
    Ps2(Pole("S2", "P2", "Q"), Pole("D2", "N2", "M"));
    Coil("K1", "P", "N");
    Link("F2", "Q", "M");
    ShortCheckOn();
    context.askShort = 1;
    AnswerShortQuestion(IDCANCEL);
    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    RouteHighlightLists highlights;
    EXPECT_EQ(TraceAllPowerRoutes(context, routes, names, records, &highlights), kRouteShortCancelled);
    // The first source's routes were handed over before the second was traced.
    EXPECT_EQ(Texts(routes), (Strings{"K1:1-2"}));
    EXPECT_EQ(highlights.size(), 1u);
    EXPECT_EQ(names, (Strings{"PS2 P1-N1"}));
    EXPECT_TRUE(user.done());
}

// The three pole pairs are searched within one call. Cancel at F1 on R-S must end that call: the
// flag is then 0, so a search of S-T would store F2 without asking.
TEST_F(RouteTest, TheThreeWireSearchesShareTheQuestion) {
    Ps3(Pole("R1", "L1", "R"), Pole("S1", "L2", "S"), Pole("T1", "L3", "T"));
    Link("F1", "R", "S");
    Link("F2", "S", "T");
    ShortCheckOn();
    context.askShort = 1;
    AnswerShortQuestion(IDCANCEL);
    PoleNetGroups groups;
    const auto& p = store->threeTerminalSources[0].poles;
    EXPECT_EQ(TracePs3Routes(context, p[0], p[1], p[2], routes, nullptr, groups), kRouteShortCancelled);
    EXPECT_TRUE(routes.empty()) << "the first search's only route was the shorted one";
    EXPECT_TRUE(user.done());
}

TEST_F(RouteTest, AnEmptyPathIsAShortEvenWithTheCheckOff) {
    DefaultSource();
    context.askShort = 1;
    AnswerShortQuestion(IDOK);
    RouteHighlightLists highlights;
    // The last argument switches the check off, yet a path without any pins still raises the
    // question. After OK it is stored as an empty route with an empty highlight list.
    EXPECT_EQ(CheckBusShortAndStoreRoutes(context, {PinChain{}}, routes, &highlights, false), kRouteSearchDone);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_TRUE(routes[0]->empty());
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_TRUE(highlights[0].empty());
    EXPECT_TRUE(user.done());
    // Emptying the list first makes the later size of 1 count only the route from the second call.
    FreeRouteLists(routes);
    // Asked once: a second empty path goes through without a question.
    EXPECT_EQ(CheckBusShortAndStoreRoutes(context, {PinChain{}}, routes, nullptr, false), kRouteSearchDone);
    EXPECT_EQ(routes.size(), 1u);
}

// The question is the system's own text, with OK and Cancel.
TEST_F(RouteTest, TheQuestionIsAnOkCancelBox) {
    DefaultSource();
    Link("F1", "P", "N");
    ShortCheckOn();
    context.askShort = 1;
    unsigned style = 0;
    std::string text;
    // The scripted action records what the box was given and answers OK, so that the trace can
    // finish and the text and style can be checked afterwards.
    user.expect(UserRequestKind::MessageBox, "", xq::ScriptedUser::Action([&](const xq::UserRequest& r) {
                    style = r.style;
                    text = r.prompt;
                    xq::UserAnswer a;
                    a.code = IDOK;
                    return a;
                }));
    PoleNetGroups groups;
    const auto& poles = store->twoTerminalSources[0].poles;
    EXPECT_EQ(TracePs2Routes(context, poles[0], poles[1], routes, nullptr, groups), kRouteSearchDone);
    // The text says that some wiring shorts the two buses and asks whether to continue.
    EXPECT_EQ(text, "2母線をショートしている配線があります。\n続行しますか？");
    // The low four bits of a message box style hold the button set; masking them leaves the icon
    // and default button out of the comparison.
    EXPECT_EQ(style & 0x0F, MB_OKCANCEL);
}

// ---------------------------------------------------------------------------
// The build context
// ---------------------------------------------------------------------------
TEST_F(RouteTest, InitialisingAContextSetsTheToleranceAndClearsTheRest) {
    // The context and the globals are first filled with other values, so that each check below
    // shows a real reset. The mode comes from the argument, and the tolerance is a global that is
    // set here along with the context.
    BuildContext c;
    c.mode = 5;
    c.askShort = 1;
    c.pinPoints[Sym("K1")][1] = XqGePoint2d(1, 2);
    c.reserved["x"] = "y";
    g_pointTolerance = 0.0001;
    g_progressCount = 17;
    InitBuildContext(c, 3);
    EXPECT_EQ(c.mode, 3);
    EXPECT_EQ(c.askShort, 0);
    EXPECT_TRUE(c.pinPoints.empty());
    EXPECT_TRUE(c.reserved.empty());
    EXPECT_EQ(c.routeHighlight, nullptr);
    EXPECT_DOUBLE_EQ(g_pointTolerance, 0.0002);
    EXPECT_EQ(g_progressCount, 0);
    EXPECT_EQ(g_progressDialog, nullptr);
    // The pin points are filled again because the initialisation has just emptied them; otherwise
    // the check after the release would pass without the release doing anything.
    c.pinPoints[Sym("K2")][1] = XqGePoint2d(1, 2);
    ReleaseBuildContext(c);
    EXPECT_TRUE(c.pinPoints.empty());
}

} // namespace
