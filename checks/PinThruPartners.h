#pragma once
// The pins that a pin-through symbol joins to one of its pins: from the
// product's pin-through table ("TvkPinThru.ini"), the symbol's PIN_THRU
// text, a keep relay's OPTION2 pin pairs, or the pins of a changeover
// contact.

#include "platform/product/symbols/EntityRef.h"

#include <string>
#include <vector>

// Result of GetPinThruPartners.
constexpr int kPinThruPartnersFound = 1;
constexpr int kPinThruNoPartner = 0;      // also: the table was reset
constexpr int kPinThruNotPinThru = -1;    // the symbol joins no pins inside

// The partners of the pin in a pin-through text of pairs "a:b" (pins are
// single characters, so "1:23" joins 1 and 2): for every pair that holds
// the pin on one side, the digit on the other side, in text order.
void ScanPinThruText(const std::string& text, int pin, std::vector<int>& partners);

// Fills partners (emptied first) with the pins joined to the pin inside the
// symbol. With reset, the process-wide pin-through table is emptied and
// reloaded on next use, and 0 is returned.
int GetPinThruPartners(const EntityRef& symbol, int pin, std::vector<int>& partners, bool reset);
