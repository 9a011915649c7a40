// The editable grid's context menu: cut, copy and paste through the person's
// choice in the popup menu.

#include "grid_test_fixture.h"

#include "platform/product/ui/WelkoResources.h"

namespace gridtest {
namespace {

// Drives the editable grid's popup menu on a filled 4 x 4 grid and checks the clipboard, the cell
// texts and the notifications sent to the page. A test sets a selection, or clipboard text for a
// paste, and then calls Choose, which queues the answer before the right click that brings up the
// menu. Commands 1025, 1026 and 1027 cut, copy and paste; 0 answers without choosing anything.
class EditGridMenu : public GridPageTest<WelkoSpreadSheet> {
protected:
    void SetUp() override {
        GridPageTest<WelkoSpreadSheet>::SetUp();
        // The captions are the product's strings of the command numbers.
        ASSERT_FALSE(WELKORES_LoadString(1026).empty());
        Open(4, 4);
        Fill();
        // The menu request's caption carries this position, and the first test searches it for
        // "(500,400)", so the two must change together.
        xq::gui::SetMousePosition(POINT{500, 400});
    }
    // The person right-clicks (col, row) and chooses `command` in the menu.
    void Choose(int col, int row, int command) {
        // The copy line identifies the menu whatever command is chosen, so it stays 1026 even when
        // the answer is cut or paste.
        user.expect(xq::UserRequestKind::PopupMenu, "1026 \"" + WELKORES_LoadString(1026) + "\"", Code(command));
        model->RightClick(col, row);
        EXPECT_TRUE(user.done());
    }
};

TEST_F(EditGridMenu, MenuHoldsCutCopyPasteCaptionedFromTheProductsStrings) {
    grid->SetSelection(1, 1, 2, 1);
    Choose(1, 1, 0);
    ASSERT_EQ(user.received().size(), 1u);
    const xq::UserRequest& r = user.received()[0];
    EXPECT_EQ(r.prompt, "1025 \"" + WELKORES_LoadString(1025) + "\"\n" +
                            "1026 \"" + WELKORES_LoadString(1026) + "\"\n" +
                            "1027 \"" + WELKORES_LoadString(1027) + "\"\n");
    EXPECT_NE(r.caption.find("(500,400)"), std::string::npos) << r.caption;
    EXPECT_FALSE(xq::gui::ClipboardHasText()) << "no choice, no action";
    ASSERT_NE(grid->m_pPopupMenu, nullptr);
    EXPECT_EQ(r.subject, static_cast<void*>(grid->m_pPopupMenu->m_hMenu));
}

TEST_F(EditGridMenu, CopyCopiesTheSelection) {
    grid->SetSelection(1, 1, 2, 2);
    Choose(2, 2, 1026);
    EXPECT_EQ(xq::gui::ClipboardContent(), "A1\tB1\r\nA2\tB2\r\n");
    EXPECT_EQ(Text(2, 2), "B2");
}

TEST_F(EditGridMenu, CutOfWholeRowsEmptiesEveryColumn) {
    // Column -1 at both ends selects whole rows, so the cut must reach A3 to D3 although the click
    // is only on column 1.
    grid->SetSelection(-1, 3, -1, 3);
    Choose(1, 3, 1025);
    EXPECT_EQ(xq::gui::ClipboardContent(), "A3\tB3\tC3\tD3\r\n");
    EXPECT_EQ(Cells(), "A1|B1|C1|D1\nA2|B2|C2|D2\n.|.|.|.\nA4|B4|C4|D4\n");
}

TEST_F(EditGridMenu, PasteFillsTheClickedCell) {
    xq::gui::SetClipboardContent("P\tQ\r\n");
    Choose(3, 4, 1027);   // outside any block: the clicked cell becomes active
    EXPECT_EQ(Cells(), "A1|B1|C1|D1\nA2|B2|C2|D2\nA3|B3|C3|D3\nA4|B4|P|Q\n");
    // One notification per written cell: P at (3,4) and Q at (4,4).
    EXPECT_EQ(page->Of(kSpreadNotifyDataChange).size(), 2u);
}

TEST_F(EditGridMenu, OneMenuServesEveryRightClick) {
    Choose(1, 1, 0);
    Choose(2, 2, 0);
    ASSERT_EQ(user.received().size(), 2u);
    EXPECT_EQ(user.received()[0].subject, user.received()[1].subject);
    EXPECT_TRUE(page->Of(kSpreadNotifyRightClick).empty()) << "the grid handles its right clicks itself";
}

TEST_F(EditGridMenu, NoMenuInEditMode) {
    SSSetActiveCell(hwnd, 2, 2);
    ASSERT_TRUE(SSSetEditMode(hwnd, TRUE));
    model->RightClick(2, 2);
    EXPECT_TRUE(user.received().empty());
    // The menu object is made only when a menu is really needed, so the pointer is still null.
    EXPECT_EQ(grid->m_pPopupMenu, nullptr);
}

} // namespace
} // namespace gridtest
