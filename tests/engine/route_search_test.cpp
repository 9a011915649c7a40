// The route search over small circuits: which routes a two-wire source gets
// and in which order -- branches, changeover contacts, terminals, routes
// ending at IO inputs and unpaired symbols or starting at IO outputs, the
// refusal of two contacts of one device and kind, nets never entered twice,
// unit through links -- and the three-wire search order.

#include "route_fixture.h"

#include <functional>
#include <ostream>
#include <set>

using namespace routetest;

namespace {

struct CircuitCase {
    const char* name;
    std::function<void(RouteTest&)> build; // between net P (pole S1) and net N (pole D1)
    std::vector<std::string> routes;       // in the order found
};

void PrintTo(const CircuitCase& c, std::ostream* os) { *os << c.name; }

class RouteCircuitTest : public RouteTest, public ::testing::WithParamInterface<CircuitCase> {};

// The store keeps no pin list of the net any more (its pins stay filed).
void DropPinList(RouteTest& t, const std::string& net) {
    ASSERT_TRUE(t.store->netPins.Erase(t.Net(net)));
}

const CircuitCase kCircuits[] = {
    {"one coil between the poles", [](RouteTest& t) { t.Coil("K1", "P", "N"); }, {"K1:1-2"}},
    {"contact then coil",
     [](RouteTest& t) {
         t.Contact("CR1", "CR1", "P", "A");
         t.Coil("K1", "A", "N");
     },
     {"CR1:1-2 K1:1-2"}},
    {"a coil drawn the other way is passed from pin 2 to pin 1",
     [](RouteTest& t) { t.Coil("K1", "N", "P"); }, {"K1:2-1"}},
    {"parallel branches: the pin listed last on the net is followed first",
     [](RouteTest& t) {
         t.Coil("K1", "P", "N");
         t.Coil("K2", "P", "N");
     },
     {"K2:1-2", "K1:1-2"}},
    {"a changeover contact gives one route through each pair",
     [](RouteTest& t) {
         t.Link("PB1", "P", "A");
         t.Changeover("K2", "A", "B", "C");
         t.Coil("H1", "B", "N");
         t.Coil("H2", "C", "N");
     },
     {"PB1:1-2 K2:2-1 H1:1-2", "PB1:1-2 K2:2-3 H2:1-2"}},
    {"a changeover contact entered at pin 1 leaves by pin 2 only",
     [](RouteTest& t) {
         t.Changeover("K2", "A", "P", "C");
         t.Coil("H1", "A", "N");
         t.Coil("H2", "C", "N");
     },
     {"K2:1-2 H1:1-2"}},
    {"a changeover contact whose first pair leads back onto the path still leaves by its second pair",
     [](RouteTest& t) {
         t.Link("PB1", "P", "A");
         t.Changeover("K2", "A", "B", "P"); // pin 3 back on the pole net
         t.Coil("H1", "B", "N");
     },
     {"PB1:1-2 K2:2-1 H1:1-2"}},
    {"a four-pin terminal is left by each of its other pins",
     [](RouteTest& t) {
         t.Link("PB1", "P", "A");
         t.Terminal("X1", {"A", "B", "C", "D"});
         t.Coil("K1", "B", "N");
         t.Coil("K2", "C", "N");
         t.Coil("K3", "D", "N");
     },
     {"PB1:1-2 X1:1-4 K3:1-2", "PB1:1-2 X1:1-3 K2:1-2", "PB1:1-2 X1:1-2 K1:1-2"}},
    {"a four-pin terminal with two pins on the entry net still reaches its other two",
     [](RouteTest& t) {
         t.Link("PB1", "P", "A");
         t.Terminal("X1", {"A", "A", "B", "C"});
         t.Coil("K1", "B", "N");
         t.Coil("K2", "C", "N");
     },
     {"PB1:1-2 X1:2-4 K2:1-2", "PB1:1-2 X1:2-3 K1:1-2", "PB1:1-2 X1:1-4 K2:1-2", "PB1:1-2 X1:1-3 K1:1-2"}},
    {"a route that reaches an IO input ends there",
     [](RouteTest& t) {
         t.Link("PB1", "P", "A");
         t.IoInput("X0", "A");
     },
     {"PB1:1-2 X0:1-0"}},
    {"a route that reaches an unpaired symbol ends there",
     [](RouteTest& t) {
         t.Link("PB1", "P", "A");
         t.Unpaired("H1", "A");
         t.Coil("K1", "A", "N");
     },
     {"PB1:1-2 K1:1-2", "PB1:1-2 H1:1-0"}},
    {"an IO output starts routes of its own",
     [](RouteTest& t) {
         t.IoOutput("Y0", "A");
         t.Coil("K1", "A", "N");
         t.Coil("K2", "P", "N");
     },
     {"Y0:1-2 K1:1-2", "K2:1-2"}},
    {"IO outputs are searched before the start net's pins, the last output first",
     [](RouteTest& t) {
         t.Coil("K2", "P", "N");
         t.IoOutput("Y0", "A");
         t.IoOutput("Y1", "B");
         t.Coil("K1", "A", "N");
         t.Coil("K3", "B", "N");
         t.Coil("K4", "P", "N");
     },
     {"Y1:1-2 K3:1-2", "Y0:1-2 K1:1-2", "K4:1-2", "K2:1-2"}},
    {"two make contacts of one device are never on one route",
     [](RouteTest& t) {
         t.Contact("K1a", "K1", "P", "A");
         t.Contact("K1b", "K1", "A", "B");
         t.Coil("K5", "B", "N");
     },
     {}},
    {"a make and a break contact of one device may share a route",
     [](RouteTest& t) {
         t.Contact("K1a", "K1", "P", "A");
         t.Contact("K1b", "K1", "A", "B", false);
         t.Coil("K5", "B", "N");
     },
     {"K1a:1-2 K1b:1-2 K5:1-2"}},
    {"make contacts of two devices may share a route",
     [](RouteTest& t) {
         t.Contact("K1a", "K1", "P", "A");
         t.Contact("K2a", "K2", "A", "B");
         t.Coil("K5", "B", "N");
     },
     {"K1a:1-2 K2a:1-2 K5:1-2"}},
    {"the refused contact does not hide its parallel neighbour",
     [](RouteTest& t) {
         t.Contact("K1a", "K1", "P", "A");
         t.Contact("K1b", "K1", "A", "B");
         t.Contact("K2a", "K2", "A", "B");
         t.Coil("K5", "B", "N");
     },
     {"K1a:1-2 K2a:1-2 K5:1-2"}},
    {"a net already on the path is never entered again",
     [](RouteTest& t) {
         t.Coil("K1", "P", "A");
         t.Link("R1", "A", "B");
         t.Link("R2", "B", "A");
         t.Coil("K2", "B", "N");
     },
     {"K1:1-2 R2:2-1 K2:1-2", "K1:1-2 R1:1-2 K2:1-2"}},
    {"a symbol whose two pins share a net leads nowhere",
     [](RouteTest& t) {
         t.Coil("K1", "P", "A");
         t.Link("R1", "A", "A");
     },
     {}},
    {"a dead end gives no route", [](RouteTest& t) { t.Coil("K1", "P", "A"); }, {}},
    {"a symbol without through-pin pairs is a dead end",
     [](RouteTest& t) {
         const SymKey k = t.Sym("M1");
         t.Pin(k, 1, "P");
         t.Pin(k, 2, "N");
     },
     {}},
    {"terminals joined inside a unit are passed together, pin 1 to pin 1",
     [](RouteTest& t) {
         t.Link("PB1", "P", "A");
         t.UnitLink("U1", "A", "U2", "B");
         t.Coil("K1", "B", "N");
     },
     {"PB1:1-2 U1:1-1 U2:1-1 K1:1-2"}},
    {"a symbol passed between pins past 4 (looked up beside the symbol index's pins 1 to 4)",
     [](RouteTest& t) {
         const SymKey k = t.Sym("X1");
         t.Pin(k, 5, "P");
         t.Pin(k, 7, "A");
         t.store->throughPinPairs[k] = {ThroughPinPair{5, 7}};
         const SymKey h = t.Sym("X2");
         t.Pin(h, 6, "A");
         t.Pin(h, 2, "N");
         t.store->throughPinPairs[h] = {ThroughPinPair{6, 2}};
         t.store->sequenceSymbols.insert(h);
     },
     {"X1:5-7 X2:6-2"}},
    {"an exit onto the target net ends a route though the net's pin list is empty",
     [](RouteTest& t) {
         t.Coil("K1", "P", "N");
         t.store->netPins.Lookup(t.Net("N"))->clear();
     },
     {"K1:1-2"}},
    {"a net the store keeps no pin list of is not entered",
     [](RouteTest& t) {
         t.Coil("K1", "P", "A");
         t.Coil("K2", "A", "N");
         t.Coil("K3", "P", "B");
         t.Coil("K4", "B", "N");
         t.Coil("K5", "P", "N");
         DropPinList(t, "A");
     },
     {"K5:1-2", "K3:1-2 K4:1-2"}},
    {"no route ends on a target net the store keeps no pin list of",
     [](RouteTest& t) {
         t.Coil("K1", "P", "N");
         DropPinList(t, "N");
     },
     {}},
};

TEST_P(RouteCircuitTest, GivesItsRoutesInOrder) {
    const CircuitCase& c = GetParam();
    SCOPED_TRACE(c.name);
    DefaultSource();
    c.build(*this);
    PoleNetGroups groups;
    const auto& poles = store->twoTerminalSources[0].poles;
    EXPECT_EQ(TracePs2Routes(context, poles[0], poles[1], routes, nullptr, groups), kRouteSearchDone);
    EXPECT_EQ(Texts(routes), c.routes);
    EXPECT_TRUE(user.done());
}

INSTANTIATE_TEST_SUITE_P(SmallCircuits, RouteCircuitTest, ::testing::ValuesIn(kCircuits));

// ---------------------------------------------------------------------------
// The search itself
// ---------------------------------------------------------------------------
TEST_F(RouteTest, TheExcludedNetIsNeverEntered) {
    Coil("K1", "P", "T");
    Coil("K2", "T", "N");
    Coil("K3", "P", "N");
    EXPECT_EQ(RouteSearch(context, Net("P"), Net("N"), Net("T"), routes, nullptr, false), kRouteSearchDone);
    EXPECT_EQ(Texts(routes), (Strings{"K3:1-2"}));
    FreeRouteLists(routes);
    EXPECT_EQ(RouteSearch(context, Net("P"), Net("N"), nullptr, routes, nullptr, false), kRouteSearchDone);
    EXPECT_EQ(Texts(routes), (Strings{"K3:1-2", "K1:1-2 K2:1-2"}));
}

// Two nets joined through a terminal share one pin list that holds the pins
// of both: a pin entered from that list stands on its own net, so a route
// that has passed a pin of B is never let back onto B from the list of A.
TEST_F(RouteTest, APinOfJoinedNetsStandsOnItsOwnNet) {
    Link("K1", "P", "A");
    Link("H1", "B", "C");
    Link("Y1", "C", "B");
    Link("Z1", "A", "N");
    std::vector<_SymPin*> joined = *store->NodePins(Net("A"));
    const std::vector<_SymPin*>& onB = *store->NodePins(Net("B"));
    joined.insert(joined.end(), onB.begin(), onB.end());
    *store->netPins.Lookup(Net("A")) = joined;
    *store->netPins.Lookup(Net("B")) = joined;
    EXPECT_EQ(RouteSearch(context, Net("P"), Net("N"), nullptr, routes, nullptr, false), kRouteSearchDone);
    // Not "K1:1-2 Y1:2-1 H1:2-1 Z1:1-2": H1's pin 1 already put B on the way.
    EXPECT_EQ(Texts(routes), (Strings{"K1:1-2 Z1:1-2"}));
}

TEST_F(RouteTest, RoutesAreAppendedToWhatTheListHolds) {
    Coil("K1", "P", "N");
    RouteSearch(context, Net("P"), Net("N"), nullptr, routes, nullptr, false);
    RouteSearch(context, Net("N"), Net("P"), nullptr, routes, nullptr, false);
    EXPECT_EQ(Texts(routes), (Strings{"K1:1-2", "K1:2-1"}));
}

TEST_F(RouteTest, AStartNetWithoutPinsGivesNothing) {
    Coil("K1", "P", "N");
    EXPECT_EQ(RouteSearch(context, Net("nowhere"), Net("N"), nullptr, routes, nullptr, false), kRouteSearchDone);
    EXPECT_TRUE(routes.empty());
    EXPECT_EQ(RouteSearch(context, nullptr, Net("N"), nullptr, routes, nullptr, false), kRouteSearchDone);
    EXPECT_TRUE(routes.empty());
}

TEST_F(RouteTest, IoOutputsStartRoutesEvenWhenTheStartNetHasNoPins) {
    IoOutput("Y0", "A");
    Coil("K1", "A", "N");
    RouteSearch(context, Net("nowhere"), Net("N"), nullptr, routes, nullptr, false);
    EXPECT_EQ(Texts(routes), (Strings{"Y0:1-2 K1:1-2"}));
}

TEST_F(RouteTest, WithoutAStoreNothingIsFound) {
    Coil("K1", "P", "N");
    const char* p = Net("P");
    const char* n = Net("N");
    CCadHelper* current = g_extractionStore;
    g_extractionStore = nullptr;
    EXPECT_EQ(RouteSearch(context, p, n, nullptr, routes, nullptr, false), kRouteSearchDone);
    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    EXPECT_EQ(TraceAllPowerRoutes(context, routes, names, records, nullptr), kRouteNoPowerSource);
    g_extractionStore = current;
    EXPECT_TRUE(routes.empty());
}

TEST_F(RouteTest, CollectFoundRouteReadsTheChainRootFirstThenTheLastPin) {
    const SymKey k = Coil("K1", "P", "A");
    const SymKey h = Coil("H1", "A", "N");
    RoutePathNode root{nullptr, store->PinNode(k, 1), 0};
    RoutePathNode exit{&root, store->PinNode(k, 2), 1};
    RoutePathNode entry{&exit, store->PinNode(h, 1), 2};
    std::vector<PinChain> found;
    CollectFoundRoute(&entry, store->PinNode(h, 2), found);
    CollectFoundRoute(&entry, nullptr, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (PinChain{root.pin, exit.pin, entry.pin, store->PinNode(h, 2)}));
    EXPECT_EQ(found[1], (PinChain{root.pin, exit.pin, entry.pin}));
}

TEST_F(RouteTest, AStepOntoAContactIsRefusedOnlyForTheSameDeviceAndKind) {
    const SymKey a = Contact("K1a", "K1", "P", "A");
    const SymKey sameMake = Contact("K1b", "K1", "A", "B");
    const SymKey sameBreak = Contact("K1c", "K1", "A", "C", false);
    const SymKey otherMake = Contact("K2a", "K2", "A", "D");
    const SymKey unnamed = Sym("Q1");
    Pin(unnamed, 1, "A");
    store->convMakeContacts.insert(unnamed); // a contact without a display name
    const SymKey coil = Coil("K1", "A", "E"); // a coil of the same device

    RouteChain chain(*store);
    RoutePathNode root{nullptr, store->PinNode(a, 1), 0};
    RoutePathNode out{&root, store->PinNode(a, 2), 1};
    chain.Enter(&root);
    chain.Push(&out);
    EXPECT_FALSE(IsRouteStepAllowed(context, store->PinNode(sameMake, 1), chain));
    EXPECT_TRUE(IsRouteStepAllowed(context, store->PinNode(sameBreak, 1), chain));
    EXPECT_TRUE(IsRouteStepAllowed(context, store->PinNode(otherMake, 1), chain));
    EXPECT_TRUE(IsRouteStepAllowed(context, store->PinNode(unnamed, 1), chain));
    EXPECT_TRUE(IsRouteStepAllowed(context, store->PinNode(coil, 1), chain));
    // Once the contact is off the chain the step is allowed again.
    chain.Pop();
    chain.Pop();
    EXPECT_TRUE(IsRouteStepAllowed(context, store->PinNode(sameMake, 1), chain));
}

// Nodes that carry a contact number are counted by it, the others by their
// contact's kind and name; a step onto a contact is refused while a node of
// the same number is on the chain, and only then.
TEST_F(RouteTest, TheChainCountsContactsByNumberWhereTheNodesCarryOne) {
    const SymKey a = Contact("K1a", "K1", "P", "A");
    const SymKey b = Contact("K1b", "K1", "A", "B");
    const SymKey c = Contact("K2a", "K2", "B", "C");
    RouteChain chain(*store);
    auto node = [&](RoutePathNode* parent, const SymKey& key, int pin, std::uint32_t contact) {
        RoutePathNode n{parent, store->PinNode(key, pin), parent ? parent->depth + 1 : 0};
        n.contactKind = 1;
        n.contactName = store->displayNames.at(key);
        n.contact = contact;
        return n;
    };
    RoutePathNode root = node(nullptr, a, 1, 4);
    RoutePathNode out = node(&root, a, 2, 4);
    RoutePathNode entry = node(&out, b, 1, RoutePathNode::kNoContact); // by kind and name
    RoutePathNode exit = node(&entry, b, 2, RoutePathNode::kNoContact);
    const RoutePathNode sameNumber = node(&exit, c, 1, 4);
    const RoutePathNode otherNumber = node(&exit, c, 1, 9);
    const RoutePathNode sameName = node(&exit, a, 1, RoutePathNode::kNoContact);

    chain.Enter(&root);
    EXPECT_TRUE(chain.HoldsContactNumber(4));
    EXPECT_FALSE(chain.HoldsContactNumber(9));
    EXPECT_FALSE(chain.HoldsContactNumber(1000)); // never counted
    EXPECT_FALSE(chain.HoldsConvContact(1, root.contactName)); // counted by its number only
    EXPECT_FALSE(IsRouteStepAllowed(sameNumber, chain));
    EXPECT_TRUE(IsRouteStepAllowed(otherNumber, chain));
    EXPECT_TRUE(IsRouteStepAllowed(sameName, chain)); // the name is held by numbered nodes only
    chain.Push(&out);
    chain.Enter(&entry);
    chain.Push(&exit);
    EXPECT_TRUE(chain.HoldsConvContact(1, entry.contactName));
    EXPECT_FALSE(IsRouteStepAllowed(sameName, chain));
    chain.Pop();
    chain.Pop();
    EXPECT_FALSE(chain.HoldsConvContact(1, entry.contactName));
    EXPECT_TRUE(chain.HoldsContactNumber(4)); // out is still on it
    chain.Pop();
    EXPECT_TRUE(chain.HoldsContactNumber(4)); // and root
    chain.Pop();
    EXPECT_FALSE(chain.HoldsContactNumber(4));
    EXPECT_TRUE(IsRouteStepAllowed(sameNumber, chain));
}

TEST_F(RouteTest, TheChainFollowsTheNodesAsTheyComeOffTheStack) {
    const SymKey k = Coil("K1", "P", "A");
    const SymKey h = Coil("H1", "A", "B");
    const SymKey g = Coil("H2", "A", "C");
    RouteChain chain(*store);
    RoutePathNode root{nullptr, store->PinNode(k, 1), 0};
    RoutePathNode out{&root, store->PinNode(k, 2), 1};
    RoutePathNode first{&out, store->PinNode(h, 1), 2};
    RoutePathNode firstOut{&first, store->PinNode(h, 2), 3};
    RoutePathNode second{&out, store->PinNode(g, 1), 2};
    chain.Enter(&root);
    EXPECT_TRUE(chain.HoldsNet(Net("P")));
    EXPECT_FALSE(chain.HoldsNet(Net("A")));
    chain.Enter(&first);
    chain.Push(&firstOut);
    EXPECT_EQ(chain.Size(), 4u);
    EXPECT_TRUE(chain.HoldsNet(Net("B")));
    chain.Pop();
    // The sibling replaces the first branch: B is off the chain, A stays.
    chain.Enter(&second);
    EXPECT_EQ(chain.Size(), 3u);
    EXPECT_EQ(chain.Last(), &second);
    EXPECT_FALSE(chain.HoldsNet(Net("B")));
    EXPECT_TRUE(chain.HoldsNet(Net("A")));
    EXPECT_TRUE(chain.HoldsNet(Net("P")));
    // A new start node clears it.
    chain.Enter(&root);
    EXPECT_EQ(chain.Size(), 1u);
    EXPECT_FALSE(chain.HoldsNet(Net("A")));
}

// A node whose parent is still on the chain, below a deeper branch, leaves
// the parent where it is and drops the branch; a node whose parent is
// another node at that depth (a cousin's) replaces the parent as well. The
// counts are those of the nodes on the chain either way.
TEST_F(RouteTest, TheChainKeepsAParentStillOnItAndReplacesAnother) {
    const SymKey k = Coil("K1", "P", "A");
    const SymKey h = Coil("H1", "A", "B");
    const SymKey j = Coil("H3", "B", "D");
    const SymKey g = Coil("H2", "A", "C");
    RouteChain chain(*store);
    RoutePathNode root{nullptr, store->PinNode(k, 1), 0};
    RoutePathNode out{&root, store->PinNode(k, 2), 1};
    RoutePathNode first{&out, store->PinNode(h, 1), 2};
    RoutePathNode firstOut{&first, store->PinNode(h, 2), 3};
    RoutePathNode deep{&firstOut, store->PinNode(j, 1), 4};
    RoutePathNode deepOut{&deep, store->PinNode(j, 2), 5};
    RoutePathNode second{&out, store->PinNode(g, 1), 2};
    RoutePathNode otherOut{&root, store->PinNode(k, 2), 1}; // the same pin, another node
    RoutePathNode cousin{&otherOut, store->PinNode(g, 1), 2};
    auto enterBranch = [&] {
        chain.Enter(&root);
        chain.Enter(&first);
        chain.Enter(&deep);
        chain.Push(&deepOut);
        ASSERT_EQ(chain.Size(), 6u);
        ASSERT_TRUE(chain.HoldsNet(Net("D")));
    };

    enterBranch();
    chain.Enter(&second);
    EXPECT_EQ(chain.Size(), 3u);
    EXPECT_EQ(chain.Last(), &second);
    EXPECT_FALSE(chain.HoldsNet(Net("D")));
    EXPECT_FALSE(chain.HoldsNet(Net("B")));
    EXPECT_TRUE(chain.HoldsNet(Net("A")));
    chain.Pop();
    EXPECT_TRUE(chain.HoldsNet(Net("A"))) << "out is still on it";
    EXPECT_EQ(chain.Last(), &out);
    chain.Pop();
    EXPECT_FALSE(chain.HoldsNet(Net("A"))) << "out counted once";
    EXPECT_TRUE(chain.HoldsNet(Net("P")));

    enterBranch();
    chain.Enter(&cousin);
    EXPECT_EQ(chain.Size(), 3u);
    EXPECT_EQ(chain.Last(), &cousin);
    EXPECT_FALSE(chain.HoldsNet(Net("D")));
    EXPECT_FALSE(chain.HoldsNet(Net("B")));
    chain.Pop();
    EXPECT_EQ(chain.Last(), &otherOut);
    EXPECT_TRUE(chain.HoldsNet(Net("A")));
    chain.Pop();
    EXPECT_FALSE(chain.HoldsNet(Net("A"))) << "out went off the chain with its branch";
    EXPECT_EQ(chain.Size(), 1u);
}

// Nodes that carry their net's number are counted by it, the others by
// their net's name; a net leaves the chain with the last node on it.
TEST_F(RouteTest, TheChainCountsNetsByNumberWhereTheNodesCarryOne) {
    const SymKey k = Coil("K1", "P", "A");
    const SymKey h = Coil("H1", "A", "B");
    RouteChain chain(*store);
    RoutePathNode root{nullptr, store->PinNode(k, 1), 0};
    root.net = 3;
    RoutePathNode out{&root, store->PinNode(k, 2), 1};
    out.net = 7;
    RoutePathNode entry{&out, store->PinNode(h, 1), 2};
    entry.net = 7;
    RoutePathNode exit{&entry, store->PinNode(h, 2), 3}; // no number: by name
    chain.Enter(&root);
    EXPECT_TRUE(chain.HoldsNetNumber(3));
    EXPECT_FALSE(chain.HoldsNetNumber(7));
    EXPECT_FALSE(chain.HoldsNetNumber(1000)); // never counted
    EXPECT_FALSE(chain.HoldsNet(Net("P")));  // counted by its number only
    chain.Enter(&entry);
    chain.Push(&exit);
    EXPECT_TRUE(chain.HoldsNetNumber(7));
    EXPECT_TRUE(chain.HoldsNet(Net("B")));
    chain.Pop();
    EXPECT_FALSE(chain.HoldsNet(Net("B")));
    chain.Pop();
    EXPECT_TRUE(chain.HoldsNetNumber(7)); // out is still on it
    chain.Pop();
    EXPECT_FALSE(chain.HoldsNetNumber(7));
    EXPECT_TRUE(chain.HoldsNetNumber(3));
    chain.Pop();
    EXPECT_FALSE(chain.HoldsNetNumber(3));
}

// Every simple path of a ladder is found once: with n rungs of two parallel
// links each, 2^n routes, every one of n + 1 elements.
TEST_F(RouteTest, ALadderGivesEverySimplePathOnce) {
    const int rungs = 8;
    for (int i = 0; i < rungs; ++i) {
        const std::string from = i == 0 ? "P" : "n" + std::to_string(i);
        const std::string to = "n" + std::to_string(i + 1);
        Link("a" + std::to_string(i), from, to);
        Link("b" + std::to_string(i), from, to);
    }
    Coil("K1", "n" + std::to_string(rungs), "N");
    RouteSearch(context, Net("P"), Net("N"), nullptr, routes, nullptr, false);
    ASSERT_EQ(routes.size(), 1u << rungs);
    std::set<std::string> distinct;
    for (const Route* r : routes) {
        EXPECT_EQ(r->size(), static_cast<std::size_t>(rungs + 1));
        distinct.insert(Text(*r));
    }
    EXPECT_EQ(distinct.size(), routes.size());
    // Depth first, the link listed last on a net first.
    EXPECT_EQ(Text(*routes.front()), "b0:1-2 b1:1-2 b2:1-2 b3:1-2 b4:1-2 b5:1-2 b6:1-2 b7:1-2 K1:1-2");
    EXPECT_EQ(Text(*routes.back()), "a0:1-2 a1:1-2 a2:1-2 a3:1-2 a4:1-2 a5:1-2 a6:1-2 a7:1-2 K1:1-2");
    // Every route in between, in order: the choice on the last rung changes
    // fastest, so route i takes link a on rung j where bit (rungs - 1 - j)
    // of i is set.
    for (std::size_t i = 0; i < routes.size(); ++i) {
        std::string want;
        for (int j = 0; j < rungs; ++j)
            want += std::string((i >> (rungs - 1 - j)) & 1u ? "a" : "b") + std::to_string(j) + ":1-2 ";
        EXPECT_EQ(Text(*routes[i]), want + "K1:1-2") << "route " << i;
    }
}

// ---------------------------------------------------------------------------
// Three-wire sources
// ---------------------------------------------------------------------------
TEST_F(RouteTest, ThreeWireSearchesRunRToSThenSToTThenTToR) {
    const PowerSourceTerminal r = Pole("R1", "L1", "R");
    const PowerSourceTerminal s = Pole("S1", "L2", "S");
    const PowerSourceTerminal t = Pole("T1", "L3", "T");
    Coil("K1", "R", "S");
    Coil("K2", "S", "T");
    Coil("K3", "T", "R");
    Coil("K4", "R", "T");
    PoleNetGroups groups;
    EXPECT_EQ(TracePs3Routes(context, r, s, t, routes, nullptr, groups), kRouteSearchDone);
    // R to S never enters T (K3 and K4 lead there), S to T never enters R,
    // T to R never enters S.
    EXPECT_EQ(Texts(routes), (Strings{"K1:1-2", "K2:1-2", "K4:2-1", "K3:1-2"}));
    EXPECT_TRUE(groups.empty()) << "no highlight data, no pole geometry";
}

TEST_F(RouteTest, TheExportSearchesAThreeWireSourcePoleOneToTwoOneToThreeTwoToThree) {
    const PowerSourceTerminal r = Pole("R1", "L1", "R");
    const PowerSourceTerminal s = Pole("S1", "L2", "S");
    const PowerSourceTerminal t = Pole("T1", "L3", "T");
    Coil("K1", "R", "S");
    Coil("K2", "S", "T");
    Coil("K3", "T", "R");
    ShortCheckOn(); // the export never asks
    context.askShort = 0;
    EXPECT_TRUE(TracePs3RoutePair(context, r, s, t, routes));
    EXPECT_EQ(Texts(routes), (Strings{"K1:1-2", "K3:2-1", "K2:1-2"}));
    EXPECT_TRUE(DescribeSourceRoutes(context, PowerSourceDefinition{{r, s, t}}, routes));
    EXPECT_EQ(Texts(routes), (Strings{"K1:1-2", "K3:2-1", "K2:1-2"})) << "the list is emptied first";
    // Two poles: nothing is excluded, so S reaches T also by way of R.
    EXPECT_TRUE(DescribeSourceRoutes(context, PowerSourceDefinition{{s, t}}, routes));
    EXPECT_EQ(Texts(routes), (Strings{"K2:1-2", "K1:2-1 K3:2-1"}));
    EXPECT_TRUE(user.done());
}

TEST_F(RouteTest, TheExportSearchRefusesBadSources) {
    Coil("K1", "P", "N");
    const PowerSourceTerminal p = Pole("S1", "P1", "P");
    const PowerSourceTerminal n = Pole("D1", "N1", "N");
    const PowerSourceTerminal n2 = Pole("D2", "N2", "N");
    const PowerSourceTerminal none = Pole("D3", "N3", "");
    const PowerSourceTerminal empty = Pole("D4", "N4", "E");
    EXPECT_TRUE(DescribeSourceRoutes(context, PowerSourceDefinition{{p, n}}, routes));
    EXPECT_FALSE(DescribeSourceRoutes(context, PowerSourceDefinition{{p, none}}, routes));
    EXPECT_TRUE(routes.empty());
    EXPECT_FALSE(DescribeSourceRoutes(context, PowerSourceDefinition{{n, n2}}, routes));
    EXPECT_FALSE(DescribeSourceRoutes(context, PowerSourceDefinition{{p, empty}}, routes)) << "no route";
    EXPECT_FALSE(DescribeSourceRoutes(context, PowerSourceDefinition{{p}}, routes));
    EXPECT_FALSE(DescribeSourceRoutes(context, PowerSourceDefinition{{p, n, n2, none}}, routes));
    EXPECT_FALSE(TracePs3RoutePair(context, p, n, n2, routes));
    EXPECT_FALSE(TracePs3RoutePair(context, p, n, none, routes));
}

} // namespace
