#pragma once
// The library's initialisation and unload by the product's application
// framework: the checker context of the drawing-check framework, the check
// callbacks registered with it, and the option pages added to the product's
// option tree.

#include "checks/CheckCallbacks.h"
#include "platform/product/ui/CheckFramework.h"

#include <vector>

// What the initialisation registers.
struct ApplicationRegistration {
    std::vector<int> checkIds;  // check callbacks, in registration order
    bool lampPage = false;      // the lamp option page
    bool shortPage = false;     // the short-check option page
    bool operator==(const ApplicationRegistration&) const = default;
};

// The decision: checks 7001 to 7004 when a checker exists; 7005 (shorted
// bus) when the short check is enabled (data version 21.0 or later, or the
// switch "ChkElShort"); 7006 (sneak circuit) under the data-version test or
// the switch "ChkElMawaricomi". The lamp page always; the short-check page
// when the short check is enabled, with or without a checker.
ApplicationRegistration DecideApplicationRegistration(bool checkerCreated, bool projectVersion21OrLater,
                                                      bool chkElShort, bool chkElMawaricomi);

// Puts the rules of the six checks (and the switch check's recording of the
// drawings it scans) behind their callbacks; the initialisation does it
// before it registers them.
void InstallCheckRules();

// What the last initialisation decided, and the ids whose callbacks it
// actually registered.
const ApplicationRegistration& DecidedApplicationRegistration();
const std::vector<int>& RegisteredCheckIds();

extern "C" {
// The arguments the framework gives are passed on to the checker's creation.
__attribute__((visibility("default"))) void WelkoInitApplication(void* frameworkData);
__attribute__((visibility("default"))) void WelkoUnloadApplication();
}
