#pragma once
// The sheet title named in the symbol checks' messages.

#include <string>

// The sheet title of the drawing when sheet titles are switched on
// (IsFromToEnabled) and the sheet data give one; else the drawing title the
// sheet data give; else "".
std::string SheetTitleOfDrawing(const std::string& drawingPath);
