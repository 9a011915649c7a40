#pragma once
// The drawing scan of the route searches: every symbol of the included
// drawings (or of the current drawing's model space) is sorted for routing
// into terminals, sheet jumps, units, symbols with through-pin pairs and
// "other" symbols; then sheet jumps are linked with their partners and the
// terminals that a unit joins inside itself are joined.

#include "checks/RouteSearchContext.h"

#include <map>
#include <string>
#include <vector>

class SymbolReader;

// The temporary tables of one scan.
struct RoutingScanTables {
    std::map<EntityRef, std::string> nxfrPartners;
    std::map<EntityRef, std::string> nxtoPartners;
    std::map<std::string, std::string> unitPins;     // "NAME/identity/second/" -> pin text
    std::map<std::string, EntityRef> terminalKeys;   // terminal key -> terminal
};

// The attribute of the tag; a value "$TAG" (longer than "$") stands for the
// value of the attribute TAG of the same symbol, followed on. The following
// ends, keeping the "$..." text, at a tag that the symbol lacks or at one
// already followed (so "$A" in B and "$B" in A end). False, output
// unchanged, when the first attribute is missing.
bool GetAttributeIndirect(const SymbolReader& reader, const std::string& tag, std::string& out);

// Sorts one bound symbol into the context's lists and the scan's tables.
void ClassifySymbolForRouting(RouteSearchContext& context, const std::vector<ThroughPinPair>& defaultPairs,
                              const SymbolReader& reader, RoutingScanTables& tables);

// The scan and link step; run at the start of every search.
void ScanDrawingsForRouting(RouteSearchContext& context);

// The link step on its own, from the tables of a complete scan.
void LinkScannedSymbols(RouteSearchContext& context, const RoutingScanTables& tables, const std::string& folder);
