/*
 * Orders watch keys and stores what is to be said about them. WatchKeyLess decides which keys
 * share a record, and StoreWatchCondition merges a new condition into that record.
 */
#include "ui/watch/WatchCondition.h"

#include "foundation/StringListUtil.h"
#include "platform/os/OsString.h"

bool WatchKeyLess::operator()(const WatchKey& a, const WatchKey& b) const {
    for (const auto member : {&WatchKey::panel, &WatchKey::unit, &WatchKey::device, &WatchKey::kind}) {
        // Keys differing only in case are one key: "mc1" finds the record made for "MC1".
        const int order = lstrcmpiW((a.*member).c_str(), (b.*member).c_str());
        if (order != 0) return order < 0;
    }
    return false;
}

void StoreWatchCondition(WatchConditionMap& conditions, const WatchKey& key, const std::string& message, short mode,
                         short polarity) {
    const auto [it, made] = conditions.try_emplace(key);
    WatchRecord& record = it->second;
    if (made) record.key = key;
    // Mode and polarity are independent: mode 0 with polarity 2 makes a row for state 0 but an
    // annotation for state 1, which has no row to show it.
    if (mode == kWatchModeState0 || mode == kWatchModeBoth) record.rowMessages[0] = message;
    if (mode == kWatchModeState1 || mode == kWatchModeBoth) record.rowMessages[1] = message;
    if (polarity == kWatchPolarityBoth || polarity == kWatchPolarityState0) record.annotationMessages[0] = message;
    if (polarity == kWatchPolarityBoth || polarity == kWatchPolarityState1) record.annotationMessages[1] = message;
}

std::string WatchDevicePath(const WatchKey& key) { return FormatDeviceName(key.device, key.panel, key.unit); }

std::string WatchTransitionText(std::uint8_t state) {
    // Coils, contacts and the other kinds alike: the change of the state.
    return state ? "OFF->ON" : "ON->OFF";
}
