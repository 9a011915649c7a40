#include "ui/entry/CommandWorkers.h"

#include "engine/modelbuild/BuildContext.h"
#include "engine/modelbuild/ModelBuild.h"
#include "foundation/ResourceText.h"
#include "platform/gui/Window.h"
#include "ui/dialogs/SmallDlg.h"
#include "ui/entry/ApplicationInit.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/mainwindow/CDlg1Globals.h"
#include "ui/mainwindow/PanelDialogSlot.h"

#include <string>

namespace {
constexpr unsigned kTextCheckTitle = 7918;
constexpr unsigned kTextCheckSubtitle = 7919;
constexpr unsigned kTextCheckDescription = 7920;
constexpr std::size_t kCheckTextSize = 256;
constexpr const char* kCheckApplication = "TORVIK";

// Releases the build context when the start leaves, however it leaves.
class BuildContextScope {
public:
    BuildContextScope() { InitBuildContext(m_context, 0); }
    ~BuildContextScope() { ReleaseBuildContext(m_context); }
    BuildContextScope(const BuildContextScope&) = delete;
    BuildContextScope& operator=(const BuildContextScope&) = delete;
    BuildContext& context() { return m_context; }

private:
    BuildContext m_context;
};

// Destroys the window when it still is one, then deletes the object.
template <class Window> void DestroyAndDelete(Window* window) {
    if (::IsWindow(window->GetSafeHwnd())) window->DestroyWindow();
    delete window;
}

} // namespace

void StartSimulation() {
    if (CDlg1* window = g_mainDialog) {
        if (g_pendingPickMode == 1 || g_pendingPickMode == 2) PickSymbolInDrawing(window);
        if (g_pendingPickMode == 3) SelectSymbolsForPageFilter(window, true);
        return;
    }
    BuildContextScope scope;
    BuildModelAndShowSimulator(scope.context());
}

void CloseSimulator() {
    if (g_mainDialog && g_mainDialog->m_busy == 1) return;
    // The panel dialog points into the main window's grid and groups, may
    // run the window once more as it goes and hands the main and compact
    // windows their visibility back: it goes while both still exist.
    CancelPanelDialog();
    if (CDlg1* window = g_mainDialog) {
        DestroyAndDelete(window);
        g_mainDialog = nullptr;
    }
    if (CSmallDlg* small = g_smallWindow) {
        DestroyAndDelete(small);
        g_smallWindow = nullptr;
    }
}

void RunDrawingCheck(bool rerun) {
    if (!g_checkFramework) return;
    if (rerun) {
        QBDCK_RerunChecks(kTorvikCheckCategory, g_checkFramework);
        return;
    }
    const std::string title = LoadResourceText(kTextCheckTitle, kCheckTextSize);
    const std::string subtitle = LoadResourceText(kTextCheckSubtitle, kCheckTextSize);
    const std::string description = LoadResourceText(kTextCheckDescription, kCheckTextSize);
    QBDCK_RunChecks(kTorvikCheckCategory, g_checkFramework, title.c_str(), subtitle.c_str(), description.c_str(),
                    kCheckApplication, 0);
}

