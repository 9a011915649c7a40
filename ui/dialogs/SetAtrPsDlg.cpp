/*
 * Lets the user pick the wire type of a source and an optional colour index, and carries the
 * choices over to the next use through the user settings. OnInitDialog loads and checks the stored
 * values before filling the controls. From then on the change handlers end in UpdateControls,
 * which re-reads the edit in colour mode, enables the controls to match and asks for a repaint.
 * OnOK reads the controls afresh and writes the settings before handing over to the base class.
 */
#include "ui/dialogs/SetAtrPsDlg.h"

#include "platform/gui/Gdi.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/ColDlg.h"
#include "ui/dialogs/ColorIndexPalette.h"
#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr int kTypeOffset = 2;  // "Phase_type" holds the type + 2
constexpr int kDefaultColourIndex = 6;
bool IsColourIndex(int index) { return index >= 1 && index <= 255; }
} // namespace

IMPLEMENT_DYNAMIC(CSetAtrPsDlg, CSetAtrDialogBase)

BEGIN_MESSAGE_MAP(CSetAtrPsDlg, CSetAtrDialogBase)
    ON_CONTROL_RANGE(BN_CLICKED, res::IDC_SETATR_PS_NO_COLOUR, res::IDC_SETATR_PS_COLOUR, OnColourModeChosen)
    ON_BN_CLICKED(res::IDC_SETATR_PS_PICK, OnPickColour)
    ON_EN_CHANGE(res::IDC_SETATR_EDIT1, OnIndexChanged)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSetAtrPsDlg::CSetAtrPsDlg(CWnd* parent, HINSTANCE resources)
    : CSetAtrDialogBase(res::IDD_SETATR_PS, kDialogSettingsSection, parent, resources) {}

CSetAtrPsDlg::~CSetAtrPsDlg() = default;

BOOL CSetAtrPsDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    m_colourIndex = kDefaultColourIndex;
    {
        // The block closes the settings store before RestorePosition and the control set-up run. A
        // missing key leaves the member at the value it had.
        DialogSettings settings(SettingsSection().c_str());
        int value = 0;
        // Stored 2 gives type 0 and stored 3 gives type 1; a stored 0 gives -2, which the range
        // check below turns into 0.
        if (settings.ReadInt("Phase_type", value)) m_type = value - kTypeOffset;
        if (settings.ReadInt("Phase_color", value)) m_colourMode = value;
        if (settings.ReadInt("Phase_colorIndex", value)) m_colourIndex = value;
    }
    if (m_type < 0 || m_type > 1) m_type = 0;
    if (m_colourMode < 0 || m_colourMode > 1) m_colourMode = 0;
    RestorePosition();
    CheckRadioButton(res::IDC_SETATR_RADIO1, res::IDC_SETATR_RADIO2, res::IDC_SETATR_RADIO1 + m_type);
    CheckRadioButton(res::IDC_SETATR_PS_NO_COLOUR, res::IDC_SETATR_PS_COLOUR,
                     res::IDC_SETATR_PS_NO_COLOUR + m_colourMode);
    // Only the lower bound is checked here. A stored 300 appears in the edit, and in colour mode
    // UpdateControls then keeps OK disabled.
    if (m_colourIndex > 0) SetDlgItemInt(res::IDC_SETATR_EDIT1, static_cast<UINT>(m_colourIndex));
    // Until now m_busy was 1, so the change notice that SetDlgItemInt causes was ignored by
    // OnIndexChanged. It must be cleared before the user can act, or the handlers would do
    // nothing.
    m_busy = 0;
    UpdateControls();
    return TRUE;
}

int CSetAtrPsDlg::EditIndex() const {
    BOOL translated = FALSE;
    // Read as signed, so "-5" comes back as -5 and fails IsColourIndex, just as the 0 for
    // unreadable text does.
    const int value = static_cast<int>(GetDlgItemInt(res::IDC_SETATR_EDIT1, &translated, TRUE));
    return translated ? value : 0;
}

void CSetAtrPsDlg::UpdateControls() {
    bool acceptable = true;
    // Without a colour the edit is not consulted, so OK stays enabled whatever it holds.
    if (m_colourMode == 1) {
        m_colourIndex = EditIndex();
        acceptable = IsColourIndex(m_colourIndex);
    }
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(acceptable);
    if (CWnd* swatch = GetDlgItem(res::IDC_SETATR_PS_SWATCH)) swatch->Invalidate();
    // OnPaint draws the colour on the dialog's own surface, so invalidating the swatch control
    // alone would not refresh it.
    Invalidate();
    for (int id : {res::IDC_SETATR_EDIT1, res::IDC_SETATR_PS_PICK})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_colourMode == 1);
}

void CSetAtrPsDlg::OnColourModeChosen(UINT id) {
    if (m_busy) return;
    // Relies on the two radio ids being consecutive, with "no colour" first: the difference is the
    // mode, 0 or 1.
    m_colourMode = static_cast<int>(id) - res::IDC_SETATR_PS_NO_COLOUR;
    UpdateControls();
}

void CSetAtrPsDlg::OnIndexChanged() {
    if (m_busy) return;
    m_colourIndex = EditIndex();
    UpdateControls();
}

void CSetAtrPsDlg::OnPickColour() {
    CColDlg picker(this);
    picker.m_colorIndex = IsColourIndex(m_colourIndex) ? m_colourIndex : kDefaultColourIndex;
    if (picker.DoModal() != IDOK) return;
    m_colourIndex = picker.m_colorIndex;
    // This also raises the edit's change notice, so OnIndexChanged runs before the call returns.
    SetDlgItemInt(res::IDC_SETATR_EDIT1, static_cast<UINT>(m_colourIndex));
    UpdateControls();
}

void CSetAtrPsDlg::OnPaint() {
    // Constructed before the early return on purpose: it validates the update region, without
    // which WM_PAINT would keep arriving.
    CPaintDC dc(this);
    CWnd* swatch = GetDlgItem(res::IDC_SETATR_PS_SWATCH);
    if (!swatch) return;
    CRect rect;
    swatch->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Taken from the edit rather than m_colourIndex, so the swatch follows the text even in "no
    // colour" mode. An index out of range leaves just the sunken edge.
    const int index = EditIndex();
    if (IsColourIndex(index)) dc.FillSolidRect(rect, ColorIndexRgb(index));
    dc.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT);
}

void CSetAtrPsDlg::OnOK() {
    m_type = GetCheckedRadioButton(res::IDC_SETATR_RADIO1, res::IDC_SETATR_RADIO2) == res::IDC_SETATR_RADIO2 ? 1 : 0;
    m_colourMode =
        GetCheckedRadioButton(res::IDC_SETATR_PS_NO_COLOUR, res::IDC_SETATR_PS_COLOUR) == res::IDC_SETATR_PS_COLOUR
            ? 1
            : 0;
    m_colourIndex = EditIndex();
    DialogSettings settings(SettingsSection().c_str());
    settings.WriteInt("Phase_type", m_type + kTypeOffset);
    settings.WriteInt("Phase_color", m_colourMode);
    // With "no colour" chosen the edit may be empty or out of range; the index stored earlier is
    // then kept.
    if (IsColourIndex(m_colourIndex)) settings.WriteInt("Phase_colorIndex", m_colourIndex);
    CWelkoUiDialog::OnOK();
}
