#pragma once
// The sheet title that a check's message names for a symbol.

#include "platform/product/symbols/EntityRef.h"

#include <string>

// With the product's from-to wiring on, the sheet title of the drawing when
// the sheet data give one; when that leaves the text empty, the drawing
// title when the sheet data give one; else "". Each is cut to 255 bytes,
// never inside a character.
std::string SheetTitleOfDrawing(const std::string& drawingPath);

// The sheet title of the symbol's drawing.
std::string SheetTitleOfSymbol(const EntityRef& symbol);
