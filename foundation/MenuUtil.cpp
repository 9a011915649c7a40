/*
 * Adds menu items captioned from the string resources; the CMenu overload only unwraps the handle
 * and forwards to the other.
 */
#include "foundation/MenuUtil.h"

#include "foundation/ResourceText.h"
#include "platform/gui/Menu.h"

BOOL AppendMenuItemFromResource(HMENU menu, UINT flags, UINT_PTR itemId, UINT stringId, const char* fallback) {
    std::string caption = LoadResourceText(stringId);
    // A null fallback becomes an empty caption, as a std::string must not be assigned a null
    // pointer.
    if (caption.empty()) caption = fallback ? fallback : "";
    return AppendMenu(menu, flags, itemId, caption.c_str());
}

BOOL AppendMenuItemFromResource(CMenu* menu, UINT flags, UINT_PTR itemId, UINT stringId, const char* fallback) {
    if (!menu) return FALSE;
    return AppendMenuItemFromResource(menu->GetSafeHmenu(), flags, itemId, stringId, fallback);
}
