#pragma once
// Drawing paths as the product names them. The system forms some drawing
// paths as "<folder><file title>.dwg"; the drawings of this installation are
// DXF files, so a path ending ".dwg" (any case) names the ".dxf" file of the
// same folder and stem. Every lookup and comparison of drawing paths goes
// through these helpers.

#include <string>
#include <string_view>

// The path of the drawing file a drawing path names: ".dwg" becomes ".dxf";
// any other path is returned as it is.
std::string ProductDrawingPath(const std::string& path);

// Orders two drawing paths ignoring case, a ".dwg" ending counting as ".dxf";
// <0, 0 or >0.
int CompareDrawingPaths(std::string_view a, std::string_view b);
inline bool SameDrawingPath(std::string_view a, std::string_view b) { return CompareDrawingPaths(a, b) == 0; }

// The file name without folder and extension ("/a/sheet1.dxf" -> "sheet1").
std::string DrawingFileStem(const std::string& path);
