// The main window's menu: its build for the current states and the
// dispatcher of its items.

#include "ui/mainwindow/CDlg1.h"

#include "foundation/FilePrompt.h"
#include "foundation/HostCommand.h"
#include "foundation/MenuUtil.h"
#include "foundation/ResourceText.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Resource.h"
#include "ui/mainwindow/CDlg1Globals.h"
#include "ui/operationfile/OperationFile.h"
#include "ui/watch/CBreakPointDlg.h"
#include "ui/presets/CChDispDlg.h"

#include <charconv>

using namespace mainwnd;

namespace {
// File dialog filter for both the save and the replay prompt: the shown text and the pattern are
// separated by a bar, and two bars end the list.
constexpr const char* kOprFilter = "OPR ファイル(*.opr) | *.opr||";

// The menu items that follow the enabled state of their buttons.
constexpr std::pair<UINT, int> kButtonItems[] = {
    {40378, kTimeChart}, {40380, kRun}, {40381, kRunForward}, {40382, kStepBack}, {40383, kReset}};

// Everything the menu's build reads of the window, as one text (written over
// `inputs`, whose room is kept from call to call).
void WriteMenuBuildInputs(std::string& inputs, CDlg1* window, UINT menuId, bool watchAvailable, bool watchVisible,
                          std::uint16_t code) {
    // Sixteen characters hold any value written here: a 32-bit number has at most ten digits and
    // the 16-bit code five, so the conversions cannot run out of room.
    char number[16];
    // The assignment starts the text anew. Menu 1861 with code 7 and an available but hidden watch
    // window begins "1861 7 W-", followed by one character per button and check box. Whatever else
    // BuildDialogMenu comes to read of the window must be added here, or an outdated menu would be
    // kept.
    inputs.assign(number, std::to_chars(number, number + sizeof number, menuId).ptr);
    inputs += ' ';
    inputs.append(number, std::to_chars(number, number + sizeof number, static_cast<int>(code)).ptr);
    inputs += ' ';
    inputs += watchAvailable ? 'W' : '-';
    inputs += watchVisible ? 'V' : '-';
    for (const auto& [item, control] : kButtonItems) inputs += window->IsControlEnabled(control) ? 'E' : '-';
    inputs += window->IsDlgButtonChecked(kAllDrawings) ? 'A' : '-';
    inputs += window->IsDlgButtonChecked(kStepMode) ? 'S' : '-';
    // The add-in popup: its caption and items' captions, each ended by a NUL.
    inputs += window->m_addinTools.menuCaption;
    // The NUL keeps the captions apart: without it "ab", "c" and "a", "bc" would give the same
    // text.
    inputs += '\0';
    for (const AddinMenuItem& item : window->m_addinTools.items) {
        inputs += item.caption;
        inputs += '\0';
    }
}

} // namespace

// Loads a fresh menu, adapts it to the states and only then puts it in the window, so the person
// never sees a half-built one. Starting from the resource each time means that items deleted or
// greyed for an earlier state need no restoring.
void BuildDialogMenu(CDlg1* window, UINT menuId, bool watchAvailable, bool watchVisible, std::uint16_t code) {
    HMENU menu = nullptr;
    {
        CWelkoResourceScope scope;
        menu = LoadMenu(nullptr, menuId);
    }
    // The window keeps the menu it has. UpdateCommandStates notices the unchanged handle and tries
    // again at its next call.
    if (!menu) return;
    for (const auto& [item, control] : kButtonItems)
        EnableMenuItem(menu, item, MF_BYCOMMAND | (window->IsControlEnabled(control) ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(menu, 40374, MF_BYCOMMAND | (window->IsDlgButtonChecked(kAllDrawings) ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, 40384, MF_BYCOMMAND | (window->IsDlgButtonChecked(kStepMode) ? MF_CHECKED : MF_UNCHECKED));
    // Code 7 means no operable element is at the active cell. The four items before the last one
    // of the third submenu are then removed. Each deletion moves the next item up to the same
    // position: with ten items, position 5 is deleted four times, which takes the original 5 to 8
    // and leaves 9 as the last.
    if (code == 7) {
        HMENU sub = GetSubMenu(menu, 2);
        const int count = sub ? GetMenuItemCount(sub) : 0;
        if (count > 4)
            for (int i = 0; i < 4; ++i) DeleteMenu(sub, static_cast<UINT>(count - 5), MF_BYPOSITION);
    } else {
        // For other codes each bit greys one operation: code 5 greys 40386 and 40390 and leaves
        // 40388 enabled.
        if (code & 1) EnableMenuItem(menu, 40386, MF_BYCOMMAND | MF_GRAYED);
        if (code & 2) EnableMenuItem(menu, 40388, MF_BYCOMMAND | MF_GRAYED);
        if (code & 4) EnableMenuItem(menu, 40390, MF_BYCOMMAND | MF_GRAYED);
    }
    if (watchAvailable) {
        HMENU popup = CreatePopupMenu();
        AppendMenuItemFromResource(popup, MF_STRING | (watchVisible ? MF_CHECKED : 0u), 40396, 8165, "監視(&B)");
        AppendMenuItemFromResource(popup, MF_STRING, 40397, 8166, "監視対象読み込み(&L)");
        AppendMenuItemFromResource(popup, MF_STRING, 40400, 8167, "監視対象保存(&S)");
        AppendMenuItemFromResource(popup, MF_STRING, 40398, 8168, "監視対象クリア(&C)");
        std::string caption = LoadResourceText(8164);
        if (caption.empty()) caption = "監視(&B)";
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), caption.c_str());
    }
    AppendAddinPopup(menu, window->m_addinTools);
    HMENU old = GetMenu(window->m_hWnd);
    // SetMenu does not destroy the menu it replaces, and a window destroys only the one it has at
    // its end. The old menu is therefore destroyed here, after it is no longer in use.
    SetMenu(window->m_hWnd, menu);
    if (old && old != menu) DestroyMenu(old);
}

void CDlg1::UpdateCommandStates() {
    if (m_menuBuildHolds > 0) {
        // The call is only noted. Whoever ends the hold has to call again when m_menuBuildDue is
        // set.
        m_menuBuildDue = true;
        return;
    }
    m_menuBuildDue = false;
    const bool watchVisible = WatchWindowVisible();
    const std::uint16_t code = GetSelectedCellSymbolKind(this);
    std::string& inputs = m_menuInputsScratch;
    WriteMenuBuildInputs(inputs, this, m_menuId, m_watchAvailable != 0, watchVisible, code);
    // The menu built last for the same states is still the window's.
    HMENU current = ::GetMenu(m_hWnd);
    // Both the handle and the inputs must match: a menu set by other code is not taken for the
    // built one, even if the states are the same.
    if (current && current == m_builtMenu && inputs == m_builtMenuInputs) return;
    BuildDialogMenu(this, m_menuId, m_watchAvailable != 0, watchVisible, code);
    HMENU built = ::GetMenu(m_hWnd);
    // The new menu is loaded while the old one still exists, so a successful build always gives a
    // different handle. The same handle means the load failed; nothing is then recorded and the
    // next call builds again.
    m_builtMenu = built != current ? built : nullptr;
    // Swapping instead of copying keeps the room of both strings; the old text left in the scratch
    // is overwritten by the next call.
    if (m_builtMenu) m_builtMenuInputs.swap(inputs);
    else m_builtMenuInputs.clear();
}

// The watch items are dealt with first, as they have no button. The other items pass the table of
// buttons, so a command whose button is disabled does nothing even when its menu item was not
// greyed.
void CDlg1::OnMenuCommand(UINT id) {
    switch (id) {
    case 40396: ToggleWatchWindow(); return;
    case 40397: LoadWatchLists(); return;
    case 40398: EmptyWatchList(); return;
    case 40399: return;  // the state list: nothing is done with the choice
    case 40400:
        if (m_watchWindow) m_watchWindow->SaveWatchList(this);
        return;
    default: break;
    }
    struct Need {
        UINT id;
        int control;  // 0: always
    };
    static const Need needs[] = {{40370, kSaveOpr},    {40371, kReplayOpr}, {40372, kExportSheet}, {40373, 0},
                                 {40374, kAllDrawings}, {40375, kZoom},     {40376, kPickLocate},  {40377, kKindFilter},
                                 {40378, kTimeChart},  {40379, kRunWait},   {40380, kRun},         {40381, kRunForward},
                                 {40382, kStepBack},   {40383, kReset},     {40384, kStepMode}};
    // Numbers that are not in the table, such as 40385 or the page items, pass without a check.
    for (const Need& n : needs)
        if (n.id == id && n.control != 0 && !IsControlEnabled(n.control)) return;
    switch (id) {
    case 40370: {
        std::string path;
        // The path is taken over only when the prompt was accepted; a cancelled one leaves
        // m_oprFilePath as it was.
        if (PromptFileName(path, m_drawingFolder, "opr", kOprFilter, false, this)) {
            m_oprFilePath = path;
            OnSaveOpr();
        }
        break;
    }
    case 40371: {
        std::string path;
        if (PromptFileName(path, m_drawingFolder, "opr", kOprFilter, true, this)) {
            // OnReplayOpr takes no path, so the chosen file is first put under the fixed name in
            // the drawing folder. The folder is joined as it stands and must end with its
            // separator.
            CopyFileIfDifferent(path, m_drawingFolder + kOprFileName);
            OnReplayOpr();
        }
        break;
    }
    case 40372: OnExportSheet(); break;
    case 40373: SendCommandToHost("WELKO_TORVIK_CLOSE\n"); break;
    case 40374:
        // CheckDlgButton sends no click notification, so the box is switched here and its handler
        // is called directly afterwards. The step mode item below works the same way.
        CheckDlgButton(kAllDrawings, IsDlgButtonChecked(kAllDrawings) ? BST_UNCHECKED : BST_CHECKED);
        OnViewFilterChanged();
        break;
    case 40375: OnZoomToSymbol(); break;
    case 40376:
        // The mode is set before the command is sent, because the command reads it to know which
        // pick to run.
        g_pendingPickMode = 1;
        SendCommandToHost("WELKO_TORVIK_DO\n");
        break;
    case 40377: OnFilter(); break;
    case 40378: OnShowTimeChart(); break;
    case 40379: OnRunWithWaitCursor(); break;
    case 40380: OnRun(); break;
    case 40381: OnRunForward(); break;
    case 40382: OnStepBack(); break;
    case 40383: OnReset(); break;
    case 40384:
        CheckDlgButton(kStepMode, IsDlgButtonChecked(kStepMode) ? BST_UNCHECKED : BST_CHECKED);
        OnStepMode();
        break;
    case 40385: OnClearAll(); break;
    case 40392: HidePageRows(); break;
    case 40393:
        g_pendingPickMode = 3;
        SendCommandToHost("WELKO_TORVIK_DO\n");
        break;
    case 40394: ShowPageRows(); break;
    case 40395: {
        CWelkoResourceScope scope;
        CChDispDlg dialog(m_drawingFolder, m_pageSelection, this);
        dialog.DoModal();
        break;
    }
    default:
        // The six operation items share one handler, which tells them apart by number; any other
        // number is ignored.
        if (id >= 40386 && id <= 40391) OnOperateMenu(id);
        break;
    }
}
