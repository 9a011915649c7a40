/*
 * Loads a menu from the test module and checks how it is looked up, changed, attached to a window
 * and tracked as a popup. The fixture registers menu 1861, and the tests reach its three popups by
 * position and their items by command id. Tracking asks the scripted user, whose answer is a
 * command id; depending on the flags, that id is returned to the caller or posted to the owner
 * window.
 */
#include "GuiFixture.h"

using namespace xq::gui;

class MenuTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The order matters to the tests. Popup 0 has four entries including a separator, popup 1
        // holds a checked and a greyed item, and popup 2 has five plain items.
        module->addMenu(1861, {
            MenuPopup("ファイル(&F)", {MenuItem(40370, "保存(&S)"), MenuItem(40371, "開く(&O)"), MenuSeparator(),
                                      MenuItem(40373, "閉じる")}),
            MenuPopup("表示", {MenuItem(40374, "全図面", MF_CHECKED), MenuItem(40378, "タイムチャート", MF_GRAYED)}),
            MenuPopup("操作", {MenuItem(40386, "a"), MenuItem(40387, "b"), MenuItem(40388, "c"), MenuItem(40389, "d"),
                              MenuItem(40390, "last")}),
        });
    }
};

TEST_F(MenuTest, LoadedMenuHasItsPopupsItemsAndStates) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(1861));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemCount(), 4);
    EXPECT_EQ(file->GetMenuItemID(1), 40371u);
    EXPECT_EQ(file->GetMenuItemID(2), 0u);                        // separator
    EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(-1));      // popup
    // The state of a popup packs two things: flags in the low byte and the item count above it.
    // The flag is therefore masked out here and the count shifted down on the next line.
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_POPUP, MF_POPUP);
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) >> 8, 4u);      // its item count
    CString caption;
    menu.GetMenuString(40371, caption, MF_BYCOMMAND);             // found inside the popup
    EXPECT_EQ(caption, "開く(&O)");
    EXPECT_EQ(menu.GetMenuState(40374, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(40378, MF_BYCOMMAND), MF_GRAYED);
    // Position 1 exists but no item has command id 1, so the lookup by command fails with -1.
    EXPECT_EQ(menu.GetMenuState(1, MF_BYCOMMAND), static_cast<UINT>(-1));

    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(2007));
}

TEST_F(MenuTest, CheckGrayAppendInsertAndDelete) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(1861));
    // These calls return the state from before the change, so each expected value is the old state
    // and not the one being set.
    EXPECT_EQ(menu.CheckMenuItem(40374, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(menu.EnableMenuItem(40378, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(40370, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.EnableMenuItem(99999, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));

    // Submenu 2 loses the four items before its last one.
    CMenu* ops = menu.GetSubMenu(2);
    int count = ops->GetMenuItemCount();
    // The count is read once, before the loop, so count - 5 stays 0 and each pass deletes the item
    // that has just moved to the front. Read afresh in the loop it would be 4 on the second pass
    // and give -1.
    for (int i = 0; i < 4; ++i) ops->DeleteMenu(static_cast<UINT>(count - 5), MF_BYPOSITION);
    ASSERT_EQ(ops->GetMenuItemCount(), 1);
    EXPECT_EQ(ops->GetMenuItemID(0), 40390u);

    CMenu watch;
    ASSERT_TRUE(watch.CreatePopupMenu());
    watch.AppendMenu(MF_STRING | MF_CHECKED, 40396, "監視(&B)");
    watch.AppendMenu(MF_STRING, 40400, "監視対象保存(&S)");
    // Inserting at position 1 puts the item before 40400, giving the order 40396, 40397, 40400.
    watch.InsertMenu(1, MF_BYPOSITION | MF_STRING, 40397, "監視対象読み込み(&L)");
    // Detach hands the handle over to the menu. Otherwise the destructor of watch would destroy a
    // popup that the menu still uses.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(watch.Detach()), "監視(&B)");
    EXPECT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(DescribeMenu(::GetSubMenu(menu, 3)),
              "40396 \"監視(&B)\" checked\n40397 \"監視対象読み込み(&L)\"\n40400 \"監視対象保存(&S)\"\n");
}

TEST_F(MenuTest, WindowMenuIsKeptAndGoesWithTheWindow) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, "AfxWnd", "w", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    // A plain handle with no CMenu around it, so nothing but the window can be what destroys it.
    HMENU m = ::LoadMenu(nullptr, 1861);
    ASSERT_TRUE(::SetMenu(w.m_hWnd, m));
    EXPECT_EQ(w.GetMenu()->m_hMenu, m);
    w.DestroyWindow();
    EXPECT_FALSE(IsMenu(m));
}

TEST_F(MenuTest, TrackPopupMenuAsksThePersonAndReturnsTheChosenCommand) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(1861));
    CMenu* view = menu.GetSubMenu(1);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "owner", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));

    struct Case {
        int answer;
        BOOL expected;
    };
    // 40374 enabled; 40378 greyed (cannot be chosen); 40370 not in this popup; 0 nothing.
    const Case cases[] = {{40374, 40374}, {40378, 0}, {40370, 0}, {0, 0}};
    for (const Case& c : cases) {
        user.expect(xq::UserRequestKind::PopupMenu, "40374", code(c.answer));
        // With TPM_RETURNCMD the chosen id is the return value. A choice the popup cannot offer,
        // whether greyed or foreign, counts as no choice and gives 0.
        EXPECT_EQ(view->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 5, 6, &owner), c.expected) << c.answer;
    }
    ASSERT_FALSE(user.received().empty());
    EXPECT_EQ(user.received().back().subject, view->m_hMenu);
    EXPECT_EQ(user.received().back().caption, "popup menu at (5,6)");
    // None of the four rounds may have posted a command as well, because the caller already
    // received it.
    EXPECT_EQ(QueuedMessageCount(), 0u);
}

TEST_F(MenuTest, TrackPopupMenuWithoutReturnCmdPostsTheCommandToTheOwner) {
    // Records the command id, which is the low word of wParam in WM_COMMAND.
    struct Owner : CWnd {
        UINT got = 0;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_COMMAND) got = LOWORD(w);
            return CWnd::WindowProc(msg, w, l);
        }
    } owner;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "owner", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(1861));
    user.expect(xq::UserRequestKind::PopupMenu, "", code(40371));
    // Without TPM_RETURNCMD the result only reports success. The command waits in the queue until
    // PumpMessages delivers it.
    EXPECT_TRUE(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &owner));
    EXPECT_EQ(owner.got, 0u);  // posted, not sent
    PumpMessages();
    EXPECT_EQ(owner.got, 40371u);
}

TEST_F(MenuTest, NobodyAtTheScreenChoosesNothing) {
    // With no user set there is nobody to answer, and tracking has to come back with 0 instead of
    // waiting.
    xq::SetHostUser(nullptr);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(1861));
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0);
    // Puts the fixture's user back before its teardown runs.
    xq::SetHostUser(&user);
}
