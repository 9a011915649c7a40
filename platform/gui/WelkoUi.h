#pragma once
// The product's dialog layer: the host main window, the dialog base of every
// product dialog (CWelkoUiDialog, with layout anchors), the scoped switch to
// the product's resource module and the message-filter service.

#include "platform/gui/Dialog.h"

#include <vector>

// The host's main window (class "XqHostMainFrame", title "XQCAD", visible,
// 1920 x 1040). Made on first use; made again if it was destroyed.
CWnd* QBMFC_HostMainWindow();

// Makes the product's resource module ("WELKORES") current until the scope is destroyed.
struct QBMFC_ResourceScope {
    HINSTANCE previous = nullptr;
    bool active = false;
};
void QBMFC_ResourceScopeConstruct(QBMFC_ResourceScope* scope);
void QBMFC_ResourceScopeDestroy(QBMFC_ResourceScope* scope);

class CWelkoResourceScope {
public:
    CWelkoResourceScope() { QBMFC_ResourceScopeConstruct(&m_scope); }
    ~CWelkoResourceScope() { QBMFC_ResourceScopeDestroy(&m_scope); }
    CWelkoResourceScope(const CWelkoResourceScope&) = delete;
    CWelkoResourceScope& operator=(const CWelkoResourceScope&) = delete;
private:
    QBMFC_ResourceScope m_scope;
};

// Message filters see every message that is dispatched; a filter that
// returns non-zero has handled the message, which is then not delivered.
using QBMFC_MessageFilter = BOOL (*)(MSG*);
void QBMFC_InstallMessageFilter(QBMFC_MessageFilter filter);
void QBMFC_RemoveMessageFilter(QBMFC_MessageFilter filter);

// Layout anchor codes (bits): how a control follows the dialog's size.
constexpr int WELKO_ANCHOR_MOVE_X = 0x01;   // keeps its distance to the right edge
constexpr int WELKO_ANCHOR_MOVE_XY = 0x02;  // keeps its place relative to the bottom right
constexpr int WELKO_ANCHOR_SIZE_X = 0x04;   // grows in width
constexpr int WELKO_ANCHOR_SIZE_Y = 0x08;   // grows in height (12 = both ways)
constexpr int WELKO_ANCHOR_MOVE_Y = 0x10;   // keeps its distance to the bottom edge

struct WelkoLayoutAnchor {
    int controlId = 0;
    int code = 0;
    int percent = 100;  // share of the dialog's size change that the control follows
};

class CWelkoUiDialog : public CDialog {
    DECLARE_DYNAMIC(CWelkoUiDialog)
public:
    // The parent defaults to the host main window; resources (when given) is
    // the module the template comes from, else the current module.
    explicit CWelkoUiDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resources = nullptr);

    BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // Registers a control's anchor; its current rectangle and the dialog's
    // current client size are the reference of later layouts.
    void AddLayoutAnchor(int controlId, int code, int percent = 100);
    void ClearLayoutAnchors();
    // Places the anchored controls for a client size.
    void ApplyLayout(int cx, int cy);
    size_t LayoutAnchorCount() const { return m_anchors.size(); }

    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();

protected:
    DECLARE_MESSAGE_MAP()
    struct Anchor {
        WelkoLayoutAnchor anchor;
        RECT start;
        SIZE base;
    };
    std::vector<Anchor> m_anchors;
    HINSTANCE m_resources = nullptr;
};

void QBMFC_DialogLayoutAnchors(CWelkoUiDialog* dialog, const WelkoLayoutAnchor* anchors, int count);
void QBMFC_DialogResizeLayout(CWelkoUiDialog* dialog, int cx, int cy);
INT_PTR QBMFC_UiDialogDoModal(CWelkoUiDialog* dialog);
void QBMFC_UiDialogCancel(CWelkoUiDialog* dialog);
void QBMFC_UiDialogDataExchange(CWelkoUiDialog* dialog, CDataExchange* dx);
