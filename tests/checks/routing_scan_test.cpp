// The drawing scan of the route searches: the sorting of symbols for
// routing, "$" indirection of attributes, sheet-jump links and unit joins,
// over small DXF projects.

#include "route_search_fixture.h"

#include "checks/RouteSearchContext.h"
#include "checks/PairedContacts.h"
#include "checks/RoutingScan.h"
#include "platform/product/symbols/SymbolReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using chktest::CheckTest;

// Builds small drawings in memory, runs the drawing scan over them and checks in which list or map
// of the context each symbol lands. The tests keep the ids that the builder returns, open the
// drawings as a project and turn the ids into references to look up in the context. Tests on the
// plain CheckTest base do without a project: they bind a reader straight to one symbol, or scan
// the current drawing. The later tests use the scanned context further, to pair contacts that
// share a net, and one sorts finished records without any drawing.
class RoutingScanTest : public chktest::RouteSearchTest {
protected:
    // The base SetUp has to come first because it creates the project. The list has to be in place
    // before Open writes the project, as the scan takes its unit patterns from it; blocks named
    // UNIT1 count as units only through this entry.
    void SetUp() override {
        RouteSearchTest::SetUp();
        project->list("QX7_UNIT", {"UNITX", "UNIT1"});
    }
};

// ---------------------------------------------------------------------------
// "$" indirection
// ---------------------------------------------------------------------------
TEST_F(CheckTest, AttributeIndirectionTable) {
    struct Case {
        const char* tag;
        const char* expected; // nullptr: the attribute is missing
    };
    // NAME K1; A "$NAME"; B "$MISSING"; C "x$NAME"; D "$"; E "$A" (two
    // steps); F "$G" and G "$F" (a ring); H "$H" (itself); I "$name" (tags
    // are found ignoring case).
    const AttributeList attributes{{"IDENT", "SQ"}, {"NAME", "K1"}, {"A", "$NAME"}, {"B", "$MISSING"},
                                   {"C", "x$NAME"}, {"D", "$"},     {"E", "$A"},    {"F", "$G"},
                                   {"G", "$F"},     {"H", "$H"},    {"I", "$name"}};
    // A value is followed only if "$" is its first character and a tag comes after it, so C and D
    // stay as they are. E reads "$A", then "$NAME", then K1. In a ring the last text read is the
    // result: F reads "$G", G reads "$F", and F was already visited, so F gives "$F" and not its
    // own text.
    const Case cases[] = {
        {"NAME", "K1"}, {"A", "K1"}, {"B", "$MISSING"}, {"C", "x$NAME"}, {"D", "$"}, {"E", "K1"},
        {"F", "$F"},    {"G", "$G"}, {"H", "$H"},       {"I", "K1"},     {"Z", nullptr},
    };
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId id = b.symbol("COIL", {0, 0}, attributes);
    SymbolReader reader;
    ASSERT_TRUE(KARVOSYT_BindToBlockRefId(reader, id, "*"));
    for (const Case& c : cases) {
        // The preset text shows that a missing attribute leaves the output untouched, besides
        // giving false.
        std::string out = "unchanged";
        const bool found = GetAttributeIndirect(reader, c.tag, out);
        EXPECT_EQ(found, c.expected != nullptr) << c.tag;
        EXPECT_EQ(out, c.expected ? c.expected : "unchanged") << c.tag;
    }
    KARVOSYT_CloseReader(reader);
}

TEST_F(CheckTest, AttributeIndirectionFollowsLongChainsAndEndsOnTheirRing) {
    // T0 -> T1 -> ... -> T1999 -> T0: the ring ends at T0 with the "$T0" text.
    AttributeList attributes{{"IDENT", "SQ"}};
    const int n = 2000;
    // The modulo closes the ring: for i = 1999 the next index is 2000 % 2000 = 0.
    for (int i = 0; i < n; ++i) attributes.push_back({"T" + std::to_string(i), "$T" + std::to_string((i + 1) % n)});
    attributes.push_back({"U0", "$U1"});
    attributes.push_back({"U1", "end"});
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId id = b.symbol("COIL", {0, 0}, attributes);
    SymbolReader reader;
    ASSERT_TRUE(KARVOSYT_BindToBlockRefId(reader, id, "*"));
    std::string out;
    ASSERT_TRUE(GetAttributeIndirect(reader, "T0", out));
    EXPECT_EQ(out, "$T0");
    // Entering the ring elsewhere moves its end: from T5 the walk passes T1999 and T0 and stops at
    // T4, whose text is "$T5". The result therefore depends on the starting tag, not on where the
    // ring was first built.
    ASSERT_TRUE(GetAttributeIndirect(reader, "T5", out));
    EXPECT_EQ(out, "$T5");
    ASSERT_TRUE(GetAttributeIndirect(reader, "U0", out));
    EXPECT_EQ(out, "end");
    KARVOSYT_CloseReader(reader);
}

// ---------------------------------------------------------------------------
// Classification
// ---------------------------------------------------------------------------
TEST_F(RoutingScanTest, ClassificationSheet) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.block("UNIT1", {{0, 0}, {0, -10}});
    b.block("IOB", {{0, 0}});
    // A unit joins the terminals X1 PIN1 1 and 2; X1 PIN1 3 is joined by no
    // item; a terminal without PIN1 and one with CN_NAME stay terminals.
    const XqDbObjectId t1 = b.symbol("TBLK", {0, 0}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "1"}});
    const XqDbObjectId t2 = b.symbol("TBLK", {20, 0}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "2"}});
    // The lower-case IDENT with a digit behind it still makes a terminal.
    const XqDbObjectId t3 = b.symbol("TBLK", {40, 0}, {{"IDENT", "tb2"}, {"NAME", "X1"}, {"PIN1", "3"}});
    const XqDbObjectId tNoPin = b.symbol("TBLK", {60, 0}, {{"IDENT", "TB"}, {"NAME", "X1"}});
    const XqDbObjectId tCn = b.symbol("TBLK", {80, 0},
                                      {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "4"}, {"CN_NAME", "C"}});
    // Terminals are looked up by NAME and PIN1 together. Of the four items only 1:2 finds both
    // ends: 3 : 9 and 4:5 have no terminal for 9 and 5, and 7 is no pair. An item with one end
    // missing joins nothing, so t3 stays an ordinary terminal.
    const XqDbObjectId unit =
        b.symbol("UNIT1", {100, 0}, {{"IDENT", "UN"}, {"NAME", "X1"}, {"PIN_THRU", "1:2, 3 : 9,4:5,7"}});
    // IDENT through "$": a terminal.
    const XqDbObjectId tIndirect =
        b.symbol("TBLK", {120, 0}, {{"IDENT", "$KIND"}, {"KIND", "TB"}, {"NAME", "X2"}, {"PIN1", "1"}});
    // RELAY "-3" together with a PIN3 attribute gives two pairs, from pin 2 to pin 3 and from pin
    // 2 to pin 1. The empty value of PIN3 does not matter, only that the attribute is there. The
    // next two symbols differ from this one in lower-case text and get no pairs.
    const XqDbObjectId sq3 = b.symbol("CONT_C", {0, 50}, {{"IDENT", "SQ"}, {"RELAY", "-3"}, {"PIN3", ""}});
    const XqDbObjectId sqLower = b.symbol("CONT_C", {20, 50}, {{"IDENT", "sq"}, {"RELAY", "-3"}, {"PIN3", ""}});
    const XqDbObjectId tgcLower =
        b.symbol("CONT_C", {40, 50}, {{"IDENT", "SQ"}, {"RELAY", "-tgc"}, {"PIN3", ""}});
    // Each bracket in OPTION2 gives one pair, so this text yields {1, 2} and {-3, 4}; the minus
    // sign is kept.
    const XqDbObjectId keep = b.symbol("COIL", {60, 50},
                                       {{"IDENT", "SQ"}, {"RELAY", "coil"}, {"OPTION1", "KEEP"},
                                        {"OPTION2", "S(1:2), R(-3:4)"}, {"PIN3", ""}});
    // With KEEP set but no readable pair in OPTION2, the symbol is filed nowhere. It does not fall
    // back to otherSymbols, unlike the symbol below whose PIN_THRU holds no usable pair.
    const XqDbObjectId keepOther = b.symbol(
        "COIL", {80, 50}, {{"IDENT", "SQ"}, {"RELAY", "COIL"}, {"OPTION1", "KEEP"}, {"OPTION2", "x"}, {"PIN3", ""}});
    b.block("RLY", {{0, 0}, {0, -10}, {0, -20}});
    // RLY has three connection points, so 1:3 is a valid pair. 0:2 is dropped because of pin 0 and
    // x because it is no pair; a bad item does not spoil the good one beside it.
    const XqDbObjectId pinThru =
        b.symbol("RLY", {100, 50}, {{"IDENT", "SQ"}, {"PIN_THRU", "1:3,0:2,x"}, {"PIN3", ""}});
    const XqDbObjectId noPairs = b.symbol("RLY", {120, 50}, {{"IDENT", "SQ"}, {"PIN_THRU", "0:2"}, {"PIN3", ""}});
    // The pin-through table ("RELAY3P=(1:4),(2:3)") wins over PIN_THRU.
    const XqDbObjectId fromTable =
        b.symbol("RELAY3P", {180, 50}, {{"IDENT", "SQ"}, {"PIN_THRU", "1:3"}, {"PIN3", ""}});
    // The same RELAY text as on sq3, but without PIN3 the symbol is passed over altogether.
    const XqDbObjectId noPin3 = b.symbol("CONT_A", {140, 50}, {{"IDENT", "SQ"}, {"RELAY", "-3"}});
    const XqDbObjectId io = b.symbol("IOB", {160, 50}, {{"IDENT", "IO"}, {"PIN3", ""}});
    Open({{"s1.dxf", &b}});
    EXPECT_EQ(context.unitPatterns, "UNITX,UNIT1");
    const std::string s = "s1.dxf";

    EXPECT_FALSE(context.terminals.contains(Ref(s, t1)));
    EXPECT_FALSE(context.terminals.contains(Ref(s, t2)));
    EXPECT_TRUE(context.terminals.contains(Ref(s, t3)));
    EXPECT_TRUE(context.terminals.contains(Ref(s, tNoPin)));
    EXPECT_TRUE(context.terminals.contains(Ref(s, tCn))) << "a key with CN_NAME is no unit pin";
    EXPECT_TRUE(context.terminals.contains(Ref(s, tIndirect)));
    ASSERT_EQ(context.unitTerminalLinks.size(), 2u);
    // The join is filed in both directions, so a search can cross the unit from either terminal.
    // Joined terminals leave the terminals list, which is why t1 and t2 are absent from it above.
    EXPECT_EQ(context.unitTerminalLinks[Ref(s, t1)].items(), std::vector<EntityRef>{Ref(s, t2)});
    EXPECT_EQ(context.unitTerminalLinks[Ref(s, t2)].items(), std::vector<EntityRef>{Ref(s, t1)});
    EXPECT_FALSE(context.otherSymbols.contains(Ref(s, unit)));
    // The unit has a PIN_THRU too, but it serves only to join terminals and gives the unit no
    // pairs of its own.
    EXPECT_FALSE(context.throughPairs.count(Ref(s, unit)));

    using P = std::vector<ThroughPinPair>;
    EXPECT_EQ(context.throughPairs[Ref(s, sq3)], (P{{2, 3}, {2, 1}}));
    EXPECT_EQ(context.throughPairs[Ref(s, keep)], (P{{1, 2}, {-3, 4}})) << "keep pins are taken unchecked";
    EXPECT_EQ(context.throughPairs[Ref(s, pinThru)], (P{{1, 3}}));
    EXPECT_EQ(context.throughPairs[Ref(s, fromTable)], (P{{1, 4}, {2, 3}}));
    // These were considered for pairs and gave none, so they end up among the other symbols. Those
    // in the next loop are in none of the three collections.
    for (XqDbObjectId id : {sqLower, tgcLower, noPairs}) {
        EXPECT_TRUE(context.otherSymbols.contains(Ref(s, id)));
        EXPECT_FALSE(context.throughPairs.count(Ref(s, id)));
    }
    for (XqDbObjectId id : {keepOther, noPin3, io}) {
        EXPECT_FALSE(context.otherSymbols.contains(Ref(s, id)));
        EXPECT_FALSE(context.throughPairs.count(Ref(s, id)));
        EXPECT_FALSE(context.terminals.contains(Ref(s, id)));
    }
    // The four are sq3, keep, pinThru and fromTable; the total also catches a symbol filed by
    // mistake that has no check of its own.
    EXPECT_EQ(context.throughPairs.size(), 4u);

    // A second scan files the same again: the lists grow by repeats, the
    // maps stay as they were.
    const std::size_t terminals = context.terminals.size();
    ScanDrawingsForRouting(context);
    EXPECT_EQ(context.terminals.size(), 2 * terminals);
    EXPECT_EQ(context.throughPairs.size(), 4u);
    // The joined terminals of one entry take no repeats either, although the terminals list does.
    EXPECT_EQ(context.unitTerminalLinks[Ref(s, t1)].size(), 1u);
}

// Two terminals share the key X1 with PIN1 1, and the later one replaces the earlier in the
// lookup. The item 1:2 therefore joins second with two, while first stays in the terminals list as
// if there were no unit.
TEST_F(RoutingScanTest, LaterTerminalOfTheSameKeyIsTheOneJoined) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.block("UNIT1", {{0, 0}, {0, -10}});
    const XqDbObjectId first = b.symbol("TBLK", {0, 0}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "1"}});
    const XqDbObjectId second = b.symbol("TBLK", {20, 0}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "1"}});
    const XqDbObjectId two = b.symbol("TBLK", {40, 0}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN1", "2"}});
    b.symbol("UNIT1", {60, 0}, {{"IDENT", "UN"}, {"NAME", "X1"}, {"PIN_THRU", "1:2"}});
    Open({{"s1.dxf", &b}});
    EXPECT_TRUE(context.terminals.contains(Ref("s1.dxf", first)));
    EXPECT_FALSE(context.terminals.contains(Ref("s1.dxf", second)));
    EXPECT_EQ(context.unitTerminalLinks[Ref("s1.dxf", two)].items(), std::vector<EntityRef>{Ref("s1.dxf", second)});
}

// ---------------------------------------------------------------------------
// Sheet jumps
// ---------------------------------------------------------------------------
TEST_F(RoutingScanTest, SheetJumpsLinkToTheirPartnerOnAnotherSheet) {
    // The drawings with the partners are built first because the NXPARTNER texts of the first
    // sheet need their handles.
    SymbolDrawingBuilder b2;
    DefineBlocks(b2);
    // The link is made from the NXFR side: this symbol's own partner text plays no part, and the
    // way back in jumpBack comes from the NXFR that names it.
    const XqDbObjectId to = b2.symbol("NXFR", {0, 0}, {{"IDENT", "NXTO"}, {"NXPARTNER", "s1:1"}});
    const XqDbObjectId toExcluded = b2.symbol("NXFR", {0, 50}, {{"IDENT", "NXTO"}});
    SymbolDrawingBuilder b3;
    DefineBlocks(b3);
    const XqDbObjectId onExcluded = b3.symbol("NXFR", {0, 0}, {{"IDENT", "NXTO"}});
    SymbolDrawingBuilder b1;
    DefineBlocks(b1);
    // The partner text is the drawing name without its extension, a colon and the handle. The
    // lower-case IDENT is accepted here.
    const XqDbObjectId from = b1.symbol("NXFR", {0, 0}, {{"IDENT", "nxfr"}, {"NXPARTNER", "s2:" + HandleOf(to)}});
    // The handle names a real symbol, but its drawing is excluded and its symbols are not filed,
    // so the link finds no partner.
    const XqDbObjectId lost = b1.symbol("NXFR", {20, 0}, {{"IDENT", "NXFR"}, {"NXPARTNER", "s3:" + HandleOf(onExcluded)}});
    const XqDbObjectId bad = b1.symbol("NXFR", {40, 0}, {{"IDENT", "NXFR"}, {"NXPARTNER", "nocolon"}});
    const XqDbObjectId none = b1.symbol("NXFR", {60, 0}, {{"IDENT", "NXFR"}});
    Open({{"s1.dxf", &b1}, {"s2.dxf", &b2}, {"s3.dxf", &b3}}, {"s3.dxf"});
    EXPECT_EQ(context.networks.size(), 3u) << "every drawing has its network, included or not";

    ASSERT_EQ(context.jumpPartner.size(), 1u);
    EXPECT_EQ(context.jumpPartner[Ref("s1.dxf", from)], Ref("s2.dxf", to));
    ASSERT_EQ(context.jumpBack.size(), 1u);
    EXPECT_EQ(context.jumpBack[Ref("s2.dxf", to)], Ref("s1.dxf", from));
    for (XqDbObjectId id : {from, lost, bad, none}) EXPECT_TRUE(context.jumpSymbols.contains(Ref("s1.dxf", id)));
    EXPECT_TRUE(context.jumpSymbols.contains(Ref("s2.dxf", to)));
    EXPECT_TRUE(context.jumpSymbols.contains(Ref("s2.dxf", toExcluded)));
    EXPECT_FALSE(context.jumpSymbols.contains(Ref("s3.dxf", onExcluded)));
    // Four on the first sheet and two on the second: a jump symbol is filed whether or not it has
    // a partner.
    EXPECT_EQ(context.jumpSymbols.size(), 6u);
}

// Open is not used because it saves a built drawing for each sheet, and the third must hold text
// that is no drawing. It comes last in the project so that both ends of a valid jump are read
// before the scan stops.
TEST_F(RoutingScanTest, UnreadableDrawingEndsTheScanBeforeTheLinkStep) {
    SymbolDrawingBuilder b2;
    DefineBlocks(b2);
    const XqDbObjectId to = b2.symbol("NXFR", {0, 0}, {{"IDENT", "NXTO"}});
    SymbolDrawingBuilder b1;
    DefineBlocks(b1);
    const XqDbObjectId from = b1.symbol("NXFR", {0, 0}, {{"IDENT", "NXFR"}, {"NXPARTNER", "s2:" + HandleOf(to)}});
    const XqDbObjectId t = b1.symbol("TBLK", {20, 0}, {{"IDENT", "TB"}});
    project->drawing("s1.dxf").noFile();
    project->drawing("s2.dxf").noFile();
    project->drawing("s3.dxf").rawText("not a drawing");
    project->write();
    b1.save(project->path("s1.dxf"));
    b2.save(project->path("s2.dxf"));
    ASSERT_TRUE(QBPRJ_OpenProject(project->folder()));
    ConstructRouteSearchContext(context);
    ScanDrawingsForRouting(context);
    EXPECT_TRUE(context.terminals.contains(Ref("s1.dxf", t))) << "symbols of earlier drawings stay filed";
    EXPECT_TRUE(context.jumpPartner.empty());
    // Terminals go into the context while their drawing is read, but jump symbols only in the link
    // step after the last drawing. A scan that stops early therefore leaves no jumps at all, not
    // even those from readable sheets.
    EXPECT_FALSE(context.jumpSymbols.contains(Ref("s1.dxf", from)));
}

// ---------------------------------------------------------------------------
// Paired two-pin contacts and the order of results
// ---------------------------------------------------------------------------
TEST_F(RoutingScanTest, TwoPinContactsOfOneDeviceOnOneSideOfANodeArePaired) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.wire({0, 0}, {120, 0});
    auto Contact = [&](double x, double y, const char* name, bool pin3) {
        AttributeList attributes{{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "-1"}};
        if (pin3) attributes.push_back({"PIN3", ""});
        return b.symbol("CONT_A", {x, y}, attributes);
    };
    const XqDbObjectId a = Contact(10, 0, "K1", false);   // side 1 on the wire
    const XqDbObjectId c = Contact(30, 0, "k1", false);   // the same name, other case
    Contact(50, 0, "K2", false);                          // another device
    // Inserted 10 higher than the others, this contact reaches the wire with its lower pin, so it
    // is on the other side of the node and is not paired with the K1 contacts above.
    Contact(70, 10, "K1", false);                         // side 2 on the wire
    Contact(90, 0, "K1", true);                           // PIN3: not a two-pin contact
    b.symbol("COIL", {110, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}}); // no CONV
    Open({{"s1.dxf", &b}});

    EntityRefArray contacts;
    CollectConvSymbolsWithoutPin3(contacts);
    // Collecting looks at the symbols alone, not at the wiring: the four are both K1 contacts on
    // side 1, K2 and the one on side 2. Only the pairing step compares name, side and net.
    EXPECT_EQ(contacts.size(), 4u);
    EntityRefArray paired;
    PairConvSymbolsByNode(context, paired);
    EXPECT_EQ(paired.items(), (std::vector<EntityRef>{Ref("s1.dxf", a), Ref("s1.dxf", c)}));
}

// Digits compare as a number, so s2 comes before s10, and case is ignored, so S1 stands between a
// and s2. A plain character comparison would put S1 first and s10 ahead of s2. Both records of s2
// are kept.
TEST(RouteResultsTest, SortedByDrawingInNaturalOrder) {
    std::vector<PinPointRecord> records;
    for (const char* path : {"/p/s10.dxf", "/p/s2.dxf", "/p/S1.dxf", "/p/s2.dxf", "/p/a.dxf"}) {
        PinPointRecord r;
        r.key = MakePinKey(EntityRef(path, XqDbHandle(1)), 1, 0, 0);
        records.push_back(r);
    }
    SortRouteResultsByDrawing(records);
    std::vector<std::string> paths;
    for (const PinPointRecord& r : records) paths.push_back(r.key.symbol.drawingPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"/p/a.dxf", "/p/S1.dxf", "/p/s2.dxf", "/p/s2.dxf", "/p/s10.dxf"}));
}

TEST_F(CheckTest, WithoutProjectTheCurrentDrawingIsScanned) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId t = b.symbol("TBLK", {0, 0}, {{"IDENT", "TB"}});
    const XqDbObjectId sq = b.symbol("CONT_C", {20, 0}, {{"IDENT", "SQ"}, {"RELAY", "-XC"}, {"PIN3", ""}});
    b.wire({0, -10}, {0, -40});
    b.wire({100, 0}, {160, 0});
    const XqDbObjectId k1 = b.symbol("CONT_A", {120, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-1"}});
    const XqDbObjectId k1b = b.symbol("CONT_A", {140, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-1"}});
    // On the same wire and with the same name as the two above, but PIN3 keeps it out of the
    // pairing.
    b.symbol("CONT_A", {100, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-1"}, {"PIN3", ""}});
    const std::string path = OpenAsCurrent(b, "loose.dxf");
    // CheckTest has no context of its own, so this one is constructed and destroyed within the
    // test.
    RouteSearchContext context;
    ConstructRouteSearchContext(context);
    ASSERT_EQ(context.networks.size(), 1u);
    EXPECT_NE(ContextNetwork(context, path), nullptr);
    ScanDrawingsForRouting(context);
    EXPECT_TRUE(context.terminals.contains(RefOf(path, t)));
    EXPECT_EQ(context.throughPairs.count(RefOf(path, sq)), 1u);
    const WireNetItem net = FindNetNodeForSymbol(context, ContextNetwork(context, path), RefOf(path, t));
    ASSERT_TRUE(net);
    ASSERT_EQ(NetSegments(net).size(), 1u);
    EXPECT_EQ(NetSegmentsWithLabels(net).at(0).second, "WIRE");
    EntityRefArray paired;
    PairConvSymbolsByNode(context, paired);
    EXPECT_EQ(paired.items(), (std::vector<EntityRef>{RefOf(path, k1), RefOf(path, k1b)}));
    DestroyRouteSearchContext(context);
    EXPECT_TRUE(context.networks.empty());
}

} // namespace
