// The model build over circuits filled straight into a store: which element
// each route element becomes, the sharing of elements among routes, the
// actuator rows and the page ranges they move, the links between coils and
// contacts with their delays, and the power sources made from the pages.

#include "route_fixture.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/BypassSymbol.h"
#include "engine/elements/CamSwitch.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/IOTerminal.h"
#include "engine/elements/KeepCoil.h"
#include "engine/elements/Load.h"
#include "engine/elements/Terminal.h"
#include "engine/modelbuild/ModelBuild.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <typeinfo>

namespace {

using routetest::RouteTest;

// Fixture for the model build. A test fills the store, lists routes and page ranges, calls Build
// and then reads rows, records and maps. The fixture owns the elements the build makes and deletes
// them itself; the routes, the store, the context and the labels in names come from the base
// class.
class ModelBuildTest : public RouteTest {
public:
    // The elements are deleted first and the base class is torn down after, so that what the base
    // holds is still there while element destructors run.
    void TearDown() override {
        DeleteAll();
        RouteTest::TearDown();
    }

    // ---- attributes of the symbols ----
    void Relay(const SymKey& key, const std::string& value) { store->relayValues[key] = value; }
    // Writes the whole text record, so a second call for the same key replaces the first one's
    // texts instead of adding to them. A case below relies on that to take the KEEP option away
    // again.
    void Texts(const SymKey& key, const std::string& option1, const std::string& option2 = "",
               const std::string& setting1 = "") {
        store->symbolTexts[key] = SymbolTexts{option1, option2, setting1, ""};
    }
    // The store's device tables are filled through this pointer, and the momentary cam switch test
    // finds its record again by calling this with the same text. A pointer to another copy of the
    // text would not do as a table key, since it is a different address.
    const char* Pooled(const std::string& name) { return InternString(store->namePool, name); }
    // A symbol with a display name and nothing else (no pins needed when the
    // routes are given by hand).
    SymKey Named(const std::string& name) {
        // This overload hides the base class's two-argument Named. Tests that put several symbols
        // on one device therefore call RouteTest::Named(key, device) explicitly and make the keys
        // with Sym.
        const SymKey key = Sym(name);
        RouteTest::Named(key, name);
        return key;
    }
    // A cam switch handle of the device: OPTION1 the mode, OPTION2 the
    // positions (TAB-separated).
    SymKey CamHandle(const std::string& device, const std::string& mode, const std::string& positions) {
        // The handle is tied to the device through the setting's key and is not put into a route.
        // When a route passes one of the device's contacts, the build takes this record to make
        // the actuator that stands in a row of its own.
        const SymKey key = Sym(device + " handle");
        SymbolSetting s;
        s.option1 = mode;
        s.option2 = positions;
        s.key = key;
        store->camSwitches[Pooled(device)] = s;
        return key;
    }
    // Like CamHandle, but for a push button whose contacts are drawn as separate symbols. OPTION1
    // is fixed to PSWA, and the test of PB5 expects an actuator with stays 0 and restOpen 1 from
    // it.
    SymKey ButtonHandle(const std::string& device) {
        const SymKey key = Sym(device + " handle");
        SymbolSetting s;
        s.option1 = "PSWA";
        s.key = key;
        store->buttonsWithContacts[Pooled(device)] = s;
        return key;
    }

    // ---- routes by hand ----
    void AddRoute(std::initializer_list<RouteElement> elements) {
        // A route and its highlight list are added together so that both lists keep the same
        // length and the same index. Tests that add routes by hand go through here or
        // BuildOneRoute for that reason.
        routes.push_back(new Route(elements));
        highlights.AppendEmpty();
    }
    // Both ends are inclusive route indexes: 0, 0 is a page of one route and 0, 3 a page of four.
    // Pages are expected in route order, since the build shifts the later ranges when it inserts a
    // row.
    void Page(const std::string& name, int first, int last) {
        PowerSourceRoutes record;
        record.name = name;
        record.firstRoute = first;
        record.lastRoute = last;
        records.push_back(record);
    }
    // The arguments are in part inputs and in part results. The build fills rows and maps, and
    // where it inserts an actuator row it also lengthens routes and highlights and moves the
    // ranges in records, so an index a test used in AddRoute may name another row afterwards.
    void Build() { BuildSymbolStates(context, routes, highlights, rows, records, maps); }
    // Builds the model of one route, alone on its page.
    void BuildOneRoute(const Route& route) {
        // The page is fixed at 0 to 0, so this works just when routes and records are empty
        // beforehand. After another AddRoute the range would name that earlier route instead of
        // this one.
        routes.push_back(new Route(route));
        highlights.AppendEmpty();
        Page("PS2 P-N", 0, 0);
        Build();
    }

    // ---- reading ----
    std::string RowText(std::size_t r) const {
        // Joins the labels of the row's elements with single spaces, for example "SS1 auto K2".
        // The label comes from names by the element's key, not from the element's display name, so
        // two contacts of one device stay distinguishable; a key without a label prints as a
        // question mark.
        std::string out;
        for (const CSymbolState* e : rows.at(r)) {
            auto it = names.find(e->key);
            out += (out.empty() ? "" : " ") + (it == names.end() ? std::string("?") : it->second);
        }
        return out;
    }
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < rows.size(); ++r) out.push_back(RowText(r));
        return out;
    }
    std::vector<std::pair<int, int>> Ranges() const {
        // Pairs of first and last route, compared after Build to show how far inserted actuator
        // rows pushed each page.
        std::vector<std::pair<int, int>> out;
        for (const auto& r : records) out.emplace_back(r.firstRoute, r.lastRoute);
        return out;
    }
    template <class T>
    T* As(std::size_t row, std::size_t place) {
        // A missing row or place throws from at(). An element of another class records a failure
        // and gives null without ending the test, so a caller that reads many fields asserts the
        // pointer first. The dynamic_cast also accepts derived classes; where the exact class
        // matters, tests compare typeid.
        CSymbolState* element = rows.at(row).at(place);
        auto* e = dynamic_cast<T*>(element);
        EXPECT_NE(e, nullptr) << "row " << row << " place " << place << " is " << typeid(*element).name();
        return e;
    }

    // One element may stand in several rows, so the pointers are gathered in a set and deleted
    // once each. Elements that were replaced stand in no row and are reached through
    // maps.unplaced. The groups in maps keep their pointers to the deleted elements, so a test
    // that goes on to build again assigns a fresh ModelBuildMaps.
    void DeleteAll() {
        std::set<CSymbolState*> all;
        for (auto& row : rows) all.insert(row.begin(), row.end());
        all.insert(maps.unplaced.begin(), maps.unplaced.end());
        for (CSymbolState* e : all) delete e;
        rows.clear();
        maps.unplaced.clear();
    }

    // Runs parallel to routes: entry r belongs to route r, before the build and after it has
    // inserted rows.
    RouteHighlightLists highlights;
    // Holds non-owning pointers, the same element in as many places as routes pass it. A second
    // Build appends to what is already here.
    RouteRows rows;
    std::vector<PowerSourceRoutes> records;
    // Carries the groups, the replacements and the replaced elements. Keeping it between two
    // builds of one test makes the second build continue the first one's groups.
    ModelBuildMaps maps;
};

// ---------------------------------------------------------------------------
// Sharing of elements
// ---------------------------------------------------------------------------

// Symbols with a record of their own and symbols the store knows nothing
// of share their elements alike: a symbol's pin pairs after its first, its
// load whatever the pins, in any order of the routes.
TEST_F(ModelBuildTest, ElementsAreSharedAlikeForSymbolsWithAndWithoutARecord) {
    // X1 is a changeover contact with a record in convSymbols, while the bare symbol gets neither
    // a record nor a display name.
    const SymKey x = Named("X1"), bare = Sym("no record");
    store->convSymbols.insert(x);
    Relay(x, "-3");
    AddRoute({{x, 2, 3}, {bare, 1, 2}});
    AddRoute({{x, 2, 1}, {bare, 2, 3}});
    AddRoute({{x, 3, 2}, {bare, 2, 1}});
    // X1 stands twice in one route. Its 1-2 is the pair route 1 passed as 2-1 and is found again;
    // 4-3 has not been met and makes a new element.
    AddRoute({{x, 1, 2}, {x, 4, 3}});
    Page("PS2 P-N", 0, 3);
    Build();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], rows[2][0]); // pins 2-3, either direction
    EXPECT_EQ(rows[1][0], rows[3][0]); // pins 1-2, the second pair made
    EXPECT_NE(rows[0][0], rows[1][0]);
    EXPECT_NE(rows[3][1], rows[0][0]); // pins 3-4, a third
    EXPECT_NE(rows[3][1], rows[1][0]);
    EXPECT_EQ(rows[0][1], rows[1][1]); // the bare symbol is one load
    EXPECT_EQ(rows[0][1], rows[2][1]);
    EXPECT_EQ(rows[0][1]->kind, kKindLoad);
    // X1 is passed five times, yet the group has three members, one for each of the pairs 2-3, 1-2
    // and 3-4: finding an element again adds nothing to its group.
    EXPECT_EQ(maps.groups["X1"].size(), 3u);
}

// A name's group holds its elements in the order they were made, however
// often the name stands in the store as a text of its own (a short name and
// one longer than eight bytes), and a symbol without a display name falls
// in one group with those whose name is empty.
TEST_F(ModelBuildTest, AGroupHoldsItsElementsInTheOrderMadeWhateverCopyOfTheNameTheyCarry) {
    for (const std::string name : {"K1", "SWITCHBOX-12"}) {
        SCOPED_TRACE(name);
        // Each round starts from an empty model. DeleteAll has to run before maps is replaced,
        // since it finds the replaced elements through maps.unplaced.
        DeleteAll();
        routes.clear();
        highlights.clear();
        records.clear();
        maps = ModelBuildMaps{};
        // The store keeps the bare pointer c_str() gives, so this string has to stay alive and
        // unchanged until the build and the checks of the round are done.
        const std::string copy = name; // the same text at another address
        const SymKey first = Named(name + "a"), second = Named(name + "b"), third = Named(name + "c");
        store->displayNames[first] = Pooled(name);
        store->displayNames[second] = copy.c_str();
        store->displayNames[third] = Pooled(name);
        // The first of these has no entry in displayNames at all, the second an entry with an
        // empty text. Both are to land in the group of the empty name.
        const SymKey unnamed = Sym(name + " unnamed"), empty = Sym(name + " empty");
        store->displayNames[empty] = Pooled("");
        AddRoute({{first, 1, 2}, {empty, 1, 2}, {second, 1, 2}, {unnamed, 1, 2}, {third, 1, 2}});
        Page("PS2 P-N", 0, 0);
        Build();
        ASSERT_EQ(rows.size(), 1u);
        const std::vector<CSymbolState*>& row = rows[0];
        ASSERT_EQ(row.size(), 5u);
        // The named symbols stand at places 0, 2 and 4 with the other two between them, and the
        // middle one carries the copied text. One group of three shows that names are matched by
        // their characters and not by their address.
        EXPECT_EQ(maps.groups[name], (std::vector<CSymbolState*>{row[0], row[2], row[4]}));
        EXPECT_EQ(maps.groups[""], (std::vector<CSymbolState*>{row[1], row[3]}));
        EXPECT_EQ(maps.groups.size(), 2u);
        FreeRouteLists(routes);
    }
}

// The groups stand in the order of their names' bytes, unsigned, a shorter
// name before a longer one it begins, whatever the order they were made in:
// names alike in their first eight or sixteen bytes and ending there, just
// past them or far past them, bytes above 0x7F among them.
TEST_F(ModelBuildTest, GroupsStandInTheOrderOfTheirNamesBytes) {
    const std::string sixteen = "PANEL-A1/RELAY-0"; // sixteen bytes
    // The list mixes lengths around the eight and sixteen byte marks, so that names which agree up
    // to a mark differ at it, after it or only in length. The local variable hides the fixture's
    // map of labels in this test.
    const std::vector<std::string> names = {
        "",           "K",          "K1",          "K10",         "K2",          "KA1234567",   "KA123456",
        "KA12345",    "KA1234568",  "KA12345678",  sixteen,       sixteen + "1", sixteen + "2", sixteen + "10",
        sixteen + "1X", sixteen.substr(0, 15), sixteen.substr(0, 15) + "1", sixteen.substr(0, 15) + "\xC3\xA9",
        "\xC3\xA9K1",  "\x7F" "K1",  "KA12345\xE2\x80\x94", sixteen + "1" + std::string(20, 'Z'),
        sixteen + "1" + std::string(20, 'Z') + "A", sixteen + "1" + std::string(19, 'Z')};
    // Made in an order other than the names', each name twice.
    std::vector<std::size_t> made;
    // Steps of 7 through 24 names give the order 0, 7, 14, 21, 4, 11 and so on. As 7 and 24 share
    // no factor, each index comes up once; the assertion below catches a list whose length is a
    // multiple of 7, where indexes would repeat.
    for (std::size_t i = 0; i < names.size(); ++i) made.push_back((i * 7) % names.size());
    ASSERT_EQ(std::set<std::size_t>(made.begin(), made.end()).size(), names.size());
    std::vector<RouteElement> route;
    // The whole set of names is gone through before the second copies begin, so the two symbols of
    // one name have the 23 others between them in the route.
    for (int copy = 0; copy < 2; ++copy)
        for (std::size_t i : made) {
            const SymKey key = Sym("G" + std::to_string(i) + "-" + std::to_string(copy));
            RouteTest::Named(key, names[i]);
            route.push_back({key, 1, 2});
        }
    BuildOneRoute(route);
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> sorted = names;
    // std::string compares its bytes as unsigned values, which is the order the groups must keep:
    // a name starting with 0x7F sorts before one starting with 0xC3, and a name that is the
    // beginning of another comes first.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> filed;
    for (const ElementGroups::Group& group : maps.groups.Groups()) filed.push_back(group.name);
    EXPECT_EQ(filed, sorted);
    // The row has 48 elements. The k-th name made stands at place k and again at k + 24, and its
    // group must hold those two in that order.
    for (std::size_t k = 0; k < made.size(); ++k)
        EXPECT_EQ(maps.groups[names[made[k]]], (std::vector<CSymbolState*>{rows[0][k], rows[0][k + made.size()]}))
            << names[made[k]];
}

// Devices met again after others, a few or many between: each element
// joins its own device's group, in the order made.
TEST_F(ModelBuildTest, ADeviceMetAgainAfterOthersGetsItsElementsInItsOwnGroup) {
    // The counts are numbers of distinct devices. With 1 the same name follows itself directly;
    // with 9 there are eight others before a device is met again.
    for (const int devices : {1, 2, 4, 5, 9}) {
        SCOPED_TRACE(devices);
        DeleteAll();
        routes.clear();
        highlights.clear();
        records.clear();
        maps = ModelBuildMaps{};
        const std::string prefix = "D" + std::to_string(devices) + "-";
        std::vector<RouteElement> route;
        // Three symbols per device, dealt out in turn by i % devices. With 4 devices there are 12
        // symbols, and device 0 gets those at places 0, 4 and 8.
        for (int i = 0; i < 3 * devices; ++i) {
            const SymKey key = Sym(prefix + std::to_string(i));
            RouteTest::Named(key, prefix + std::to_string(i % devices));
            route.push_back({key, 1, 2});
        }
        BuildOneRoute(route);
        ASSERT_EQ(rows.size(), 1u);
        const std::vector<CSymbolState*>& row = rows[0];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(3 * devices));
        EXPECT_EQ(maps.groups.size(), static_cast<std::size_t>(devices));
        // Device d is found at d, d + devices and d + 2 * devices, the places the modulo above
        // gave it.
        for (int d = 0; d < devices; ++d)
            EXPECT_EQ(maps.groups[prefix + std::to_string(d)],
                      (std::vector<CSymbolState*>{row[d], row[d + devices], row[d + 2 * devices]}))
                << d;
        FreeRouteLists(routes);
    }
}

// A build into the maps of an earlier one: a name of both keeps the earlier
// members first, new names fall in name order, and the earlier coil drives
// the contact of its name made later.
TEST_F(ModelBuildTest, AnEarlierBuildsGroupsTakeTheLaterMembersAfterTheirOwnAndAreLinkedAgain) {
    // K1's coil is built first and its contact in a second build. A0 is made last but sorts before
    // K1 and M2, so it shows that new groups are filed by name between older ones.
    const SymKey coil = Sym("K1 coil"), contact = Sym("K1 contact"), lamp = Sym("M2 lamp"), other = Sym("A0 lamp");
    RouteTest::Named(coil, "K1");
    RouteTest::Named(contact, "K1");
    RouteTest::Named(lamp, "M2");
    RouteTest::Named(other, "A0");
    Relay(coil, "COIL");
    store->convSymbols.insert(contact);
    Relay(contact, "-1");
    AddRoute({{coil, 1, 2}, {lamp, 1, 2}});
    Page("PS2 P-N", 0, 0);
    Build();
    // The routes, highlights and records of the first build are dropped, but rows and maps stay.
    // The second build therefore appends its route as rows[1], although its page range starts at 0
    // again.
    FreeRouteLists(routes);
    routes.clear();
    highlights.clear();
    records.clear();
    AddRoute({{contact, 1, 2}, {other, 1, 2}});
    Page("PS2 P-N", 0, 0);
    Build();
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> names;
    for (const ElementGroups::Group& group : maps.groups.Groups()) names.push_back(group.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A0", "K1", "M2"}));
    EXPECT_EQ(maps.groups["K1"], (std::vector<CSymbolState*>{rows[0][0], rows[1][0]}));
    EXPECT_EQ(maps.groups["A0"], (std::vector<CSymbolState*>{rows[1][1]}));
    // The coil comes from the first build and the contact from the second, so a link in both
    // directions means that groups already linked once are linked again with their new members.
    CCoil* k1 = As<CCoil>(0, 0);
    CCont* made = As<CCont>(1, 0);
    EXPECT_EQ(k1->contacts, (ElementList<CCont*>{made}));
    EXPECT_EQ(made->coil, k1);
    FreeRouteLists(routes);
}

// A contact is identified by its symbol and its pin pair without regard to direction, a load by
// its symbol alone. C1 passed 1-2 and 2-1 is one element, X1 passed 2-1 and 2-3 is two, and L1
// passed 1-2 and 3-4 is one.
TEST_F(ModelBuildTest, ASymbolPassedThroughTheSamePinsInEitherDirectionIsOneElement) {
    const SymKey c = Named("C1"), x = Named("X1"), lamp = Named("L1");
    store->convSymbols.insert(c);
    Relay(c, "-1");
    store->convSymbols.insert(x);
    Relay(x, "-3");
    AddRoute({{c, 1, 2}, {x, 2, 1}, {lamp, 1, 2}});
    AddRoute({{c, 2, 1}, {x, 2, 3}, {lamp, 3, 4}});
    Page("PS2 P-N", 0, 1);
    Build();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], rows[1][0]);  // the contact, both directions
    EXPECT_NE(rows[0][1], rows[1][1]);  // the changeover contact, two pin pairs
    EXPECT_EQ(rows[0][2], rows[1][2]);  // the load, whatever its pins
    EXPECT_EQ(As<CFuka>(0, 2)->kind, kKindLoad);
    // Changeover: pair 2-1 is its make side, 2-3 its break side.
    EXPECT_EQ(As<CCont>(0, 1)->form, 1);
    EXPECT_EQ(As<CCont>(1, 1)->form, 0);
    EXPECT_EQ(maps.groups["X1"].size(), 2u);
    // No route passes the contacts of a cam switch or button with a handle, so no row is inserted
    // and the page range stays as given.
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{0, 1}}));
}

// ---------------------------------------------------------------------------
// Which element a route element becomes
// ---------------------------------------------------------------------------

class ElementKindTest;

// One row of the parameter table: setUp writes the symbol's attributes to the store, the route
// passes it from entry to exit, and check receives the element the build made. The class is
// declared ahead because setUp takes the fixture as its argument.
struct ElementCase {
    // Becomes the name of the test after characters other than letters and digits are turned into
    // underscores, so two labels must still differ after that change.
    const char* label;
    // Sets the store up for the symbol (key) passed 1-2 (or the pins given).
    std::function<void(ElementKindTest&, const SymKey&)> setUp;
    // Pins in the direction of travel. The direction can be the reverse of the stored pair, as in
    // the SET half passed 2-1; the IO input is left with exit 0, and the through link enters and
    // leaves at pin 1.
    std::int16_t entry, exit;
    // Checks the element made.
    std::function<void(CSymbolState*)> check;
};

// The helpers are public because the lambdas of the table, which stand outside the class, call
// them on the fixture.
class ElementKindTest : public ModelBuildTest, public ::testing::WithParamInterface<ElementCase> {
public:
    // Leaves the symbol out of convSymbols, unlike Conv, and writes no relay value when relay is
    // empty. The text record is written in either case, even with empty options.
    void SetUpSymbol(const SymKey& key, const std::string& relay, const std::string& option1 = "",
                     const std::string& option2 = "") {
        if (!relay.empty()) Relay(key, relay);
        Texts(key, option1, option2);
    }
    void Conv(const SymKey& key, const std::string& relay) {
        store->convSymbols.insert(key);
        Relay(key, relay);
    }
    // Stores 1-2 as the SET pins and repeats both pairs in OPTION2. A case passes the symbol
    // through one pair or the other to choose the half.
    void KeepPins(const SymKey& key) {
        store->keepSetPins[key] = KeepSetPins{1, 2};
        Relay(key, "COIL");
        Texts(key, "KEEP", "S(1:2),R(3:4)");
    }
    void Terminal(const SymKey& key) { store->terminals.insert(key); }
    void Bypass(const SymKey& key) { store->bypassSymbols.insert(key); }
    void Io(const SymKey& key, bool input) { (input ? store->ioInputs : store->ioOutputs).insert(key); }
    // The symbol is linked to itself, which gives its key an entry in unitThroughLinks without a
    // second symbol being needed.
    void Unit(const SymKey& key) { store->unitThroughLinks[key].insert(key); }
    // Coil settings are filed by device name and not by symbol key, so cases pass "D1", the
    // display name the test gives its symbol.
    void CoilSetting(const std::string& device) { store->coilSettings[Pooled(device)] = SymbolSetting{}; }
};

// Does for a bare element pointer what As does for a place in the rows: a wrong class is recorded
// as a failure and null comes back, which the caller has to test before reading fields.
template <class T>
T* Is(CSymbolState* e) {
    auto* t = dynamic_cast<T*>(e);
    EXPECT_NE(t, nullptr) << typeid(*e).name();
    return t;
}

// The rest state follows the drawn contact: 1 for a make contact, which is open at rest, and 0 for
// a break contact. In the cases below stays is 0 for the PSW options and 1 for the limit switch,
// the liquid level and the breaker contacts.
void ExpectButton(CSymbolState* e, int subKind, int stays, int restOpen) {
    auto* b = Is<CButtonCoil>(e);
    if (!b) return;
    EXPECT_EQ(b->subKind, subKind);
    EXPECT_EQ(b->stays, stays);
    EXPECT_EQ(b->restOpen, restOpen);
}

// The typeid comparison rejects a class derived from CCont, which the cast alone would accept. The
// form is 1 for a make and 0 for a break contact here; the contacts of a cam switch use the same
// field for their position index.
void ExpectContact(CSymbolState* e, int form, int role) {
    auto* c = Is<CCont>(e);
    if (!c) return;
    EXPECT_EQ(typeid(*e), typeid(CCont));
    EXPECT_EQ(c->form, form);
    EXPECT_EQ(c->role, role);
}

// The symbol is named D1 before setUp runs, so setUp may add records for that device. Exactly one
// row with one element is required: an inserted actuator row would fail the size check before the
// element is looked at.
TEST_P(ElementKindTest, TheRouteElementBecomesItsElement) {
    const ElementCase& c = GetParam();
    const SymKey key = Named("D1");
    c.setUp(*this, key);
    AddRoute({{key, c.entry, c.exit}});
    Page("PS2 P-N", 0, 0);
    Build();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 1u);
    EXPECT_EQ(rows[0][0]->name, "D1");
    c.check(rows[0][0]);
}

using K = ElementKindTest;
INSTANTIATE_TEST_SUITE_P(
    Kinds, ElementKindTest,
    ::testing::Values(
        ElementCase{"coil", [](K& t, const SymKey& k) { t.SetUpSymbol(k, "coil"); }, 1, 2,
                    [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CCoil)); }},
        ElementCase{"switch coil", [](K& t, const SymKey& k) { t.SetUpSymbol(k, "SW"); }, 1, 2,
                    [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CCoil)); }},
        ElementCase{"liquid level", [](K& t, const SymKey& k) { t.SetUpSymbol(k, "COIL", "liquid-level"); }, 1, 2,
                    [](CSymbolState* e) { ExpectButton(e, kButtonLiquidLevel, 1, 1); }},
        ElementCase{"keep SET half", [](K& t, const SymKey& k) { t.KeepPins(k); }, 2, 1,
                    [](CSymbolState* e) {
                        // The route runs from 2 to 1 while the SET pins are stored as 1 and 2, so
                        // the half must be recognised in either direction.
                        if (auto* h = Is<CKeepCoil>(e)) {
                            EXPECT_EQ(h->isSet, 1);
                        }
                    }},
        ElementCase{"keep RESET half", [](K& t, const SymKey& k) { t.KeepPins(k); }, 3, 4,
                    [](CSymbolState* e) {
                        // Pins 3-4 are not the stored SET pair, which makes this passage the RESET
                        // half.
                        if (auto* h = Is<CKeepCoil>(e)) {
                            EXPECT_EQ(h->isSet, 0);
                        }
                    }},
        ElementCase{"keep pins but no KEEP option", [](K& t, const SymKey& k) {
                        // The second Texts call replaces the record KeepPins wrote. The stored SET
                        // pins and the S and R pairs are still there, but without KEEP in OPTION1
                        // the symbol becomes a plain coil.
                        t.KeepPins(k);
                        t.Texts(k, "", "S(1:2),R(3:4)");
                    }, 3, 4, [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CCoil)); }},
        ElementCase{"make contact", [](K& t, const SymKey& k) { t.Conv(k, "-1"); }, 1, 2,
                    [](CSymbolState* e) { ExpectContact(e, 1, kContactOrdinary); }},
        ElementCase{"break contact", [](K& t, const SymKey& k) { t.Conv(k, "-2"); }, 1, 2,
                    [](CSymbolState* e) { ExpectContact(e, 0, kContactOrdinary); }},
        ElementCase{"changeover 2-3", [](K& t, const SymKey& k) { t.Conv(k, "-3"); }, 2, 3,
                    [](CSymbolState* e) { ExpectContact(e, 0, kContactOrdinary); }},
        ElementCase{"changeover 1-2", [](K& t, const SymKey& k) { t.Conv(k, "-3"); }, 1, 2,
                    [](CSymbolState* e) { ExpectContact(e, 1, kContactOrdinary); }},
        ElementCase{"terminal", [](K& t, const SymKey& k) { t.Terminal(k); }, 1, 3,
                    [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CTerm)); }},
        ElementCase{"unit through link", [](K& t, const SymKey& k) { t.Unit(k); }, 1, 1,
                    [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CFuka)); }},
        ElementCase{"push button drawn as a make contact",
                    [](K& t, const SymKey& k) { t.SetUpSymbol(k, "-1", "PSWA"); }, 1, 2,
                    [](CSymbolState* e) { ExpectButton(e, kButtonAsContact, 0, 1); }},
        ElementCase{"push button drawn as a break contact",
                    [](K& t, const SymKey& k) { t.SetUpSymbol(k, "-2", "PSWB"); }, 1, 2,
                    [](CSymbolState* e) { ExpectButton(e, kButtonAsContact, 0, 0); }},
        ElementCase{"limit switch drawn as a contact, changeover side kept",
                    [](K& t, const SymKey& k) {
                        // Pins 2-3 of the changeover are its break side, so the button made for
                        // the limit switch is closed at rest: restOpen is 0, although the symbol
                        // has a make side as well.
                        t.Conv(k, "-3");
                        t.Texts(k, "LSWC");
                    }, 2, 3, [](CSymbolState* e) { ExpectButton(e, kButtonAsContact, 1, 0); }},
        ElementCase{"breaker auxiliary contact without a coil",
                    [](K& t, const SymKey& k) { t.Conv(k, "-11"); }, 1, 2,
                    [](CSymbolState* e) { ExpectButton(e, kButtonBreakerAux, 1, 1); }},
        ElementCase{"breaker alarm break contact without a coil",
                    [](K& t, const SymKey& k) { t.Conv(k, "-14"); }, 1, 2,
                    [](CSymbolState* e) { ExpectButton(e, kButtonBreakerAlarm, 1, 0); }},
        ElementCase{"breaker auxiliary contact of a device with a coil",
                    [](K& t, const SymKey& k) {
                        // The same relay value -11 gave a button above. A coil setting for the
                        // device turns it into a contact with the auxiliary role, which a coil can
                        // then drive.
                        t.Conv(k, "-11");
                        t.CoilSetting("D1");
                    }, 1, 2, [](CSymbolState* e) { ExpectContact(e, 1, kContactBreakerAux); }},
        ElementCase{"breaker alarm contact of a device with a coil",
                    [](K& t, const SymKey& k) {
                        // As with -11, the coil setting makes the difference: the alarm value
                        // gives a contact with its own role here and not a button.
                        t.Conv(k, "-13");
                        t.CoilSetting("D1");
                    }, 1, 2, [](CSymbolState* e) { ExpectContact(e, 1, kContactBreakerAlarm); }},
        ElementCase{"index symbol", [](K& t, const SymKey& k) { t.Bypass(k); }, 1, 2,
                    [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CByPassSymbol)); }},
        ElementCase{"IO input", [](K& t, const SymKey& k) { t.Io(k, true); }, 1, 0,
                    [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CIOTerm)); }},
        ElementCase{"IO output", [](K& t, const SymKey& k) { t.Io(k, false); }, 1, 2,
                    [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CIOTerm)); }},
        ElementCase{"anything else is a load", [](K&, const SymKey&) {}, 1, 2,
                    [](CSymbolState* e) { EXPECT_EQ(typeid(*e), typeid(CFuka)); }}),
    [](const ::testing::TestParamInfo<ElementCase>& info) {
        // GoogleTest accepts letters, digits and underscores in parameter names: "changeover 2-3"
        // becomes changeover_2_3. The cast to unsigned char is needed because isalnum is undefined
        // for negative values.
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

// The terminal has a display name like any other symbol, yet no group is opened for it. Its
// element is still made and stands in the row, so it must be looked for there and not by name.
TEST_F(ModelBuildTest, AnIoTerminalJoinsNoGroup) {
    const SymKey io = Named("IN1");
    store->ioInputs.insert(io);
    AddRoute({{io, 1, 0}});
    Page("PS2 P-N", 0, 0);
    Build();
    EXPECT_EQ(maps.groups.count("IN1"), 0u);
    EXPECT_EQ(rows[0][0]->kind, kKindIOTerm);
}

// ---------------------------------------------------------------------------
// Actuator rows and page ranges
// ---------------------------------------------------------------------------

TEST_F(ModelBuildTest, ACamSwitchGetsOneRowBeforeTheFirstRouteThatPassesItsContacts) {
    // The position index counts the tab-separated texts from 0: OFF is 0, AUTO 1 and MAN 2. The
    // contacts carry their position in OPTION1 and have no relay value; "man" is written in small
    // letters to test the comparison.
    const SymKey handle = CamHandle("SS1", "ALT", "OFF\tAUTO\tMAN");
    const SymKey k1 = Named("K1"), k2 = Named("K2"), k3 = Named("K3");
    for (const SymKey& k : {k1, k2, k3}) Relay(k, "COIL");
    const SymKey auto1 = Sym("SS1 auto"), man1 = Sym("SS1 man");
    RouteTest::Named(auto1, "SS1");
    RouteTest::Named(man1, "SS1");
    Texts(auto1, "AUTO");
    Texts(man1, "man");
    // Page 1: route 0 K1, route 1 SS1(AUTO) K2; page 2: SS1(MAN) K3, then K1.
    AddRoute({{k1, 1, 2}});
    AddRoute({{auto1, 1, 2}, {k2, 1, 2}});
    AddRoute({{man1, 1, 2}, {k3, 1, 2}});
    AddRoute({{k1, 1, 2}});
    Page("PS2 A-B", 0, 1);
    Page("PS2 C-D", 2, 3);
    Build();

    // Gives the handle a short label for RowText. It has no influence on the build, which has
    // already run.
    names[handle] = "SS1";
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"K1", "SS1", "SS1 auto K2", "SS1 man K3", "K1"}));
    // The first page grew by the actuator's row, the second moved down.
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{0, 2}, {3, 4}}));
    ASSERT_EQ(routes.size(), rows.size());
    ASSERT_EQ(highlights.size(), rows.size());
    // The actuator's row has no traced route behind it, so an empty route and an empty highlight
    // list are inserted at the same index. Without them the index of a row would no longer fit the
    // routes after it.
    EXPECT_TRUE(routes[1]->empty());
    EXPECT_TRUE(highlights[1].empty());
    EXPECT_EQ(routes[2]->size(), 2u);

    auto* cam = As<CCamSwitch>(1, 0);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->mode, kCamAlternate);
    EXPECT_EQ(cam->positions, "OFF\tAUTO\tMAN");
    EXPECT_EQ(cam->name, "SS1");
    // The contacts close at their position index (found ignoring case).
    auto* a = As<CCont>(2, 0);
    auto* m = As<CCont>(3, 0);
    ASSERT_TRUE(a && m);
    EXPECT_EQ(a->form, 1);
    EXPECT_EQ(m->form, 2);
    EXPECT_EQ(a->coil, cam);
    EXPECT_EQ(m->coil, cam);
    // Route 3 passes the second contact of the same switch but adds no further actuator row; both
    // contacts end up in the list of the one switch, in the order they were made.
    EXPECT_EQ(cam->contacts, (ElementList<CCont*>{a, m}));
    // The two K1 places are one coil.
    EXPECT_EQ(rows[0][0], rows[4][0]);
}

TEST_F(ModelBuildTest, AMomentaryCamSwitchPutsItsReturnPositionFirst) {
    // N is where the switch returns to, so it moves to the front and L\tN\tR becomes N\tL\tR. The
    // position index 0 then stands for the rest position. The mode is given in small letters and
    // is still recognised.
    CamHandle("SS2", "mom", "L\tN\tR");
    const SymKey left = Sym("SS2 L");
    RouteTest::Named(left, "SS2");
    Texts(left, "L");
    AddRoute({{left, 1, 2}});
    Page("PS2 P-N", 0, 0);
    Build();
    ASSERT_EQ(rows.size(), 2u);
    auto* cam = As<CCamSwitch>(0, 0);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->mode, kCamMomentary);
    EXPECT_EQ(cam->positions, "N\tL\tR");
    // The new order is written back to the store's setting as well. The contact's index is counted
    // in this list: L was 0 in the text the test gave and is 1 after the change.
    EXPECT_EQ(store->camSwitches[Pooled("SS2")].option2, "N\tL\tR");
    EXPECT_EQ(As<CCont>(1, 0)->form, 1); // L is now position 1
}

TEST_F(ModelBuildTest, APushButtonWithContactsGetsItsOwnRowAndDrivesThem) {
    const SymKey handle = ButtonHandle("PB5");
    // The two contacts are left out of convSymbols and have no options of their own; with the
    // device's button record, the relay values -1 and -2 give ordinary contacts of form 1 and 0.
    const SymKey make = Sym("PB5 make"), brk = Sym("PB5 break"), k = Named("K5");
    RouteTest::Named(make, "PB5");
    RouteTest::Named(brk, "PB5");
    Relay(make, "-1");
    Relay(brk, "-2");
    Relay(k, "COIL");
    AddRoute({{make, 1, 2}, {k, 1, 2}});
    AddRoute({{brk, 1, 2}, {k, 1, 2}});
    Page("PS2 P-N", 0, 1);
    Build();
    names[handle] = "PB5";
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"PB5", "PB5 make K5", "PB5 break K5"}));
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{0, 2}}));
    auto* button = As<CButtonCoil>(0, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->subKind, kButtonWithContacts);
    EXPECT_EQ(button->stays, 0);
    EXPECT_EQ(button->restOpen, 1);
    auto* m = As<CCont>(1, 0);
    auto* b = As<CCont>(2, 0);
    ASSERT_TRUE(m && b);
    EXPECT_EQ(m->form, 1);
    EXPECT_EQ(b->form, 0);
    EXPECT_EQ(m->coil, button);
    EXPECT_EQ(button->contacts, (ElementList<CCont*>{m, b}));
}

TEST_F(ModelBuildTest, ElementsMadeBeforeAnActuatorAreFoundAgainWhenItsRouteIsRebuilt) {
    // F1 stands before the contact in the route, so its element already exists when the contact
    // calls for the button's row. Once that row is in place the route is gone through again, and
    // F1 must be found and not made a second time.
    const SymKey handle = ButtonHandle("PB6");
    const SymKey fuse = Named("F1"), contact = Sym("PB6 contact");
    RouteTest::Named(contact, "PB6");
    Relay(contact, "-1");
    AddRoute({{fuse, 1, 2}, {contact, 1, 2}});
    Page("PS2 P-N", 0, 0);
    Build();
    names[handle] = "PB6";
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"PB6", "F1 PB6 contact"}));
    EXPECT_EQ(maps.groups["F1"].size(), 1u); // made once, not again
    // The button and its contact, one element each.
    EXPECT_EQ(maps.groups["PB6"].size(), 2u);
}

// ---------------------------------------------------------------------------
// Coils and contacts
// ---------------------------------------------------------------------------

TEST_F(ModelBuildTest, ContactsWithoutDelaysTakeTheCoilsDelays) {
    const SymKey coil = Named("T1"), c1 = Sym("T1 a"), c2 = Sym("T1 b");
    RouteTest::Named(c1, "T1");
    RouteTest::Named(c2, "T1");
    Relay(coil, "COIL");
    // SETTING1 holds the ON delay and after the comma the OFF delay, here 3 and 1.5. The contacts
    // get no setting, so both values pass from the coil to them.
    Texts(coil, "", "", "3,1.5");
    for (const SymKey& c : {c1, c2}) {
        store->convSymbols.insert(c);
        Relay(c, "-4");
    }
    AddRoute({{coil, 1, 2}});
    AddRoute({{c1, 1, 2}});
    AddRoute({{c2, 2, 1}});
    Page("PS2 P-N", 0, 2);
    Build();
    auto* k = As<CCoil>(0, 0);
    auto* a = As<CCont>(1, 0);
    auto* b = As<CCont>(2, 0);
    ASSERT_TRUE(k && a && b);
    EXPECT_EQ(k->contacts, (ElementList<CCont*>{a, b}));
    EXPECT_EQ(a->coil, k);
    EXPECT_EQ(b->coil, k);
    EXPECT_EQ(a->coil2, nullptr);
    EXPECT_DOUBLE_EQ(a->onDelay, 3.0);
    EXPECT_DOUBLE_EQ(a->offDelay, 1.5);
    EXPECT_DOUBLE_EQ(b->onDelay, 3.0);
    EXPECT_DOUBLE_EQ(b->offDelay, 1.5);
    // The smallest delay is a contact's 0: the coil keeps its own step.
    EXPECT_DOUBLE_EQ(k->onDelay, 0.01);
    EXPECT_DOUBLE_EQ(k->offDelay, 0.01);
}

// Groups made in another order than their names', and a name that stands
// in the store twice (its coil under one copy, its contact under the other):
// each device is linked as one group with its own symbols' delays.
TEST_F(ModelBuildTest, EachDeviceIsLinkedWithItsOwnDelaysWhateverTheOrderOfItsGroupsAndCopiesOfItsName) {
    // T9 is made before T10, but in byte order "T10" comes first because '1' is less than '9'.
    // Linking that paired groups by the order made would give the devices each other's delays.
    const std::string copy = "T9"; // the same text at another address
    const SymKey coil9 = Named("T9"), contact9 = Sym("T9 a"), coil10 = Named("T10"), contact10 = Sym("T10 a");
    store->displayNames[contact9] = copy.c_str();
    RouteTest::Named(contact10, "T10");
    Relay(coil9, "COIL");
    Texts(coil9, "", "", "4");
    Relay(coil10, "COIL");
    Texts(coil10, "", "", "2,1");
    for (const SymKey& c : {contact9, contact10}) {
        store->convSymbols.insert(c);
        Relay(c, "-4");
    }
    AddRoute({{contact9, 1, 2}, {contact10, 1, 2}});
    AddRoute({{coil10, 1, 2}});
    AddRoute({{coil9, 1, 2}});
    Page("PS2 P-N", 0, 2);
    Build();
    auto* a9 = As<CCont>(0, 0);
    auto* a10 = As<CCont>(0, 1);
    auto* k10 = As<CCoil>(1, 0);
    auto* k9 = As<CCoil>(2, 0);
    ASSERT_TRUE(a9 && a10 && k9 && k10);
    EXPECT_EQ(k9->contacts, (ElementList<CCont*>{a9}));
    EXPECT_EQ(k10->contacts, (ElementList<CCont*>{a10}));
    EXPECT_EQ(a9->coil, k9);
    EXPECT_EQ(a10->coil, k10);
    // T9's setting "4" has no second number, so its OFF delay is 0; T10's "2,1" gives both.
    EXPECT_EQ(std::make_pair(a9->onDelay, a9->offDelay), std::make_pair(4.0, 0.0));
    EXPECT_EQ(std::make_pair(a10->onDelay, a10->offDelay), std::make_pair(2.0, 1.0));
    EXPECT_EQ(maps.groups["T9"], (std::vector<CSymbolState*>{a9, k9}));
    EXPECT_EQ(maps.groups["T10"], (std::vector<CSymbolState*>{a10, k10}));
    // Each device has a single coil, so no coil had to give way to another.
    EXPECT_TRUE(maps.replacements.empty());
}

TEST_F(ModelBuildTest, AContactWithItsOwnDelayKeepsItAndTheCoilTakesTheShorterOne) {
    // The contact's "5,0.25" must survive linking although the coil has a delay of its own; the
    // coil's "2" stands for ON 2 and OFF 0.
    const SymKey coil = Named("T2"), c = Sym("T2 a");
    RouteTest::Named(c, "T2");
    Relay(coil, "COIL");
    Texts(coil, "", "", "2");
    store->convSymbols.insert(c);
    Relay(c, "-4");
    Texts(c, "", "", "5,0.25");
    AddRoute({{coil, 1, 2}, {c, 1, 2}});
    Page("PS2 P-N", 0, 0);
    Build();
    auto* k = As<CCoil>(0, 0);
    auto* a = As<CCont>(0, 1);
    ASSERT_TRUE(k && a);
    EXPECT_DOUBLE_EQ(a->onDelay, 5.0);
    EXPECT_DOUBLE_EQ(a->offDelay, 0.25);
    EXPECT_DOUBLE_EQ(k->onDelay, 2.0);   // min(2, 5)
    EXPECT_DOUBLE_EQ(k->offDelay, 0.01); // min(0, 0.25) is 0: unchanged
}

TEST_F(ModelBuildTest, TwoCoilSymbolsOfOneRelayBecomeTheCoilMadeLast) {
    // Made last means met last along the routes: the first symbol is in route 0, the last in route
    // 1. The contact is made between the two and must still be driven by the later coil.
    const SymKey first = Sym("K7 first"), last = Sym("K7 last"), c = Sym("K7 contact");
    for (const SymKey& k : {first, last, c}) RouteTest::Named(k, "K7");
    Relay(first, "COIL");
    Relay(last, "COIL");
    store->convSymbols.insert(c);
    Relay(c, "-1");
    AddRoute({{first, 1, 2}});
    AddRoute({{c, 1, 2}, {last, 1, 2}});
    Page("PS2 P-N", 0, 1);
    Build();
    auto* main = As<CCoil>(1, 1);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->key, last);
    EXPECT_EQ(rows[0][0], main); // it stands where either coil stood
    // The replaced coil is kept here because no row refers to it any longer; DeleteAll finds it
    // through this list.
    ASSERT_EQ(maps.unplaced.size(), 1u);
    EXPECT_EQ(maps.unplaced[0]->key, first);
    EXPECT_EQ(As<CCont>(1, 0)->coil, main);
    EXPECT_EQ(main->contacts.size(), 1u);
}

TEST_F(ModelBuildTest, TheHalvesOfAKeepRelayArePartnersAndDriveItsContacts) {
    // One symbol gives two elements, the SET half through 1-2 and the RESET half through 3-4. They
    // share a group, but neither replaces the other as two plain coils of one name would; the
    // contact gets the SET half as coil and the RESET half as coil2.
    const SymKey coil = Named("KR1"), c = Sym("KR1 contact");
    RouteTest::Named(c, "KR1");
    store->keepSetPins[coil] = KeepSetPins{1, 2};
    Relay(coil, "COIL");
    Texts(coil, "KEEP", "S(1:2),R(3:4)");
    store->convSymbols.insert(c);
    Relay(c, "-1");
    AddRoute({{coil, 1, 2}});
    AddRoute({{coil, 3, 4}});
    AddRoute({{c, 1, 2}});
    Page("PS2 P-N", 0, 2);
    Build();
    auto* set = As<CKeepCoil>(0, 0);
    auto* reset = As<CKeepCoil>(1, 0);
    auto* contact = As<CCont>(2, 0);
    ASSERT_TRUE(set && reset && contact);
    EXPECT_EQ(set->partner, reset);
    EXPECT_EQ(reset->partner, set);
    EXPECT_EQ(contact->coil, set);
    EXPECT_EQ(contact->coil2, reset);
    EXPECT_EQ(set->contacts, (ElementList<CCont*>{contact}));
    EXPECT_EQ(reset->contacts, (ElementList<CCont*>{contact}));
    EXPECT_TRUE(maps.unplaced.empty());
}

TEST_F(ModelBuildTest, ContactsOfADeviceWithoutCoilAreLinkedToOneAnother) {
    // With no coil in the group, each contact lists the others of its device. The contact itself
    // is not in its own list, and coil stays null.
    const SymKey a = Sym("M1 a"), b = Sym("M1 b");
    for (const SymKey& k : {a, b}) {
        RouteTest::Named(k, "M1");
        store->convSymbols.insert(k);
        Relay(k, "-1");
    }
    AddRoute({{a, 1, 2}});
    AddRoute({{b, 1, 2}});
    Page("PS2 P-N", 0, 1);
    Build();
    auto* ca = As<CCont>(0, 0);
    auto* cb = As<CCont>(1, 0);
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->coil, nullptr);
    EXPECT_EQ(ca->linked, (ElementList<CCont*>{cb}));
    EXPECT_EQ(cb->linked, (ElementList<CCont*>{ca}));
}

TEST_F(ModelBuildTest, PushButtonsDrawnAsContactsOfOneNameAreLinked) {
    // The symbols have the option PSWA and no handle record, so each becomes a button itself. No
    // actuator row is made, and the two are tied together through linked, as contacts without a
    // coil are.
    const SymKey a = Sym("PB8 a"), b = Sym("PB8 b");
    for (const SymKey& k : {a, b}) {
        RouteTest::Named(k, "PB8");
        Texts(k, "PSWA");
    }
    AddRoute({{a, 1, 2}});
    AddRoute({{b, 1, 2}});
    Page("PS2 P-N", 0, 1);
    Build();
    auto* ba = As<CButtonCoil>(0, 0);
    auto* bb = As<CButtonCoil>(1, 0);
    ASSERT_TRUE(ba && bb);
    EXPECT_EQ(ba->linked, (ElementList<CButtonCoil*>{bb}));
    EXPECT_EQ(bb->linked, (ElementList<CButtonCoil*>{ba}));
    EXPECT_TRUE(maps.unplaced.empty()); // no plain coil: nothing replaced
}

TEST_F(ModelBuildTest, TwoActuatorsOfOneRouteEachGetARowBeforeIt) {
    // The actuators' rows follow the order in which the route passes their contacts, SS3 before
    // PB3. The route is the first of its page, which tests the border: the page 1 to 2 becomes 1
    // to 4, and the page before it keeps 0 to 0.
    const SymKey cam = CamHandle("SS3", "ALT", "OFF\tON");
    const SymKey button = ButtonHandle("PB3");
    const SymKey camContact = Sym("SS3 on"), buttonContact = Sym("PB3 make"), k = Named("K3");
    RouteTest::Named(camContact, "SS3");
    RouteTest::Named(buttonContact, "PB3");
    Texts(camContact, "ON");
    Relay(buttonContact, "-1");
    Relay(k, "COIL");
    const SymKey lamp = Named("L3");
    AddRoute({{lamp, 1, 2}});
    AddRoute({{camContact, 1, 2}, {buttonContact, 1, 2}, {k, 1, 2}});
    AddRoute({{lamp, 3, 4}});
    Page("PS2 A-B", 0, 0);
    Page("PS2 C-D", 1, 2);
    Build();
    names[cam] = "SS3";
    names[button] = "PB3";
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L3", "SS3", "PB3", "SS3 on PB3 make K3", "L3"}));
    // Both rows stand on the page of the route that passes the contacts.
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 4}}));
    ASSERT_EQ(routes.size(), 5u);
    ASSERT_EQ(highlights.size(), 5u);
    EXPECT_TRUE(routes[1]->empty() && routes[2]->empty());
    EXPECT_EQ(routes[3]->size(), 3u);
    auto* camSwitch = As<CCamSwitch>(1, 0);
    auto* pushButton = As<CButtonCoil>(2, 0);
    auto* a = As<CCont>(3, 0);
    auto* b = As<CCont>(3, 1);
    ASSERT_TRUE(camSwitch && pushButton && a && b);
    EXPECT_EQ(a->coil, camSwitch);
    EXPECT_EQ(b->coil, pushButton);
    EXPECT_EQ(maps.groups["SS3"].size(), 2u); // the actuator and one contact, made once each
    EXPECT_EQ(rows[0][0], rows[4][0]);        // one load whatever its pins
}

TEST_F(ModelBuildTest, AKeepRelayWhosePlainCoilIsMadeLastIsDrivenByThatCoil) {
    // The keep symbol is passed through 3-4 alone, so a RESET half is made without a SET half. The
    // plain coil comes after it and takes the place of the main coil.
    const SymKey keep = Sym("KR2 keep"), plain = Sym("KR2 coil"), c = Sym("KR2 contact");
    for (const SymKey& k : {keep, plain, c}) RouteTest::Named(k, "KR2");
    store->keepSetPins[keep] = KeepSetPins{1, 2};
    Relay(keep, "COIL");
    Texts(keep, "KEEP", "S(1:2),R(3:4)");
    Relay(plain, "COIL");
    store->convSymbols.insert(c);
    Relay(c, "-1");
    AddRoute({{keep, 3, 4}});
    AddRoute({{plain, 1, 2}});
    AddRoute({{c, 1, 2}});
    Page("PS2 P-N", 0, 2);
    Build();
    auto* main = As<CCoil>(1, 0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(typeid(*main), typeid(CCoil));
    // The RESET half is replaced where it stood but stays the second coil.
    EXPECT_EQ(rows[0][0], main);
    ASSERT_EQ(maps.unplaced.size(), 1u);
    // The half stands in no row any more, so it is taken from unplaced with a cast of its own and
    // not with As.
    auto* reset = dynamic_cast<CKeepCoil*>(maps.unplaced[0]);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->isSet, 0);
    EXPECT_EQ(reset->partner, nullptr); // no SET half
    auto* contact = As<CCont>(2, 0);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->coil, main);
    EXPECT_EQ(contact->coil2, reset);
    EXPECT_EQ(reset->contacts, (ElementList<CCont*>{contact}));
}

TEST_F(ModelBuildTest, OnlyContactsUpToTheFirstOwnDelayReadTheirSetting) {
    const SymKey coil = Named("T4"), c1 = Sym("T4 a"), c2 = Sym("T4 b"), c3 = Sym("T4 c");
    Relay(coil, "COIL");
    Texts(coil, "", "", "3");
    for (const SymKey& c : {c1, c2, c3}) {
        RouteTest::Named(c, "T4");
        store->convSymbols.insert(c);
        Relay(c, "-4");
    }
    // The ON part is 0, but the OFF part of 2 is enough to count as a delay of its own. The search
    // stops here, and T4 c after it is treated like a contact without a setting.
    Texts(c2, "", "", "0,2");
    Texts(c3, "", "", "4"); // not read: c2 gave a delay before it
    AddRoute({{coil, 1, 2}});
    AddRoute({{c1, 1, 2}});
    AddRoute({{c2, 1, 2}});
    AddRoute({{c3, 1, 2}});
    Page("PS2 P-N", 0, 3);
    Build();
    auto* k = As<CCoil>(0, 0);
    auto* a = As<CCont>(1, 0);
    auto* b = As<CCont>(2, 0);
    auto* c = As<CCont>(3, 0);
    ASSERT_TRUE(k && a && b && c);
    EXPECT_EQ(std::make_pair(a->onDelay, a->offDelay), std::make_pair(3.0, 0.0));
    // A contact with a delay of its own keeps both values: its ON delay stays 0 and is not filled
    // from the coil's 3.
    EXPECT_EQ(std::make_pair(b->onDelay, b->offDelay), std::make_pair(0.0, 2.0));
    EXPECT_EQ(std::make_pair(c->onDelay, c->offDelay), std::make_pair(3.0, 0.0));
    // The smallest delays are taken before the contacts get the coil's: 0.
    EXPECT_DOUBLE_EQ(k->onDelay, 0.01);
    EXPECT_DOUBLE_EQ(k->offDelay, 0.01);
}

// ---------------------------------------------------------------------------
// Delays
// ---------------------------------------------------------------------------

struct DelayCase {
    // SETTING1 as written in the symbol. The table below has a single number, two numbers with a
    // comma between them, and "2m", where the m stands for minutes and gives 120 seconds.
    const char* setting1;
    // False leaves the symbol without a text record at all, which must give the same answer as a
    // record with an empty setting.
    bool present;
    // The return value: whether the setting gives a delay. "0" is a setting but yields false,
    // while "0,2" yields true because one of the two numbers is not zero.
    bool expected;
    double on, off;
};

class DelayTest : public ModelBuildTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, Setting1GivesTheOnAndOffDelays) {
    const DelayCase& c = GetParam();
    const SymKey key = Named("T9");
    if (c.present) Texts(key, "", "", c.setting1);
    // Starting from -1 shows that both outputs are written even when the function returns false,
    // since those cases expect 0 and 0.
    double on = -1, off = -1;
    EXPECT_EQ(GetDelayTimes(context, key, on, off), c.expected);
    EXPECT_DOUBLE_EQ(on, c.on);
    EXPECT_DOUBLE_EQ(off, c.off);
}

INSTANTIATE_TEST_SUITE_P(Delays, DelayTest,
                         ::testing::Values(DelayCase{"", false, false, 0, 0}, DelayCase{"", true, false, 0, 0},
                                           DelayCase{"0", true, false, 0, 0}, DelayCase{"3", true, true, 3, 0},
                                           DelayCase{"1.5,0.5", true, true, 1.5, 0.5},
                                           DelayCase{"2m,30", true, true, 120, 30},
                                           DelayCase{"0,2", true, true, 0, 2}));

// ---------------------------------------------------------------------------
// Power sources
// ---------------------------------------------------------------------------

TEST_F(ModelBuildTest, OnePowerSourcePerPageWithRoutes) {
    // The middle page runs from 3 to 2, which is how a page without routes is written; it gets no
    // source. Three pages therefore give two sources.
    std::vector<PowerSourceRoutes> pages(3);
    pages[0].firstRoute = 0;
    pages[0].lastRoute = 2;
    pages[0].colourIndex = 3;
    pages[0].key = Sym("pole S1");
    pages[0].switchOnAtStart = 1;
    pages[0].poleGroups.resize(2);
    pages[1].firstRoute = 3;
    pages[1].lastRoute = 2; // no route
    pages[2].firstRoute = 3;
    pages[2].lastRoute = 4;
    const std::vector<CDengen*> sources = MakePowerSources(pages, {"PS2 A-B", "PS2 C-D", "PS3 R-S-T"});
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->name, "PS2 A-B");
    EXPECT_EQ(sources[0]->firstRoute, 0);
    EXPECT_EQ(sources[0]->lastRoute, 2);
    EXPECT_EQ(sources[0]->colourIndex, 3);
    EXPECT_EQ(sources[0]->key, pages[0].key);
    EXPECT_EQ(sources[0]->poleGroups.size(), 2u);
    // A source asked to be on at the start is still off when made and carries that wish as
    // switchPending.
    EXPECT_EQ(sources[0]->on, 0);
    EXPECT_EQ(sources[0]->switchPending, 1); // comes on 1 s into the first run
    EXPECT_EQ(sources[0]->history.size(), 1u);
    // Names are taken by page index and not by source index: the second source comes from page 2
    // and has the third name.
    EXPECT_EQ(sources[1]->name, "PS3 R-S-T");
    EXPECT_EQ(sources[1]->switchPending, 0);
    // The returned sources belong to the caller, here as in the tests that follow.
    for (CDengen* s : sources) delete s;
}

// Handed over, the pages give their pole geometry to the sources made of
// them, each its own, and a page without routes keeps its own.
TEST_F(ModelBuildTest, PagesHandedOverGiveTheirPoleGeometryToTheirSources) {
    std::vector<PowerSourceRoutes> pages(3);
    const XqGeLineSeg2d wire(XqGePoint2d(0, 0), XqGePoint2d(10, 0));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i].firstRoute = static_cast<std::int32_t>(i);
        // Page 1 runs from 1 to -1 and so has no route. The pages get 1, 2 and 3 pole groups and
        // differently named sheets, so geometry given to the wrong source would show.
        pages[i].lastRoute = i == 1 ? -1 : static_cast<std::int32_t>(i);
        pages[i].poleGroups.resize(i + 1);
        pages[i].poleGroups[0]["sheet " + std::to_string(i)] = {wire};
    }
    // The groups' drawings and wire counts.
    auto shape = [](const PoleNetGroups& groups) {
        // Reduces the geometry to pairs of drawing name and wire count, with the number of groups
        // as the last pair. Page 2 gives ("sheet 2", 1) and ("groups", 3).
        std::vector<std::pair<std::string, std::size_t>> out;
        for (const PoleNetGeometry& g : groups)
            for (const auto& [drawing, wires] : g) out.emplace_back(drawing, wires.size());
        out.emplace_back("groups", groups.size());
        return out;
    };
    // Copied before the pages are handed over. The const copy cannot be moved from, so the call
    // with it has to copy the geometry and serves as the reference for the call that moves it.
    const std::vector<PowerSourceRoutes> kept = pages;
    const std::vector<CDengen*> copied = MakePowerSources(kept, {"A", "B", "C"});
    const std::vector<CDengen*> moved = MakePowerSources(std::move(pages), {"A", "B", "C"});
    ASSERT_EQ(moved.size(), 2u);
    ASSERT_EQ(copied.size(), 2u);
    for (std::size_t s = 0; s < moved.size(); ++s) {
        EXPECT_EQ(moved[s]->name, copied[s]->name);
        EXPECT_EQ(shape(moved[s]->poleGroups), shape(copied[s]->poleGroups));
    }
    // The second source comes from page 2, as page 1 is passed over. Its geometry must be that of
    // its own page and not of the page at its own index.
    EXPECT_EQ(shape(moved[1]->poleGroups), shape(kept[2].poleGroups));
    EXPECT_EQ(shape(moved[1]->poleGroups).front().first, "sheet 2");
    EXPECT_EQ(kept[0].poleGroups.size(), 1u); // the copy leaves its pages as they were
    for (CDengen* s : copied) delete s;
    for (CDengen* s : moved) delete s;
}

TEST_F(ModelBuildTest, APageWithoutItsNameIsRefused) {
    std::vector<PowerSourceRoutes> pages(1);
    pages[0].lastRoute = 0;
    // The page's index has no entry in the empty name list, and the lookup throws instead of
    // reading past the end.
    EXPECT_THROW(MakePowerSources(pages, {}), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Traced routes to rows
// ---------------------------------------------------------------------------

TEST_F(ModelBuildTest, TracedRoutesOfTwoSourcesBecomeRowsOnTheirPages) {
    // Source 1 (P-N): PB1 (a limit switch drawn as a contact) -> K1 coil;
    // K1 contact -> lamp. Source 2 (A-B): K1 contact (other pins) -> lamp 2.
    const SymKey pb = Contact("PB1", "PB1", "P", "1");
    // LSWA makes PB1 a button that stays where it is put, which the last check of the test reads
    // as stays 1.
    Texts(pb, "LSWA");
    const SymKey k1 = Coil("K1", "1", "N");
    Relay(k1, "COIL");
    const SymKey c1 = Contact("K1 13", "K1", "P", "2");
    Relay(c1, "-1");
    const SymKey lamp = Link("L1", "2", "N");
    store->sequenceSymbols.insert(lamp);
    DefaultSource();
    Ps2(Pole("S2", "A1", "A"), Pole("D2", "B1", "B"));
    const SymKey c2 = Contact("K1 23", "K1", "A", "3");
    Relay(c2, "-1");
    const SymKey lamp2 = Link("L2", "3", "B");
    store->sequenceSymbols.insert(lamp2);

    std::vector<std::string> sourceNames;
    RouteHighlightLists traced;
    // Here the tracer fills routes and records in place of AddRoute and Page. The build needs its
    // results complete, so the test stops when the search did not finish.
    ASSERT_EQ(TraceAllPowerRoutes(context, routes, sourceNames, records, &traced), kRouteSearchDone);
    highlights = std::move(traced);
    ASSERT_EQ(routes.size(), 3u);
    Build();
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string> texts = RowTexts();
    // The order of the two routes on the first page is left open, so they are compared as a set.
    // The second page has one route, and its row has a fixed place.
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.begin() + 2),
              (std::set<std::string>{"PB1 K1", "K1 13 L1"}));
    EXPECT_EQ(texts[2], "K1 23 L2");
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 2}}));
    const std::vector<CDengen*> sources = MakePowerSources(records, sourceNames);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->name, "PS2 P1-N1");
    EXPECT_EQ(sources[1]->name, "PS2 A1-B1");
    EXPECT_EQ(sources[1]->firstRoute, 2);
    for (CDengen* s : sources) delete s;
    // K1's coil drives both contacts, whichever page they are on.
    CCoil* coil = nullptr;
    // The row of the coil depends on that open order, so it is searched for by kind. K1's is the
    // one coil symbol in this circuit.
    for (const auto& row : rows)
        for (CSymbolState* e : row)
            if (e->kind == kKindCoil) coil = static_cast<CCoil*>(e);
    ASSERT_NE(coil, nullptr);
    EXPECT_EQ(coil->contacts.size(), 2u);
    // The button's row is chosen by its text, again because it may be row 0 or row 1.
    EXPECT_EQ(Is<CButtonCoil>(rows[texts[0] == "PB1 K1" ? 0 : 1][0])->stays, 1);
}

} // namespace
