/*
 * Runs or re-runs the library's drawing checks through the shared checker context, and prints an
 * answer for commands that have no worker.
 */
#include "ui/CommandWorkers.h"

#include "foundation/CadPrintf.h"
#include "foundation/ResourceText.h"
#include "ui/ApplicationInit.h"

#include <string>

namespace {
constexpr unsigned kTextCheckTitle = 7918;
constexpr unsigned kTextCheckSubtitle = 7919;
constexpr unsigned kTextCheckDescription = 7920;
constexpr std::size_t kCheckTextSize = 256;
constexpr const char* kCheckApplication = "TORVIK";
} // namespace

void RunDrawingCheck(bool rerun) {
    if (!g_checkFramework) return;
    if (rerun) {
        QBDCK_RerunChecks(kTorvikCheckCategory, g_checkFramework);
        return;
    }
    // Kept in locals so that the pointers passed below stay valid for the whole call.
    const std::string title = LoadResourceText(kTextCheckTitle, kCheckTextSize);
    const std::string subtitle = LoadResourceText(kTextCheckSubtitle, kCheckTextSize);
    const std::string description = LoadResourceText(kTextCheckDescription, kCheckTextSize);
    QBDCK_RunChecks(kTorvikCheckCategory, g_checkFramework, title.c_str(), subtitle.c_str(), description.c_str(),
                    kCheckApplication, 0);
}

void ReportNotInThisBuild(const char* name) {
    std::string text;
    // Zero means that no text could be made from the resource, so an English sentence stands in.
    // The name must not be null.
    if (FormatResourceMessage(text, static_cast<DWORD>(kResourceTextBufferSize), kTextNotInThisBuild, name) == 0)
        text = std::string(name) + " is not part of this build yet.";
    // Printed through "%s", so a percent sign in the text is not read as a format.
    CadPrintf("%s\n", text.c_str());
}
