#pragma once
// The display texts of the symbol kinds that the three-pin symbol check
// names: kind text (as the symbol descriptions give it) -> the text shown.

#include <map>
#include <string>

// Fills the table (emptied first) with the 42 kinds and their display
// texts, read from the resource module now.
void BuildKindNameTable(std::map<std::string, std::string>& table);
