/*
 * Gives product dialogs an owner window, the right resource module while they are created or run,
 * and a layout that follows their size. Create and DoModal pick the parent and hold a module scope
 * around the base call. Once the controls exist, anchors record their starting rectangles; WM_SIZE
 * then places them from those records, and WM_DESTROY drops the records. The QBMFC_ functions
 * offer the same services as free functions.
 */
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Resource.h"

namespace {

// Swallowing WM_CLOSE keeps the window alive, because default handling would destroy it.
LRESULT hostMainProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) return 0;  // the host decides when it closes
    return DefWindowProc(h, msg, wParam, lParam);
}

} // namespace

CWnd* QBMFC_HostMainWindow() {
    static CWnd* main = new CWnd;  // never deleted: lives as long as the process
    // The handle can outlive its window. Only the window is made again; the CWnd is reused, so
    // pointers returned earlier stay good.
    if (!main->m_hWnd || !IsWindow(main->m_hWnd)) {
        main->m_hWnd = nullptr;
        // The class survives the window, so a second creation must not register it again.
        if (!xq::gui::FindWindowClass("XqHostMainFrame")) {
            xq::gui::WindowClass cls;
            cls.name = "XqHostMainFrame";
            cls.proc = hostMainProc;
            cls.describe = [](HWND h) { return "host-main-window \"" + h->text + "\""; };
            xq::gui::RegisterWindowClass(cls);
        }
        main->CreateEx(0, "XqHostMainFrame", "XQCAD", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1920, 1040),
                       nullptr, 0);
    }
    return main;
}

// Call once per scope: a second call while active would overwrite previous with the product module
// and lose the module to restore.
void QBMFC_ResourceScopeConstruct(QBMFC_ResourceScope* scope) {
    if (!scope) return;
    scope->previous = AfxGetResourceHandle();
    scope->active = true;
    AfxSetResourceHandle(xq::gui::ProductResourceModule());
}

void QBMFC_ResourceScopeDestroy(QBMFC_ResourceScope* scope) {
    // The active flag makes a second destroy do nothing, so it cannot undo a later module change.
    if (!scope || !scope->active) return;
    AfxSetResourceHandle(scope->previous);
    scope->active = false;
}

void QBMFC_InstallMessageFilter(QBMFC_MessageFilter filter) { xq::gui::InstallMessageFilter(filter); }
void QBMFC_RemoveMessageFilter(QBMFC_MessageFilter filter) { xq::gui::RemoveMessageFilter(filter); }

IMPLEMENT_DYNAMIC(CWelkoUiDialog, CDialog)

BEGIN_MESSAGE_MAP(CWelkoUiDialog, CDialog)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CWelkoUiDialog::CWelkoUiDialog(UINT templateId, CWnd* parent, HINSTANCE resources)
    : CDialog(templateId, parent), m_resources(resources) {}

// The parent is the argument, else the constructor's parent, else the host window. The previous
// module is current again as soon as Create returns.
BOOL CWelkoUiDialog::Create(UINT templateId, CWnd* parent) {
    if (m_resources) {
        CResourceScope scope(m_resources);
        return CDialog::Create(templateId, parent ? parent : (m_pParentWnd ? m_pParentWnd : QBMFC_HostMainWindow()));
    }
    return CDialog::Create(templateId, parent ? parent : (m_pParentWnd ? m_pParentWnd : QBMFC_HostMainWindow()));
}

// The module stays current for the whole modal loop, so handlers that load strings or open further
// dialogs meanwhile also use it.
INT_PTR CWelkoUiDialog::DoModal() {
    if (!m_pParentWnd) m_pParentWnd = QBMFC_HostMainWindow();
    if (m_resources) {
        CResourceScope scope(m_resources);
        return CDialog::DoModal();
    }
    return CDialog::DoModal();
}

BOOL CWelkoUiDialog::OnInitDialog() { return CDialog::OnInitDialog(); }

// Call after the controls exist; an unknown id is ignored. Anchoring a control twice keeps both
// entries, and the later one decides its final place.
void CWelkoUiDialog::AddLayoutAnchor(int controlId, int code, int percent) {
    HWND c = ::GetDlgItem(m_hWnd, controlId);
    if (!c) return;
    Anchor a;
    a.anchor = WelkoLayoutAnchor{controlId, code, percent};
    a.start = c->rect;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    a.base = SIZE{client.right, client.bottom};
    m_anchors.push_back(a);
}

void CWelkoUiDialog::ClearLayoutAnchors() { m_anchors.clear(); }

// Works from the recorded start, not the current position, so repeated resizing adds up no
// rounding error.
void CWelkoUiDialog::ApplyLayout(int cx, int cy) {
    for (const Anchor& a : m_anchors) {
        HWND c = ::GetDlgItem(m_hWnd, a.anchor.controlId);
        if (!c) continue;
        // With a base width of 400, a new width of 500 and 50 percent, dx is 50. Division
        // truncates toward zero, so a change of 1 at 50 percent gives 0.
        int dx = (cx - a.base.cx) * a.anchor.percent / 100;
        int dy = (cy - a.base.cy) * a.anchor.percent / 100;
        int code = a.anchor.code;
        bool moveX = (code & (WELKO_ANCHOR_MOVE_X | WELKO_ANCHOR_MOVE_XY)) != 0;
        bool moveY = (code & (WELKO_ANCHOR_MOVE_Y | WELKO_ANCHOR_MOVE_XY)) != 0;
        bool sizeX = (code & WELKO_ANCHOR_SIZE_X) != 0;
        bool sizeY = (code & WELKO_ANCHOR_SIZE_Y) != 0;
        RECT r = a.start;
        // Moving wins over sizing on the same axis: code 0x05 only moves in x, while 0x09 moves in
        // x and grows in height.
        if (moveX) { r.left += dx; r.right += dx; }
        else if (sizeX) r.right += dx;
        if (moveY) { r.top += dy; r.bottom += dy; }
        else if (sizeY) r.bottom += dy;
        // Stops at zero size: left 10, right 60 and dx -80 would put right at -20, so it becomes
        // 10.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        ::MoveWindow(c, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}

void CWelkoUiDialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window has no useful client size, and laying out for it would collapse the
    // controls.
    if (type != SIZE_MINIMIZED) ApplyLayout(cx, cy);
}

void CWelkoUiDialog::OnDestroy() {
    // The anchors describe controls of this window; a later Create on the same object must
    // register its own.
    m_anchors.clear();
    CDialog::OnDestroy();
}

void QBMFC_DialogLayoutAnchors(CWelkoUiDialog* dialog, const WelkoLayoutAnchor* anchors, int count) {
    if (!dialog || !anchors) return;
    for (int i = 0; i < count; ++i) dialog->AddLayoutAnchor(anchors[i].controlId, anchors[i].code, anchors[i].percent);
}

void QBMFC_DialogResizeLayout(CWelkoUiDialog* dialog, int cx, int cy) {
    if (dialog) dialog->ApplyLayout(cx, cy);
}

INT_PTR QBMFC_UiDialogDoModal(CWelkoUiDialog* dialog) { return dialog ? dialog->DoModal() : -1; }
void QBMFC_UiDialogCancel(CWelkoUiDialog* dialog) {
    // The qualified call skips virtual dispatch, so an OnCancel override can call this function
    // without recursing into itself.
    if (dialog) dialog->CDialog::OnCancel();
}
void QBMFC_UiDialogDataExchange(CWelkoUiDialog* dialog, CDataExchange* dx) {
    if (dialog) dialog->CDialog::DoDataExchange(dx);
}
