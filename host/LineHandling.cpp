/*
 * Runs the work of one line, sorts what it throws, and then lets the document manager run the
 * queued commands.
 */
#include "host/LineHandling.h"

#include "host/ScriptLine.h"
#include "host/SessionUser.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/user/ScriptedUser.h"

#include <exception>

namespace host {

void RunLineHandling(const std::function<void()>& handling, const std::string& failure) {
    try {
        handling();
    } catch (const ScriptError&) {
        throw;
    } catch (const UnansweredRequest&) {
        throw;
    } catch (const xq::UnexpectedInteraction&) {
        throw;
    } catch (const std::exception& e) {
        throw ScriptError(failure + e.what());
    }
    // Reached only when handling returned normally; after a throw nothing is run here.
    XqApDocManager::instance().runQueuedCommands();
}

} // namespace host
