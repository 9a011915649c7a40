// A whole build of the extraction store over the bundled example project
// (examples/start-stop): the symbols it classifies, the source it offers, the
// drawing scope, the natural order of the pin lists, and the wiring networks
// that the build and the temporary stores open and give back.

#include "netconn_fixture.h"

#include "extraction/SymbolAttributes.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/wiring/WireNetwork.h"

#include <algorithm>
#include <functional>
#include <random>

using namespace nettest;

namespace {

const std::string kExampleFolder = std::string(TORVIK_SOURCE_DIR) + "/examples/start-stop";
const std::string kExampleLibrary = std::string(TORVIK_SOURCE_DIR) + "/examples/library/symbol-library.tsv";

// Whether any wiring network opened after the probe was opened is still open.
// Network items name their network by its serial; an item of a released
// network names nothing. The probe's first group is anchored in the first
// drawing, so the same anchor names a group in every later network of the
// same project.
class NetworkProbe {
public:
    explicit NetworkProbe(WireNetwork* network) {
        WireNetList groups;
        if (network && KARVONT_WireGroups(network, groups) && !groups.empty()) m_group = groups[0];
        KARVONT_ReleaseNetwork(network);
    }
    bool valid() const { return !m_group.isNone(); }
    std::uint64_t serial() const { return m_group.networkSerial(); }
    bool GroupOpenIn(std::uint64_t serial) const {
        const WireNetItem item(serial, WireNetItemKind::Group, m_group.drawingIndex(), m_group.anchorHandle(),
                               m_group.anchorSub());
        std::string name;
        return KARVONT_GroupName(item, name);
    }

private:
    WireNetItem m_group;
};

class ExampleBuildTest : public PowerSourceTest {
protected:
    void SetUp() override {
        PowerSourceTest::SetUp();
        WELKOSM_SetLibraryPath(kExampleLibrary);
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(kExampleFolder, &error)) << error;
        WelkoProject* project = KARVOPJT_CurrentProject();
        ASSERT_NE(project, nullptr);
        ASSERT_EQ(WELKOPJM_DrawingCount(project), 2);
        sheet1 = WELKOPJM_DrawingPath(KARVOPJT_DrawingAt(project, 0));
        sheet2 = WELKOPJM_DrawingPath(KARVOPJT_DrawingAt(project, 1));
    }

    // The key of the symbol with the handle (as the DXF writes it) in the
    // current store.
    SymKey Key(const std::string& drawing, const char* handle) const {
        XqDbHandle h;
        EXPECT_TRUE(XQCORE10_HandleFromText(handle, h)) << handle;
        return g_extractionStore->MakeSymKey(drawing, KARVOACS_HandleToText(h));
    }

    // Opens a probe network of the project and checks, after `action`, that
    // it opened at least one network and released every one it opened.
    void ExpectNetworksReleased(const std::function<void()>& action) {
        NetworkProbe before(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
        ASSERT_TRUE(before.valid());
        action();
        NetworkProbe after(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
        ASSERT_TRUE(after.valid());
        EXPECT_GT(after.serial(), before.serial() + 1) << "the action opened no network";
        // The way of naming a network's group from its serial works:
        NetworkProbe check(KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1));
        EXPECT_FALSE(check.GroupOpenIn(check.serial())) << "the probe itself is released";
        WireNetwork* open = KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1);
        EXPECT_TRUE(check.GroupOpenIn(check.serial() + 1));
        KARVONT_ReleaseNetwork(open);
        for (std::uint64_t s = before.serial() + 1; s < after.serial(); ++s)
            EXPECT_FALSE(before.GroupOpenIn(s)) << "network " << s << " is still open";
    }

    std::string sheet1, sheet2;
};

// What one symbol of the example became.
struct Expect {
    int sheet;             // 1 or 2
    const char* handle;
    const char* what;
    const char* display;   // nullptr: no display name
    bool sequence;         // in sequenceSymbols
    bool conv;             // in convSymbols
    bool convMake;         // in convMakeContacts
    const char* relay;
    const char* label;     // kind label of its texts
    const char* setting1;
};

TEST_F(ExampleBuildTest, BuildClassifiesTheExampleSymbols) {
    AnswerScope(2);
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(shownLines, (std::vector<std::string>{"PS2 P24-N24"}));
    CCadHelper& store = *g_extractionStore;
    EXPECT_TRUE(store.interactive);
    EXPECT_EQ(store.sourceDialogCheck, 1);
    EXPECT_EQ(store.wireNetwork, nullptr) << "the network goes once the nets are built";

    const Expect table[] = {
        {1, "11C", "stop button PB1", "OP1/PB1", true, false, false, "-2", "", ""},
        {1, "127", "start button PB2", "OP1/PB2", true, false, false, "-1", "", ""},
        {1, "132", "relay coil K1", "CP1/K1", true, false, false, "COIL", "コイル", ""},
        {1, "13D", "K1 contact 13-14", "CP1/K1", false, true, true, "-1", "", ""},
        {2, "11C", "K1 contact 23-24", "CP1/K1", false, true, true, "-1", "", ""},
        {2, "127", "timer coil T1", "CP1/T1", true, false, false, "COIL", "コイル", "3"},
        {2, "133", "T1 on-delay contact", "CP1/T1", false, true, true, "-4", "", ""},
        {2, "13F", "lamp PL1", "OP1/PL1", true, false, false, "", "", ""},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.what);
        const SymKey key = Key(e.sheet == 1 ? sheet1 : sheet2, e.handle);
        EXPECT_EQ(store.identValues.at(key), "SQ");
        EXPECT_EQ(store.relayValues.at(key), e.relay);
        ASSERT_TRUE(store.displayNames.count(key));
        EXPECT_STREQ(store.displayNames.at(key), e.display);
        EXPECT_EQ(store.sequenceSymbols.count(key), e.sequence ? 1u : 0u);
        EXPECT_EQ(store.convSymbols.count(key), e.conv ? 1u : 0u);
        EXPECT_EQ(store.convMakeContacts.count(key), e.convMake ? 1u : 0u);
        EXPECT_EQ(store.convOtherContacts.count(key), 0u);
        EXPECT_EQ(store.throughPinPairs.at(key), (ThroughPinPairList{{1, 2}}));
        EXPECT_EQ(store.symbolTexts.at(key).kindLabel, e.label);
        EXPECT_EQ(store.symbolTexts.at(key).setting1, e.setting1);
        EXPECT_EQ(store.terminals.count(key) + store.bypassSymbols.count(key) + store.unpairedSymbols.count(key), 0u);
        EXPECT_EQ(LookupSymbolFilterValue(key), -1) << "the example has no lamp settings";
        // every pin of the symbol lies on a net
        for (int pin : {1, 2}) {
            _SymPin* node = FindPinNode(key, pin);
            ASSERT_NE(node, nullptr) << "pin " << pin;
            EXPECT_NE(node->net, nullptr);
        }
    }
    EXPECT_EQ(store.identValues.size(), std::size(table)) << "poles and jumps file no common texts";
    EXPECT_EQ(store.symbolTexts.at(Key(sheet1, "11C")).option1, "PSWB");
    EXPECT_TRUE(store.buttonsWithContacts.empty()) << "the example's buttons have pins";
    EXPECT_TRUE(store.camSwitches.empty());
    EXPECT_EQ(store.coilSettings.size(), 2u);
    EXPECT_EQ(store.coilSettings.at(InternString(store.namePool, "CP1/T1")).setting1, "3");
    EXPECT_EQ(store.coilSettings.at(InternString(store.namePool, "CP1/K1")).key, Key(sheet1, "132"));
    EXPECT_EQ(store.deviceNameParts.at(Key(sheet2, "13F")).panelNo, "OP1");
    EXPECT_EQ(GetSymbolDeviceNo(Key(sheet2, "13F")), "PL1");

    // sheet jumps and their codes
    EXPECT_EQ(store.drawingTables.jumpSymbols.size(), 4u);
    const CrossReferenceEntry& p24 = store.drawingTables.crossReferences.at("P24");
    EXPECT_EQ(p24.source, Key(sheet1, "148"));
    EXPECT_EQ(p24.targets, (std::set<SymKey>{Key(sheet2, "112")}));

    // the project's data version 21.0 puts the IO prefixes in force
    EXPECT_EQ(IoInputPrefix(), "IO_DEFIN");
    EXPECT_EQ(IoOutputPrefix(), "IO_DEFOUT");

    // drawing names
    EXPECT_EQ(DrawingDisplayName(sheet1), "Power, push buttons and relay K1");
    EXPECT_EQ(DrawingDisplayName(sheet2), "Timer T1 and lamp PL1");
    EXPECT_EQ(DrawingPathFromName("start-stop 2"), sheet2);

    // the source and the nets of its poles
    ASSERT_EQ(Labels(store.twoTerminalSources), (std::vector<std::string>{"S1-D1"}));
    const PowerSourceTerminal& s1 = store.twoTerminalSources[0].poles[0];
    const PowerSourceTerminal& d1 = store.twoTerminalSources[0].poles[1];
    EXPECT_EQ(s1.lineNumberText, "P24");
    EXPECT_EQ(s1.colour, 6);
    ASSERT_NE(s1.net, nullptr);
    ASSERT_NE(d1.net, nullptr);
    EXPECT_NE(s1.net, d1.net);
    // The P24 net runs over the jump to sheet 2: PB1 pin 1 on sheet 1 and the
    // contacts K1 23-24 and T1 on sheet 2 stand on it, sheet 1 first.
    std::vector<_SymPin*>* pins = FindNodePins(s1.net);
    ASSERT_NE(pins, nullptr);
    auto has = [pins](const SymKey& key) {
        return std::any_of(pins->begin(), pins->end(), [&key](const _SymPin* p) { return p->key == key; });
    };
    EXPECT_TRUE(has(Key(sheet1, "11C")));
    EXPECT_TRUE(has(Key(sheet2, "11C")));
    EXPECT_TRUE(has(Key(sheet2, "133")));
    EXPECT_FALSE(has(Key(sheet1, "132"))) << "the coil K1 is not on P24";
    EXPECT_STREQ(pins->front()->key.drawingPath, sheet1.c_str());
    EXPECT_STREQ(pins->back()->key.drawingPath, sheet2.c_str());

    // every pin list is in natural order
    for (const auto& [net, list] : store.netPins.Items()) {
        SCOPED_TRACE(net);
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end(), CompareNamesNatural));
    }
}

TEST_F(ExampleBuildTest, DrawingScopeFiltersSourcesButNotSymbols) {
    // Sheet 1 current: the source lies in it and is kept; the symbols of
    // sheet 2 are read all the same.
    XqApDocument* document = nullptr;
    ASSERT_EQ(XqApDocManager::instance().openDocument(sheet1, document), eOk);
    ASSERT_EQ(XQRX10_MakeDocumentCurrent(document, true), eOk);
    AnswerScope(0);
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_EQ(shownLines, (std::vector<std::string>{"PS2 P24-N24"}));
    EXPECT_TRUE(g_extractionStore->coilSettings.count(InternString(g_extractionStore->namePool, "CP1/T1")));
    ReleaseExtractionStore();

    // Sheet 2 chosen: no source in the scope; the build is refused.
    AnswerScope(1);
    xq::UserAnswer picked;
    picked.text = "sheet2.dxf";
    user.expect(UserRequestKind::GetString, "Drawings", picked);
    user.expect(UserRequestKind::MessageBox, kNoPowerSourceFallbackText, Code(IDOK));
    EXPECT_FALSE(BuildExtractionStore(true));
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_TRUE(user.done());
}

TEST_F(ExampleBuildTest, EveryPathOfABuildReleasesItsNetwork) {
    SCOPED_TRACE("a build that succeeds");
    ExpectNetworksReleased([this] {
        AnswerScope(2);
        AnswerSources({});
        EXPECT_TRUE(BuildExtractionStore(true));
    });
    ReleaseExtractionStore();
    {
        SCOPED_TRACE("the source list cancelled");
        ExpectNetworksReleased([this] {
            AnswerScope(2);
            CancelSources();
            EXPECT_FALSE(BuildExtractionStore(true));
        });
    }
    {
        SCOPED_TRACE("the scope question cancelled");
        ExpectNetworksReleased([this] {
            CancelScope();
            EXPECT_FALSE(BuildExtractionStore(true));
        });
    }
    {
        SCOPED_TRACE("a batch build");
        ExpectNetworksReleased([] { EXPECT_TRUE(BuildExtractionStore(false)); });
        ReleaseExtractionStore();
    }
    EXPECT_TRUE(user.done());
}

TEST_F(ExampleBuildTest, TemporaryStoresReleaseTheirNetworkAndRestoreTheCurrentStore) {
    AnswerScope(2);
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    CCadHelper* current = g_extractionStore;
    std::vector<PowerSourceDefinition> two, three;
    ExpectNetworksReleased([&] { EXPECT_TRUE(HasPowerSources(two, three)); });
    EXPECT_EQ(g_extractionStore, current);
    EXPECT_EQ(Labels(two), (std::vector<std::string>{"S1-D1"}));
    std::vector<PowerSourceTerminal> twoPoles, threePoles;
    ExpectNetworksReleased([&] { EXPECT_TRUE(LoadPowerSourceGroups(twoPoles, threePoles)); });
    EXPECT_EQ(g_extractionStore, current);
    EXPECT_EQ(twoPoles.size(), 2u);
    ExpectNetworksReleased([&] { EXPECT_EQ(NextFreePowerSourceNumber(), 2); });
    EXPECT_EQ(g_extractionStore, current);
}

// A store that notes when it goes and what was current then.
class NotingStore : public CCadHelper {
public:
    NotingStore(bool* gone, CCadHelper** currentWhenGone)
        : CCadHelper(true), m_gone(gone), m_currentWhenGone(currentWhenGone) {}
    ~NotingStore() override {
        *m_gone = true;
        *m_currentWhenGone = g_extractionStore;
    }

private:
    bool* m_gone;
    CCadHelper** m_currentWhenGone;
};

TEST_F(ExampleBuildTest, ANewStoreTakesThePlaceOfTheOldOnlyAfterTheOldIsReleased) {
    bool gone = false;
    CCadHelper* currentWhenGone = reinterpret_cast<CCadHelper*>(1);
    g_extractionStore = new NotingStore(&gone, &currentWhenGone);
    AnswerScope(2);
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_TRUE(gone) << "the old store was released";
    EXPECT_EQ(currentWhenGone, nullptr) << "no store was current while the old one went";
    EXPECT_NE(g_extractionStore, nullptr);
}

TEST(CompareNamesNatural, DrawingPathsByDigitValueThenHandlesIgnoringCase) {
    CHelper store(false);
    auto pin = [&store](const char* path, const char* handle) {
        return _SymPin{store.MakeSymKey(path, handle), 1, nullptr};
    };
    const _SymPin sheet9 = pin("/p/sheet9.dxf", "0000000000000200");
    const _SymPin sheet10 = pin("/p/sheet10.dxf", "0000000000000100");
    const _SymPin lowerHandle = pin("/p/sheet9.dxf", "00000000000001ab");
    const _SymPin upperHandle = pin("/p/sheet9.dxf", "00000000000001AC");
    EXPECT_TRUE(CompareNamesNatural(&sheet9, &sheet10)) << "9 comes before 10";
    EXPECT_FALSE(CompareNamesNatural(&sheet10, &sheet9));
    EXPECT_TRUE(CompareNamesNatural(&lowerHandle, &upperHandle)) << "1AB before 1AC ignoring case";
    EXPECT_FALSE(CompareNamesNatural(&upperHandle, &lowerHandle));
    EXPECT_TRUE(CompareNamesNatural(&lowerHandle, &sheet9));
    EXPECT_FALSE(CompareNamesNatural(&sheet9, &sheet9));
    std::vector<const _SymPin*> list{&sheet10, &sheet9, &upperHandle, &lowerHandle};
    std::sort(list.begin(), list.end(), CompareNamesNatural);
    EXPECT_EQ(list, (std::vector<const _SymPin*>{&lowerHandle, &upperHandle, &sheet9, &sheet10}));
}

// The ranked sort gives what a stable sort by the natural compare gives,
// also for paths the compare finds equal (case, a character that folds),
// paths that differ only in zero padding, handles that tie ignoring case,
// pins of one symbol, a single drawing and empty lists.
TEST(SortPinListsNaturally, GivesTheOrderOfAStableNaturalSort) {
    CHelper store(false);
    const std::vector<const char*> paths{
        "/p/sheet10.dxf", "/p/Sheet10.dxf", "/p/sheet9.dxf",  "/p/sheet09.dxf", "/p/sheet009.dxf",
        "/p/SHEET9.DXF",  "/p/sheet1.dxf",  "/p/sheet1a.dxf", "/p/sheet1 .dxf", "/p/Ärger2.dxf",
        "/p/ärger2.dxf",  "/p/ärger10.dxf", "/p/a/b.dxf",     "/p/a.dxf",       "/p/10.dxf",
        "/p/9x.dxf"};
    const std::vector<const char*> handles{"00000000000001AB", "00000000000001ab", "00000000000001AC",
                                           "0000000000000100", "00000000000000FF", "00000000000000ff"};
    std::mt19937 random(21);
    for (int round = 0; round < 200; ++round) {
        const std::size_t pathCount = round % 10 == 0 ? 1 : paths.size();
        std::vector<std::vector<_SymPin>> pins(4);
        for (std::size_t l = 0; l < pins.size(); ++l) {
            const std::size_t count = l == 0 ? 0 : random() % 40;
            for (std::size_t i = 0; i < count; ++i)
                pins[l].push_back(_SymPin{store.MakeSymKey(paths[random() % pathCount], handles[random() % handles.size()]),
                                          static_cast<int>(random() % 3), nullptr});
        }
        std::vector<std::vector<_SymPin*>> sorted(pins.size()), expected(pins.size());
        std::vector<std::vector<_SymPin*>*> lists;
        for (std::size_t l = 0; l < pins.size(); ++l) {
            for (_SymPin& p : pins[l]) sorted[l].push_back(&p);
            expected[l] = sorted[l];
            std::stable_sort(expected[l].begin(), expected[l].end(), CompareNamesNatural);
            lists.push_back(&sorted[l]);
        }
        SortPinListsNaturally(lists);
        for (std::size_t l = 0; l < pins.size(); ++l) {
            SCOPED_TRACE("round " + std::to_string(round) + " list " + std::to_string(l));
            EXPECT_EQ(sorted[l], expected[l]);
        }
    }
    SortPinListsNaturally({}); // no lists at all
}

// Paths pooled in the natural order already (as a project's drawings are
// met), with ties, and the same with two of them out of place; lists long
// and short, mostly in order and not.
TEST(SortPinListsNaturally, PathsPooledInOrderOrNearlySo) {
    const std::vector<std::vector<const char*>> poolings{
        {"/p/sheet1.dxf", "/p/sheet2.dxf", "/p/sheet9.dxf", "/p/SHEET9.DXF", "/p/sheet09.dxf", "/p/sheet10.dxf",
         "/p/sheet11.dxf"},
        {"/p/sheet1.dxf", "/p/sheet2.dxf", "/p/sheet10.dxf", "/p/sheet9.dxf", "/p/SHEET9.DXF", "/p/sheet09.dxf",
         "/p/sheet11.dxf"},
        {"/p/sheet11.dxf", "/p/sheet10.dxf", "/p/sheet09.dxf", "/p/sheet9.dxf", "/p/sheet2.dxf", "/p/sheet1.dxf"},
    };
    const std::vector<const char*> handles{"00000000000001AB", "00000000000001ab", "00000000000001AC", "0000000000000100"};
    std::mt19937 random(5);
    for (const std::vector<const char*>& pooling : poolings) {
        CHelper store(false);
        std::vector<const char*> pooled;
        for (const char* path : pooling) pooled.push_back(store.MakeSymKey(path, handles[0]).drawingPath);
        ASSERT_TRUE(std::is_sorted(pooled.begin(), pooled.end(), std::less<const char*>()))
            << "the paths must lie in the order pooled";
        for (int round = 0; round < 20; ++round) {
            std::vector<_SymPin> pins;
            const std::size_t count = round % 2 == 0 ? 40 : 6;
            for (std::size_t i = 0; i < count; ++i)
                pins.push_back(_SymPin{store.MakeSymKey(pooling[random() % pooling.size()], handles[random() % handles.size()]),
                                       static_cast<int>(i), nullptr});
            if (round % 4 == 0) // mostly in order: sorted, then two swapped
                std::stable_sort(pins.begin(), pins.end(),
                                 [](const _SymPin& a, const _SymPin& b) { return CompareNamesNatural(&a, &b); });
            if (round % 4 == 0) std::swap(pins[3], pins[count - 2]);
            std::vector<_SymPin*> sorted, expected;
            for (_SymPin& p : pins) sorted.push_back(&p);
            expected = sorted;
            std::stable_sort(expected.begin(), expected.end(), CompareNamesNatural);
            SortPinListsNaturally({&sorted});
            SCOPED_TRACE("round " + std::to_string(round));
            EXPECT_EQ(sorted, expected);
        }
    }
}

} // namespace
