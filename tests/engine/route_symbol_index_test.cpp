// The start's symbol index against the store's own tables: every symbol's
// answers (the route search's and the element making's) are those of the
// tables, whatever sets it is in and however many symbols the index has to
// grow for (through-pin pairs, as many as there are, in their order); a
// symbol never filed gets the empty record; pins past 4 and their points
// are read from the store's tables. The scope that puts an
// index on the build context keeps one the context has and takes its own
// away again.

#include "engine/routes/RouteSymbolIndex.h"

#include "route_fixture.h"

#include "extraction/NetGeometryTable.h"
#include "ui/drawingdisplay/RouteHighlightData.h"

#include <optional>
#include <set>
#include <span>
#include <vector>

using namespace routetest;

namespace {

class RouteSymbolIndexTest : public RouteTest {
protected:
    // Every answer of the index for the key, set against the store's tables
    // and the pin points given.
    void ExpectSameAsStore(const RouteSymbolIndex& index, const SymKey& key, const PinPointMap* points) {
        const RouteSymbolFacts& f = index.Facts(key);
        auto name = store->displayNames.find(key);
        EXPECT_EQ(f.displayName, name == store->displayNames.end() ? nullptr : name->second);
        auto links = store->unitThroughLinks.find(key);
        EXPECT_EQ(f.unitThroughLinks, links == store->unitThroughLinks.end() ? nullptr : &links->second);
        auto pairs = store->throughPinPairs.find(key);
        EXPECT_EQ(f.throughPinPairs, pairs == store->throughPinPairs.end() ? nullptr : &pairs->second);
        const std::span<const ThroughPinPair> held = f.ThroughPairs();
        const std::vector<ThroughPinPair> wantPairs =
            pairs == store->throughPinPairs.end()
                ? std::vector<ThroughPinPair>()
                : std::vector<ThroughPinPair>(pairs->second.begin(), pairs->second.end());
        EXPECT_TRUE(std::vector<ThroughPinPair>(held.begin(), held.end()) == wantPairs) << "the pairs in their order";
        EXPECT_EQ(f.convContactKind, RouteChain::ConvContactKind(*store, key));
        EXPECT_EQ(f.endsRoute, store->unpairedSymbols.count(key) + store->ioInputs.count(key) != 0);
        EXPECT_EQ(f.ioOutput, store->ioOutputs.count(key) != 0);
        EXPECT_EQ(f.sequence, store->sequenceSymbols.count(key) != 0);
        EXPECT_EQ(f.terminal, store->terminals.count(key) != 0);
        for (int pin = 0; pin <= 6; ++pin) EXPECT_EQ(index.PinNode(key, pin), store->PinNode(key, pin)) << pin;
        const PinPointList* want = nullptr;
        if (points)
            if (auto it = points->find(key); it != points->end()) want = &it->second;
        EXPECT_EQ(f.pinPoints, want);
        for (int pin = -1; pin <= 6; ++pin) {
            XqGePoint2d got(-7, -7);
            const auto at = want ? want->find(pin) : PinPointList::const_iterator();
            const bool has = want && at != want->end();
            EXPECT_EQ(RouteSymbolIndex::PinPoint(f, pin, got), has) << pin;
            if (has) {
                EXPECT_TRUE(got.x == at->second.x && got.y == at->second.y) << pin;
            }
            // By the symbol's number: pins 1 to 4 from the index's own copy.
            XqGePoint2d byNumber(-7, -7);
            EXPECT_EQ(index.PinPointAt(index.SymbolNumber(key), pin, byNumber), has) << pin;
            if (has) {
                EXPECT_TRUE(byNumber.x == at->second.x && byNumber.y == at->second.y) << pin;
            } else {
                EXPECT_TRUE(byNumber.x == -7 && byNumber.y == -7) << "untouched without a point, pin " << pin;
            }
        }
        auto relay = store->relayValues.find(key);
        EXPECT_EQ(f.relay, relay == store->relayValues.end() ? nullptr : &relay->second);
        auto texts = store->symbolTexts.find(key);
        EXPECT_EQ(f.texts, texts == store->symbolTexts.end() ? nullptr : &texts->second);
        EXPECT_EQ(f.ioInput, store->ioInputs.count(key) != 0);
        EXPECT_EQ(f.conv, store->convSymbols.count(key) != 0);
        EXPECT_EQ(f.keepSet, store->keepSetPins.count(key) != 0);
        EXPECT_EQ(f.bypass, store->bypassSymbols.count(key) != 0);
        // By number, and near any other record, the same record.
        EXPECT_EQ(&index.FactsAt(index.SymbolNumber(key)), &f);
        for (std::uint32_t from : {0u, index.SymbolNumber(key), static_cast<std::uint32_t>(index.Size() / 2)}) {
            if (from == RouteSymbolIndex::kNoSymbol) continue;
            std::uint32_t cursor = from;
            EXPECT_EQ(&index.FactsNear(cursor, key), &f);
            const std::uint32_t number = index.SymbolNumber(key);
            EXPECT_EQ(cursor, number == RouteSymbolIndex::kNoSymbol ? from : number);
        }
        // The net of each indexed pin.
        for (int k = 0; k < RouteSymbolFacts::kIndexedPins; ++k) {
            const std::uint32_t want = f.pins[k] ? index.NetNumber(f.pins[k]->net) : RouteSymbolFacts::kNoNet;
            EXPECT_EQ(f.nets[k], want) << k;
            if (f.pins[k]) {
                EXPECT_EQ(index.NetName(RouteNetPin{f.pins[k], index.SymbolNumber(key), k + 1, f.nets[k]}),
                          f.pins[k]->net)
                    << k;
            }
        }
    }
    // The contact numbers: one for each kind and display name of a CONV
    // contact (a make contact counting as make even when it is in the other
    // set too), none for a contact without a name or any other symbol.
    void ExpectContactNumbersAsStore(const RouteSymbolIndex& index, const std::vector<SymKey>& keys) {
        std::set<std::uint32_t> given;
        for (const SymKey& a : keys) {
            const RouteSymbolFacts& f = index.Facts(a);
            auto name = store->displayNames.find(a);
            const char* pooled = name == store->displayNames.end() ? nullptr : name->second;
            const int kind = RouteChain::ConvContactKind(*store, a);
            if (kind == 0 || !pooled) {
                EXPECT_EQ(f.contact, RouteSymbolFacts::kNoContact);
                continue;
            }
            ASSERT_LT(f.contact, index.ContactCount());
            given.insert(f.contact);
            for (const SymKey& b : keys) {
                auto other = store->displayNames.find(b);
                const bool alike = other != store->displayNames.end() && other->second == pooled &&
                                   RouteChain::ConvContactKind(*store, b) == kind;
                EXPECT_EQ(index.Facts(b).contact == f.contact, alike);
            }
        }
        EXPECT_EQ(given.size(), index.ContactCount()) << "every number given to a kind and name";
    }
    // Every pin list of the store, in its order, each pin with its symbol's number.
    void ExpectNetListsAsStore(const RouteSymbolIndex& index) {
        std::set<std::uint32_t> numbers;
        for (const auto& [net, list] : store->netPins.Items()) {
            const std::uint32_t number = index.NetNumber(net);
            ASSERT_NE(number, RouteSymbolFacts::kNoNet) << net;
            EXPECT_TRUE(numbers.insert(number).second) << "one number a net";
            const std::span<const RouteNetPin> pins = index.NetPinsAt(number);
            ASSERT_EQ(pins.size(), list->size()) << net;
            for (std::size_t i = 0; i < pins.size(); ++i) {
                EXPECT_EQ(pins[i].pin, (*list)[i]) << net << " " << i;
                EXPECT_EQ(pins[i].symbol, index.SymbolNumber((*list)[i]->key)) << net << " " << i;
                EXPECT_EQ(index.NetName(pins[i]), (*list)[i]->net) << net << " " << i;
            }
        }
    }
};

TEST_F(RouteSymbolIndexTest, EverySymbolAnswersAsTheStoreTablesThroughGrowth) {
    // 700 symbols (the table starts at 64 slots), each in its own mix of
    // the tables; pins 1 to 6 on some, none on others.
    std::vector<SymKey> keys;
    PinPointMap points;
    for (int i = 0; i < 700; ++i) {
        const SymKey key = Sym("S" + std::to_string(i), i % 3 == 0 ? kSheet : "/proj/sheet2.dxf");
        keys.push_back(key);
        if (i % 2) Named(key, "N" + std::to_string(i % 50));
        if (i % 5 == 0) store->convMakeContacts.insert(key);
        if (i % 7 == 0) store->convOtherContacts.insert(key); // with i % 5 == 0 too: a make contact
        if (i % 11 == 0) store->unpairedSymbols.insert(key);
        if (i % 13 == 0) store->ioInputs.insert(key);
        if (i % 17 == 0) store->ioOutputs.insert(key);
        if (i % 4 == 1) store->sequenceSymbols.insert(key);
        if (i % 9 == 2) store->terminals.insert(key);
        if (i % 19 == 3) store->unitThroughLinks[key].insert(keys.front());
        if (i % 23 == 4) store->unitThroughLinks[key]; // filed with no link
        if (i % 6 == 5) store->throughPinPairs[key].push_back(ThroughPinPair{1, 2});
        // Lists of no pair up to more pairs than a record holds beside its flags.
        if (i % 29 == 6)
            for (int n = 0; n < i % 7; ++n)
                store->throughPinPairs[key].push_back(
                    ThroughPinPair{static_cast<short>(n + 1), static_cast<short>(7 - n + i % 3)});
        for (int pin = 1; pin <= i % 7; ++pin) Pin(key, pin, "W" + std::to_string(i) + "_" + std::to_string(pin));
        if (i % 8 == 3) points[key][1] = XqGePoint2d(i, 1);
        if (i % 10 == 7) { // points on pins 2, 4 and 6, and on pin 0
            points[key][2] = XqGePoint2d(i, 2);
            points[key][4] = XqGePoint2d(i, 4);
            points[key][6] = XqGePoint2d(i, 6);
            points[key][0] = XqGePoint2d(i, 0);
        }
        if (i % 3 == 1) store->relayValues[key] = "R" + std::to_string(i);
        if (i % 4 == 2) store->symbolTexts[key].setting1 = std::to_string(i);
        if (i % 12 == 5) store->convSymbols.insert(key);
        if (i % 14 == 6) store->keepSetPins[key] = KeepSetPins{1, 2};
        if (i % 15 == 8) store->bypassSymbols.insert(key);
    }
    // Symbols known by their pin points alone, filed by the last walk.
    for (int i = 0; i < 40; ++i) {
        const SymKey key = Sym("P" + std::to_string(i), kSheet);
        keys.push_back(key);
        for (int pin : {1, 3, 5}) points[key][pin + i % 2] = XqGePoint2d(1000 + i, pin);
    }
    const RouteSymbolIndex index(*store, &points);
    EXPECT_TRUE(index.Holds(RouteSymbolIndex::kSearchFacts | RouteSymbolIndex::kPinPoints |
                            RouteSymbolIndex::kElementFacts));
    EXPECT_GE(index.Size(), keys.size() - 700 / 10); // nearly every symbol is in some table
    for (const SymKey& key : keys) ExpectSameAsStore(index, key, &points);
    ExpectContactNumbersAsStore(index, keys);

    // Without pin points no symbol has any.
    const RouteSymbolIndex noPoints(*store, nullptr);
    for (const SymKey& key : keys) {
        EXPECT_EQ(noPoints.Facts(key).pinPoints, nullptr);
        for (int pin = 0; pin <= 6; ++pin) {
            XqGePoint2d got;
            EXPECT_FALSE(noPoints.PinPointAt(noPoints.SymbolNumber(key), pin, got)) << pin;
        }
    }
    // A symbol without a record has no point, by number as by its record.
    for (int pin = 0; pin <= 6; ++pin) {
        XqGePoint2d got;
        EXPECT_FALSE(index.PinPointAt(RouteSymbolIndex::kNoSymbol, pin, got)) << pin;
    }
}

TEST_F(RouteSymbolIndexTest, EveryNetListAnswersAsTheStoresWithItsPinsSymbols) {
    // 300 nets of one to five pins over 400 symbols met in no particular
    // order, a net whose list was emptied, and symbols in no table.
    std::vector<SymKey> keys;
    for (int i = 0; i < 400; ++i) {
        keys.push_back(Sym("S" + std::to_string(i), i % 4 == 0 ? "/proj/sheet2.dxf" : kSheet));
        if (i % 3) Named(keys.back(), "N" + std::to_string(i));
    }
    int pin = 0;
    for (int n = 0; n < 300; ++n)
        for (int p = 0; p <= n % 5; ++p) {
            const SymKey& key = keys[static_cast<std::size_t>((n * 37 + p * 101) % 400)];
            ++pin;
            if (!store->PinNode(key, 1 + pin % 6)) Pin(key, 1 + pin % 6, "W" + std::to_string(n));
        }
    const SymKey lonelyKey = Sym("lonely");
    Pin(lonelyKey, 1, "emptied");
    store->netPins.Lookup(Net("emptied"))->clear();

    const RouteSymbolIndex index(*store, nullptr);
    ExpectNetListsAsStore(index);
    for (const SymKey& key : keys) ExpectSameAsStore(index, key, nullptr);
    const std::uint32_t emptied = index.NetNumber(Net("emptied"));
    ASSERT_NE(emptied, RouteSymbolFacts::kNoNet);
    EXPECT_TRUE(index.NetPinsAt(emptied).empty());
    // The lonely pin's net is named by its number, though its list is empty;
    // a pin without a net number by its node.
    const _SymPin* lonely = store->PinNode(lonelyKey, 1);
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(index.Facts(lonelyKey).nets[0], emptied);
    EXPECT_EQ(index.NetName(RouteNetPin{lonely, index.SymbolNumber(lonelyKey), 1, emptied}), lonely->net);
    EXPECT_EQ(index.NetName(RouteNetPin{lonely, RouteSymbolIndex::kNoSymbol, 1, RouteSymbolFacts::kNoNet}),
              lonely->net);
    // A net with no list, and no net: no number.
    EXPECT_EQ(index.NetNumber(Net("never wired")), RouteSymbolFacts::kNoNet);
    EXPECT_EQ(index.NetNumber(nullptr), RouteSymbolFacts::kNoNet);
    // Without the search's facts the index holds no nets.
    const RouteSymbolIndex elements(*store, nullptr, RouteSymbolIndex::kElementFacts);
    EXPECT_EQ(elements.NetNumber(Net("W0")), RouteSymbolFacts::kNoNet);
    EXPECT_EQ(elements.Facts(keys[0]).nets[0], RouteSymbolFacts::kNoNet);
}

// The highlight data's entries of the index's nets, by number: each the one
// the data gives the net's name, whether the data holds the net or not;
// asked again of the same data, the same entries; of another data (made
// where the first was), that data's own.
TEST_F(RouteSymbolIndexTest, HighlightEntriesOfEveryNetAreThoseOfItsName) {
    NetGeometryFiling<XqGeLineSeg2d> segments;
    for (int n = 0; n < 60; ++n) {
        const SymKey key = Sym("S" + std::to_string(n));
        Pin(key, 1, "W" + std::to_string(n));
        Pin(key, 2, "W" + std::to_string(n + 1));
        if (n % 3 != 2) // every third net has no geometry
            segments.file("W" + std::to_string(n), kSheet, {XqGeLineSeg2d({0, 1.0 * n}, {10, 1.0 * n})});
    }
    HelperDrawingTables tables;
    tables.wireSegmentsByNet = NetGeometryTable<XqGeLineSeg2d>(segments);
    const RouteSymbolIndex index(*store, nullptr);
    ASSERT_EQ(index.NetCount(), 61u);
    std::optional<RouteHighlightData> data(std::in_place, tables);
    auto expectEntriesOf = [&](RouteHighlightData& of) {
        const std::span<RouteHighlightData::NetTables* const> entries = index.HighlightTables(of);
        ASSERT_EQ(entries.size(), index.NetCount());
        std::size_t held = 0;
        for (const auto& [net, list] : store->netPins.Items()) {
            const std::uint32_t number = index.NetNumber(net);
            ASSERT_LT(number, entries.size()) << net;
            EXPECT_EQ(entries[number], of.TablesOfNet(net)) << net;
            held += entries[number] != nullptr;
        }
        EXPECT_EQ(held, 40u);
    };
    expectEntriesOf(*data);
    const RouteHighlightData::NetTables* first = index.HighlightTables(*data)[index.NetNumber(Net("W0"))];
    ASSERT_NE(first, nullptr);
    expectEntriesOf(*data);
    data.reset();
    data.emplace(tables);
    expectEntriesOf(*data);
    RouteHighlightData other(tables);
    expectEntriesOf(other);
    const RouteHighlightData::NetTables* ofOther = index.HighlightTables(other)[index.NetNumber(Net("W0"))];
    const RouteHighlightData::NetTables* ofData = index.HighlightTables(*data)[index.NetNumber(Net("W0"))];
    EXPECT_EQ(ofOther, other.TablesOfNet(Net("W0")));
    EXPECT_EQ(ofData, data->TablesOfNet(Net("W0")));
    EXPECT_NE(ofOther, ofData);
}

// The pins' nets are numbered walking the pin nodes in key order, keeping
// the number of the net of the pin before: a pin on the same net as the one
// before it, on another, on a net without a list (no number) between two
// pins of one net, on pin numbers past those indexed, and a null net, each
// get the number the net's own look-up gives.
TEST_F(RouteSymbolIndexTest, EachPinsNetNumberAsItsOwnWhateverThePinBefore) {
    const SymKey a = Sym("A"), b = Sym("B"), c = Sym("C"), d = Sym("D"), e = Sym("E");
    Pin(a, 1, "X");
    Pin(a, 2, "Y");
    Pin(b, 1, "Y");
    Pin(b, 2, "Y");
    ASSERT_NE(store->AddPinNode(_SymPin{b, 3, Net("unlisted")}), nullptr);
    Pin(b, 4, "Y");
    Pin(c, 1, "Y");
    Pin(c, 5, "X");
    Pin(c, 2, "Z");
    ASSERT_NE(store->AddPinNode(_SymPin{d, 1, nullptr}), nullptr);
    ASSERT_NE(store->AddPinNode(_SymPin{d, 2, nullptr}), nullptr);
    Pin(e, 1, "Z");
    ASSERT_NE(store->AddPinNode(_SymPin{e, 2, Net("unlisted")}), nullptr);
    ASSERT_NE(store->AddPinNode(_SymPin{e, 3, Net("unlisted")}), nullptr);
    Pin(e, 4, "X");
    const RouteSymbolIndex index(*store, nullptr);
    for (const SymKey& key : {a, b, c, d, e}) ExpectSameAsStore(index, key, nullptr);
    ExpectNetListsAsStore(index);
    EXPECT_EQ(index.Facts(b).nets[2], RouteSymbolFacts::kNoNet);
    EXPECT_EQ(index.Facts(b).nets[3], index.NetNumber(Net("Y")));
    EXPECT_EQ(index.Facts(d).nets[0], RouteSymbolFacts::kNoNet);
    EXPECT_EQ(index.Facts(e).nets[0], index.NetNumber(Net("Z")));
    EXPECT_EQ(index.Facts(e).nets[2], RouteSymbolFacts::kNoNet);
    EXPECT_EQ(index.Facts(e).nets[3], index.NetNumber(Net("X")));
}

TEST_F(RouteSymbolIndexTest, FactsNearAnyCursorAreTheKeysOwn) {
    std::vector<SymKey> keys;
    for (int i = 0; i < 50; ++i) {
        keys.push_back(Sym("S" + std::to_string(i)));
        if (i % 5 != 4) Named(keys.back(), "N" + std::to_string(i)); // every fifth in no table
    }
    const RouteSymbolIndex index(*store, nullptr);
    // Forward, backward, by jumps, and keys without a record in between.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < keys.size(); ++i) order.push_back(i);
    for (std::size_t i = keys.size(); i-- > 0;) order.push_back(i);
    for (std::size_t i = 0; i < keys.size(); ++i) order.push_back((i * 17) % keys.size());
    std::uint32_t cursor = 0;
    for (std::size_t i : order) {
        const std::uint32_t before = cursor;
        const RouteSymbolFacts& near = index.FactsNear(cursor, keys[i]);
        EXPECT_EQ(&near, &index.Facts(keys[i])) << i;
        if (i % 5 == 4) {
            EXPECT_EQ(near.displayName, nullptr) << i;
            EXPECT_EQ(cursor, before) << "a key without a record leaves the cursor";
        } else {
            EXPECT_EQ(cursor, index.SymbolNumber(keys[i])) << i;
        }
    }
}

TEST_F(RouteSymbolIndexTest, UnfiledAndHalfNullKeys) {
    const SymKey filed = Sym("K1");
    store->sequenceSymbols.insert(filed);
    // Keys with a null half are keys like any other to the store's tables.
    const SymKey noPath{nullptr, filed.handle};
    const SymKey noHandle{filed.drawingPath, nullptr};
    store->ioInputs.insert(noPath);
    store->terminals.insert(noHandle);
    const SymKey never = Sym("K2");

    const RouteSymbolIndex empty(*store, nullptr);
    for (const SymKey& key : {filed, noPath, noHandle, never, SymKey{}}) ExpectSameAsStore(empty, key, nullptr);
    EXPECT_FALSE(empty.Facts(never).sequence);
    EXPECT_TRUE(empty.Facts(noPath).endsRoute);
    EXPECT_TRUE(empty.Facts(noHandle).terminal);
    EXPECT_FALSE(empty.Facts(SymKey{}).terminal);
}

TEST_F(RouteSymbolIndexTest, AnEmptyStoreGivesEmptyRecords) {
    const RouteSymbolIndex index(*store, nullptr);
    EXPECT_EQ(index.Size(), 0u);
    const SymKey key = Sym("K1");
    ExpectSameAsStore(index, key, nullptr);
}

TEST_F(RouteSymbolIndexTest, TheScopeKeepsAnIndexThatHoldsThePartsAndBringsBackThePrevious) {
    const SymKey key = Sym("K1");
    store->sequenceSymbols.insert(key);
    store->relayValues[key] = "COIL";
    PinPointMap points;
    points[key][1] = XqGePoint2d(3, 4);
    context.pinPointSource = &points;
    {
        const RouteSymbolIndexScope outer(context, *store, RouteSymbolIndex::SearchParts(false));
        const RouteSymbolIndex* gathered = context.symbolIndex;
        ASSERT_NE(gathered, nullptr);
        EXPECT_EQ(&outer.Index(), gathered);
        EXPECT_TRUE(gathered->Holds(RouteSymbolIndex::kSearchFacts));
        EXPECT_FALSE(gathered->Holds(RouteSymbolIndex::kPinPoints));
        EXPECT_FALSE(gathered->Holds(RouteSymbolIndex::kElementFacts));
        EXPECT_TRUE(outer.Index().Facts(key).sequence);
        EXPECT_EQ(outer.Index().Facts(key).pinPoints, nullptr);
        EXPECT_EQ(outer.Index().Facts(key).relay, nullptr) << "element facts not asked for";
        {
            // Asking for no more than it holds: the context's index.
            const RouteSymbolIndexScope same(context, *store, RouteSymbolIndex::kSearchFacts);
            EXPECT_EQ(&same.Index(), gathered);
        }
        EXPECT_EQ(context.symbolIndex, gathered);
        {
            // Asking for more: one of its own while it lives.
            const RouteSymbolIndexScope more(context, *store,
                                             RouteSymbolIndex::SearchParts(true) | RouteSymbolIndex::kElementFacts);
            EXPECT_NE(&more.Index(), gathered);
            EXPECT_EQ(context.symbolIndex, &more.Index());
            EXPECT_EQ(more.Index().Facts(key).pinPoints, &points.at(key));
            EXPECT_EQ(more.Index().Facts(key).relay, &store->relayValues.at(key));
        }
        EXPECT_EQ(context.symbolIndex, gathered) << "the previous index comes back";
    }
    EXPECT_EQ(context.symbolIndex, nullptr);
    context.pinPointSource = nullptr;
}

} // namespace
