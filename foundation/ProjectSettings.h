#pragma once
// Readers of the project's "MerixTorvik.ini", which lies in the settings
// folder of the current project and is read through the product's
// settings-document service:
//
//   [Lamp]
//   Symbol=PL*,LAMP*          lamp symbols: wildcard patterns separated by ","
//   Count=2
//   Item0=RL,Red,1            colour code, description, colour index
//   Item1=GL,Green,3
//
//   [CheckShort]
//   SymbolCount=1
//   Symbol1=TB*               block names the shorted-bus test passes over
//   NameCount=1
//   Name1=X*                  device names the shorted-bus test passes over
//   ExclusiveLayer=L1,L2      layers of the drawing-level shorted-bus search
//
// The readers only add to what they are given and report nothing to the
// user (ReportUnreadableSettingsFiles tells of a file that cannot be read);
// nothing is cached.

#include "platform/gui/Afx.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The file's name in the project's settings folder.
constexpr const char* kProjectSettingsFileName = "MerixTorvik.ini";

// The full path of "MerixTorvik.ini" in the current project's settings
// folder; "" when the project manager, the current project or its settings
// folder is not there. The file itself need not exist.
std::string ProjectSettingsPath();

// [Lamp]: every piece of "Symbol" (split at ",", an empty piece included)
// goes into the lamp symbol patterns; Item0 to Item{Count-1} map their
// upper-cased colour code to the colour index of their third field (6 when
// there is none, 0 when it is no number; a later code overwrites); the
// items end at the first one missing. False
// when the file or the section is missing or Count is 0; otherwise true
// when both outputs hold an entry.
bool ReadLampSettings(std::set<std::string>& lampSymbolPatterns, std::map<std::string, int>& lampColourCodes);

// [CheckShort]: Symbol1..SymbolN and Name1..NameN (N from "SymbolCount" and
// "NameCount", each list ending at its first missing key), non-empty ones
// appended in order; the pieces of
// "ExclusiveLayer" up to the first empty one appended to the exclusive
// layers. True when the symbols or the names hold an entry (layers alone
// give false, but they are still returned).
bool ReadShortCheckSettings(std::vector<std::string>& symbols, std::vector<std::string>& names,
                            std::vector<std::string>& exclusiveLayers);
bool ReadShortCheckSettings(CStringArray& symbols, CStringArray& names, CStringArray& exclusiveLayers);

// Splits a text at ",": "A,,B" gives "A", "", "B"; "" gives one empty piece.
std::vector<std::string> SplitAtComma(const std::string& text);
