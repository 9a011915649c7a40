/*
 * Runs a modeless control panel on which one symbol group at a time is operated by a push-button
 * face or a rotary dial. Selecting a group shows the matching control and fits the frame and
 * window around it. A press or dial click changes the element's state and then runs the main
 * window's simulation, after which the face or dial is refreshed from the element. Painting the
 * dial also records the label boxes and position numbers that the next click is tested against.
 * The dialog hides the main and compact windows for its lifetime, and it deletes itself on cancel,
 * so it must live on the heap.
 */
#include "ui/panel/CBanzuDlg.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/CamSwitch.h"
#include "engine/run/RunUntilStable.h"
#include "engine/run/SymbolSnapshot.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Window.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/os/OsString.h"
#include "ui/dialogs/SmallDialogCommon.h"
#include "ui/dialogs/SmallDlg.h"
#include "ui/drawingdisplay/DrawingDisplay.h"
#include "ui/entry/LibraryEntry.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/mainwindow/CDlg1Globals.h"
#include "ui/mainwindow/PanelDialogSlot.h"
#include "ui/panel/PanelGroups.h"

using namespace panel;
using torvik::ui::DialogSettings;

namespace {
constexpr const char* kKeyX = "banzu_X";
constexpr const char* kKeyY = "banzu_Y";
constexpr const char* kKeyW = "banzu_W";
constexpr const char* kKeyH = "banzu_H";
// The caption of the button face while a momentary button is held.
constexpr const char* kReleaseCaption = "復帰";
constexpr double kCircuitZoomFactor = 0.9;

RECT ChildRectInClient(CWnd* dialog, CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    dialog->ScreenToClient(&tl);
    dialog->ScreenToClient(&br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// A plain function for the cancel slot, so that the dialog can be closed through a function
// pointer.
void CancelThroughSlot(CBanzuDlg* dialog) { dialog->OnCancel(); }

} // namespace

IMPLEMENT_DYNAMIC(CBanzuDlg, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CBanzuDlg, CWelkoUiDialog)
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_CBN_SELCHANGE(kGroups, OnGroupChanged)
    ON_BN_CLICKED(kButtonFace, OnPressButton)
    ON_BN_CLICKED(kCircuit, OnOpenCircuit)
END_MESSAGE_MAP()

CBanzuDlg::CBanzuDlg(CSpreadSheet* mainGrid, const std::vector<PanelSymbolGroup*>& groups, CDlg1* mainWindow)
    : CWelkoUiDialog(kTemplate, mainWindow), m_groups(groups), m_mainGrid(mainGrid), m_mainWindow(mainWindow) {
    if (m_mainWindow && m_mainWindow->m_hWnd) {
        // Visibility has to be read before hiding, since the destructor restores each window from
        // these flags.
        m_mainWasVisible = m_mainWindow->IsWindowVisible() != FALSE;
        m_mainWindow->ShowWindow(SW_HIDE);
    }
    if (g_smallWindow && g_smallWindow->m_hWnd) {
        m_smallWasVisible = g_smallWindow->IsWindowVisible() != FALSE;
        g_smallWindow->ShowWindow(SW_HIDE);
    }
}

CBanzuDlg::~CBanzuDlg() {
    if (g_panelDialog == this) g_panelDialog = nullptr;
    if (m_face) DeleteObject(m_face);
    // The global is compared before m_mainWindow is dereferenced, because the stored pointer alone
    // does not show that the main window still exists.
    if (g_mainDialog && g_mainDialog == m_mainWindow && m_mainWindow->m_hWnd)
        m_mainWindow->ShowWindow(m_mainWasVisible ? SW_SHOW : SW_HIDE);
    if (g_smallWindow && g_smallWindow->m_hWnd) g_smallWindow->ShowWindow(m_smallWasVisible ? SW_SHOW : SW_HIDE);
}

void CBanzuDlg::DoDataExchange(CDataExchange* dx) { QBMFC_UiDialogDataExchange(this, dx); }

BOOL CBanzuDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kGroups))) {
        // Null or empty groups still get a blank entry, so that a combo index is also the index
        // into m_groups. This relies on the combo keeping the order of insertion.
        for (const PanelSymbolGroup* group : m_groups)
            combo->AddString(group && !group->elements.empty() ? group->elements.front()->name.c_str() : "");
        combo->SetCurSel(0);
    }
    DialogSettings settings;
    if (settings.IsOpen()) {
        int x = 0, y = 0, w = 0, h = 0;
        if (!settings.ReadInt(kKeyX, x)) x = 0;
        if (!settings.ReadInt(kKeyY, y)) y = 0;
        if (!settings.ReadInt(kKeyW, w)) w = 0;
        if (!settings.ReadInt(kKeyH, h)) h = 0;
        // A value that cannot be read counts as 0, and without a positive width and height the
        // template's own placement stays. Stored values 100, 80, 400, 300 give a rectangle from
        // (100, 80) to (500, 380), which is then fitted to the work area.
        if (w > 0 && h > 0) {
            RECT rect{x, y, x + w, y + h};
            WELKOUIM_FitRectToWorkArea(rect, 1);
            SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
        }
    }
    // SetCurSel sends no CBN_SELCHANGE, so the first group is shown by hand. It comes after the
    // placement because showing a button or dial resizes the window from its current top left
    // corner.
    ShowSelectedGroup();
    return TRUE;
}

int CBanzuDlg::SelectedGroup() const {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kGroups));
    const int index = combo ? combo->GetCurSel() : -1;
    // Callers index m_groups with this result unchecked, so a missing combo, no selection and an
    // index past the list all become -1.
    return index >= 0 && index < static_cast<int>(m_groups.size()) ? index : -1;
}

CSymbolState* CBanzuDlg::OperatingElement() const {
    const int index = SelectedGroup();
    if (index < 0 || !m_groups[static_cast<std::size_t>(index)]) return nullptr;
    const auto& elements = m_groups[static_cast<std::size_t>(index)]->elements;
    return elements.empty() ? nullptr : elements.front();
}

RECT CBanzuDlg::DialArea() const {
    CWnd* dial = GetDlgItem(kDial);
    if (!dial) return RECT{0, 0, 0, 0};
    CRect client;
    dial->GetClientRect(&client);
    POINT tl{client.left, client.top};
    dial->ClientToScreen(&tl);
    // The dial's client origin goes through screen coordinates into the dialog's, the system in
    // which OnLButtonDown gets its clicks.
    const_cast<CBanzuDlg*>(this)->ScreenToClient(&tl);
    return RECT{tl.x, tl.y, tl.x + client.Width(), tl.y + client.Height()};
}

void CBanzuDlg::OnGroupChanged() { ShowSelectedGroup(); }

void CBanzuDlg::ShowSelectedGroup() {
    CSymbolState* element = OperatingElement();
    const bool button = element && element->kind == kKindButton;
    const bool cam = element && element->kind == kKindCamSwitch;
    CWnd* face = GetDlgItem(kButtonFace);
    CWnd* dial = GetDlgItem(kDial);
    CWnd* frame = GetDlgItem(kFrame);
    if (face) face->ShowWindow(button ? SW_SHOW : SW_HIDE);
    if (dial) dial->ShowWindow(cam ? SW_SHOW : SW_HIDE);
    CWnd* shown = button ? face : cam ? dial : nullptr;
    if (shown && frame) {
        const RECT r = ChildRectInClient(this, shown);
        const RECT g = ChildRectInClient(this, frame);
        // The frame keeps its top left corner and gets the same margin on the far sides. With the
        // frame at (10, 50) and the control from (30, 70) to (130, 170), the box ends at (150,
        // 190), and the window below becomes 170 wide and 340 high.
        const RECT box{g.left, g.top, r.right + (r.left - g.left), r.bottom + (r.top - g.top)};
        frame->SetWindowPos(nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top, SWP_NOZORDER);
        frame->Invalidate();
        CRect own;
        GetWindowRect(&own);
        SetWindowPos(nullptr, own.left, own.top, 2 * box.left + box.right, 3 * box.top + box.bottom, SWP_NOZORDER);
        Invalidate();
    }
    // The old dial's boxes must go at once: until the next paint fills them again, a click then
    // finds no label instead of one from the previous group.
    m_labelBoxes.clear();
    m_positionNames.clear();
    m_shownPosition = -1;
    if (button) SetButtonFace();
    if (CWnd* combo = GetDlgItem(kGroups)) combo->SetFocus();
}

void CBanzuDlg::ShowFace(UINT bitmap) {
    CWnd* face = GetDlgItem(kButtonFace);
    if (!face) return;
    CRect r;
    face->GetClientRect(&r);
    auto* image = static_cast<HBITMAP>(
        LoadImage(LibraryResources(), MAKEINTRESOURCE(bitmap), IMAGE_BITMAP, r.Width(), r.Height(), LR_CREATEDIBSECTION));
    face->SetWindowText("");
    // The new image is set before the old one is deleted, so the button never refers to a freed
    // bitmap. m_face then takes over the new handle for the next change or the destructor to free.
    face->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
    if (m_face) DeleteObject(m_face);
    m_face = image;
}

// Brings the face and the combo into line with the group's latch state. Both callers have already
// found a button at the front of the group, which is why its first element is read directly.
void CBanzuDlg::SetButtonFace() {
    const int index = SelectedGroup();
    if (index < 0) return;
    const PanelSymbolGroup& group = *m_groups[static_cast<std::size_t>(index)];
    CWnd* face = GetDlgItem(kButtonFace);
    CWnd* combo = GetDlgItem(kGroups);
    if (!face) return;
    auto* button = dynamic_cast<CButtonCoil*>(group.elements.front());
    // A held momentary button is let go by the next run; the group cannot
    // be left meanwhile. A button that stays where it is put is put back
    // by pressing it again, so it holds nothing.
    if (IsButtonGroupLatched(group) && button && button->stays == 0) {
        if (face->IsWindowEnabled()) {
            // The image is detached from the button before its bitmap is freed, and m_face is
            // nulled so that it is not freed twice.
            face->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, 0);
            if (m_face) DeleteObject(m_face);
            m_face = nullptr;
            face->SetWindowText(kReleaseCaption);
            if (combo) combo->EnableWindow(FALSE);
        }
        return;
    }
    if (combo) combo->EnableWindow(TRUE);
    if (face->IsWindowEnabled()) ShowFace(AnyMemberOn(group.elements) ? kFacePressed : kFaceReleased);
}

// Three cases follow. A free momentary button is clicked and the run watches the group's elements.
// A held momentary button is not clicked; only the run takes place, without a watch. A button with
// stays other than 0 is clicked on every press and runs without a watch.
void CBanzuDlg::OnPressButton() {
    const int index = SelectedGroup();
    if (index < 0 || !m_mainWindow) return;
    PanelSymbolGroup& group = *m_groups[static_cast<std::size_t>(index)];
    auto* button = dynamic_cast<CButtonCoil*>(group.elements.front());
    if (!button || button->kind != kKindButton) return;
    // Shows the opposite face straight away, before the run; SetButtonFace replaces it with the
    // actual state afterwards.
    ShowFace(AnyMemberOn(group.elements) ? kFaceReleased : kFacePressed);
    bool operated = false;
    if (!IsButtonGroupLatched(group) || button->stays != 0) {
        const std::int32_t before = button->phase;
        button->ApplyKeepTypeCellClick(m_mainGrid);
        // The click may leave the button as it was; only a changed phase counts as operated and
        // makes the run watch the group.
        operated = button->phase != before;
    }
    // A momentary button runs until one of its elements changes.
    const bool watch = operated && button->stays == 0;
    RunUntilStable(m_mainWindow->m_run, *m_mainWindow, watch ? &group.elements : nullptr);
    SetButtonFace();
}

void CBanzuDlg::OnPaint() {
    // Constructed even when there is no dial to draw, because it validates the update region;
    // otherwise WM_PAINT would keep coming. The dial itself is drawn through a separate DC on its
    // control.
    CPaintDC dc(this);
    CSymbolState* element = OperatingElement();
    if (element && element->kind == kKindCamSwitch) PaintDial();
}

void CBanzuDlg::PaintDial() {
    auto* cam = dynamic_cast<CCamSwitch*>(OperatingElement());
    CWnd* dial = GetDlgItem(kDial);
    if (!cam || !dial) return;
    const DialPositions dialPositions = DialPositionNames(cam->positions);
    m_positionNames = dialPositions.names;
    m_labelPositions = dialPositions.positions;
    // If the switch stands at a position without a label this is -1; DrawDial then draws nothing
    // and leaves no boxes, so clicks hit nothing.
    m_shownPosition = dialPositions.LabelOf(cam->position);
    CRect client;
    dial->GetClientRect(&client);
    CClientDC dc(dial);
    DrawDial(dc, client.Width(), client.Height(), m_positionNames, m_shownPosition, m_labelBoxes);
}

void CBanzuDlg::OnLButtonDown(UINT flags, CPoint point) {
    auto* cam = dynamic_cast<CCamSwitch*>(OperatingElement());
    if (!cam || !m_mainWindow) {
        CWelkoUiDialog::OnLButtonDown(flags, point);
        return;
    }
    POINT units{0, 0};
    if (!DialClickToUnits(POINT{point.x, point.y}, DialArea(), units)) return;
    const int label = DialHitLabel(m_labelBoxes, units);
    // A click beside the labels or on the one already shown ends here, without a run.
    if (label < 0 || label == m_shownPosition || label >= static_cast<int>(m_labelPositions.size())) return;
    // A label index is not a position number: for the position text "A", TAB, TAB, "B", label 1
    // stands for position 2.
    const int position = m_labelPositions[static_cast<std::size_t>(label)];
    // A new request is taken only with no time elapsed and before the second half of a transition.
    // The position is compared with the switch itself, since m_shownPosition dates from the last
    // paint; asking for the present position sets the transition to idle. The run forward happens
    // either way.
    if (cam->GetElapsed() <= 0 && cam->transition < kCamSecondHalf) {
        cam->requested = static_cast<std::int16_t>(position);
        cam->transition = position != cam->position ? kCamRequested : kCamIdle;
    }
    m_mainWindow->OnRunForward();
    // The dial shows where the switch now stands.
    Invalidate();
}

void CBanzuDlg::OnOpenCircuit() {
    CSymbolState* element = OperatingElement();
    if (!element || !element->key.drawingPath || !element->key.handle || !*element->key.drawingPath ||
        !*element->key.handle)
        return;
    const std::string path = element->key.drawingPath;
    if (QBPRJ_FindDrawingDocument(path)) {
        XQRX10_MakeDocumentCurrent(QBPRJ_FindDrawingDocument(path), true);
    } else if (!QBPRJ_OpenProjectDrawing(path)) {
        return;
    }
    XqApDocument* current = XQRX10_CurrentDocument(XQRX10_DocumentManager());
    // Checked again after the switch or opening, so that the symbol is looked up only when its own
    // drawing is current.
    if (current && os::EqualsNoCase(XQRX10_DocumentFileName(current), path)) {
        XqDbObjectId id;
        ResolveSymbolEntityId(SymbolRefOf(element->key), id);
        XqDbEntity* entity = nullptr;
        if (!id.isNull() && XQRX10_OpenEntity(id, XQCORE10_OpenForRead, entity) == XQCORE10_StatusOk && entity) {
            XqDbExtents box;
            const bool boxed = XQRX10_EntityGeomExtents(entity, box) == XQCORE10_StatusOk;
            // The opened entity is closed whether or not its extents could be read, and before the
            // view is zoomed.
            XQRX10_CloseObject(entity);
            if (boxed) QBPRJ_OpenDrawingZoomBox(path, box, kCircuitZoomFactor);
        }
    }
    // Reached even if the symbol was not found, so the user still lands in the opened drawing;
    // only a missing key or a drawing that fails to open returns earlier.
    if (CWnd* host = QBMFC_HostMainWindow()) host->SetFocus();
}

void CBanzuDlg::SaveRectangle() {
    DialogSettings settings;
    // A minimized or maximized window is not saved, which leaves the last normal rectangle in the
    // settings.
    if (!settings.IsOpen() || !torvik::ui::IsWindowRestored(this)) return;
    CRect rect;
    GetWindowRect(&rect);
    settings.WriteInt(kKeyX, rect.left);
    settings.WriteInt(kKeyY, rect.top);
    settings.WriteInt(kKeyW, rect.Width());
    settings.WriteInt(kKeyH, rect.Height());
}

void CBanzuDlg::OnCancel() {
    // A held momentary button is let go.
    if (g_mainDialog && g_mainDialog == m_mainWindow) {
        const int index = SelectedGroup();
        if (index >= 0) {
            const PanelSymbolGroup& group = *m_groups[static_cast<std::size_t>(index)];
            auto* button = dynamic_cast<CButtonCoil*>(group.elements.front());
            if (button && button->kind == kKindButton && button->stays == 0 && IsButtonGroupLatched(group))
                RunUntilStable(m_mainWindow->m_run, *m_mainWindow, nullptr);
        }
    }
    // The order matters: the rectangle needs a live window, DestroyWindow needs the object, and no
    // member may be touched after the delete.
    SaveRectangle();
    CWelkoUiDialog::OnCancel();
    DestroyWindow();
    delete this;
}

void ShowPanelDialog() {
    CDlg1* window = g_mainDialog;
    if (!window || g_panelDialog) return;
    std::vector<PanelSymbolGroup*> groups;
    window->CollectPanelSymbols(groups);
    if (groups.empty()) return;
    RunUntilStable(window->m_run, *window, nullptr);
    // The run may have closed the simulator (Esc answered Yes).
    if (g_mainDialog != window || g_panelDialog) return;
    InstallPanelDialogCancel(CancelThroughSlot);
    CResourceScope resources(LibraryResources());
    auto* dialog = new CBanzuDlg(&window->m_grid, groups, window);
    // Set before Create, so the dialog is already known while it initializes. If Create fails, the
    // destructor clears the pointer and shows the hidden windows again.
    g_panelDialog = dialog;
    if (!dialog->Create(kTemplate, window)) {
        delete dialog;
        return;
    }
    dialog->ShowWindow(SW_SHOW);
}
