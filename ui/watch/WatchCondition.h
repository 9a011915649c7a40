#pragma once
// Watch conditions: which devices the watch window watches, for which state
// changes, and what it says about them. A device is named by its panel, unit
// and device numbers and the kind shown in the main grid (WatchKey); per key
// the record keeps the message of each watched transition state (the state
// gets a row in the watch grid) and the message drawn beside the symbol at a
// hit of that state.
//
// Transition state: the new state of an element after a step, 0 or 1, as
// its history reports it.

#include "extraction/SymKey.h"

#include <cstdint>
#include <map>
#include <string>

struct WatchKey {
    std::string panel;   // panel number
    std::string unit;    // unit number
    std::string device;  // device number
    std::string kind;    // kind text of the main grid
};

// The four texts compared in order ignoring case (the user's locale); the
// first difference decides.
struct WatchKeyLess {
    bool operator()(const WatchKey& a, const WatchKey& b) const;
};

// Watch modes: which states get a row (and can stop a run).
inline constexpr short kWatchModeState0 = 0;
inline constexpr short kWatchModeState1 = 1;
inline constexpr short kWatchModeBoth = 2;
// Polarities: which states' messages are also drawn.
inline constexpr short kWatchPolarityBoth = 0;
inline constexpr short kWatchPolarityState0 = 1;
inline constexpr short kWatchPolarityState1 = 2;

struct WatchRecord {
    WatchKey key;
    // Transition state -> message; a state present here is watched.
    std::map<std::uint8_t, std::string> rowMessages;
    // Transition state -> text drawn beside the symbol at a hit of that state.
    std::map<std::uint8_t, std::string> annotationMessages;
};

using WatchConditionMap = std::map<WatchKey, WatchRecord, WatchKeyLess>;

// One condition as the user added it (the order added is kept).
struct WatchEntry {
    WatchKey key;
    std::string message;
    short mode = kWatchModeState0;
    short polarity = kWatchPolarityBoth;
};

// A key matched against the running circuit.
struct ResolvedWatchTarget {
    int route = 0;           // position of the element's first route in its source, from 1
    std::string sourceName;  // display name of that power source
    SymKey symbol;
};

using ResolvedWatchTargets = std::map<WatchKey, ResolvedWatchTarget, WatchKeyLess>;
// Watched changes: key -> the new state after the step.
using WatchChanges = std::map<WatchKey, std::uint8_t, WatchKeyLess>;
// Power-source display name -> on at the step shown.
using WatchSourceStates = std::map<std::string, bool>;

// Stores the message for the key's record (made when missing): mode 0 or 2
// sets the row message of state 0, mode 1 or 2 that of state 1; the
// polarity sets the annotation messages of both states (0), state 0 (1) or
// state 1 (2). A message of the same state is replaced.
void StoreWatchCondition(WatchConditionMap& conditions, const WatchKey& key, const std::string& message, short mode,
                         short polarity);

// The device name of a key, formed as the model names its elements
// ("panel/unit/device", "panel/device", "/unit/device" or "device").
std::string WatchDevicePath(const WatchKey& key);

// The text of the condition column for a transition state, whatever the
// kind: "OFF->ON" for state 1, "ON->OFF" for state 0.
std::string WatchTransitionText(std::uint8_t state);
