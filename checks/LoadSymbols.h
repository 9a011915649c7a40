#pragma once
// The load list of the drawing-level route searches: the symbols that a
// route may not pass. Every coil is a load; a sequence symbol is a load
// unless the short-check settings exclude it by block name or device name.

#include "platform/product/symbols/EntityRef.h"

#include <string>
#include <vector>

class KarvoQueryItem;

// The loads of the included project drawings in project order (the current
// drawing's model space without a project). A drawing that cannot be
// queried ends the collection with what was filed so far.
EntityRefArray CollectLoadSymbols(const std::vector<std::string>& symbolPatterns,
                                  const std::vector<std::string>& namePatterns);
// Files the symbol of one query item when it is a load.
void FileLoadSymbol(EntityRefArray& loads, const KarvoQueryItem& item, const std::vector<std::string>& symbolPatterns,
                    const std::vector<std::string>& namePatterns);
// The load list, with the [CheckShort] exclusions when useShortSettings.
void CollectCoilSymbols(EntityRefArray& out, bool useShortSettings);
