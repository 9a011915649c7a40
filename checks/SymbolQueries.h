#pragma once
// Small queries on one symbol that the drawing checks and the wiring
// operations share: the zone of the sheet frame it lies in, its sheet-jump
// partner text, its PIN3 attribute, the changeover-contact test, the first
// sheet-jump source of a list and the description texts of check 7003.
// Every query answers false, an empty text or an unchanged output when the
// symbol cannot be opened or the attribute is missing.

#include "platform/product/symbols/EntityRef.h"

#include <string>
#include <vector>

// The zone name ("B3") of the sheet frame at the symbol's insertion point;
// "??" inside the drawing's bounds when no zone can be named there. A
// symbol outside the bounds leaves the text unchanged.
void GetSheetZoneName(const EntityRef& symbol, std::string& text);
// The NXPARTNER attribute.
bool GetPartnerAttribute(const EntityRef& symbol, std::string& text);
// Whether the symbol has a PIN3 attribute (also an empty one).
bool GetPin3Attribute(const EntityRef& symbol);
// A CONV symbol of the library whose RELAY is exactly one of the changeover
// forms "-3", "-6", "-9", "-TGC", "-KC", "-XC", "-AC", "-25".
bool IsChangeOverContact(const EntityRef& symbol);
// The first symbol of the list whose IDENT is "NXFR" (ignoring case).
bool FindCrossRefSymbol(const EntityRefArray& symbols, EntityRef& found);
// One text "name/description" per symbol, in list order; "" for a symbol
// that cannot be read.
void DescribeSymbolKinds(const EntityRefArray& symbols, std::vector<std::string>& texts);

// The description texts.
inline constexpr const char* kKindTerminal = "端子";
inline constexpr const char* kKindCoil = "コイル";
inline constexpr const char* kKindLiquidLevel = "液面リレー";
inline constexpr const char* kKindPushButton = "押しボタン";
inline constexpr const char* kKindOther = "それ以外";
