/*
 * Drives the colour dialog, resource 1871, through scripted modal sessions and checks its
 * geometry, hit testing, painting and result. A test first queues the expected request on the
 * scripted user, then calls DoModal, and the queued action runs against the live window while that
 * call is in progress. Actions send input, then compare the dialog's indices, the texts of its
 * controls and the recorded GDI primitives. The rectangles from CellRect serve as the common
 * reference for clicks, fills and the ring that marks the current colour.
 */
#include "SmallDlgFixture.h"

#include "ui/dialogs/ColDlg.h"
#include "ui/dialogs/ColorIndexPalette.h"

using namespace torvik::ui;
using namespace xq::product::res;
using xq::UserRequestKind;
using namespace xq::gui;

namespace {

// The cast is unchecked. It holds because the scripts here expect dialog 1871, which these tests
// open through a CColDlg.
CColDlg* colDlg(CWnd* d) { return static_cast<CColDlg*>(d); }

// Posting only queues the mouse input, so the messages are pumped before returning. Without that,
// a caller would read the index from before the click.
void click(CWnd* d, int x, int y) {
    PostClick(d->m_hWnd, x, y);
    PumpMessages();
}

// Returns the matching primitives in the order they were recorded. A test that wants only later
// drawing calls ClearPainting first.
std::vector<GdiPrimitive> painted(CWnd* d, GdiOp op) {
    std::vector<GdiPrimitive> out;
    for (const GdiPrimitive& p : d->m_hWnd->painted)
        if (p.op == op) out.push_back(p);
    return out;
}

// The mark lies one pixel outside the cell on each side: (11,11,24,24) gives (10,10,25,25).
CRect ring(const CRect& cell) { return CRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1); }

// Rectangle and brush colour must both match, since the same ring is drawn in black to mark a cell
// and in the button face colour to remove the mark.
bool framed(CWnd* d, const CRect& r, COLORREF color) {
    for (const GdiPrimitive& p : painted(d, GdiOp::FrameRect))
        if (CRect(p.rect) == r && p.brushColor == color) return true;
    return false;
}

} // namespace

// The template's frames: the wheel {10,10,394,176} in 24 columns of 16
// pixels, halves of 5 rows of 16 pixels from y 10 and from y 96; the basic
// frame {10,186,226,230} in 9 columns of 24 pixels and rows of 22 pixels.
TEST_F(SmallDlgTest, ColCellsLieInTheirFramesShrunkAtTheEdges) {
    CColDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
        CColDlg* c = colDlg(d);
        // Even members fill the upper half from the bottom up, so 18 is at the top and 10 in the
        // fifth row. The 16-pixel cell from 10 to 26 loses one pixel at the left and top and two
        // at the right and bottom, giving 11 to 24.
        EXPECT_EQ(c->CellRect(18).value_or(CRect()), CRect(11, 11, 24, 24));     // column 0, top row
        EXPECT_EQ(c->CellRect(10).value_or(CRect()), CRect(11, 75, 24, 88));     // column 0, fifth row
        // Odd members run downwards from the middle: 11 starts at 96 + 1 = 97, and 19, four rows
        // lower, at 161.
        EXPECT_EQ(c->CellRect(11).value_or(CRect()), CRect(11, 97, 24, 110));    // lower half, first row
        EXPECT_EQ(c->CellRect(19).value_or(CRect()), CRect(11, 161, 24, 174));
        EXPECT_EQ(c->CellRect(249).value_or(CRect()), CRect(379, 161, 392, 174));  // column 23
        EXPECT_EQ(c->CellRect(1).value_or(CRect()), CRect(11, 187, 32, 207));
        EXPECT_EQ(c->CellRect(9).value_or(CRect()), CRect(203, 187, 224, 207));
        EXPECT_EQ(c->CellRect(250).value_or(CRect()), CRect(11, 209, 32, 229));
        EXPECT_EQ(c->CellRect(255).value_or(CRect()), CRect(131, 209, 152, 229));
        // Indices without a cell give an empty optional, so callers must test the result before
        // dereferencing it. 256 is a valid choice of the dialog but has no cell either.
        EXPECT_FALSE(c->CellRect(0));
        EXPECT_FALSE(c->CellRect(256));
    }));
    dlg.DoModal();
}

TEST_F(SmallDlgTest, ColClickChoosesTheCellUnderThePoint) {
    struct Case {
        int x, y;
        int index;
    };
    // First case: x 60 gives column (60 - 10) / 16 = 3 and y 76 gives row 4, which holds member 0,
    // so the index is 10 + 3 * 10 + 0 = 40. In the third case x 391 is the last pixel inside
    // column 23, as the right edge 392 is exclusive.
    const Case cases[] = {
        {12 + 16 * 3, 12 + 16 * 4, 40},   // column 3, fifth row of the upper half
        {12 + 16 * 3, 100, 41},           // column 3, first row of the lower half
        {391, 12, 248},                   // column 23, top row
        {207, 195, 9},                    // basic frame, upper half, column 8
        {15, 215, 250},                   // basic frame, lower half, column 0
        {140, 220, 255},                  // basic frame, lower half, column 5
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        CColDlg dlg;
        int chosen = -1;
        std::string edit;
        // Index and text are copied out inside the action, while the dialog's window is still
        // there to be asked.
        user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
            click(d, k.x, k.y);
            chosen = colDlg(d)->m_colorIndex;
            edit = itemText(d, IDC_COLOR_EDIT);
        }));
        dlg.DoModal();
        EXPECT_EQ(chosen, k.index);
        EXPECT_EQ(edit, std::to_string(k.index));
    }
}

TEST_F(SmallDlgTest, ColClicksOutsideEveryCellChangeNothing) {
    CColDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
        PumpMessages();  // the first paint marks the current index
        // Drops the mark of that first paint, so that the final check for frames sees only what
        // the misses caused.
        ClearPainting(d->m_hWnd);
        // The first point falls in column 7 of the lower basic row, which would be index 257. The
        // second lies between the cell's right edge 24 and the next cell at 27, the third between
        // the halves, which end at 90 and begin at 96.
        const CPoint misses[] = {
            {10 + 24 * 7 + 5, 215},  // lower half of the basic frame beyond its sixth column
            {25, 15},                // the right margin of a wheel cell
            {15, 92},                // the gap in the middle of the wheel
            {300, 200},              // outside both frames
        };
        for (CPoint p : misses) {
            click(d, p.x, p.y);
            EXPECT_EQ(colDlg(d)->m_colorIndex, 7) << p.x << "," << p.y;
        }
        EXPECT_EQ(itemText(d, IDC_COLOR_EDIT), "7");
        EXPECT_TRUE(painted(d, GdiOp::FrameRect).empty());
    }));
    dlg.DoModal();
}

TEST_F(SmallDlgTest, ColPaintFillsEveryCellAndMarksTheCurrentIndex) {
    CColDlg dlg;
    dlg.m_colorIndex = 30;
    user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
        EXPECT_EQ(itemText(d, IDC_COLOR_EDIT), "30");
        // The edit is filled when the dialog opens, but the number and RGB texts stay blank until
        // painting sets them, as the checks after UpdateWindow show.
        EXPECT_EQ(itemText(d, IDC_COLOR_NUMBER), "");
        ClearPainting(d->m_hWnd);
        d->Invalidate();
        d->UpdateWindow();
        std::vector<GdiPrimitive> fills = painted(d, GdiOp::FillSolidRect);
        // 24 columns of 10 wheel cells plus the 15 basic cells, 1 to 9 and 250 to 255.
        ASSERT_EQ(fills.size(), 255u);
        for (const GdiPrimitive& f : fills) {
            int index = colDlg(d)->IndexAt(CPoint(f.rect.left, f.rect.top));
            // IndexAt gives 0 where there is no cell. Stopping here keeps the next line from
            // dereferencing an empty optional.
            ASSERT_NE(index, 0);
            EXPECT_EQ(CRect(f.rect), *colDlg(d)->CellRect(index));
            EXPECT_EQ(f.brushColor, ColorIndexRgb(index)) << index;
        }
        EXPECT_TRUE(framed(d, ring(*colDlg(d)->CellRect(30)), RGB(0, 0, 0)));
        EXPECT_EQ(itemText(d, IDC_COLOR_NUMBER), "30");
        EXPECT_EQ(itemText(d, IDC_COLOR_RGB), "255,127,0");
    }));
    dlg.DoModal();
}

TEST_F(SmallDlgTest, ColChoosingMovesTheMarkAndShowsNumberAndColour) {
    CColDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
        CColDlg* c = colDlg(d);
        const CRect one = *c->CellRect(1);
        click(d, one.left + 3, one.top + 3);
        EXPECT_EQ(c->m_colorIndex, 1);
        EXPECT_EQ(c->m_previousIndex, 7);
        // The old mark is removed by drawing its ring again in the button face colour, which is
        // why the previous index has to be kept.
        EXPECT_TRUE(framed(d, ring(*c->CellRect(7)), GetSysColor(COLOR_BTNFACE)));
        EXPECT_TRUE(framed(d, ring(one), RGB(0, 0, 0)));
        EXPECT_EQ(itemText(d, IDC_COLOR_NUMBER), "1");
        EXPECT_EQ(itemText(d, IDC_COLOR_RGB), "255,0,0");
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_colorIndex, 1);
}

TEST_F(SmallDlgTest, ColByLayerGivesTwoHundredFiftySixWithoutAMark) {
    CColDlg dlg;
    dlg.m_colorIndex = 5;
    user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
        CColDlg* c = colDlg(d);
        // Forces the paint that fills the number and RGB texts, so the values saved below are
        // those of index 5.
        d->UpdateWindow();
        const std::string number = itemText(d, IDC_COLOR_NUMBER);
        const std::string rgb = itemText(d, IDC_COLOR_RGB);
        EXPECT_EQ(rgb, "0,0,255");
        ClearPainting(d->m_hWnd);
        ClickButton(d, IDC_COLOR_BYLAYER);
        EXPECT_EQ(c->m_colorIndex, 256);
        EXPECT_EQ(c->m_previousIndex, 5);
        EXPECT_EQ(itemText(d, IDC_COLOR_EDIT), "256");
        std::vector<GdiPrimitive> frames = painted(d, GdiOp::FrameRect);
        // Exactly one frame: the ring of index 5 is erased, and no black one follows because 256
        // has no cell.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(CRect(frames[0].rect), ring(*c->CellRect(5)));
        EXPECT_EQ(frames[0].brushColor, GetSysColor(COLOR_BTNFACE));
        // The texts still describe index 5, although the edit already shows 256.
        EXPECT_EQ(itemText(d, IDC_COLOR_NUMBER), number);
        EXPECT_EQ(itemText(d, IDC_COLOR_RGB), rgb);
        // The other button does nothing.
        ClickButton(d, IDC_COLOR_BYBLOCK);
        EXPECT_EQ(c->m_colorIndex, 256);
        EXPECT_FALSE(c->HasEnded());
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_colorIndex, 256);
}

TEST_F(SmallDlgTest, ColOpenedWithTwoHundredFiftySixShowsNoMark) {
    CColDlg dlg;
    dlg.m_colorIndex = 256;
    user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
        d->Invalidate();
        d->UpdateWindow();
        EXPECT_EQ(painted(d, GdiOp::FillSolidRect).size(), 255u);
        EXPECT_TRUE(painted(d, GdiOp::FrameRect).empty());
        EXPECT_EQ(itemText(d, IDC_COLOR_EDIT), "256");
        // Painting with 256 leaves both texts blank, while the 255 cells are still filled.
        EXPECT_EQ(itemText(d, IDC_COLOR_NUMBER), "");
        EXPECT_EQ(itemText(d, IDC_COLOR_RGB), "");
    }));
    dlg.DoModal();
}

TEST_F(SmallDlgTest, ColOkTakesTheTypedNumberFromOneToTwoHundredFiftySix) {
    struct Case {
        const char* typed;
        bool accepted;
        int index;
    };
    // Both limits are tried from either side: 1 and 256 pass, 0 and 257 do not. Text that is no
    // number and empty text are refused too, and the index stays at its initial 7.
    for (Case k : {Case{"256", true, 256}, Case{"1", true, 1}, Case{"42", true, 42}, Case{"0", false, 7},
                   Case{"257", false, 7}, Case{"-3", false, 7}, Case{"abc", false, 7}, Case{"", false, 7}}) {
        SCOPED_TRACE(k.typed);
        CColDlg dlg;
        user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
            TypeText(d, IDC_COLOR_EDIT, k.typed);
            ClickButton(d, IDOK);
            EXPECT_EQ(colDlg(d)->HasEnded(), k.accepted);
        }));
        // A refused number raises a message box while the dialog's action is still running, so its
        // answer is queued after the dialog's and before DoModal.
        if (!k.accepted)
            user.expect(UserRequestKind::MessageBox, WELKORES_LoadString(IDS_COLOR_INVALID), code(IDOK));
        // After a refusal the dialog is still open when the script ends, and the session then
        // finishes as a cancel.
        EXPECT_EQ(dlg.DoModal(), k.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.m_colorIndex, k.index);
        EXPECT_TRUE(user.done());
    }
}
