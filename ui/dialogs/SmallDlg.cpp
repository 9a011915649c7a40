#include "ui/dialogs/SmallDlg.h"

#include "platform/gui/Gdi.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr const char* kKeyX = "MAIN_X";
constexpr const char* kKeyY = "MAIN_Y";
constexpr const char* kKeyWidth = "MAIN_W";
constexpr const char* kKeyHeight = "MAIN_H";
} // namespace

IMPLEMENT_DYNAMIC(CSmallDlg, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CSmallDlg, CWelkoUiDialog)
    ON_BN_CLICKED(res::IDC_SMALL_RESTORE, OnRestoreMain)
    ON_WM_DESTROY()
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSmallDlg::CSmallDlg(CWnd* parent, CWnd* mainWindow)
    : CWelkoUiDialog(res::IDD_SMALL, parent), m_mainWindow(mainWindow) {}

CSmallDlg::~CSmallDlg() = default;

void CSmallDlg::DoDataExchange(CDataExchange* dx) { QBMFC_UiDialogDataExchange(this, dx); }

BOOL CSmallDlg::OnInitDialog() { return CWelkoUiDialog::OnInitDialog(); }

// Esc and the close box leave the compact window as it is.
void CSmallDlg::OnCancel() {}

void CSmallDlg::OnRestoreMain() {
    CRect own;
    GetWindowRect(&own);
    ShowWindow(SW_HIDE);
    if (!m_mainWindow || !m_mainWindow->m_hWnd) return;
    DialogSettings settings;
    if (settings.IsOpen()) {
        int width = own.Width();
        int height = own.Height();
        settings.ReadInt(kKeyWidth, width);
        settings.ReadInt(kKeyHeight, height);
        m_mainWindow->SetWindowPos(nullptr, own.left, own.top, width, height, SWP_SHOWWINDOW | SWP_NOZORDER);
    }
    m_mainWindow->ShowWindow(SW_SHOW);
}

void CSmallDlg::SavePlace() {
    if (!m_hWnd || !IsWindowVisible() || !IsWindowRestored(this)) return;
    CRect own;
    GetWindowRect(&own);
    DialogSettings settings;
    settings.WriteInt(kKeyX, own.left);
    settings.WriteInt(kKeyY, own.top);
}

// The window system hides a window before it sends WM_DESTROY, so the place
// is taken here, while the window is still as the user left it.
BOOL CSmallDlg::DestroyWindow() {
    SavePlace();
    return CWelkoUiDialog::DestroyWindow();
}

void CSmallDlg::OnDestroy() {
    SavePlace();
    CWelkoUiDialog::OnDestroy();
}

// The whole window is its caption: dragging anywhere moves it.
LRESULT CSmallDlg::OnNcHitTest(CPoint) { return HTCAPTION; }

void CSmallDlg::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    for (int offset : kGripOffsets) {
        CRect edge(rect.right - offset - kGripWidth, rect.top, rect.right - offset, rect.bottom);
        dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    }
}
