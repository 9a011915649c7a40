#pragma once
// The on/off pattern of every element at one instant, for telling a circuit
// that keeps coming back to the same states (an oscillation).

#include <vector>

class CSymbolState;

// Bit i is GetState of element i. Two snapshots are equal when they have the
// same length and the same bits.
using SymbolSnapshot = std::vector<bool>;

SymbolSnapshot TakeSymbolSnapshot(const std::vector<CSymbolState*>& elements);
// Some element of the list reports GetState true.
bool AnyMemberOn(const std::vector<CSymbolState*>& elements);
