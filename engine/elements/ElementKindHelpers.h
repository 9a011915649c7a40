#pragma once
// Small questions about simulated elements that the symbol helpers answer:
// whether an element is the RESET half of a keep relay, and the name of one
// position of a cam switch. Header-only, for the callers that hold elements.

#include "engine/elements/CamSwitch.h"
#include "engine/elements/KeepCoil.h"
#include "engine/elements/SymbolState.h"
#include "extraction/SymbolAttributes.h"

#include <string>

// True for a present keep-relay half (kind code 16) whose SET-role flag is
// false, i.e. the RESET coil; false for null or any other element.
inline bool IsKeepResetCoil(const CSymbolState* element) {
    if (!element || element->kind != kKindKeepCoil) return false;
    const auto* keepCoil = dynamic_cast<const CKeepCoil*>(element);
    return keepCoil && keepCoil->isSet == 0;
}

// Field n (from 0) of the cam switch's TAB-separated position text; "" when
// there is no field n.
inline std::string GetCamPositionText(const CCamSwitch& camSwitch, int n) {
    std::string field;
    ExtractDelimitedField("\t", camSwitch.positions, n, field);
    return field;
}
