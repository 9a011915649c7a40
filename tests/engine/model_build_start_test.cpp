// The whole model build of a simulation start, from project drawings to the
// open main window: the bundled example project, and small fixture projects
// for the ways the build ends without a window.

#include "extraction/netconn_fixture.h"
#include "support/TextFiles.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/Load.h"
#include "engine/modelbuild/ModelBuild.h"
#include "foundation/FeatureFlags.h"
#include "foundation/ResourceText.h"
#include "foundation/WaitDlg.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/mainwindow/CDlg1Globals.h"

#include <filesystem>

namespace {

using nettest::PowerSourceTest;
using xq::UserRequestKind;

const std::string kExampleFolder = std::string(TORVIK_SOURCE_DIR) + "/examples/start-stop";
const std::string kExampleLibrary = std::string(TORVIK_SOURCE_DIR) + "/examples/library/symbol-library.tsv";

class ModelBuildStartTest : public PowerSourceTest {
public:
    void SetUp() override {
        PowerSourceTest::SetUp();
        InitBuildContext(context, 0);
    }
    void TearDown() override {
        CloseWindow();
        ReleaseBuildContext(context);
        PowerSourceTest::TearDown();
        g_pointTolerance = 0.0001;
    }

    // What the close command does.
    static void CloseWindow() {
        if (CDlg1* window = g_mainDialog) {
            window->DestroyWindow();
            delete window;
        }
    }

    // Sheet 1: poles S1 (P1) and D1 (N1), joined by `between`.
    void OpenOneSheet(const std::function<void(SymbolDrawingBuilder&)>& between) {
        SymbolDrawingBuilder a;
        DefineBlocks(a);
        Pole(a, {10, 100}, "PS2", "S1", "P1");
        Pole(a, {10, 0}, "PS2", "D1", "N1");
        between(a);
        OpenProject({{"sheet1.dxf", &a}});
    }
    void AnswerAllSources() {
        AnswerScope(2);
        AnswerSources({});
    }
    void Answer(const std::string& text, int button) {
        xq::UserAnswer answer;
        answer.code = button;
        user.expect(UserRequestKind::MessageBox, text, answer);
    }

    BuildContext context;
};

TEST_F(ModelBuildStartTest, TheExampleProjectOpensTheSimulatorOnItsModel) {
    // A copy: closing the window writes the operation file beside the drawings.
    const std::string folder = TempFile("start-stop");
    std::filesystem::copy(kExampleFolder, folder, std::filesystem::copy_options::recursive);
    WELKOSM_SetLibraryPath(kExampleLibrary);
    std::string error;
    ASSERT_TRUE(QBPRJ_OpenProject(folder, &error)) << error;
    AnswerAllSources();

    ASSERT_EQ(BuildModelAndShowSimulator(context), kRouteSearchDone);
    EXPECT_TRUE(user.done());
    CDlg1* window = g_mainDialog;
    ASSERT_NE(window, nullptr);
    EXPECT_NE(g_extractionStore, nullptr); // the window keeps it
    EXPECT_EQ(context.routeHighlight, nullptr);
    EXPECT_EQ(window->m_caption, LoadResourceText(kTextSimulatorTitle));

    // Four routes, no actuator rows (the push buttons are drawn as contacts).
    const RouteRows& rows = window->m_rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(window->m_routeHighlights.size(), 4u);
    ASSERT_EQ(window->m_powerSources.size(), 1u);
    const CDengen* source = window->m_powerSources[0];
    EXPECT_EQ(source->name, "PS2 P24-N24");
    EXPECT_EQ(source->firstRoute, 0);
    EXPECT_EQ(source->lastRoute, 3);
    EXPECT_EQ(source->switchPending, 1);
    EXPECT_EQ(source->poleGroups.size(), 2u);
    ASSERT_NE(g_rowStateTable, nullptr);
    EXPECT_EQ(g_rowStateTable->current.size(), 4u);

    // Routes: T1 contact + PL1; K1 contact + T1 coil; PB1 + K1 13-14 + K1
    // coil; PB1 + PB2 + K1 coil.
    auto* t1Contact = dynamic_cast<CCont*>(rows[0][0]);
    auto* lamp = dynamic_cast<CFuka*>(rows[0][1]);
    auto* k1Contact = dynamic_cast<CCont*>(rows[1][0]);
    auto* t1 = dynamic_cast<CCoil*>(rows[1][1]);
    auto* pb1 = dynamic_cast<CButtonCoil*>(rows[2][0]);
    auto* k1Hold = dynamic_cast<CCont*>(rows[2][1]);
    auto* k1 = dynamic_cast<CCoil*>(rows[2][2]);
    auto* pb2 = dynamic_cast<CButtonCoil*>(rows[3][1]);
    ASSERT_TRUE(t1Contact && lamp && k1Contact && t1 && pb1 && k1Hold && k1 && pb2);
    EXPECT_EQ(rows[3][0], pb1); // one element for both routes
    EXPECT_EQ(rows[3][2], k1);
    EXPECT_EQ(pb1->restOpen, 0); // stop: break
    EXPECT_EQ(pb2->restOpen, 1); // start: make
    EXPECT_EQ(pb1->subKind, kButtonAsContact);
    EXPECT_EQ(k1->contacts.size(), 2u);
    EXPECT_EQ(k1Contact->coil, k1);
    EXPECT_EQ(k1Hold->coil, k1);
    EXPECT_EQ(t1->contacts, (ElementList<CCont*>{t1Contact}));
    // The timer's 3 s go to its contact.
    EXPECT_DOUBLE_EQ(t1Contact->onDelay, 3.0);
    EXPECT_EQ(t1Contact->coil, t1);

    CloseWindow();
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_EQ(g_rowStateTable, nullptr);
}

TEST_F(ModelBuildStartTest, TwoPolesOnOneNetAreReportedAndNothingStays) {
    OpenOneSheet([](SymbolDrawingBuilder& a) { a.wire({10, 100}, {10, 0}); });
    AnswerAllSources();
    Answer(LoadResourceText(kTextPolesOnOneNet), IDOK);
    EXPECT_EQ(BuildModelAndShowSimulator(context), kRoutePolesOnOneNet);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_EQ(g_progressDialog, nullptr);
}

// A start that opens nothing says why on the command line (a coil off its
// wire leaves the poles unjoined); it asks and shows nothing more.
TEST_F(ModelBuildStartTest, SourcesWithoutRoutesSayWhatWasNotFound) {
    // The poles' wires end in the open: no route between them.
    OpenOneSheet([](SymbolDrawingBuilder& a) {
        a.wire({10, 100}, {10, 80});
        a.wire({10, 0}, {10, 20});
    });
    AnswerAllSources();
    XqCommandLineCapture printed;
    EXPECT_EQ(BuildModelAndShowSimulator(context), kModelBuildNoRoutes);
    EXPECT_TRUE(user.done()); // nothing more was asked or shown
    EXPECT_NE(printed.text().find("No route joins the poles of the power source PS2 P1-N1."), std::string::npos)
        << printed.text();
    EXPECT_NE(printed.text().find("No route was found: the simulator is not opened."), std::string::npos);
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_extractionStore, nullptr);
}

// Without a symbol library every symbol becomes a load: the start says so.
TEST_F(ModelBuildStartTest, AMissingSymbolLibraryIsToldOnTheCommandLine) {
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found ? "library found" : "no library");
        WELKOSM_SetLibraryPath(found ? kExampleLibrary : TempFile("no-such-library.tsv"));
        OpenOneSheet([](SymbolDrawingBuilder& a) { a.wire({10, 100}, {10, 80}); });
        AnswerAllSources();
        XqCommandLineCapture printed;
        BuildModelAndShowSimulator(context);
        EXPECT_EQ(printed.text().find("No symbol library was found"), found ? std::string::npos : 1u)
            << printed.text();
        CloseWindow();
        ReleaseBuildContext(context);
        InitBuildContext(context, 0);
    }
    WELKOSM_SetLibraryPath("");
}

// A library that is there but cannot be read is named once, with its reason,
// and not said again to be missing.
TEST_F(ModelBuildStartTest, AnUnreadableSymbolLibraryIsNamedOnceWithItsReason) {
    const std::string library = TempFile("bad-library.tsv");
    torvik_test::WriteText(library, "# class\tkind\toption\tname\tflags\tident\trelay\nSQ\tSEQ\t\tPB\tten\tPB\t\n");
    WELKOSM_SetLibraryPath(library);
    OpenOneSheet([](SymbolDrawingBuilder& a) { a.wire({10, 100}, {10, 80}); });
    AnswerAllSources();
    XqCommandLineCapture printed;
    BuildModelAndShowSimulator(context);
    const std::string text = printed.text();
    const std::size_t named = text.find("bad-library.tsv:2:");
    EXPECT_NE(named, std::string::npos) << text;
    EXPECT_EQ(text.find("bad-library.tsv:2:", named + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("No symbol library was found"), std::string::npos) << text;
    CloseWindow();
    WELKOSM_SetLibraryPath("");
}

TEST_F(ModelBuildStartTest, ACancelledSourceChoiceBuildsNothing) {
    OpenOneSheet([](SymbolDrawingBuilder& a) { a.wire({10, 100}, {10, 0}); });
    AnswerScope(2);
    CancelSources();
    EXPECT_EQ(BuildModelAndShowSimulator(context), kModelBuildExtractionRefused);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_extractionStore, nullptr);
}

class ShortedBusStartTest : public ModelBuildStartTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShortedBusStartTest, TheAnswerToTheShortedBusQuestionDecides) {
    // A contact alone between the poles, with the short check on.
    ASSERT_TRUE(os::SetMachineDword(kFeatureFlagKey, "ChkElShort", 1));
    OpenOneSheet([](SymbolDrawingBuilder& a) {
        Contact(a, {10, 80}, "X1");
        a.wire({10, 100}, {10, 80});
        a.wire({10, 70}, {10, 0});
    });
    AnswerAllSources();
    Answer(kShortedBusQuestion, GetParam());
    const int result = BuildModelAndShowSimulator(context);
    EXPECT_TRUE(user.done());
    if (GetParam() == IDCANCEL) {
        EXPECT_EQ(result, kRouteShortCancelled);
        EXPECT_EQ(g_mainDialog, nullptr);
        EXPECT_EQ(g_extractionStore, nullptr);
    } else {
        // OK keeps the shorted route.
        EXPECT_EQ(result, kRouteSearchDone);
        ASSERT_NE(g_mainDialog, nullptr);
        ASSERT_EQ(g_mainDialog->m_rows.size(), 1u);
        EXPECT_EQ(g_mainDialog->m_rows[0].size(), 1u);
        EXPECT_EQ(g_mainDialog->m_rows[0][0]->kind, kKindContact);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ShortedBusStartTest, ::testing::Values(IDOK, IDCANCEL));

TEST_F(ModelBuildStartTest, AStartWhileTheWindowIsOpenBuildsNothing) {
    OpenOneSheet([](SymbolDrawingBuilder& a) {
        Coil(a, {10, 80}, "K1");
        a.wire({10, 100}, {10, 80});
        a.wire({10, 70}, {10, 0});
    });
    AnswerAllSources();
    ASSERT_EQ(BuildModelAndShowSimulator(context), kRouteSearchDone);
    CDlg1* window = g_mainDialog;
    ASSERT_NE(window, nullptr);
    CCadHelper* store = g_extractionStore;
    // No question is asked, the window and its store stay.
    EXPECT_EQ(BuildModelAndShowSimulator(context), kModelBuildWindowOpen);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(g_mainDialog, window);
    EXPECT_EQ(g_extractionStore, store);
    ASSERT_EQ(window->m_rows.size(), 1u);
    EXPECT_EQ(window->m_rows[0][0]->kind, kKindCoil);
}

} // namespace
