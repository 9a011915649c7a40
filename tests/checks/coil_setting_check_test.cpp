// The timer-setting check: the delay kind of a SETTING1 text, the
// judgement of each device's coils and contacts, the scan of the project's
// included drawings or of the current drawing, and the report grouped by
// message.

#include "route_search_fixture.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckResultStore.h"
#include "checks/CoilSettingCheck.h"
#include "checks/SymbolBox.h"
#include "foundation/ResourceText.h"

#include "platform/product/ui/CheckFramework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Tests the timer-setting check in layers: one setting text, whole drawings drawn from a shared
// device table, the judgement on hand-made indexes, the registered callback, and the box around a
// symbol. Build draws the table and records the message each handle must get; RunAndCompare then
// runs the check and matches the report log with that record. The drawings have to be opened
// between those two steps. Check and test meet in the global g_checkFramework, which the fixture
// creates before a test and releases after it.
TEST(CoilDelayKind, OfSettingTexts) {
    struct Case {
        const char* text;
        CoilDelayKind kind;
    };
    // Zero goes by spelling, not by value: the empty text and "0" are zero, while "00", "0.0" and
    // " 0" are unusable. With a comma, one positive side is enough, so "0,2" and ",3" are positive
    // but "0,0" and "0," are not. Text after a number is tolerated, as in "1m".
    const Case cases[] = {
        {"", kDelayZero},        {"0", kDelayZero},       {"3", kDelayPositive},   {"0.5", kDelayPositive},
        {"0,2", kDelayPositive}, {"1m", kDelayPositive},  {"0,0", kDelayUnusable}, {"00", kDelayUnusable},
        {"0.0", kDelayUnusable}, {"-3", kDelayUnusable},  {"abc", kDelayUnusable}, {" 0", kDelayUnusable},
        {"0,", kDelayUnusable},  {",3", kDelayPositive},
    };
    for (const Case& c : cases) EXPECT_EQ(DelayKindOfSetting(c.text), c.kind) << '"' << c.text << '"';
}

using Setting = std::optional<std::string>;  // nullopt: no SETTING1 attribute
// Not the same as an empty text: the coil of T12 with "" is reported as zero, while the coil of T5
// without the attribute is not.
const Setting kNone = std::nullopt;

// Resource numbers of the messages. RunAndCompare loads their texts, so the table does not depend
// on wording.
constexpr UINT kUnusable = 8022, kZero = 8023, kNoCoil = 8024;

struct DeviceSymbol {
    Setting setting;
    UINT message;  // 0: not reported
    // When null, Build's default is drawn: "COIL" for a coil, "-4" for a contact.
    const char* relay = nullptr;
    const char* panel = "CP1";
    const char* name = nullptr;  // the device's NAME when null
};

// The symbols judged together as one device. Each row needs a NAME of its own, because all rows
// share the same drawings and equal names on one panel would be paired with each other.
struct DeviceCase {
    const char* what;
    const char* name;
    std::vector<DeviceSymbol> coils;
    std::vector<DeviceSymbol> contacts;
};

// What the rows fix: a zero or unusable contact without a coil gets kNoCoil (T1, T11), and a coil
// counts as its own just when panel and NAME match exactly (T17, T18). A faulty coil is reported
// where its contacts carry no SETTING1 (T4, T12, T13); where a contact carries one, the contact is
// reported instead (T7, T15). A zero coil that no contact names passes (T19).
const std::vector<DeviceCase>& DeviceCases() {
    // T6 and T8 belong together: a positive coil excuses a lone 0 contact, but not one that stands
    // beside a contact set to 2.
    static const std::vector<DeviceCase> cases = {
        {"timer contact 0 without a coil", "T1", {}, {{"0", kNoCoil}}},
        {"contact without SETTING1 and without a coil", "T2", {}, {{kNone, 0}}},
        {"positive contact without a coil", "T3", {}, {{"3", 0}}},
        {"coil 0, contacts without SETTING1", "T4", {{"0", kZero}}, {{kNone, 0}, {kNone, 0}}},
        {"coil and contact without SETTING1", "T5", {{kNone, 0}}, {{kNone, 0}}},
        {"positive coil, contact 0", "T6", {{"3", 0}}, {{"0", 0}}},
        {"coil without SETTING1, contact 0", "T7", {{kNone, 0}}, {{"0", kZero}}},
        {"positive and 0 contacts of a positive coil", "T8", {{"3", 0}}, {{"2", 0}, {"0", kZero}}},
        {"positive and 0 contacts of a coil without SETTING1", "T9", {{kNone, 0}}, {{"2", 0}, {"0", kZero}}},
        {"contact 0,0 of a coil", "T10", {{"3", 0}}, {{"0,0", kUnusable}}},
        {"contact 0,0 without a coil", "T11", {}, {{"0,0", kNoCoil}}},
        {"empty coil, contact without SETTING1", "T12", {{"", kZero}}, {{kNone, 0}}},
        {"unusable coil, contact without SETTING1", "T13", {{"abc", kUnusable}}, {{kNone, 0}}},
        {"off-delay coil, contact empty", "T14", {{"0,2", 0}}, {{"", 0}}},
        {"empty contact and empty coil", "T15", {{"", 0}}, {{"", kZero}}},
        {"contact forms that are not judged", "T16", {},
         {{"0", 0, "-26"}, {"0", 0, "-27"}, {"0", 0, "-n"}, {"0", 0, "-PLC"}, {"0", kNoCoil, "-1"}}},
        {"contact of another panel than its coil", "T17", {{"3", 0}}, {{"0", kNoCoil, nullptr, "CP2"}}},
        {"contact NAME differing in case", "T18", {{"3", 0}}, {{"0", kNoCoil, nullptr, "CP1", "t18"}}},
        {"a coil that no contact names", "T19", {{"0", 0}}, {}},
        {"an unusable contact beside a positive one", "T20", {{kNone, 0}}, {{"3", 0}, {"x", kUnusable}}},
    };
    return cases;
}

class CoilSettingCheckTest : public chktest::RouteSearchTest {
protected:
    void SetUp() override {
        RouteSearchTest::SetUp();
        // RunCoilCheck is handed just the store, so its reports reach this checker through the
        // global.
        g_checkFramework = QBDCK_CreateChecker(nullptr);
    }
    void TearDown() override {
        QBDCK_ReleaseChecker(g_checkFramework);
        // Cleared so that the global does not keep pointing at a released checker.
        g_checkFramework = nullptr;
        RouteSearchTest::TearDown();
    }

    static AttributeList Attributes(const DeviceCase& c, const DeviceSymbol& s, const char* relay) {
        AttributeList a{{"IDENT", "SQ"}, {"NAME", s.name ? s.name : c.name}, {"BAN_NO", s.panel},
                        {"RELAY", s.relay ? s.relay : relay}};
        // An empty setting still adds the attribute, with an empty value; nullopt adds none.
        if (s.setting) a.push_back({"SETTING1", *s.setting});
        return a;
    }

    // Every case's symbols: coils on one drawing, contacts on the other (the
    // index pairs them across drawings); the handle of each and the message
    // it must get.
    struct Expected {
        std::string drawing, handle;
        UINT message;
        std::string what;
    };
    void Build(SymbolDrawingBuilder& coils, SymbolDrawingBuilder& contacts, const std::string& coilSheet,
               const std::string& contactSheet) {
        DefineBlocks(coils);
        // The single-drawing test passes one builder as both arguments, and its blocks are then
        // defined once.
        if (&contacts != &coils) DefineBlocks(contacts);
        double x = 10;
        for (const DeviceCase& c : DeviceCases()) {
            // Each device has a column of its own, 20 apart, with the contacts below the coils: T6
            // has its coil at y 250 and its contact at y 230. Symbols therefore stay apart even on
            // one sheet.
            double y = 250;
            for (const DeviceSymbol& s : c.coils) {
                m_expected.push_back({coilSheet, HandleOf(coils.symbol("COIL", {x, y}, Attributes(c, s, "COIL"))),
                                      s.message, c.what});
                y -= 20;
            }
            for (const DeviceSymbol& s : c.contacts) {
                m_expected.push_back(
                    {contactSheet, HandleOf(contacts.symbol("CONT_A", {x, y}, Attributes(c, s, "-4"))), s.message, c.what});
                y -= 20;
            }
            x += 20;
        }
        // A symbol of another library kind with a zero setting is no timer.
        contacts.symbol("PB", {x, 250}, {{"IDENT", "SQ"}, {"NAME", "T1"}, {"BAN_NO", "CP1"}, {"SETTING1", "0"}});
    }

    // Runs the check into a store holding one earlier item and compares the
    // reports with the expected messages.
    void RunAndCompare(const std::map<std::string, std::string>& pathOf) {
        CMyZoom store;
        // Takes index 0, so the check's items start at 1; this is where the + 1 in the index and
        // size comparisons comes from.
        store.Add(CChkDat());
        const int faults = RunCoilCheck(store);
        const auto& log = QBDCK_ReportLog(g_checkFramework);

        std::map<std::pair<std::string, std::string>, std::string> got;  // (drawing, handle) -> message
        for (std::size_t i = 0; i < log.size(); ++i) {
            const QBDCK_Fault& f = log[i];
            EXPECT_EQ(f.checkId, 7004);
            EXPECT_EQ(f.itemIndex, static_cast<int>(i) + 1);
            const CChkDat* item = store.ItemAt(f.itemIndex);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->reported, 1);
            EXPECT_EQ(KARVOACS_EntityRefDrawingPath(item->symbol), f.drawingPath);
            EXPECT_TRUE(item->hasExtents());
            EXPECT_DOUBLE_EQ(item->extMax[0] - item->extMin[0], 5.0);
            // A symbol reported twice would collapse into one entry here; the comparison of the
            // log size below catches that.
            got[{f.drawingPath, KARVOACS_HandleToText(KARVOACS_EntityRefHandle(item->symbol))}] = f.message;
        }
        int expected = 0;
        for (const Expected& e : m_expected) {
            const std::string path = pathOf.at(e.drawing);
            // Passing the handle through its numeric form gives both sides the same spelling
            // before the lookup.
            const std::string handle = KARVOACS_HandleToText(KARVOACS_HandleFromText(e.handle));
            const auto it = got.find({path, handle});
            if (e.message == 0) {
                EXPECT_EQ(it, got.end()) << e.what << ": " << (it == got.end() ? "" : it->second);
                continue;
            }
            ++expected;
            ASSERT_NE(it, got.end()) << e.what;
            EXPECT_EQ(it->second, LoadResourceText(e.message)) << e.what;
        }
        // The table expects 14 reports, so the return value, the log and slot 3 must all say 14
        // and the store must hold 15 items.
        EXPECT_EQ(faults, expected);
        EXPECT_EQ(static_cast<int>(log.size()), expected);
        EXPECT_EQ(store.m_faultCounts[3], expected);
        EXPECT_EQ(store.GetSize(), expected + 1);

        // Grouped by message, the groups in the ordinal order of their texts.
        std::vector<std::string> messages;
        for (const QBDCK_Fault& f : log) messages.push_back(f.message);
        EXPECT_TRUE(std::is_sorted(messages.begin(), messages.end()));
        EXPECT_EQ(std::set<std::string>(messages.begin(), messages.end()).size(), 3u);
    }

    std::vector<Expected> m_expected;
};

TEST_F(CoilSettingCheckTest, DevicesOfTheIncludedProjectDrawings) {
    SymbolDrawingBuilder coils, contacts, excluded;
    Build(coils, contacts, "coils.dxf", "contacts.dxf");
    // A drawing that is not included is not scanned.
    DefineBlocks(excluded);
    // A zero contact without a coil: were this drawing scanned, the count would be one too high.
    excluded.symbol("CONT_A", {10, 10}, {{"IDENT", "SQ"}, {"NAME", "X1"}, {"RELAY", "-4"}, {"SETTING1", "0"}});
    Open({{"coils.dxf", &coils}, {"contacts.dxf", &contacts}, {"excluded.dxf", &excluded}}, {"excluded.dxf"});
    RunAndCompare({{"coils.dxf", Path("coils.dxf")}, {"contacts.dxf", Path("contacts.dxf")}});
}

TEST_F(CoilSettingCheckTest, WithoutAProjectTheCurrentDrawingIsScanned) {
    QBPRJ_CloseProject();
    SymbolDrawingBuilder b;
    Build(b, b, "current.dxf", "current.dxf");
    const std::string path = OpenAsCurrent(b, "current.dxf");
    // Another open drawing is not the current one.
    SymbolDrawingBuilder other;
    DefineBlocks(other);
    other.symbol("CONT_A", {10, 10}, {{"IDENT", "SQ"}, {"NAME", "X1"}, {"RELAY", "-4"}, {"SETTING1", "0"}});
    Save(other, "other.dxf");
    RunAndCompare({{"current.dxf", path}});
}

TEST(CoilJudgement, EqualMessageTextsShareOneList) {
    CoilSymbolIndex contacts, coils;
    const EntityRef a("a.dxf", XqDbHandle(0x10)), b("a.dxf", XqDbHandle(0x11)), c("a.dxf", XqDbHandle(0x12));
    // The positive coil does not excuse the zero contact a here, because the unusable b stands
    // beside it. Both are reported, unlike the lone contact of T6.
    contacts["CP1"]["T1"] = {{a, kDelayZero}, {b, kDelayUnusable}};
    coils["CP1"]["T1"] = {{c, kDelayPositive}};
    contacts["CP1"]["T2"] = {{c, kDelayZero}};
    CoilResultMap result;
    // The third text goes to contacts without a coil, here T2. The result is keyed by text, so the
    // two equal texts give one list, in the order of the contacts.
    JudgeCoilContactIndex(contacts, coils, "same", "same", "other", result);
    ASSERT_EQ(result.size(), 2u);
    ASSERT_EQ(result["same"].size(), 2u);
    EXPECT_EQ(result["same"][0], a);
    EXPECT_EQ(result["same"][1], b);
    ASSERT_EQ(result["other"].size(), 1u);
}

TEST_F(CoilSettingCheckTest, TheCallbackRunsTheCheckAndShowsItsFaults) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.symbol("CONT_A", {100, 100}, {{"IDENT", "SQ"}, {"NAME", "T1"}, {"RELAY", "-4"}, {"SETTING1", "0"}});
    Open({{"s1.dxf", &b}});
    InstallCheckEvaluator(7004, &EvaluateCoilCheck);
    ASSERT_EQ(QBDCK_RegisterCheckCallback(CheckCallbackOf(7004), g_checkFramework), 0);
    EXPECT_EQ(QBDCK_RunChecks(3, g_checkFramework, "t", "s", "d", "TORVIK", 0), 1);
    EXPECT_EQ(QBDCK_Faults(g_checkFramework)[0].message, LoadResourceText(kNoCoil));
    EXPECT_EQ(QBDCK_ZoomToFault(g_checkFramework, 0), 0);
    // A re-run reports the fault again, as a new item.
    EXPECT_EQ(QBDCK_RerunChecks(3, g_checkFramework), 1);
    // Index 1 and not 0, as the item of the first run keeps its place in the store.
    EXPECT_EQ(QBDCK_Faults(g_checkFramework)[0].itemIndex, 1);
    QBDCK_EndChecks(g_checkFramework);
    // The evaluator is registered globally by check number, so it is taken out again for the tests
    // that follow.
    InstallCheckEvaluator(7004, nullptr);
}

} // namespace

namespace {

TEST_F(CoilSettingCheckTest, SymbolBoxIsASquareOfSide5AboutTheInsertionPoint) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const XqDbObjectId coil = b.symbol("COIL", {100, 40}, {{"IDENT", "SQ"}});
    const XqDbObjectId wire = b.wire({0, 0}, {10, 0});
    const std::string path = Save(b, "box.dxf");
    CChkDat item;
    SymbolBoxAroundInsertion(RefOf(path, coil), item);
    // Half the side is 2.5, so x runs from 100 - 2.5 to 100 + 2.5 and y from 37.5 to 42.5.
    EXPECT_DOUBLE_EQ(item.extMin[0], 97.5);
    EXPECT_DOUBLE_EQ(item.extMin[1], 37.5);
    EXPECT_DOUBLE_EQ(item.extMax[0], 102.5);
    EXPECT_DOUBLE_EQ(item.extMax[1], 42.5);
    EXPECT_DOUBLE_EQ(item.extMin[2], 0.0);
    EXPECT_DOUBLE_EQ(item.extMax[2], 0.0);
    // What is no symbol leaves the box as it was.
    for (const EntityRef& ref : {EntityRef(), RefOf(path, wire)}) {
        CChkDat untouched;
        SymbolBoxAroundInsertion(ref, untouched);
        EXPECT_FALSE(untouched.hasExtents());
    }
}

} // namespace
