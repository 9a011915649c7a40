// Menu items captioned from the product's strings, with the inline text
// when the string is empty or missing.

#include "foundation/MenuUtil.h"
#include "ui_fixture.h"

#include "platform/gui/Menu.h"

namespace {

// Builds a popup menu through AppendMenuItemFromResource and reads the items back by command id.
// The strings are set or removed first, so each appended item meets a filled, empty or missing
// resource, and the flags passed in are checked afterwards.
constexpr UINT kCopyText = 64101;
constexpr UINT kEmptyText = 64102;
constexpr UINT kMissingText = 64103;

// The zeroed buffer gives an empty string when GetMenuString copies nothing, so an absent item and
// an item without a caption look alike here.
std::string CaptionOf(HMENU menu, UINT id) {
    char buffer[256] = {0};
    GetMenuString(menu, id, buffer, sizeof buffer, MF_BYCOMMAND);
    return buffer;
}

} // namespace

TEST_F(UiTest, MenuItemTakesTheStringOrItsFallback) {
    setString(kCopyText, "コピー(&C)");
    setString(kEmptyText, "");
    removeString(kMissingText);

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(AppendMenuItemFromResource(menu.GetSafeHmenu(), MF_STRING, 40001, kCopyText, "Copy"));
    EXPECT_TRUE(AppendMenuItemFromResource(&menu, MF_STRING | MF_GRAYED, 40002, kEmptyText, "貼り付け(&P)"));
    EXPECT_TRUE(AppendMenuItemFromResource(&menu, MF_STRING | MF_CHECKED, 40003, kMissingText, "Delete"));
    // Without a string or a fallback the item is still added; the count of 4 proves it, since
    // CaptionOf could not.
    EXPECT_TRUE(AppendMenuItemFromResource(&menu, MF_STRING, 40004, kMissingText, nullptr));

    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(menu.GetMenuItemID(0), 40001u);
    EXPECT_EQ(CaptionOf(menu, 40001), "コピー(&C)");
    EXPECT_EQ(CaptionOf(menu, 40002), "貼り付け(&P)");
    EXPECT_EQ(CaptionOf(menu, 40003), "Delete");
    EXPECT_EQ(CaptionOf(menu, 40004), "");
    EXPECT_TRUE(menu.GetMenuState(40002, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(40003, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(menu.GetMenuState(40001, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(UiTest, MenuItemOnNoMenuFails) {
    // The casts pick the overload, which a bare nullptr would leave ambiguous.
    EXPECT_FALSE(AppendMenuItemFromResource(static_cast<CMenu*>(nullptr), MF_STRING, 1, kCopyText, "x"));
    EXPECT_FALSE(AppendMenuItemFromResource(static_cast<HMENU>(nullptr), MF_STRING, 1, kCopyText, "x"));
}
