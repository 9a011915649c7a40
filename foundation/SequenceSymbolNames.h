#pragma once
// The item names of the ordinary sequence-symbol class of the product's
// symbol library: the lamp filter takes no attribute whose name matches one
// of them as a lamp colour code.

#include <set>
#include <string>

// Adds the names of the first class of kind "SEQ" named "SQ" (both ignoring
// case) whose first option is empty or absent: every item except hidden ones
// (flag 0x1000000) and those matching "SPEC*"; an item flagged 0x10 goes in
// as "name*", standing for its numbered variants. Nothing is added without a
// library or such a class.
void LoadSequenceSymbolNames(std::set<std::string>& sequenceSymbolNames);
