/*
 * Brings a build context to a known start and empties it afterwards. InitBuildContext also resets
 * the global point tolerance, progress window and progress count, so it reaches beyond the context
 * passed in; ReleaseBuildContext leaves those globals, the mode and askShort as they are.
 */
#include "engine/modelbuild/BuildContext.h"

#include "extraction/NetConnectivity.h"
#include "foundation/WaitDlg.h"

void InitBuildContext(BuildContext& context, int mode) {
    context.mode = mode;
    context.reserved.clear();
    context.pinPoints.clear();
    context.pinPointSource = nullptr;
    context.symbolIndex = nullptr;
    context.routeHighlight = nullptr;
    context.askShort = 0;
    g_pointTolerance = kBuildPointTolerance;
    // A window left from an earlier build is closed rather than forgotten.
    if (g_progressDialog) {
        delete g_progressDialog;
        g_progressDialog = nullptr;
    }
    g_progressCount = 0;
}

void ReleaseBuildContext(BuildContext& context) {
    context.reserved.clear();
    context.pinPoints.clear();
    context.pinPointSource = nullptr;
    context.symbolIndex = nullptr;
    context.routeHighlight = nullptr;
}
