#pragma once
// Display presets: the symbols picked for the pages of the main window's
// grid, stored under a name in the file "TORVIK.disp" of the drawing folder
// (INI format). One section per page and preset, named "PAGE::PRESET":
//   Count=N
//   0=TITLE:HANDLE   (drawing file title without folder and extension,
//   ...               the handle as 16 hexadecimal digits)
// A symbol's drawing is always looked for in the drawing folder under its
// title ("FOLDER" "TITLE" ".dwg").

#include "platform/product/symbols/EntityRef.h"

#include <string>
#include <vector>

inline constexpr const char* kDisplayPresetFile = "TORVIK.disp";

// Appends every section name of the preset file that holds "::" and is not
// in the list yet (ignoring case). Every name is read, however long the
// list of names.
void ListDisplaySets(const std::string& drawingFolder, std::vector<std::string>& names);

// The symbols of the section "PAGE::PRESET", appended to `symbols` (none
// twice, none that does not resolve). Keys are read from "0" up to
// "Count" - 1 and the reading stops at the first missing key, so a damaged
// "Count" costs nothing. True when the section's "Count" is above 0.
bool LoadDisplaySet(const std::string& drawingFolder, const std::string& preset, const std::string& page,
                    EntityRefArray& symbols);

// Replaces the section "PAGE::PRESET" by the symbols; with none the section
// is only removed. True when the section was written with at least one
// symbol.
bool SaveDisplaySet(const std::string& drawingFolder, const std::string& preset, const std::string& page,
                    EntityRefArray symbols);

// The section name of a page and preset ("%s::%s").
std::string DisplaySetSection(const std::string& page, const std::string& preset);
// The page part (before the first "::") and the preset part (from there to
// the next "::" or the end) of a section name; false without "::".
bool SplitDisplaySetSection(const std::string& section, std::string& page, std::string& preset);
