/*
 * Finds the interval to the next step by passing one running value through the element timers and
 * then the source switch delays, each offer keeping the smaller positive time. Queued events are
 * applied only when that search finds nothing, and since applying them can start timers, the
 * search is then repeated.
 */
#include "engine/run/NextEventTime.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/operations/OprEventApply.h"
#include "engine/run/RunState.h"
#include "engine/run/RunWindow.h"

namespace {

void OfferTime(double& value, double t) {
    // Zero or less means no time found yet: starting from -1, offers of 0.5, 0 and 0.2 give 0.5,
    // 0.5 and 0.2.
    if (t > 0 && (value <= 0 || t < value)) value = t;
}

double OfferSourceTimers(const std::vector<CDengen*>& sources, double value) {
    for (const CDengen* source : sources) {
        if (!source || source->switchPending != 1) continue;
        if (source->sinceSwitchRequest >= 0 && source->sinceSwitchRequest < kSourceSwitchDelay)
            OfferTime(value, kSourceSwitchDelay - source->sinceSwitchRequest);
    }
    return value;
}

} // namespace

double NextTimerExpiry(const std::vector<CSymbolState*>& elements, const std::vector<CDengen*>& sources, double x) {
    double value = x;
    for (const CSymbolState* element : elements)
        if (element) OfferTime(value, element->TimeToNextEvent());
    return OfferSourceTimers(sources, value);
}

double NextTimerExpiry(RunState& state, double x) {
    return OfferSourceTimers(state.sources, state.ActiveElements().NextTimerExpiry(x));
}

double NextEventTime(RunState& state, RunWindow& window, double x) {
    if (x > 0 || !state.AtLatestStep()) return x;
    double r = NextTimerExpiry(state, -1);
    if (r > 0) return r;

    // The due events: the operation file carries the logged step of each
    // operation as its interval, so the operations made at one step are
    // applied together.
    bool applied = false;
    double appliedInterval = 0.0;
    while (!state.eventQueue.empty()) {
        // Taken as a copy, because the erase below destroys the queue's own entry before the event
        // is applied.
        const OprEvent event = state.eventQueue.front();
        // Tested before the interval comparison, so such an event also joins a group already
        // begun, and then ends it.
        if (event.intervalEmpty) {
            state.eventQueue.erase(state.eventQueue.begin());
            ApplyOprEvent(state, window, event, state.errors);
            applied = true;
            break;
        }
        // The first event sets the group's interval: with 1, 1, 2 queued, two events are applied
        // and the third stays at the front.
        if (applied && event.operationInterval != appliedInterval) break;
        state.eventQueue.erase(state.eventQueue.begin());
        ApplyOprEvent(state, window, event, state.errors);
        applied = true;
        appliedInterval = event.operationInterval;
    }
    if (applied) ++state.appliedEventGroups;

    r = NextTimerExpiry(state, r);
    // Nothing pending after the due events: the replay ends here.
    if (r <= 0) state.eventQueue.clear();
    return r;
}
