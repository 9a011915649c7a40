// The drawing display as the main window drives it, over the bundled example
// project (start-stop with self-hold, timer and lamp) built by the simulation
// start: the marks of energised wiring, bridges and the lit lamp after each
// run, the redraw when the user switches drawings, the zoom button, and the
// erasing when the window opens and closes.

#include "extraction/netconn_fixture.h"
#include "foundation/hostdoc_support.h"

#include "checks/CheckMarkers.h"
#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/Load.h"
#include "engine/modelbuild/ModelBuild.h"
#include "engine/run/RunSteps.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Controls.h"
#include "platform/gui/UserInput.h"
#include "platform/gui/Window.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/mainwindow/CDlg1Globals.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using xq::gui::ClickButton;
using xq::gui::SetKeyDown;

const std::string kExampleFolder = std::string(TORVIK_SOURCE_DIR) + "/examples/start-stop";
const std::string kExampleLibrary = std::string(TORVIK_SOURCE_DIR) + "/examples/library/symbol-library.tsv";

// One mark of a drawing as it was written.
struct Mark {
    std::string kind; // "line" or the block name of a marker block
    std::string layer;
    int colour = 0;
    XqGePoint2d a, b; // a line's ends; a block's insertion point in a
};

std::vector<Mark> MarksOf(XqApDocument* document) {
    std::vector<Mark> marks;
    for (XqDbObjectId id : document->database()->modelSpace()->entityIds()) {
        const auto* entity = dynamic_cast<const XqDbEntity*>(id.object());
        if (!entity || entity->isErased() || !entity->hasXData("DWG_CHECK")) continue;
        Mark m;
        m.layer = entity->layer();
        m.colour = entity->colorIndex();
        if (const auto* line = dynamic_cast<const XqDbPolyline*>(entity)) {
            m.kind = "line";
            if (line->numVerts() == 2) {
                m.a = line->pointAt(0);
                m.b = line->pointAt(1);
            }
        } else if (const auto* ref = dynamic_cast<const XqDbBlockReference*>(entity)) {
            m.kind = ref->blockName();
            m.a = {ref->position().x, ref->position().y};
        } else {
            m.kind = "other";
        }
        marks.push_back(m);
    }
    return marks;
}

bool OnSegment(const XqGePoint2d& p, const XqGePoint2d& a, const XqGePoint2d& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length < 1e-9) return std::hypot(p.x - a.x, p.y - a.y) < 1e-6;
    const double cross = (p.x - a.x) * dy - (p.y - a.y) * dx;
    const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
    return std::fabs(cross) / length < 1e-6 && along > -1e-6 && along < length + 1e-6;
}

// A wire segment lies under one line mark from end to end.
bool Covered(const std::vector<Mark>& marks, const XqGeLineSeg2d& wire) {
    for (const Mark& m : marks)
        if (m.kind == "line" && OnSegment(wire.start, m.a, m.b) && OnSegment(wire.end, m.a, m.b)) return true;
    return false;
}

// A wire segment touches no line mark over more than a point.
bool Uncovered(const std::vector<Mark>& marks, const XqGeLineSeg2d& wire) {
    const XqGePoint2d middle{(wire.start.x + wire.end.x) / 2, (wire.start.y + wire.end.y) / 2};
    for (const Mark& m : marks)
        if (m.kind == "line" && OnSegment(middle, m.a, m.b)) return false;
    return true;
}

class ExampleDisplayTest : public nettest::PowerSourceTest {
public:
    void SetUp() override {
        PowerSourceTest::SetUp();
        InitBuildContext(context, 0);
        // A copy: closing the window writes the operation file beside the
        // drawings. The project's lamp settings make PL1 a red lamp.
        folder = TempFile("start-stop");
        std::filesystem::copy(kExampleFolder, folder, std::filesystem::copy_options::recursive);
        WELKOSM_SetLibraryPath(kExampleLibrary);
        // The product's lamp marker block, beside its settings file.
        os::CreateFolders(TempFile("product/blocks"));
        XqDbDatabase marker(true, true);
        hostdoc::AddModelLine(&marker, {-2, -2, 0}, {2, 2, 0});
        hostdoc::AddModelLine(&marker, {-2, 2, 0}, {2, -2, 0});
        hostdoc::Check(marker.saveAs(TempFile("product/blocks/LAMP_ON.dxf")), "marker file");
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(folder, &error)) << error;
        WelkoPath settings;
        ASSERT_TRUE(WELKOPM_ProjectSettingsFolder(WELKOPM_CurrentProject(WELKOPM_ProjectManagerInstance()), settings));
        os::CreateFolders(WELKOPM_PathText(settings));
        exttest::WriteText(WELKOPM_PathText(settings) + "/MerixTorvik.ini",
                           "[Lamp]\nSymbol=LAMP*\nCount=1\nItem0=RL,Red,1\n");
        XqApDocManager* manager = XQRX10_DocumentManager();
        ASSERT_EQ(XQRX10_OpenDocument(manager, (folder + "/sheet1.dxf").c_str(), sheet1), XQCORE10_StatusOk);
        ASSERT_EQ(XQRX10_OpenDocument(manager, (folder + "/sheet2.dxf").c_str(), sheet2), XQCORE10_StatusOk);
        XQRX10_MakeDocumentCurrent(sheet1, true);
    }
    void TearDown() override {
        SetKeyDown(VK_CONTROL, false);
        CloseWindow();
        ReleaseBuildContext(context);
        PowerSourceTest::TearDown();
        g_pointTolerance = 0.0001;
    }

    CDlg1* Start() {
        AnswerScope(2);
        AnswerSources({});
        EXPECT_EQ(BuildModelAndShowSimulator(context), kRouteSearchDone);
        EXPECT_TRUE(user.done());
        window = g_mainDialog;
        return window;
    }
    // What the close command does.
    static void CloseWindow() {
        if (CDlg1* w = g_mainDialog) {
            w->DestroyWindow();
            delete w;
        }
    }
    void ClickCell(int col, int row) { SpreadGridFromWindow(window->m_grid.GetSafeHwnd())->Click(col, row); }
    // Source on, then run until stable.
    void SwitchOn() {
        // The build asked for the switch already, but the run buttons wait
        // for a click: the first withdraws that request, the second makes it
        // again.
        if (window->m_powerSources[0]->switchPending == 1) ClickCell(5, 1);
        ClickCell(5, 1);
        ASSERT_EQ(window->m_powerSources[0]->switchPending, 1);
        ClickButton(window, mainwnd::kRunForward);
        ASSERT_EQ(window->m_powerSources[0]->on, 1);
    }
    // PB2 (route 3, second element: button cell in column 8, grid row 5),
    // then run until stable: K1 holds itself, T1's contact closes after 3 s
    // and the lamp lights.
    void PressStart() {
        ClickCell(8, 5);
        ClickButton(window, mainwnd::kRunForward);
    }

    // The wire segments of a net in a drawing, from the extraction store the
    // window keeps.
    std::vector<XqGeLineSeg2d> Wires(const std::string& net, XqApDocument* document) const {
        for (const auto& [path, segments] : g_extractionStore->drawingTables.wireSegmentsByNet.find(net))
            if (path == XQRX10_DocumentFileName(document)) return {segments.begin(), segments.end()};
        return {};
    }
    // The name of the net of the symbol's pin point (the first net whose pin
    // points in that drawing hold the point).
    std::string NetAt(const XqGePoint2d& point, XqApDocument* document) const {
        for (const auto& [net, byPath] : g_extractionStore->drawingTables.pinPointsByNet)
            for (const auto& [path, points] : byPath)
                if (path == XQRX10_DocumentFileName(document))
                    for (const XqGePoint2d& p : points)
                        if (std::hypot(p.x - point.x, p.y - point.y) < 1e-6) return std::string(net);
        return {};
    }
    // The wiring of a route in a drawing after its first element: each pair
    // of consecutive points of its highlight items from the second on.
    std::vector<XqGeLineSeg2d> RouteWires(std::size_t route, XqApDocument* document) const {
        std::vector<XqGeLineSeg2d> wires;
        const RouteHighlightList& items = window->m_routeHighlights.at(route);
        for (std::size_t i = 1; i < items.size(); ++i) {
            if (!items[i]) continue;
            for (const RouteHighlightPiece& entry : *items[i]) {
                if (entry.drawingPath != XQRX10_DocumentFileName(document)) continue;
                for (std::size_t k = 1; k < entry.points.size(); ++k)
                    wires.emplace_back(entry.points[k - 1], entry.points[k]);
            }
        }
        return wires;
    }
    void ExpectRouteCovered(std::size_t route, XqApDocument* document) {
        const std::vector<XqGeLineSeg2d> wires = RouteWires(route, document);
        ASSERT_FALSE(wires.empty()) << "route " << route;
        const std::vector<Mark> marks = MarksOf(document);
        for (const XqGeLineSeg2d& w : wires)
            EXPECT_TRUE(Covered(marks, w)) << "route " << route << " wire " << w.start.x << "," << w.start.y
                                           << " - " << w.end.x << "," << w.end.y;
    }

    void ExpectCovered(const std::string& net, XqApDocument* document, bool covered) {
        const std::vector<XqGeLineSeg2d> wires = Wires(net, document);
        ASSERT_FALSE(wires.empty()) << "net " << net;
        const std::vector<Mark> marks = MarksOf(document);
        for (const XqGeLineSeg2d& w : wires) {
            if (covered)
                EXPECT_TRUE(Covered(marks, w)) << "net " << net << " wire " << w.start.x << "," << w.start.y << " - "
                                               << w.end.x << "," << w.end.y;
            else
                EXPECT_TRUE(Uncovered(marks, w)) << "net " << net << " wire " << w.start.x << "," << w.start.y
                                                 << " - " << w.end.x << "," << w.end.y;
        }
    }
    static std::size_t CountKind(const std::vector<Mark>& marks, const std::string& kind) {
        return static_cast<std::size_t>(
            std::count_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.kind == kind; }));
    }
    CFuka* Lamp() const { return dynamic_cast<CFuka*>(window->m_rows[0][1]); }

    BuildContext context;
    std::string folder;
    XqApDocument* sheet1 = nullptr;
    XqApDocument* sheet2 = nullptr;
    CDlg1* window = nullptr;
};

TEST_F(ExampleDisplayTest, OpeningEraseMarksLeftInTheDrawingsAndTheLampGetsItsColour) {
    // A mark of an earlier session in the drawing that is not current.
    XqDbObjectId stray;
    ASSERT_TRUE(DrawCheckSegment(sheet2->database(), {0, 0}, {10, 0}, 3, stray));
    ASSERT_EQ(MarksOf(sheet2).size(), 1u);
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(MarksOf(sheet2).empty());
    EXPECT_TRUE(MarksOf(sheet1).empty()); // the source is off: nothing drawn
    // The lamp settings' colour code RL: colour 1, and the load is a lamp.
    ASSERT_NE(Lamp(), nullptr);
    EXPECT_EQ(Lamp()->lampColour, 1);
    EXPECT_EQ(Lamp()->mode, 3);
    // Its kind cells read the lamp mode's text in every row it stands in.
    const SpreadGrid* grid = SpreadGridFromWindow(window->m_grid.GetSafeHwnd());
    ASSERT_NE(grid, nullptr);
    ASSERT_FALSE(Lamp()->cells.empty());
    const std::string lampMode = LoadResourceText(7993);
    ASSERT_FALSE(lampMode.empty());
    for (const CellKey& k : Lamp()->cells) EXPECT_EQ(grid->Text(k.KindColumn(), k.Row()), lampMode);
    // The other loads of the circuit are none; every other element is no lamp.
    for (CSymbolState* e : window->m_shownElements)
        if (auto* load = dynamic_cast<CFuka*>(e); load && load != Lamp()) {
            EXPECT_EQ(load->lampColour, -1);
        }
}

TEST_F(ExampleDisplayTest, SwitchingOnMarksThePoleNetsAndTheRouteUpToTheOpenStartButton) {
    ASSERT_NE(Start(), nullptr);
    SwitchOn();
    const CDengen* source = window->m_powerSources[0];
    auto* pb1 = dynamic_cast<CButtonCoil*>(window->m_rows[3][0]);
    auto* pb2 = dynamic_cast<CButtonCoil*>(window->m_rows[3][1]);
    ASSERT_TRUE(pb1 && pb2);
    ASSERT_EQ(pb1->GetState(), 1);
    ASSERT_EQ(pb2->GetState(), 0);

    const std::vector<Mark> marks = MarksOf(sheet1);
    ASSERT_FALSE(marks.empty());
    for (const Mark& m : marks) {
        EXPECT_EQ(m.kind, "line");
        EXPECT_EQ(m.layer, "WARNING");
        EXPECT_EQ(m.colour, source->colourIndex);
    }
    // Both poles' nets, and the wire from PB1 to PB2 ("1"); nothing beyond
    // the open PB2 ("2", towards K1's coil).
    ExpectCovered("P24", sheet1, true);
    ExpectCovered("N24", sheet1, true);
    ExpectCovered("1", sheet1, true);
    ExpectCovered("2", sheet1, false);
    // The drawing that is not current is drawn when the user turns to it.
    EXPECT_TRUE(MarksOf(sheet2).empty());
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), sheet1);
    EXPECT_EQ(sheet1->lockCount(), 0);
}

TEST_F(ExampleDisplayTest, PressingStartMarksTheHoldingRouteAndTheLitLampOnItsSheet) {
    ASSERT_NE(Start(), nullptr);
    SwitchOn();
    PressStart();
    ASSERT_EQ(Lamp()->GetState(), 1);
    ASSERT_EQ(window->m_rows[2][2]->GetState(), 1); // K1
    // Sheet 1 (current): K1's coil is reached through its held contact
    // (route 2: PB1, K1 13-14, K1), the released PB2 blocks route 3 again.
    ExpectCovered("1", sheet1, true);
    ExpectRouteCovered(2, sheet1);
    ASSERT_EQ(window->m_rows[3][1]->GetState(), 0);
    EXPECT_EQ(CountKind(MarksOf(sheet1), "LAMP_ON"), 0u);
    EXPECT_TRUE(MarksOf(sheet2).empty());

    // The user turns to sheet 2: it is drawn once, the lamp carries its marker
    // in the lamp's colour at its insertion point.
    XQRX10_MakeDocumentCurrent(sheet2, true);
    const std::vector<Mark> marks = MarksOf(sheet2);
    ExpectCovered("3", sheet2, true);
    ExpectCovered("4", sheet2, true);
    ASSERT_EQ(CountKind(marks, "LAMP_ON"), 1u);
    const Mark lampMark = *std::find_if(marks.begin(), marks.end(), [](const Mark& m) { return m.kind == "LAMP_ON"; });
    EXPECT_EQ(lampMark.colour, 1);
    EXPECT_EQ(lampMark.layer, "WARNING");
    XqDbObjectId lampId;
    XQRX10_IdFromHandle(sheet2->database(), KARVOACS_HandleFromText(Lamp()->key.handle), lampId);
    const auto* lampSymbol = dynamic_cast<const XqDbBlockReference*>(lampId.object());
    ASSERT_NE(lampSymbol, nullptr);
    EXPECT_DOUBLE_EQ(lampMark.a.x, lampSymbol->position().x);
    EXPECT_DOUBLE_EQ(lampMark.a.y, lampSymbol->position().y);
    // Sheet 2's routes: K1 23-24 to T1's coil, T1's contact to the lamp.
    ExpectRouteCovered(0, sheet2);
    ExpectRouteCovered(1, sheet2);
    // Sheet 1 keeps its marks.
    ExpectRouteCovered(2, sheet1);
}

// Without the lamp marker's block file the lit lamp gets no marker and the
// routes are drawn as ever; once the file is there again, the next refresh
// marks the lamp.
TEST_F(ExampleDisplayTest, ALampMarkerWithoutItsBlockFileIsLeftOutUntilTheFileIsThere) {
    const std::string markerFile = TempFile("product/blocks/LAMP_ON.dxf");
    std::filesystem::rename(markerFile, markerFile + ".away");
    ASSERT_NE(Start(), nullptr);
    SwitchOn();
    PressStart();
    ASSERT_EQ(Lamp()->GetState(), 1);
    XQRX10_MakeDocumentCurrent(sheet2, true);
    EXPECT_EQ(CountKind(MarksOf(sheet2), "LAMP_ON"), 0u);
    ExpectRouteCovered(0, sheet2);
    ExpectRouteCovered(1, sheet2);

    std::filesystem::rename(markerFile + ".away", markerFile);
    XQRX10_MakeDocumentCurrent(sheet1, true);
    XQRX10_MakeDocumentCurrent(sheet2, true);
    EXPECT_EQ(CountKind(MarksOf(sheet2), "LAMP_ON"), 1u);
    ExpectRouteCovered(1, sheet2);
}

TEST_F(ExampleDisplayTest, ASwitchRedrawsADrawingOnceUntilAnotherIsCurrent) {
    ASSERT_NE(Start(), nullptr);
    SwitchOn();
    XQRX10_MakeDocumentCurrent(sheet2, true);
    const std::size_t drawn = MarksOf(sheet2).size();
    ASSERT_GT(drawn, 0u);
    // Marks taken away by hand stay away while the same drawing becomes
    // current again...
    EraseCheckMarkersInProject(sheet2);
    ASSERT_TRUE(MarksOf(sheet2).empty());
    XQRX10_MakeDocumentCurrent(sheet2, true);
    EXPECT_TRUE(MarksOf(sheet2).empty());
    // ...and come back after a switch to the other drawing and back.
    XQRX10_MakeDocumentCurrent(sheet1, true);
    XQRX10_MakeDocumentCurrent(sheet2, true);
    EXPECT_EQ(MarksOf(sheet2).size(), drawn);
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), sheet2);
}

TEST_F(ExampleDisplayTest, AStepBackRedrawsTheShownStep) {
    ASSERT_NE(Start(), nullptr);
    SwitchOn();
    PressStart();
    ExpectRouteCovered(2, sheet1);
    // Back to the start: the source was off, every mark of the drawing goes.
    ClickButton(window, mainwnd::kReset);
    ASSERT_EQ(g_currentStep, 0u);
    EXPECT_TRUE(MarksOf(sheet1).empty());
}

TEST_F(ExampleDisplayTest, ClosingTheWindowErasesEveryMarkAndUnhooksTheSwitches) {
    ASSERT_NE(Start(), nullptr);
    SwitchOn();
    PressStart();
    XQRX10_MakeDocumentCurrent(sheet2, true);
    ASSERT_FALSE(MarksOf(sheet1).empty());
    ASSERT_FALSE(MarksOf(sheet2).empty());
    CloseWindow();
    window = nullptr;
    EXPECT_TRUE(MarksOf(sheet1).empty());
    EXPECT_TRUE(MarksOf(sheet2).empty());
    // No reactor of the closed window is left to draw.
    XQRX10_MakeDocumentCurrent(sheet1, true);
    XQRX10_MakeDocumentCurrent(sheet2, true);
    EXPECT_TRUE(MarksOf(sheet1).empty());
    EXPECT_TRUE(MarksOf(sheet2).empty());
}

TEST_F(ExampleDisplayTest, TheZoomButtonOpensTheDrawingOfTheChosenSymbol) {
    ASSERT_NE(Start(), nullptr);
    HWND grid = window->m_grid.GetSafeHwnd();
    int col = 0, row = 0;
    // Route 0's first element: T1's contact on sheet 2.
    SSSetActiveCell(grid, 3, 2);
    ClickButton(window, mainwnd::kZoom);
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), sheet2);
    QbprjView view;
    ASSERT_TRUE(QBPRJ_DocumentView(sheet2, view));
    EXPECT_DOUBLE_EQ(view.factor, 0.2);
    // The source cells of row 1 zoom to the page's source: its first pole on
    // sheet 1.
    SSSetActiveCell(grid, 4, 1);
    ClickButton(window, mainwnd::kZoom);
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), sheet1);
    ASSERT_TRUE(QBPRJ_DocumentView(sheet1, view));
    // A cell with no element there: nothing changes.
    const std::uint64_t sequence = view.sequence;
    SSSetActiveCell(grid, 9, 2); // route 0 has two elements
    ASSERT_EQ(window->DisplayActiveCell(col, row), true);
    ASSERT_EQ(col, 9);
    ClickButton(window, mainwnd::kZoom);
    ASSERT_TRUE(QBPRJ_DocumentView(sheet1, view));
    EXPECT_EQ(view.sequence, sequence);
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), sheet1);
}

TEST_F(ExampleDisplayTest, CtrlZoomShowsTheDrawingsOfWhatChangedSinceTheLastStop) {
    ASSERT_NE(Start(), nullptr);
    // At step 0 there is no earlier step: nothing happens.
    XqApDocManager::instance().takeQueuedCommands();
    SetKeyDown(VK_CONTROL, true);
    ClickButton(window, mainwnd::kZoom);
    EXPECT_EQ(XqApDocManager::instance().queuedCommandCount(), 0u);
    SetKeyDown(VK_CONTROL, false);

    SwitchOn();
    PressStart();
    // Since the stop before the shown step the lamp came on (sheet 2): its
    // drawing is drawn, zoomed to and the windows tiled.
    XqApDocManager::instance().takeQueuedCommands();
    SetKeyDown(VK_CONTROL, true);
    ClickButton(window, mainwnd::kZoom);
    SetKeyDown(VK_CONTROL, false);
    QbprjView view;
    EXPECT_TRUE(QBPRJ_DocumentView(sheet2, view));
    EXPECT_EQ(CountKind(MarksOf(sheet2), "LAMP_ON"), 1u);
    EXPECT_GT(XqApDocManager::instance().queuedCommandCount(), 0u);
}

} // namespace
