/*
 * Reduces element states to on/off bits, either as a whole pattern or as one answer that stops at
 * the first member on.
 */
#include "engine/run/SymbolSnapshot.h"

#include "engine/elements/SymbolState.h"

SymbolSnapshot TakeSymbolSnapshot(const std::vector<CSymbolState*>& elements) {
    SymbolSnapshot snapshot;
    snapshot.reserve(elements.size());
    // A null element still takes a false bit, keeping bit and element indexes aligned.
    for (const CSymbolState* element : elements) snapshot.push_back(element && element->GetState() != 0);
    return snapshot;
}

bool AnyMemberOn(const std::vector<CSymbolState*>& elements) {
    for (const CSymbolState* element : elements)
        if (element && element->GetState() != 0) return true;
    return false;
}
