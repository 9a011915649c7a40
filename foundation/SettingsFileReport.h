#pragma once
// Telling the user of a settings file that is there but cannot be read: the
// readers pass such a file over as if it were missing, so that a simulation
// still starts, and this says which file was passed over and why.

#include <string>
#include <vector>

// The files read at the start of a simulation that exist but cannot be read:
// the project's "MerixTorvik.ini", the product's "TvkPinThru.ini" and the
// product's symbol library. One text per file, naming the file (and the line
// where one is at fault) and the reason.
std::vector<std::string> UnreadableSettingsFiles();

// Whether something (a file, a folder, anything) stands where the product
// looks for its symbol library: when it does and the library does not open,
// UnreadableSettingsFiles names it.
bool SymbolLibraryFileIsThere();

// Prints each text of UnreadableSettingsFiles on the host's command line.
void ReportUnreadableSettingsFiles();
