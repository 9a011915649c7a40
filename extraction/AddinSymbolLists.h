#pragma once
// The symbol-name lists that the project's add-in definition files
// ("TvkAdd_*.ini") carry beside their tool definitions:
//
//   [IndexSymbol]            block-name patterns of bypass (index) symbols
//   Count=2
//   0=IDX*
//   1=BYPASS
//   [TermSymbol]             block-name patterns of terminal symbols
//   Count=1
//   0=TERM*
//
// The first definition file found for the current project that holds a
// non-empty list gives it: the one in the project's folder, else one in a
// folder of the product's folder list entry named like the project.

#include <functional>
#include <string>
#include <vector>

class SettingsDocument;

// Hands the current project's definition files to the parser, in the
// order above, until it returns true; whether one did.
bool ForEachAddinIni(const std::function<bool(SettingsDocument*)>& parser);

// Reads "Count" and the keys "0" to Count - 1 of the section (stopping at the
// first missing key), appending each text; whether the list is not empty.
// False when the section is missing.
bool ReadCountedNameList(const std::string& section, SettingsDocument* document, std::vector<std::string>& names);

bool ReadIndexSymbolList(std::vector<std::string>& names);
bool ReadTermSymbolList(std::vector<std::string>& names);
