// The library's entry: its numbered entries and what each runs, the
// initialisation's registration decision, the check workers, and the
// attach and detach of the library.

#include "extraction/PinThruDrawing.h"
#include "extraction/PowerSourceCommand.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/gui/ModuleEntry.h"
#include "platform/gui/Resource.h"
#include "platform/os/Registry.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/user/ScriptedUser.h"
#include "support/ProjectBuilder.h"
#include "ui/entry/ApplicationInit.h"
#include "ui/entry/CommandWorkers.h"
#include "ui/entry/LibraryEntry.h"
#include "ui/entry/OrdinalExports.h"
#include "ui/mainwindow/PanelDialogSlot.h"
#include "ui/options/LampOptionPage.h"
#include "ui/options/ShortOptionPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern "C" {
// These are declared by hand with C linkage, so the tests below call the exported symbols
// themselves rather than going through the table. C linkage puts no parameter types into the
// symbol, so a declaration that drifts from its definition still links and then misbehaves at the
// call. Change both together.
void TorvikOrdinal1012();
void TorvikOrdinal1013();
// The one declaration here with parameters and a result. RunOrdinalExport takes nothing but the
// ordinal, so arguments can reach this entry through the direct call alone.
int TorvikOrdinal1016(const char*, const char*, const char*, int, int);
void TorvikOrdinal1014();
void TorvikOrdinal1015();
void TorvikOrdinal1017();
}

namespace {

using W = CommandWorker;

// ---- the numbered entries

struct ExpectedExport {
    // Also becomes the name of the test instance, so a number used twice in the rows would clash
    // when the tests are registered.
    unsigned ordinal;
    const char* entryName;
    const char* hostCommand;
    CommandWorker worker;
    // Tells apart the entries that share a worker: RunDrawingCheck gets 0 from 1000 and 1 from
    // 1022, and SetSymbolAttributes serves the ten ordinals 1004 to 1013 by this value.
    int argument;
};

// A second copy of the table, written out by hand so that an unintended edit of the real one fails
// a test. The attribute argument is not simply the ordinal less 1004: that holds up to 1011, which
// passes 7, but 1012 passes 9 and 1013 passes 8. A new entry needs a row here as well as a new
// count and upper bound in the tests below.
const ExpectedExport kExpected[] = {
    {1000, "CmdCheck", "WELKO_TORVIK_CHECK", W::RunDrawingCheck, 0},
    {1001, "CmdDo", "WELKO_TORVIK_DO", W::StartSimulation, 0},
    {1002, "CmdClose", "WELKO_TORVIK_CLOSE", W::CloseSimulator, 0},
    {1003, "CmdPs", "WELKO_TORVIK_PS", W::AssignPowerSource, 0},
    {1004, "CmdSetAtrCamCoil", "WELKO_TORVIK_SETATR_CAM_COIL", W::SetSymbolAttributes, 0},
    {1005, "CmdSetAtrCamCont", "WELKO_TORVIK_SETATR_CAM_CONT", W::SetSymbolAttributes, 1},
    {1006, "CmdSetAtrPbCoil", "WELKO_TORVIK_SETATR_PB_COIL", W::SetSymbolAttributes, 2},
    {1007, "CmdSetAtrPbCont", "WELKO_TORVIK_SETATR_PB_CONT", W::SetSymbolAttributes, 3},
    {1008, "CmdSetAtrLsCoil", "WELKO_TORVIK_SETATR_LS_COIL", W::SetSymbolAttributes, 4},
    {1009, "CmdSetAtrLsCont", "WELKO_TORVIK_SETATR_LS_CONT", W::SetSymbolAttributes, 5},
    {1010, "CmdSetAtrDlyCoil", "WELKO_TORVIK_SETATR_DLY_COIL", W::SetSymbolAttributes, 6},
    {1011, "CmdSetAtrDlyCont", "WELKO_TORVIK_SETATR_DLY_CONT", W::SetSymbolAttributes, 7},
    {1012, "CmdSetAtrFltCoil", "WELKO_TORVIK_SETATR_FLT_COIL", W::SetSymbolAttributes, 9},
    {1013, "CmdSetAtrKpCoil", "WELKO_TORVIK_SETATR_KP_COIL", W::SetSymbolAttributes, 8},
    {1014, "CmdGroupAnnotation", "", W::GroupAnnotation, 0},
    {1015, "CmdLightLamp", "", W::LightLampByHandle, 0},
    {1016, "CmdBatchRouteExport", "", W::BatchRouteExport, 0},
    {1017, "CmdPanelDialog", "", W::ShowPanelDialog, 0},
    {1018, "CmdAddPinThru", "WELKO_TORVIK_ADDPINTHRU", W::AddPinThru, 0},
    {1019, "CmdDrawPinThru", "WELKO_TORVIK_DRAWPINTHRU", W::DrawPinThru, 0},
    {1020, "CmdClearPinThru", "WELKO_TORVIK_CLEARPINTHRU", W::ClearPinThru, 0},
    {1021, "CmdUtil", "WELKO_TORVIK_UTIL", W::ReadTimeChartMarks, 0},
    {1022, "CmdCheckRetry", "WELKO_TORVIK_CHECK_RETRY", W::RunDrawingCheck, 1},
};

class OrdinalTableTest : public ::testing::TestWithParam<ExpectedExport> {};

// Looks one ordinal up and compares the found entry field by field with its expected row. The
// lookup is asserted first because a null result would be dereferenced by the lines after it.
TEST_P(OrdinalTableTest, EachOrdinalCallsItsWorkerWithItsArgument) {
    const ExpectedExport& want = GetParam();
    const OrdinalExport* got = FindOrdinalExport(want.ordinal);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->ordinal, want.ordinal);
    // Compared as text: the two tables hold separate pointers, and equal literals need not share
    // an address.
    EXPECT_STREQ(got->entryName, want.entryName);
    EXPECT_STREQ(got->hostCommand, want.hostCommand);
    EXPECT_EQ(got->worker, want.worker);
    EXPECT_EQ(got->argument, want.argument);
    // The symbol name follows from the number, for example 1012 gives "TorvikOrdinal1012", the
    // same name the declarations at the top link against.
    EXPECT_EQ(OrdinalSymbolName(want.ordinal), "TorvikOrdinal" + std::to_string(want.ordinal));
}

// Names each instance by its ordinal, so a failure reads as ".../1012" and one entry can be run
// with a filter.
INSTANTIATE_TEST_SUITE_P(Ordinals, OrdinalTableTest, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::to_string(info.param.ordinal); });

TEST(OrdinalTable, HoldsEveryOrdinalFrom1000To1022Once) {
    // 1022 - 1000 + 1 = 23 entries, both ends included.
    EXPECT_EQ(OrdinalExportsEnd() - OrdinalExportsBegin(), 23);
    // Steps along with the table pointer. Requiring equality at each entry proves three things at
    // once: the order is ascending, no number is missing and none occurs twice.
    unsigned next = 1000;
    std::set<std::string> commands;
    int withCommand = 0;
    for (const OrdinalExport* e = OrdinalExportsBegin(); e != OrdinalExportsEnd(); ++e, ++next) {
        EXPECT_EQ(e->ordinal, next);
        if (e->hostCommand[0] != '\0') {
            ++withCommand;
            // insert reports false in second when the text is already in the set, so a host
            // command given to two entries fails here and is printed.
            EXPECT_TRUE(commands.insert(e->hostCommand).second) << e->hostCommand;
        }
    }
    // The nineteen host commands; 1014 to 1017 have callers of their own.
    EXPECT_EQ(withCommand, 19);
    // The nearest numbers outside the range on both sides, where an off-by-one in the lookup would
    // show. An unknown ordinal gives null.
    EXPECT_EQ(FindOrdinalExport(999), nullptr);
    EXPECT_EQ(FindOrdinalExport(1023), nullptr);
}

// Every entry runs its worker: with no drawing, no project and no simulator
// open, no entry of the table says anything on the command line (the
// attribute commands and 1014/1015/1021, which ask first, are tested below
// and in deliverables_test.cpp).
TEST(OrdinalTable, EveryEntryWithoutADocumentRunsQuietly) {
    // Without this the test could pass for the wrong reason: a library that is not attached is
    // silent too, as AFailedAttachLeavesTheLibraryInert shows.
    ASSERT_TRUE(IsLibraryAttached());
    XqCommandLineCapture capture;
    // Ten of the 23 entries. The thirteen left out are 1004 to 1015 and 1021, which would need
    // scripted answers. One capture spans the loop and is not cleared, so text written by one
    // entry also fails the ordinals after it; the first ordinal traced is the one to look at.
    for (unsigned ordinal : {1000u, 1001u, 1002u, 1003u, 1016u, 1017u, 1018u, 1019u, 1020u, 1022u}) {
        SCOPED_TRACE(ordinal);
        RunOrdinalExport(ordinal);
        EXPECT_EQ(capture.text(), "");
    }
}

// ---- the power-source and through-pin entries run their commands on the
// current drawing

class CommandEntryTest : public ::testing::Test {
protected:
    // The entries take no document argument and work on the current drawing, so a new one is
    // opened before each test and closed again in TearDown.
    void SetUp() override { document = XqApDocManager::instance().newDocument("entry.dxf"); }
    void TearDown() override {
        InstallPowerSourceAttributeDialog(std::move(previousDialog));
        XqApDocManager::instance().closeDocument(document);
    }
    XqApDocument* document = nullptr;
    // Receives the question that a test's own one replaced. TearDown also runs after a failed
    // assertion, so the earlier question comes back either way and later tests do not meet the
    // lambda.
    PowerSourceAttributeQuestion previousDialog;
    // As a member it is constructed before SetUp runs, so text written while the drawing is opened
    // would be captured as well.
    XqCommandLineCapture capture;
};

TEST_F(CommandEntryTest, ThePowerSourceEntryAsksForTheSourceFirst) {
    int asked = 0;
    // The lambda holds a reference to the local counter. That holds up because TearDown swaps the
    // lambda out after the body returns, and no entry runs in between.
    previousDialog = InstallPowerSourceAttributeDialog([&asked](PowerSourceAttributeChoice&) {
        ++asked;
        return false; // cancelled: nothing is picked or written
    });
    RunOrdinalExport(1003);
    // Exactly one call: zero would mean the worker never reached the question, two that it asked
    // again after the cancel.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(CommandEntryTest, TheThroughPinEntriesDrawAndClearInTheCurrentDrawing) {
    // The new drawing has no through pins, so the command reports that it drew no line, yet it
    // still leaves its layer behind. With no document open the same entry is silent.
    RunOrdinalExport(1019);
    EXPECT_EQ(capture.text(), "\nNo through-pin line was drawn.");
    EXPECT_TRUE(LayerExists(XQRX10_DocumentDatabase(document), "PIN_THRU_PATH")) << "made by the drawing";
    // Captured text accumulates. Without the clear, the next comparison would see the drawing
    // message followed by the clearing message.
    capture.clear();
    // Relies on the step before it having drawn nothing: the layer now exists but holds no lines,
    // and that is the case the message reports.
    RunOrdinalExport(1020);
    EXPECT_EQ(capture.text(), "\nThere are no through-pin lines to clear.");
}

// ---- entries that ask first, or take arguments

class EntryWorkerTest : public ::testing::Test {
protected:
    // Unlike CommandEntryTest this fixture opens no drawing, so the entries below run without a
    // document of their own.
    XqCommandLineCapture capture;
};

// Entry 1016 takes its arguments; called as a plain command it exports
// nothing, writes no error file and says nothing.
TEST_F(EntryWorkerTest, TheBatchExportEntryWithoutArgumentsDoesNothing) {
    // The working directory belongs to the whole process. It is moved into an empty folder so that
    // a file written to a relative path would be found there, and put back before the checks so
    // that later tests are not affected.
    const std::filesystem::path before = std::filesystem::current_path();
    const std::string folder = std::string(TORVIK_BINARY_DIR) + "/test-output/batch-entry-plain/";
    // Clears what an earlier run may have left, since the test ends by requiring the folder to be
    // empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    RunOrdinalExport(1016);
    std::filesystem::current_path(before);
    EXPECT_EQ(capture.text(), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// 1012 and 1013 pass the attribute kinds 9 and 8: the liquid-level command
// picks at once, the keep-relay command asks for the pins first.
TEST_F(EntryWorkerTest, TheLiquidLevelAndKeepRelayEntriesRunTheirOwnCommands) {
    // The script is filled just before the entry that should use it, and done() at the end shows
    // that both questions were really asked. Silence on the command line alone would not prove
    // that either command ran.
    xq::ScriptedUser user;
    xq::ScopedHostUser scoped(user);
    xq::UserAnswer cancel;
    cancel.code = -5002;
    user.expect(xq::UserRequestKind::PickEntity, WELKORES_LoadString(8031), cancel);
    TorvikOrdinal1012();
    xq::UserAnswer cancelDialog;
    cancelDialog.code = IDCANCEL;
    // The other command opens with a dialog instead of a pick. If the arguments 8 and 9 were
    // swapped, each entry would meet the wrong kind of request.
    user.expect(xq::UserRequestKind::ModalDialog, "dialog 1868", cancelDialog);
    TorvikOrdinal1013();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(capture.text(), "");
}

// 1015 asks a handle, then a colour; a cancelled answer ends it with
// nothing drawn or said. 1014 asks a handle, a colour and an arrow's handle.
TEST_F(EntryWorkerTest, TheLampAndGroupEntriesAskTheirQuestionsInOrder) {
    xq::ScriptedUser user;
    xq::ScopedHostUser scoped(user);
    xq::UserAnswer handle;
    handle.text = "1A2";
    xq::UserAnswer cancel;
    cancel.code = -5002;
    user.expect(xq::UserRequestKind::GetString, "マルチテキストのハンドル：", handle);
    // The first question is answered and the second cancelled, so this also shows that the entry
    // stops there and does not go on with the handle alone.
    user.expect(xq::UserRequestKind::GetInteger, "色番号：", cancel);
    TorvikOrdinal1015();
    xq::UserAnswer colour;
    colour.integer = 3;
    user.expect(xq::UserRequestKind::GetString, "マルチテキストのハンドル：", handle);
    // Both entries begin with the same two prompts. The colour must be answered this time, because
    // only the third question, for the arrow, tells 1014 from 1015.
    user.expect(xq::UserRequestKind::GetInteger, "色番号：", colour);
    user.expect(xq::UserRequestKind::GetString, "矢印のハンドル：", cancel);
    TorvikOrdinal1014();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(capture.text(), "");
}

// Entry 1017 is the panel-operation dialog: without a simulator open it
// opens nothing and says nothing (its tests with a simulator are in
// panel_dialog_test.cpp).
TEST_F(EntryWorkerTest, ThePanelEntryRunsThePanelWorker) {
    TorvikOrdinal1017();
    EXPECT_EQ(capture.text(), "");
    // Checked next to the silence because a dialog could open without writing anything.
    EXPECT_EQ(g_panelDialog, nullptr);
}

TEST_F(EntryWorkerTest, TheBatchExportRefusesAWrongExtensionInItsErrorFile) {
    const std::string folder = std::string(TORVIK_BINARY_DIR) + "/test-output/batch-entry/";
    // A torvik_err.txt left by an earlier run would satisfy the comparison below even if this run
    // wrote nothing.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // "routes" has no extension at all, which counts as a wrong one. The refusal returns 0 and is
    // told in the file alone.
    EXPECT_EQ(TorvikOrdinal1016("proj", folder.c_str(), "routes", 1, 0), 0);
    EXPECT_EQ(capture.text(), "") << "nothing is shown on screen";
    // Read in binary so that the bytes are compared as written. The comparison is for equality, so
    // a line end or a byte order mark added to the message would fail it.
    std::ifstream in(folder + "torvik_err.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "ファイルの拡張子が違います。");
}

// ---- the registration decision

struct DecisionCase {
    // Used as the instance name, so it may hold letters and digits only and must be unique.
    const char* name;
    // The four inputs, in the order of the parameters of DecideApplicationRegistration. As
    // neighbouring bools they can be swapped without a compile error, both here and in the call.
    bool checker, version21, chkElShort, chkElMawaricomi;
    std::vector<int> ids;
    // There is no matching field for the lamp page because the test expects that page in every
    // case, even without a checker.
    bool shortPage;
};

class RegistrationDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(RegistrationDecisionTest, ChecksAndPages) {
    const DecisionCase& c = GetParam();
    const ApplicationRegistration got =
        DecideApplicationRegistration(c.checker, c.version21, c.chkElShort, c.chkElMawaricomi);
    EXPECT_EQ(got.checkIds, c.ids);
    EXPECT_TRUE(got.lampPage);
    EXPECT_EQ(got.shortPage, c.shortPage);
}

// Vectors compare element by element, so these lists fix the order of registration as well as the
// set. 7005 is the check added by the short switch and 7006 the one added by the sneak switch.
// ApplicationTest uses kFour and kSix too.
const std::vector<int> kFour = {7001, 7002, 7003, 7004};
const std::vector<int> kFive = {7001, 7002, 7003, 7004, 7005};
const std::vector<int> kFourAndSneak = {7001, 7002, 7003, 7004, 7006};
const std::vector<int> kSix = {7001, 7002, 7003, 7004, 7005, 7006};

// The cases show two independent rules. The checker gates the check ids: without it the list is
// empty whatever the switches say. The short page ignores the checker and follows the short switch
// or version 21, so NoCheckerShortSwitch gives no ids but still the page. The sneak switch adds
// 7006 and never a page. Version 21 stands for both switches, and setting them as well adds
// nothing twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationDecisionTest,
    ::testing::Values(DecisionCase{"OlderProjectNoSwitches", true, false, false, false, kFour, false},
                      DecisionCase{"Version21", true, true, false, false, kSix, true},
                      DecisionCase{"Version21AndBothSwitches", true, true, true, true, kSix, true},
                      DecisionCase{"ShortSwitchAlone", true, false, true, false, kFive, true},
                      DecisionCase{"SneakSwitchAlone", true, false, false, true, kFourAndSneak, false},
                      DecisionCase{"BothSwitches", true, false, true, true, kSix, true},
                      DecisionCase{"NoCheckerOlderProject", false, false, false, false, {}, false},
                      DecisionCase{"NoCheckerVersion21", false, true, false, false, {}, true},
                      DecisionCase{"NoCheckerShortSwitch", false, false, true, false, {}, true},
                      DecisionCase{"NoCheckerSneakSwitch", false, false, false, true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- initialisation and unload, and the check workers

class ApplicationTest : public ::testing::Test {
protected:
    // Starts from a known state: settings in the test's own folder and nothing registered,
    // whatever ran before.
    void SetUp() override {
        os::SetMachineSettingsPath(tmp.file("machine.ini"));
        WelkoUnloadApplication();
    }
    // Some tests have already unloaded or closed the project by now, and others never opened one,
    // so both calls have to cope with having nothing to do.
    void TearDown() override {
        WelkoUnloadApplication();
        QBPRJ_CloseProject();
        os::SetMachineSettingsPath("");
    }
    void SetSwitch(const char* name, DWORD value) {
        HKEY key = nullptr;
        // An ASSERT in a helper leaves the helper, not the test that called it; the test goes on,
        // already marked as failed.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervane\\Parameters\\BypassVerChk", 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // A REG_DWORD is stored as four bytes, lowest first: 1 becomes 01 00 00 00.
        BYTE data[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, data, 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Writes the project to disk before opening it. The folder is the same at each call, so a
    // second project overwrites the first, and the caller closes the open one beforehand.
    void OpenProject(const std::string& version) {
        torvik_test::ProjectBuilder project(tmp.file("proj"));
        project.name("app").version(version);
        project.drawing("sheet1.dxf");
        project.write();
        ASSERT_TRUE(QBPRJ_OpenProject(tmp.file("proj")));
    }
    // The paths of the product's option tree, in the order added.
    static std::vector<std::string> TreePaths() {
        std::vector<std::string> paths;
        for (const WelkoOptionTreeEntry& e : WELKOOPT_ListPages()) paths.push_back(e.path);
        return paths;
    }
    // Outlives SetUp and TearDown because it is a member, so the settings file and the project
    // folder are still there while the unload and the close run.
    torvik_test::TempFolder tmp{"app"};
};

TEST_F(ApplicationTest, InitialisationMakesTheCheckerAndPassesTheFrameworksData) {
    // Only the address matters. It is compared by identity, and the unload at the end of the body
    // comes before this local goes away.
    int frameworkData = 0;
    WelkoInitApplication(&frameworkData);
    ASSERT_NE(g_checkFramework, nullptr);
    EXPECT_EQ(QBDCK_FrameworkData(g_checkFramework), &frameworkData);
    // No switch is set and no project is open, which decides the same as an older project without
    // switches.
    const ApplicationRegistration want{{7001, 7002, 7003, 7004}, true, false};
    EXPECT_EQ(DecidedApplicationRegistration(), want);
    // The four checks of every project are registered, in order.
    EXPECT_EQ(RegisteredCheckIds(), (std::vector<int>{7001, 7002, 7003, 7004}));
    EXPECT_EQ(QBDCK_CallbackCount(g_checkFramework), 4u);

    WelkoUnloadApplication();
    EXPECT_EQ(g_checkFramework, nullptr);
}

TEST_F(ApplicationTest, TheSwitchesAndTheProjectVersionDecide) {
    // Four rounds follow. The decision is made during initialisation, so a changed switch or
    // project counts from the next WelkoInitApplication on, and each round unloads before the next
    // one starts.
    SetSwitch("ChkElShort", 1);
    WelkoInitApplication(nullptr);
    EXPECT_EQ(DecidedApplicationRegistration(), (ApplicationRegistration{{7001, 7002, 7003, 7004, 7005}, true, true}));
    // Both pages are in the product's option tree, and the unload takes them out.
    EXPECT_EQ(TreePaths(), (std::vector<std::string>{kLampOptionPagePath, kShortOptionPagePath}));
    WelkoUnloadApplication();
    EXPECT_TRUE(TreePaths().empty());

    // The value stays 2 for the remaining rounds, so the short switch counts as off in them and
    // cannot be the cause of 7005 there.
    SetSwitch("ChkElShort", 2);  // only 1 is on
    SetSwitch("ChkElMawaricomi", 1);
    WelkoInitApplication(nullptr);
    EXPECT_EQ(DecidedApplicationRegistration(), (ApplicationRegistration{{7001, 7002, 7003, 7004, 7006}, true, false}));
    EXPECT_EQ(TreePaths(), (std::vector<std::string>{kLampOptionPagePath}));
    WelkoUnloadApplication();

    // Switched off so that the six checks expected next can come from the project version alone.
    SetSwitch("ChkElMawaricomi", 0);
    OpenProject("21.0");
    WelkoInitApplication(nullptr);
    EXPECT_EQ(DecidedApplicationRegistration(), (ApplicationRegistration{kSix, true, true}));
    WelkoUnloadApplication();
    QBPRJ_CloseProject();

    // Below 21 with both switches off, the result falls back to the four checks and the lamp page.
    // TearDown does the unload and the close for this last round.
    OpenProject("20.5");
    WelkoInitApplication(nullptr);
    EXPECT_EQ(DecidedApplicationRegistration(), (ApplicationRegistration{kFour, true, false}));
    EXPECT_EQ(TreePaths(), (std::vector<std::string>{kLampOptionPagePath}));
}

TEST_F(ApplicationTest, TheCheckCommandsDoNothingWithoutAChecker) {
    // SetUp's unload provides this. With a checker left over, the two commands would start a check
    // instead of returning quietly.
    ASSERT_EQ(g_checkFramework, nullptr);
    XqCommandLineCapture capture;
    RunOrdinalExport(1000);
    RunOrdinalExport(1022);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(ApplicationTest, TheCheckCommandRunsCategoryThreeAndTheRetryReruns) {
    WelkoInitApplication(nullptr);
    ASSERT_NE(g_checkFramework, nullptr);
    QBDCK_RunOptions options;
    // Has to be set between the initialisation, which creates the framework, and the first run,
    // which reads the mode.
    options.mode = QBDCK_RunMode::Direct;
    QBDCK_SetRunOptions(g_checkFramework, options);

    RunOrdinalExport(1000);
    // A reference into the framework, not a copy, so it must not be used after an unload.
    const QBDCK_RunState& state = QBDCK_GetRunState(g_checkFramework);
    EXPECT_EQ(state.run, 1);
    EXPECT_EQ(state.category, 3);
    EXPECT_EQ(state.title, WELKORES_LoadString(7918));
    EXPECT_EQ(state.subtitle, WELKORES_LoadString(7919));
    EXPECT_EQ(state.description, WELKORES_LoadString(7920));
    EXPECT_EQ(state.application, "TORVIK");
    EXPECT_EQ(state.flags, 0);
    // The registered checks took part, each with its item under the group title.
    EXPECT_EQ(state.selected, (std::vector<int>{7001, 7002, 7003, 7004}));
    EXPECT_TRUE(state.failed.empty());
    const auto& items = QBDCK_CheckItems(g_checkFramework);
    ASSERT_EQ(items.size(), 4u);
    // Paired with the items by position: the first title belongs to 7001, the last to 7004. A
    // change in the order of registration shows up here too.
    const unsigned titles[] = {7887, 7891, 7893, 8025};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].groupTitle, WELKORES_LoadString(7886));
        EXPECT_EQ(items[i].itemTitle, WELKORES_LoadString(titles[i]));
        EXPECT_EQ(items[i].capabilities, 6);
    }

    RunOrdinalExport(1022);
    std::vector<int> reruns;
    // The log holds requests of other kinds as well, so the reruns are filtered out of it. Their
    // order is kept, which lets the comparison below prove that each check was rerun once and in
    // sequence.
    for (const auto& r : QBDCK_RequestLog(g_checkFramework))
        if (r.request == QBDCK_REQUEST_RERUN) {
            reruns.push_back(r.checkId);
            EXPECT_EQ(r.answer, 0);
        }
    EXPECT_EQ(reruns, (std::vector<int>{7001, 7002, 7003, 7004}));
}

// ---- attach and detach

TEST(LibraryEntry, AttachTakesTheProductsResourceModule) {
    // The library attached when it was loaded.
    EXPECT_TRUE(IsLibraryAttached());
    EXPECT_EQ(g_resourceModule, WELKORES_ResourceModule());
    EXPECT_EQ(g_libraryInstance, LibraryResources());
    // Thread notifications reach the same function. They are answered with success and must not
    // repeat the work of a process attach.
    EXPECT_EQ(LibraryDllMain(g_libraryInstance, DLL_THREAD_ATTACH), 1);
}

// Detaches the library the whole test program is using, so it has to attach it again before it
// ends; other tests assert that it is attached.
TEST(LibraryEntry, AFailedAttachLeavesTheLibraryInert) {
    // Taken before the detach and used twice: one fewer after it, and the same number again at the
    // end, so an attach neither loses a library from the chain nor adds it twice.
    const std::size_t libraries = xq::gui::DynLinkLibraries().size();
    ASSERT_EQ(LibraryDllMain(g_libraryInstance, DLL_PROCESS_DETACH), 1);
    EXPECT_FALSE(IsLibraryAttached());
    EXPECT_EQ(xq::gui::DynLinkLibraries().size(), libraries - 1);

    xq::gui::SetExtensionModuleInitFails(true);
    EXPECT_EQ(LibraryDllMain(LibraryResources(), DLL_PROCESS_ATTACH), 0);
    // The flag is global and has to be reset before the real attach below, which would otherwise
    // fail as well.
    xq::gui::SetExtensionModuleInitFails(false);
    EXPECT_FALSE(IsLibraryAttached());
    {
        XqCommandLineCapture capture;
        // With the attach refused, initialisation creates no checker and the entry returns without
        // running its worker. The null check relies on earlier tests having unloaded theirs.
        WelkoInitApplication(nullptr);
        RunOrdinalExport(1001);
        EXPECT_EQ(g_checkFramework, nullptr);
        EXPECT_EQ(capture.text(), "");
    }

    EXPECT_EQ(LibraryDllMain(LibraryResources(), DLL_PROCESS_ATTACH), 1);
    EXPECT_TRUE(IsLibraryAttached());
    EXPECT_EQ(xq::gui::DynLinkLibraries().size(), libraries);
}

} // namespace
