/*
 * Sets up and takes down the library's checks and option pages for the host application.
 * Initialisation creates the checker, decides from the project version and feature flags what to
 * register, installs the evaluators, and then registers callbacks and pages. The decision and the
 * ids that were accepted are kept in two file-level variables for the accessors. Both entry points
 * do nothing unless the library is attached.
 */
#include "ui/entry/ApplicationInit.h"

#include "checks/CheckCallbacks.h"
#include "checks/CoilSettingCheck.h"
#include "checks/ContactCheck.h"
#include "checks/CrossSourceCheck.h"
#include "checks/ShortCheck.h"
#include "checks/SneakCheck.h"
#include "checks/SwitchOptionCheck.h"
#include "extraction/SymbolAttributes.h"
#include "foundation/FeatureFlags.h"
#include "ui/entry/LibraryEntry.h"
#include "ui/options/LampOptionPage.h"
#include "ui/options/ShortOptionPage.h"


namespace {

ApplicationRegistration g_decided;
std::vector<int> g_registeredCheckIds;

} // namespace

// Depends on its arguments alone. With a checker, an older project and only chkElShort set, it
// gives the four fixed checks, then kCheckShort, and both pages.
ApplicationRegistration DecideApplicationRegistration(bool checkerCreated, bool projectVersion21OrLater,
                                                      bool chkElShort, bool chkElMawaricomi) {
    const bool shortCheck = projectVersion21OrLater || chkElShort;
    ApplicationRegistration decided;
    if (checkerCreated) {
        decided.checkIds = {kCheckSwitchOption, kCheckCrossSourceWiring, kCheckContact, kCheckCoil};
        if (shortCheck) decided.checkIds.push_back(kCheckShort);
        if (projectVersion21OrLater || chkElMawaricomi) decided.checkIds.push_back(kCheckSneakCircuit);
    }
    decided.lampPage = true;
    decided.shortPage = shortCheck;
    return decided;
}

const ApplicationRegistration& DecidedApplicationRegistration() { return g_decided; }
const std::vector<int>& RegisteredCheckIds() { return g_registeredCheckIds; }

void InstallCheckRules() {
    InstallSwitchItemRecorder(&RecordSwitchItem);
    InstallCheckEvaluator(kCheckSwitchOption, &EvaluateSwitchOptionCheck);
    InstallCheckEvaluator(kCheckCoil, &EvaluateCoilCheck);
    InstallCheckEvaluator(kCheckCrossSourceWiring, &EvaluateCrossSourceWiringCheck);
    InstallCheckEvaluator(kCheckContact, &EvaluateContactCheck);
    InstallCheckEvaluator(kCheckShort, &EvaluateShortCheck);
    InstallCheckEvaluator(kCheckSneakCircuit, &EvaluateSneakCircuitCheck);
}

extern "C" void WelkoInitApplication(void* frameworkData) {
    if (!IsLibraryAttached()) return;
    g_checkFramework = QBDCK_CreateChecker(frameworkData);
    const bool version21 = IsProjectVersion21OrLater();
    g_decided = DecideApplicationRegistration(g_checkFramework != nullptr, version21, ReadFeatureFlag("ChkElShort"),
                                              ReadFeatureFlag("ChkElMawaricomi"));
    // Emptied first so that a repeated initialisation does not list ids twice.
    g_registeredCheckIds.clear();
    InstallCheckRules();
    // Without a checker the decided list is empty, so no callback is registered with a null
    // framework, yet the pages below still are.
    for (int checkId : g_decided.checkIds) {
        QBDCK_CheckCallback callback = CheckCallbackOf(checkId);
        // A result of 0 counts as success; an id with no callback or a refused one is left out of
        // the list.
        if (callback && QBDCK_RegisterCheckCallback(callback, g_checkFramework) == 0)
            g_registeredCheckIds.push_back(checkId);
    }
    RegisterLampOptionPage(g_decided.lampPage);
    if (g_decided.shortPage) RegisterShortOptionPage(true);
}

extern "C" void WelkoUnloadApplication() {
    if (!IsLibraryAttached()) return;
    if (g_checkFramework) {
        QBDCK_ReleaseChecker(g_checkFramework);
        // Set to null so that a second unload does not release the checker again.
        g_checkFramework = nullptr;
    }
    // Only the registered ids are emptied; g_decided keeps the last decision after unload.
    g_registeredCheckIds.clear();
    RegisterLampOptionPage(false);
    RegisterShortOptionPage(false);
}
