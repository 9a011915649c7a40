#pragma once
// Fills the extraction store with the symbols of the chosen drawings: every
// included drawing of the open project, or the current drawing when no
// project is open. Each symbol is filed under the kinds the simulator
// distinguishes: power-source poles, sheet jumps, IO terminals, terminals,
// and the sequence symbols (coils, contacts, cam switches, push buttons, keep
// relays, lamps, bypass symbols, unit symbols). After the walk the terminals
// that a unit joins internally are linked and given display names.

#include "extraction/ExtractionStore.h"

#include <string>

class KarvoQueryItem;

// Kind labels.
constexpr const char* kCamSwitchLabelFormat = "カムスイッチ(%s)";
constexpr const char* kButtonWithContactsLabel = "接点付き押しボタン";
constexpr const char* kCoilLabel = "コイル";

// The IO terminal prefixes (input, output), kept while the library is loaded.
// In force when the project's data version is 21.0 or later or the registry
// flag "TvkUseOPC" is set: read once from the named setting lists
// "QX7_IOTANSHI_II" and "QX7_IOTANSHI_IO" (defaults "IO_DEFIN", "IO_DEFOUT");
// a collection while the feature is off empties both.
void SettleIoTerminalPrefixes();
const std::string& IoInputPrefix();
const std::string& IoOutputPrefix();
// Empties both prefixes (tests).
void ResetIoTerminalPrefixes();

// The walk over the current drawing's model space.
void CollectCurrentDrawingSymbols(CCadHelper& store);
// Files one symbol; the store's currentSymbol holds its reference.
void ExtractSymbol(CHelper& store, const KarvoQueryItem& item);

void ClassifyIoTerminal(CHelper& store, const KarvoQueryItem& item, const SymKey& key);
void RecordCrossReferenceCode(HelperDrawingTables& tables, const KarvoQueryItem& item, const SymKey& key,
                              bool source);
void AddTerminalKey(HelperDrawingTables& tables, const KarvoQueryItem& item, const std::string& panel,
                    const std::string& unit, const std::string& device, const SymKey& key);
// The SET and RESET coil pins of a keep relay; false when the symbol is none.
bool ParseKeepCoilPins(CHelper& store, const SymKey& key, const std::string& option1, const std::string& option2,
                       const std::string& relay);
// The device name, followed by "/" and PIN1 when PIN1 is not empty.
std::string TerminalDeviceText(const KarvoQueryItem& item);
// The terminal's device text formatted with panel and unit, pooled in namePool.
const char* TerminalDisplayKey(CHelper& store, const KarvoQueryItem& item);
// Links the terminals that each unit's PIN_THRU joins, and takes them out of
// the terminal set.
void BuildTerminalConnections(HelperDrawingTables& tables, std::set<SymKey>& terminals,
                              std::map<SymKey, std::set<SymKey>>& unitThroughLinks);
// Display names "name(PIN1)" or "name(CN_NAME-PIN1)" of the unit-joined terminals.
void BuildDisplayNames(CHelper& store);

// The through-pin pairs of a pin text ("1:2,3:4"): items without ":" and
// pins that are not above 0 are dropped.
std::vector<ThroughPinPair> ParseThroughPinText(const std::string& text);
