#pragma once
// Power sources: the poles read from line-number symbols (IDENT "LNO") with a
// PS2 attribute (S<n>, D<n>: a two-wire source) or a PS3 attribute (R<n>,
// S<n>, T<n>: a three-wire source), their pairing into sources, the user's
// choice of the sources to simulate, and the grouping offered to the drawing
// checks and the power-source command through temporary stores.

#include "extraction/ExtractionStore.h"
#include "extraction/PowerSourceDialogs.h"

#include <string>
#include <vector>

class KarvoQueryItem;
class WelkoProjectDrawing;
class XqDbDatabase;

// Results of SelectPowerSources.
constexpr int kPowerSourcesChosen = 0;
constexpr int kDrawingScopeCancelled = -2;
constexpr int kNoPowerSource = -3;
constexpr int kPowerSourceChoiceCancelled = 254;

// Message ids (texts of the product's resource module).
constexpr unsigned kMsgNoPowerSource = 8390;     // no power source to simulate
constexpr unsigned kMsgDrawingNotUsable = 1533;  // a chosen drawing cannot be used (%1 = its name)
// Shown when message 8390 reads as empty.
inline constexpr const char* kNoPowerSourceFallbackText = "電源が指定されていません。";

// Reads the pole of a line-number symbol being classified (the store's
// currentSymbol) into ps2Terminals or ps3Terminals; a symbol whose PS2/PS3
// value is empty or starts with no pole letter is no pole.
void ReadPowerSourceAttribute(CHelper& store, const KarvoQueryItem& item);

// Orders and pairs the poles: the two-wire list becomes S, D, S, D, ... (pairs
// in the order of their S poles), the three-wire list R, S, T, R, S, T, ...;
// incomplete sources and poles in other drawings than their first pole are
// dropped.
void PairPowerSourceTerminals(std::vector<PowerSourceTerminal>& twoWire, std::vector<PowerSourceTerminal>& threeWire);

// Removes every source that has a pole whose drawing path is not in the list
// (ignoring case), keeping the order of the others.
void DropSourcesOutsideDrawings(std::vector<PowerSourceDefinition>& sources, const std::vector<std::string>& drawings);

// Pairs the store's pole lists and appends one source per pair (two-wire) and
// per triple (three-wire).
void GroupPowerSourceTerminals(HelperDrawingTables& tables, std::vector<PowerSourceDefinition>& twoWire,
                               std::vector<PowerSourceDefinition>& threeWire);

// The power-source choice of a store being built: 0 (kPowerSourcesChosen)
// with the store's source lists replaced by the chosen ones, -2 when the
// drawing scope question was cancelled (or the current drawing cannot be
// used), -3 when there is no source (after message 8390), 254 when the user
// cancelled the source list.
int SelectPowerSources(CCadHelper& store);

// Asks for the drawing scope when a project with drawings is current. True
// with filter false for all drawings, or with filter true and the drawings
// chosen (the current drawing, or the drawings picked).
bool AskDrawingScope(std::vector<std::string>& drawings, bool& filter);

// Whether the project may use the drawing; otherwise message 1533 with the
// name goes to the command line and the result is false.
bool IsDrawingOpenable(const WelkoProjectDrawing* drawing, const std::string& name);

// The poles of every source of the chosen drawings, through a temporary store
// (nothing is asked): S, D, S, D, ... and R, S, T, ...; false (the lists
// untouched) when there is no source.
bool LoadPowerSourceGroups(std::vector<PowerSourceTerminal>& twoWirePoles,
                           std::vector<PowerSourceTerminal>& threeWirePoles);

// Appends the sources of the chosen drawings, through a temporary store;
// whether there is any.
bool HasPowerSources(std::vector<PowerSourceDefinition>& twoWire, std::vector<PowerSourceDefinition>& threeWire);

// The smallest source number from 1 that no pole of the chosen drawings
// ends in: every pole read counts, also the poles of incomplete sources
// (two-wire and three-wire sources share one numbering). Nothing is asked.
int NextFreePowerSourceNumber();

// Makes the layer when the database has none of that name: colour index
// (when 1..255), frozen as given, on and unlocked. False when the layer table
// cannot be opened or the layer cannot be added.
bool EnsureLayer(const std::string& name, int colorIndex, bool frozen, XqDbDatabase* database);

// The number a pole label ends with: its trailing decimal digits (0 when it
// ends in another character, or when they are more than an int holds).
int TrailingNumber(const std::string& label);
