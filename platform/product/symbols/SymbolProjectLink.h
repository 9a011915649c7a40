#pragma once
// What the symbol services ask of the product's project library: the
// database it holds for a drawing, the sheet title the project file gives a
// drawing, the folder of the project settings, the unit patterns.

#include <string>

class XqDbDatabase;

// The database the project library holds for the drawing path; null when
// none (or no project is open); one hold for the caller.
XqDbDatabase* SymProjectLoadedDatabase(const std::string& drawingPath);
// Gives a database had from SymProjectLoadedDatabase back.
void SymProjectReleaseDatabase(XqDbDatabase* database);
// The sheet title the current project gives the drawing; false when no
// project is open, the drawing is not in it or the title is empty.
bool SymProjectSheetTitle(const std::string& drawingPath, std::string& title);
// The current project's settings folder; false when no project is open.
bool SymProjectSettingsFolder(std::string& folder);
// The items of the current project's named setting list "QX7_UNIT" joined
// with ","; false when there is none.
bool SymProjectUnitPatterns(std::string& patterns);
