#pragma once
// The product settings file "TvkPinThru.ini": the through-pin text of each
// block name, in the folder of the product's own folder list "MERIX-TORVIK".
//
//   [Symbol]
//   RELAY3P=(1:2),(3:4)        pairs of pins joined by ":", separated by ","
//
// The product maintains the file; nothing here writes it.

#include <map>
#include <string>

constexpr const char* kPinThruFileName = "TvkPinThru.ini";
constexpr const char* kPinThruFolderListName = "MERIX-TORVIK";

// The full path of "TvkPinThru.ini" in the folder of the project manager's
// entry named "MERIX-TORVIK" (ignoring case); "" when there is no such entry
// or its folder is missing.
std::string GetPinThruIniPath();

// Adds an entry per key of [Symbol]: the upper-cased block name maps to its
// value with every "(" and ")" removed; a value that is empty then adds
// nothing, and a later key overwrites an earlier one of the same name.
// Nothing is added when the file does not exist.
void LoadPinThruSymbolMap(std::map<std::string, std::string>& pinThruBySymbol);
