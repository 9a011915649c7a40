#pragma once
// The three-pin symbol check (check 7003): every symbol with three pins on
// the wiring of a power source must be a changeover contact or a terminal,
// unless its pins are otherwise accounted for (the product's pin-through
// table, a valid PIN_THRU list, keep-relay SET/RESET pins, a liquid-level
// relay). Each other one is reported with its sheet, zone, NAME and kind.

#include "platform/product/symbols/EntityRef.h"

#include <map>
#include <string>

class CMyZoom;

// Message ids (texts of the product's resource module).
constexpr unsigned kMsgNoProjectOpen = 189;
constexpr unsigned kMsgThreePinSymbol = 8093; // sheet, zone, NAME, kind

// The symbols on the wiring of every power source that the check looks at,
// in the order the wiring follows met them.
void GatherThreePinSymbolsOnSources(EntityRefArray& symbols);
// A symbol with a PIN3 attribute that nothing accounts for: not in the
// pin-through table (upper-case block name -> pin text), no valid PIN_THRU
// list, no keep-relay OPTION2 "S(a:b), R(c:d)", no OPTION1 "LIQUID-LEVEL".
bool IsPlainThreePinSymbol(const EntityRef& symbol, const std::map<std::string, std::string>& pinThruSymbols);
// A PIN_THRU list of pairs "a:b" joined by ",": valid when every pair has
// two different pins (ignoring case) and the symbol has both attributes
// PIN<a> and PIN<b>.
bool ValidatePinThruList(const std::string& text, const EntityRef& symbol);

// Evaluates the check over the store: appends one symbol item per fault,
// reports it under its index, and gives the number of faults. Without an
// open project it says so on the command line and gives 0 (the check's
// count left as it was).
int RunContactCheck(CMyZoom& store);
// The same over the run's shared store; 0 without one.
int RunContactCheck();
// The check's evaluator as the check callbacks install it.
void EvaluateContactCheck(CMyZoom& store);
