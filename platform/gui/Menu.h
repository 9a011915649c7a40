#pragma once
// Menus: bars and popups with items (id, caption, flags), separators and
// popups inside. Loaded from the current resource module, built in code, set
// on windows, and tracked as popups: the person chooses an item through the
// HostUser (UserRequestKind::PopupMenu).

#include "platform/gui/Afx.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class CMenu;

struct XqMenu {
    struct Item {
        UINT id = 0;           // 0 for separators and popups
        std::string caption;
        UINT flags = 0;        // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MF_DEFAULT
        HMENU popup = nullptr; // owned
    };
    bool isPopup = false;
    std::vector<Item> items;
    std::unique_ptr<CMenu> wrapper;  // CMenu::FromHandle
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);     // with its popups
BOOL IsMenu(HMENU menu);
// Null when the module (null: the current one) has no menu of that id.
HMENU LoadMenu(HINSTANCE module, UINT id);

// For MF_POPUP, idOrPopup is the popup's HMENU, which the menu then owns.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* caption);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* caption);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* caption);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);   // destroys a popup item's menu
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);   // leaves a popup item's menu alone
// Previous state (MF_ENABLED / MF_GRAYED / MF_DISABLED, or MF_CHECKED / MF_UNCHECKED); -1 for no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; for a popup also MF_POPUP and its item count in the high byte; -1 for no item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);            // popup: -1, separator: 0
HMENU GetSubMenu(HMENU menu, int position);
BOOL SetMenu(HWND hwnd, HMENU menu);                      // the old menu is not destroyed
HMENU GetMenu(HWND hwnd);
// Asks the person to choose (UserRequestKind::PopupMenu). A choice that is not
// an enabled command item of the menu counts as no choice. With TPM_RETURNCMD
// the chosen id (0: none) is returned; otherwise WM_COMMAND is posted to the
// owner and the result is non-zero when something was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace xq::gui {
// One line per item, indented per popup level:
//   40370 "Save" grayed checked / ---- / popup "Watch" / ...
std::string DescribeMenu(HMENU menu, int indent = 0);
// Whether id is an enabled command item of the menu or its popups.
bool MenuHasEnabledCommand(HMENU menu, UINT id);
}

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;   // destroys an attached menu
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // A wrapper that lives as long as the menu (does not own it).
    static CMenu* FromHandle(HMENU menu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT id);   // from the current resource module
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* caption = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* caption = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* caption = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
};
