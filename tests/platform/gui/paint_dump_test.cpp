/*
 * Checks that drawing is recorded as a list of primitives on the window and that a window can be
 * dumped as text. DialWnd paints a fixed scene, and the first test reads the recorded entries by
 * index, so the order of calls in OnPaint and the indexes have to change together. The other tests
 * check the coordinate mapping on its own and the dump of a dialog holding one control of each of
 * several kinds.
 */
#include "GuiFixture.h"

using namespace xq::gui;

namespace {

// Draws a grip and a dial the way the product's windows do.
class DialWnd : public CWnd {
public:
    // Drawing calls add entries, while pens, mapping and text settings add none but are stored
    // with the entries that follow. BeginPaint and seven drawing calls make the 8 entries the test
    // expects.
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        // Drawn before the mapping changes, so these are plain pixels. In a 200x100 client area
        // the grip is [184,84,200,100].
        CRect grip(client.right - 16, client.bottom - 16, client.right, client.bottom);
        dc.DrawFrameControl(&grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        CPen red(PS_SOLID, 2, RGB(255, 0, 0));
        CPen* old = dc.SelectObject(&red);
        dc.SetMapMode(MM_ISOTROPIC);
        // In isotropic mode the window extent has to be set before the viewport extent, since the
        // latter is adjusted to keep both scales equal. The negative height makes y grow upwards,
        // and the origin moves to the centre. At 200x100 the scale is 0.1, so the radius of 200
        // covers 20 pixels.
        dc.SetWindowExt(1000, 1000);
        dc.SetViewportExt(client.Width(), -client.Height());
        dc.SetViewportOrg(client.Width() / 2, client.Height() / 2);
        dc.Ellipse(-200, -200, 200, 200);
        POINT pointer[3] = {{0, 180}, {-20, 0}, {20, 0}};
        dc.Polygon(pointer, 3);
        // The red pen is a local object and must not stay selected when it is destroyed. The line
        // below is therefore drawn with the original black pen.
        dc.SelectObject(old);
        dc.MoveTo(0, 220);
        dc.LineTo(0, 350);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 255));
        // The top is the larger number because y grows upwards here.
        CRect box(-50, 400, 50, 360);
        dc.DrawText("切", &box, DT_CENTER | DT_SINGLELINE);
        dc.FillSolidRect(CRect(0, 0, 4, 4), RGB(1, 2, 3));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DialWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(GuiTest, EachPaintAppendsItsPrimitivesToTheWindow) {
    UseManualClock(0);
    DialWnd w;
    ASSERT_TRUE(w.CreateEx(0, "AfxWnd", "dial", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    // Showing the window only marks it for painting; the paint itself happens when messages are
    // pumped.
    PumpMessages();
    ASSERT_EQ(w.m_hWnd->paintCount, 1);
    const auto& p = w.m_hWnd->painted;
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0].op, GdiOp::BeginPaint);
    EXPECT_EQ(p[1].op, GdiOp::DrawFrameControl);
    EXPECT_EQ(RectText(p[1].rect), "[184,84,200,100]");
    EXPECT_EQ(p[2].op, GdiOp::Ellipse);
    EXPECT_EQ(p[2].penColor, RGB(255, 0, 0));
    EXPECT_EQ(p[2].penWidth, 2);
    EXPECT_EQ(p[2].mapMode, MM_ISOTROPIC);
    EXPECT_EQ(p[3].op, GdiOp::Polygon);
    EXPECT_EQ(p[3].points.size(), 3u);
    EXPECT_EQ(p[5].op, GdiOp::LineTo);
    EXPECT_EQ(p[5].penColor, RGB(0, 0, 0));  // the old pen again
    // The recorded entry keeps the logical coordinate that was passed in, not the mapped pixel.
    // Its first point is where MoveTo had left the position.
    EXPECT_EQ(p[5].points[0].y, 220);
    EXPECT_EQ(p[6].op, GdiOp::DrawText);
    EXPECT_EQ(p[6].text, "切");
    EXPECT_EQ(p[6].bkMode, TRANSPARENT);
    EXPECT_EQ(p[6].textColor, RGB(0, 0, 255));
    EXPECT_EQ(DescribePrimitive(p[7]), "FillSolidRect [0,0,4,4] #010203");

    // Nothing more until the window is invalidated; then a second paint appends.
    PumpMessages();
    EXPECT_EQ(w.m_hWnd->paintCount, 1);
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_EQ(w.m_hWnd->paintCount, 2);
    // The second paint adds its 8 entries after the first 8. The list keeps growing until
    // ClearPainting empties it.
    EXPECT_EQ(w.m_hWnd->painted.size(), 16u);
    ClearPainting(w.m_hWnd);
    EXPECT_TRUE(DescribePainting(w.m_hWnd).empty());
}

TEST_F(GuiTest, IsotropicMappingKeepsTheScaleEqualBothWays) {
    CDC dc;
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(2000, 1000);
    // The ratios are 400/2000 = 0.2 across and 100/1000 = 0.1 down, and the smaller one is used
    // for both. The minus sign survives, so y = 500 lands 50 above the origin at 50, which is 0.
    dc.SetViewportExt(400, -100);
    dc.SetViewportOrg(200, 50);
    CPoint p = dc.LPtoDP(POINT{1000, 500});
    EXPECT_EQ(p.x, 200 + 100);  // the smaller scale (0.1) both ways
    EXPECT_EQ(p.y, 50 - 50);
    CSize text = dc.GetTextExtent("ab切");
    // Each narrow character counts 8 and the wide one 16. The scale of 0.1 set above is not
    // applied to the text size.
    EXPECT_EQ(text.cx, 8 + 8 + 16);
    EXPECT_EQ(text.cy, 16);
}

TEST_F(GuiTest, TextDumpShowsEveryControlWithItsState) {
    DialogTemplate t;
    t.id = 1854;
    t.caption = "シミュレータ";
    t.size = SIZE{320, 200};
    t.add(4762, ControlKind::Button, "実行", RECT{0, 0, 60, 20}, WS_DISABLED)
        .add(4790, ControlKind::CheckBox, "ステップ", RECT{0, 30, 60, 50})
        .add(4774, ControlKind::Edit, "K1", RECT{0, 60, 60, 80})
        .add(4765, ControlKind::Static, "0.0秒", RECT{0, 90, 60, 110})
        .add(4782, ControlKind::Tab, "", RECT{70, 0, 300, 150})
        .add(327, ControlKind::ComboDropList, "", RECT{70, 160, 200, 180})
        .add(4767, ControlKind::ListBoxMultiple, "", RECT{210, 160, 300, 190})
        .add(2063, ControlKind::Progress, "", RECT{0, 120, 60, 130});
    // Refers to the control added last, the progress bar, so another add after it would hide the
    // wrong control.
    t.controls.back().hidden = true;
    module->addDialog(t);
    CDialog dlg(1854);
    ASSERT_TRUE(dlg.Create(1854));
    dlg.CheckDlgButton(4790, BST_CHECKED);
    // The casts here rely on the template: each id has to belong to a control of the kind being
    // cast to.
    auto* tab = static_cast<CTabCtrl*>(dlg.GetDlgItem(4782));
    tab->InsertItem(0, "PS2 R-S");
    tab->InsertItem(1, "PS3 R-S-T");
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(327));
    combo->AddString("G1");
    combo->AddString("G2");
    combo->SetCurSel(1);
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(4767));
    list->AddString("a");
    list->AddString("b");
    // Selects the second entry, "b", which the dump shows as sel={1}.
    list->SetSel(1);
    static_cast<CProgressCtrl*>(dlg.GetDlgItem(2063))->SetPos(30);
    // The dialog was created but never shown, hence "hidden" in its first line. No tab was
    // selected, yet the dump has cur=0, so the first inserted tab becomes the current one.
    EXPECT_EQ(DumpWindow(dlg.m_hWnd),
              "dialog \"シミュレータ\" hidden 320x200\n"
              "  4762 button \"実行\" disabled\n"
              "  4790 check \"ステップ\" checked\n"
              "  4774 edit \"K1\"\n"
              "  4765 static \"0.0秒\"\n"
              "  4782 tab [\"PS2 R-S\",\"PS3 R-S-T\"] cur=0\n"
              "  327 combo-droplist \"G2\" [\"G1\",\"G2\"] sel=1\n"
              "  4767 list-multi [\"a\",\"b\"] sel={1}\n"
              "  2063 progress 30 range=0..100 hidden\n");
    DumpOptions visibleOnly;
    // Leaves out controls that are hidden themselves. The dialog being hidden does not count, as
    // its visible controls are still listed.
    visibleOnly.hiddenControls = false;
    visibleOnly.rectangles = true;
    std::string brief = DumpWindow(dlg.m_hWnd, visibleOnly);
    EXPECT_EQ(brief.find("2063"), std::string::npos);
    EXPECT_NE(brief.find("4762 button \"実行\" disabled [0,0,60,20]"), std::string::npos);
}
