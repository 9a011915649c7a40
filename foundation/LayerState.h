#pragma once
// Snapshots of the layer states of a drawing: taken before a command unlocks
// layers for its work, and put back after it.

#include "platform/cad/core/XqCoreTypes.h"

#include <vector>

class XqDbDatabase;

// The state of one layer when the snapshot was taken.
class CLayerState {
public:
    CLayerState() = default;
    CLayerState(XqDbObjectId layerId, bool isOff, bool isFrozen, bool isLocked)
        : layer(layerId), off(isOff), frozen(isFrozen), locked(isLocked) {}
    virtual ~CLayerState() = default;

    XqDbObjectId layer; // the layer table record
    bool off = false;
    bool frozen = false;
    bool locked = false;
};

// One state per layer, in the order of the layer table.
using CLayerStateList = std::vector<CLayerState>;

// Appends the state of every layer of the database to the snapshot, in
// table order. A layer that cannot be read is recorded with all three
// states false. False (nothing appended) when the layer table cannot be read.
bool SaveLayerStates(CLayerStateList& snapshot, XqDbDatabase* database);

// Puts every saved layer back to its saved off, frozen and locked states.
// Layers that can no longer be opened (erased ones) are passed over. True.
bool RestoreLayerStates(const CLayerStateList& snapshot);

// Unlocks every saved layer; with all, also thaws it and turns it on.
// Layers that cannot be opened are passed over. True.
bool UnlockAllLayers(const CLayerStateList& snapshot, bool all);
