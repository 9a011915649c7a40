#pragma once
// Menu items whose captions are strings of the product's resource module.

#include "platform/gui/WinTypes.h"

class CMenu;

// Appends an item (AppendMenu with the flags and the item id) captioned with
// the string of stringId, or with the fallback text when that string is
// empty or missing. Returns the result of AppendMenu.
BOOL AppendMenuItemFromResource(HMENU menu, UINT flags, UINT_PTR itemId, UINT stringId, const char* fallback);
BOOL AppendMenuItemFromResource(CMenu* menu, UINT flags, UINT_PTR itemId, UINT stringId, const char* fallback);
