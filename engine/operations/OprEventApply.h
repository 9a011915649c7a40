#pragma once
// Applying one event of an operation file: a power source named by its
// definition text is switched, or an element found by drawing and handle
// (or, when the symbol is not known, by name and kind text) gets the
// operation its state text names.

class ErrorMgr;
class RunWindow;
struct OprEvent;
struct RunState;

// True when the event reached a source or an element. A power source the
// simulation lacks is reported to the error manager (when there is one) as
// NoSuchPowerSource of line 0; an element that cannot be found is skipped
// silently.
bool ApplyOprEvent(RunState& state, RunWindow& window, const OprEvent& event, ErrorMgr* errors);
