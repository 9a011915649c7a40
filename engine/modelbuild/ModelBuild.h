#pragma once
// The model build: the second half of a simulation start. The routes traced
// from every chosen power source become the running simulation -- one
// element per symbol and pin pair (one per symbol for a load), a row of its
// own for every cam switch and push button with separate contacts, every
// coil linked to its contacts with their delays, one CDengen per source with
// routes, the conduction table -- and the main window opens on them.

#include "engine/conduction/RowStateTable.h"
#include "engine/modelbuild/ElementGroups.h"
#include "engine/modelbuild/BuildContext.h"
#include "engine/routes/PowerSourceRoutes.h"
#include "engine/routes/RouteSearch.h"
#include "extraction/SymKey.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class CCoil;
class CDengen;
class CSymbolState;
struct SymbolTexts;

// The outcome of BuildModelAndShowSimulator beside the tracing's own result
// codes (kRouteSearchDone when the simulator was opened, kRoutePoleWithoutNet,
// kRouteNoPowerSource, kRoutePolesOnOneNet, kRouteShortCancelled).
constexpr int kModelBuildExtractionRefused = 1; // the user cancelled a choice of the extraction
constexpr int kModelBuildNoRoutes = 2;          // the sources have no route at all
constexpr int kModelBuildWindowOpen = 3;        // a main window is open already: nothing was built

// The message shown when two poles of one source lie on one net.
constexpr unsigned kTextPolesOnOneNet = 7904;
// The main window's title.
constexpr unsigned kTextSimulatorTitle = 7916;

// ---------------------------------------------------------------------------
// Working data of one build
// ---------------------------------------------------------------------------

// {symbol, smaller pin, larger pin}: a symbol passed through the same two
// pins in either direction is one element.
struct ElementPinKey {
    SymKey key;
    std::int16_t lowPin = 0;
    std::int16_t highPin = 0;

    ElementPinKey(const SymKey& k, std::int16_t a, std::int16_t b)
        : key(k), lowPin(a < b ? a : b), highPin(a < b ? b : a) {}
    friend bool operator<(const ElementPinKey& a, const ElementPinKey& b) {
        if (a.key != b.key) return a.key < b.key;
        return std::tie(a.lowPin, a.highPin) < std::tie(b.lowPin, b.highPin);
    }
};

using ElementMap = std::map<ElementPinKey, CSymbolState*>;
// element -> the main coil of its group
using CoilReplacementMap = std::map<CSymbolState*, CCoil*>;

// The elements made of one symbol that has a record in the build's symbol
// index: its load, and its element of the first pin pair made.
struct SymbolElements {
    CSymbolState* load = nullptr;
    CSymbolState* element = nullptr;
    std::int16_t lowPin = 0;
    std::int16_t highPin = 0;
};

// What the element making of one build remembers between routes.
struct ModelBuildMaps {
    // By the number of the symbol's record in the build's symbol index
    // (RouteSymbolIndex::SymbolNumber); a symbol's further pin pairs, and
    // the symbols without a record, in elements and loads.
    std::vector<SymbolElements> bySymbol;
    ElementMap elements;
    std::map<SymKey, CSymbolState*> loads; // one load per symbol, whatever its pins
    ElementGroups groups;
    // Pooled names of the cam switches and push buttons whose actuator has
    // been made in this build.
    std::set<const char*> actuatorNames;
    CoilReplacementMap replacements;
    // Elements replaced by their group's main coil: they stand in no row,
    // and they are the caller's to keep (a RESET keep half may still be the
    // second coil of contacts) and to delete.
    std::vector<CSymbolState*> unplaced;
};

// ---------------------------------------------------------------------------
// The build
// ---------------------------------------------------------------------------

// The whole start after the build context is initialised: the extraction
// store is built (with the user's choices), the routes are traced with
// their highlight lists, the elements and sources are made and the main
// window is created and shown. -4 tells the user (message 7904); every
// other failure ends quietly. On every failure the extraction store is
// released; on success the main window owns the simulation and the store.
int BuildModelAndShowSimulator(BuildContext& context);

// The rows of the simulation, one per route, from the routes of the current
// store. An actuator's row is inserted before the first route that passes
// one of its contacts: the routes and highlight lists get an empty entry at
// that index and the page ranges of the records move. After the last route
// the coils are linked to their contacts and every place of an element
// replaced by its group's main coil takes the main coil. The elements are
// the caller's afterwards: those in the rows, and the replaced ones, which
// stand in no row, in maps.unplaced.
void BuildSymbolStates(BuildContext& context, RouteLists& routes, RouteHighlightLists& highlights, RouteRows& rows,
                       std::vector<PowerSourceRoutes>& records, ModelBuildMaps& maps);

// Per group, in name order: the main coil (the last coil-like element but a
// RESET keep half) and the second coil (the last RESET half) drive every
// contact of the group; the keep halves become partners; when the last
// coil-like element is a plain coil every other coil-like element is
// replaced by the main coil, and the contacts and the coil get their delays;
// a group without coil links its contacts with one another; the push
// buttons and stand-alone breaker contacts of a group are linked together.
void LinkCoilsAndContacts(BuildContext& context, const ElementMap& elements, const ElementGroups& groups,
                          CoilReplacementMap& replacements);

// The delays of the symbol's SETTING1: "on" or "on,off". on = off = 0 first;
// false when SETTING1 is missing, empty or "0".
bool GetDelayTimes(BuildContext& context, const SymKey& key, double& on, double& off);
// The same from the symbol's texts (null: the symbol has none).
bool DelayTimesOf(const SymbolTexts* texts, double& on, double& off);

// One CDengen per record with routes, in record order, named from `names`
// (same index); a record asking for the switch-on at start has its switch
// requested at once.
std::vector<CDengen*> MakePowerSources(const std::vector<PowerSourceRoutes>& records,
                                       const std::vector<std::string>& names);
// The same, the records' pole geometry handed to the sources rather than
// copied (the records keep none).
std::vector<CDengen*> MakePowerSources(std::vector<PowerSourceRoutes>&& records, const std::vector<std::string>& names);
