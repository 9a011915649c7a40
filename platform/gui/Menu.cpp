/*
 * Keeps menus as trees of items in memory and runs a popup menu by asking the host's user to
 * choose from a text description. A handle is a pointer to an XqMenu; newMenu enters it in a set
 * of live menus, DestroyMenu takes it out, and the functions look a handle up there before
 * following it. Items are found by position or by command id through findItem, which the changing
 * and querying functions share. A popup belongs to the item that holds it and is destroyed with
 * that menu. CMenu holds a handle and passes its calls on to the global functions.
 */
#include "platform/gui/Menu.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Wnd.h"
#include "platform/user/HostUser.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

std::set<HMENU>& liveMenus() {
    static std::set<HMENU> all;
    return all;
}

// Looks the pointer up without following it, so the question can be asked of a handle whose menu
// is already deleted.
bool alive(HMENU m) { return m && liveMenus().count(m) != 0; }

HMENU newMenu(bool popup) {
    auto* m = new XqMenu;
    m->isPopup = popup;
    liveMenus().insert(m);
    return m;
}

// The item at a position, or the command item with that id (searched in
// popups too); menuOut gets the menu that holds it.
XqMenu::Item* findItem(HMENU menu, UINT item, UINT flags, HMENU* menuOut = nullptr, size_t* indexOut = nullptr) {
    if (!alive(menu)) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return nullptr;
        if (menuOut) *menuOut = menu;
        if (indexOut) *indexOut = item;
        return &menu->items[item];
    }
    // By id the search runs depth first in item order, into a popup before the items after it, and
    // the first match wins. An item with a popup is not matched itself, so it can be addressed by
    // position alone. The pointer returned holds until the items of its menu are inserted or
    // erased.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        XqMenu::Item& it = menu->items[i];
        if (it.popup) {
            if (XqMenu::Item* inner = findItem(it.popup, item, flags, menuOut, indexOut)) return inner;
        } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
            if (menuOut) *menuOut = menu;
            if (indexOut) *indexOut = i;
            return &it;
        }
    }
    return nullptr;
}

XqMenu::Item makeItem(UINT flags, UINT_PTR idOrPopup, const char* caption) {
    XqMenu::Item it;
    // MF_BYPOSITION tells how to find an item, not what state it is in, so it is not stored.
    it.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP) {
        it.popup = reinterpret_cast<HMENU>(idOrPopup);
        // A popup handle that is not alive is dropped, because GetMenuState later reads through
        // the stored pointer.
        if (alive(it.popup)) it.popup->isPopup = true; else it.popup = nullptr;
    } else if (!(flags & MF_SEPARATOR)) {
        it.id = static_cast<UINT>(idOrPopup);
    }
    if (caption && !(flags & MF_SEPARATOR)) it.caption = caption;
    return it;
}

void build(HMENU menu, const xq::gui::MenuTemplate& items) {
    for (const auto& t : items) {
        if (t.flags & MF_SEPARATOR) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else if ((t.flags & MF_POPUP) || !t.popup.empty()) {
            // An entry with nested items becomes a popup even when its flags lack MF_POPUP. The
            // submenu is filled first and then handed to the new item, and from then on it is
            // destroyed with this menu.
            HMENU sub = CreatePopupMenu();
            build(sub, t.popup);
            AppendMenu(menu, (t.flags | MF_POPUP), reinterpret_cast<UINT_PTR>(sub), t.caption.c_str());
        } else {
            AppendMenu(menu, t.flags, t.id, t.caption.c_str());
        }
    }
}

} // namespace

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }

BOOL DestroyMenu(HMENU menu) {
    if (!alive(menu)) return FALSE;
    for (auto& it : menu->items) {
        if (it.popup) DestroyMenu(it.popup);
    }
    // Out of the set and cut from the wrapper before the delete: deleting the menu also deletes
    // its wrapper, whose destructor must not find a handle to destroy a second time.
    liveMenus().erase(menu);
    if (menu->wrapper) menu->wrapper->m_hMenu = nullptr;
    delete menu;
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return alive(menu) ? TRUE : FALSE; }

HMENU LoadMenu(HINSTANCE module, UINT id) {
    const xq::gui::MenuTemplate* t = xq::gui::FindMenuTemplate(module ? module : AfxGetResourceHandle(), id);
    if (!t) return nullptr;
    HMENU menu = CreateMenu();
    build(menu, *t);
    return menu;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* caption) {
    if (!alive(menu)) return FALSE;
    menu->items.push_back(makeItem(flags, idOrPopup, caption));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* caption) {
    if (!alive(menu)) return FALSE;
    if (flags & MF_BYPOSITION) {
        // Both -1 and a position past the end append: position 9 in a menu of 3 items inserts at
        // 3.
        size_t at = position == static_cast<UINT>(-1) ? menu->items.size() : std::min<size_t>(position, menu->items.size());
        menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), makeItem(flags, idOrPopup, caption));
        return TRUE;
    }
    HMENU holder = nullptr;
    size_t index = 0;
    // By id the new item goes in front of the one found, in the menu that holds it, which may be a
    // popup further down.
    if (!findItem(menu, position, flags, &holder, &index)) return FALSE;
    holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), makeItem(flags, idOrPopup, caption));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* caption) {
    XqMenu::Item* it = findItem(menu, position, flags);
    if (!it) return FALSE;
    // Kept aside because the assignment replaces the whole item, its flags included. The old popup
    // is then destroyed, unless the same handle was passed in again.
    HMENU oldPopup = it->popup;
    *it = makeItem(flags, idOrPopup, caption);
    if (oldPopup && oldPopup != it->popup) DestroyMenu(oldPopup);
    return TRUE;
}

namespace {
BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
    HMENU holder = nullptr;
    size_t index = 0;
    XqMenu::Item* it = findItem(menu, position, flags, &holder, &index);
    if (!it) return FALSE;
    // Read before the erase, after which the item pointer may no longer be used.
    HMENU popup = it->popup;
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (popup && destroyPopup) DestroyMenu(popup);
    return TRUE;
}
} // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, true); }
// The popup of the removed item lives on without a holder; the caller has to destroy it or put it
// into another menu.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, false); }

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    XqMenu::Item* it = findItem(menu, item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT previous = it->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so flags with neither of them enable the item. The caller
    // gets the old pair, or -1 when there is no such item.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    XqMenu::Item* it = findItem(menu, item, flags);
    if (!it) return static_cast<DWORD>(-1);
    DWORD previous = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    XqMenu::Item* it = findItem(menu, item, flags);
    if (!it) return static_cast<UINT>(-1);
    // MF_POPUP is reported from the pointer, not from the stored flags, which may still carry it
    // for a popup that makeItem dropped. The popup's item count goes into bits 8 to 15: 3 items
    // add 0x300.
    UINT state = it->flags & ~MF_POPUP;
    if (it->popup) state |= MF_POPUP | (static_cast<UINT>(it->popup->items.size() & 0xFF) << 8);
    return state;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    XqMenu::Item* it = findItem(menu, item, flags);
    if (!it) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    // Without a buffer the result is the full length, terminator not counted, so that a caller can
    // size its buffer. With one the text is cut to fit: size 4 turns "Open" into "Ope" and returns
    // 3.
    if (!buffer || size <= 0) return static_cast<int>(it->caption.size());
    size_t n = std::min(it->caption.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, it->caption.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int GetMenuItemCount(HMENU menu) { return alive(menu) ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position) {
    if (!alive(menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return static_cast<UINT>(-1);
    const XqMenu::Item& it = menu->items[static_cast<size_t>(position)];
    if (it.popup) return static_cast<UINT>(-1);
    return it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (!alive(menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
    return menu->items[static_cast<size_t>(position)].popup;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || (menu && !alive(menu))) return FALSE;
    // A null menu takes the menu off the window. The previous menu is not destroyed here.
    hwnd->menu = menu;
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    // Checked again because DestroyMenu does not clear the handle in the windows that use the
    // menu.
    return alive(hwnd->menu) ? hwnd->menu : nullptr;
}

namespace xq::gui {

// Each level is indented by two more spaces, and a popup's items follow right under its line. A
// grayed item is not also marked disabled.
std::string DescribeMenu(HMENU menu, int indent) {
    if (!alive(menu)) return {};
    std::string out;
    std::string pad(static_cast<size_t>(indent) * 2, ' ');
    for (const auto& it : menu->items) {
        if (it.flags & MF_SEPARATOR) {
            out += pad + "----\n";
            continue;
        }
        std::string line = pad;
        if (it.popup) {
            line += "popup \"" + it.caption + "\"";
        } else {
            line += std::to_string(it.id) + " \"" + it.caption + "\"";
        }
        if (it.flags & MF_GRAYED) line += " grayed";
        else if (it.flags & MF_DISABLED) line += " disabled";
        if (it.flags & MF_CHECKED) line += " checked";
        out += line + "\n";
        if (it.popup) out += DescribeMenu(it.popup, indent + 1);
    }
    return out;
}

// Unlike findItem this does not descend into a grayed or disabled popup, so a command below one
// counts as out of reach. The id 0 is refused because TrackPopupMenu uses it for no choice.
bool MenuHasEnabledCommand(HMENU menu, UINT id) {
    if (!alive(menu) || id == 0) return false;
    for (const auto& it : menu->items) {
        if (it.popup) {
            if (!(it.flags & (MF_GRAYED | MF_DISABLED)) && MenuHasEnabledCommand(it.popup, id)) return true;
        } else if (!(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) && it.id == id) {
            return true;
        }
    }
    return false;
}

} // namespace xq::gui

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!alive(menu)) return FALSE;
    xq::UserRequest request;
    request.kind = xq::UserRequestKind::PopupMenu;
    request.prompt = xq::gui::DescribeMenu(menu);
    request.caption = FormatText("popup menu at (%d,%d)", x, y);
    request.style = flags;
    request.subject = menu;
    xq::UserAnswer answer = xq::CurrentHostUser().answer(request);
    UINT chosen = answer.code > 0 ? static_cast<UINT>(answer.code) : 0;
    // An answer counts only if it is an enabled command of a menu that is still alive; otherwise
    // it is treated as if nothing had been chosen.
    if (!alive(menu) || !xq::gui::MenuHasEnabledCommand(menu, chosen)) chosen = 0;
    // With TPM_RETURNCMD the caller gets the command id itself and nothing is posted; without it
    // the id goes to the owner in the low word of a WM_COMMAND.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen == 0) return FALSE;
    if (IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

// ---------------------------------------------------------------------------
// CMenu.

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
    // A CMenu destroys the menu it holds, except when it is the wrapper that the menu itself owns.
    // The alive check has to come before the wrapper is read through the handle.
    if (m_hMenu && alive(m_hMenu) && m_hMenu->wrapper.get() != this) ::DestroyMenu(m_hMenu);
}

// The wrapper is made on the first request and kept by the menu, so repeated calls return the same
// object. It is gone once the menu is destroyed, and the caller must not delete it.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!alive(menu)) return nullptr;
    if (!menu->wrapper) {
        menu->wrapper = std::make_unique<CMenu>();
        menu->wrapper->m_hMenu = menu;
    }
    return menu->wrapper.get();
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenu(nullptr, id)); }

// A null handle is not alive, so a failed ::LoadMenu comes out of CMenu::LoadMenu as FALSE, with
// m_hMenu left as it was.
BOOL CMenu::Attach(HMENU menu) {
    if (!alive(menu)) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

// Gives up ownership without destroying. A popup built in a local CMenu and appended to another
// menu has to be detached, or the destructor deletes it while the item still points to it.
HMENU CMenu::Detach() {
    HMENU m = m_hMenu;
    m_hMenu = nullptr;
    return m;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // The handle is moved to a local first: on a wrapper from FromHandle the call below deletes
    // this object too, so no member may be touched after it.
    HMENU m = Detach();
    return ::DestroyMenu(m);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* caption) { return ::AppendMenu(m_hMenu, flags, idOrPopup, caption); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const char* caption) { return ::InsertMenu(m_hMenu, position, flags, idOrPopup, caption); }
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const char* caption) { return ::ModifyMenu(m_hMenu, position, flags, idOrPopup, caption); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // The first call measures and the second copies, with one byte more for the terminator, which
    // the resize then drops. A missing item gives 0 both times and leaves text empty.
    int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = ::GetMenuString(m_hMenu, item, s.data(), n + 1, flags);
    s.resize(static_cast<size_t>(got));
    text = s;
    return got;
}

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
// Null when the position is out of range or its item has no popup; otherwise the popup's own
// wrapper, as FromHandle returns it.
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
