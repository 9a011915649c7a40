#pragma once
// The check for touching wiring of different power sources (check 7002):
// the wiring of every source is followed from its poles, and every pair of
// sources whose wiring touches in a common drawing is reported: once per
// pole involved (its line-number text first, then the other source's) and
// once per stretch of touching wiring, shown as lines in colour 6.

#include "checks/SourceWiring.h"
#include "platform/cad/core/XqGeometry.h"

#include <map>
#include <string>
#include <vector>

class CMyZoom;

// Message ids (texts of the product's resource module).
constexpr unsigned kMsgTerminalJoinsSources = 7892; // %s: "<pole> - <other pole>"
constexpr unsigned kMsgWiringTouchesSource = 7895;  // %s: "<(source)> - <(other source)>"

// One drawing's stretch of wiring shared by a pair of sources.
struct CrossSourceEntry {
    std::string drawingPath;
    SegmentList segments;
};
// Group text "<(A)> - <(B)>" -> its entries; keys in text order.
using CrossSourceGroupMap = std::map<std::string, std::vector<CrossSourceEntry>>;

// Key of A -> key of B + 4 and back: which wiring of A touched which of B.
using SourceLinkMap = std::map<int, int>;

// The gathering: every pole involved with the text it is reported with, and
// the shared wiring per pair of sources. All outputs empty with fewer than
// two sources.
void CollectSourceTerminalsAndWiring(EntityRefArray& terminals, std::vector<std::string>& texts,
                                     CrossSourceGroupMap& groups);
// The same over sources given as poles: S, D, S, D, ... and R, S, T, ...
void FindCrossSourceWiring(const std::vector<PowerSourceTerminal>& twoWirePoles,
                           const std::vector<PowerSourceTerminal>& threeWirePoles, EntityRefArray& terminals,
                           std::vector<std::string>& texts, CrossSourceGroupMap& groups);

// Whether some wiring of A touches some wiring of B in a common drawing;
// links every touching key pair and gives the drawing and both sources'
// end handles of the last pair found.
bool SourcesShareWiring(const SourceWiringMap& a, const SourceWiringMap& b, SourceLinkMap& links,
                        std::string& drawingPath, std::vector<std::string>& endHandlesA,
                        std::vector<std::string>& endHandlesB);
// The first record of A and record of B in a common drawing (drawings
// compared ignoring case, in A's order) whose segments touch.
bool IntersectWiringGroups(const std::vector<WireGroupRecord>& a, const std::vector<WireGroupRecord>& b,
                           std::string& drawingPath, std::size_t& indexA, std::size_t& indexB);

// The centre and half size of the box of the symbol's first attribute of
// that tag (ignoring case); false when there is none or the symbol cannot
// be opened.
bool FindAttributeBox(const EntityRef& symbol, const std::string& tag, XqGePoint3d& centre, double& halfSize);

// Evaluates the check over the store: appends one symbol item per pole and
// one route item per stretch of wiring, reports each fault under its item's
// index, and gives the number of faults.
int RunCrossSourceWiringCheck(CMyZoom& store);
// The same over the run's shared store; 0 without one.
int RunCrossSourceWiringCheck();
// The check's evaluator as the check callbacks install it.
void EvaluateCrossSourceWiringCheck(CMyZoom& store);
