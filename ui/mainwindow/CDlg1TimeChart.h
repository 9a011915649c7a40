#pragma once
// The time-chart viewer started by the main window: found again by its
// process handle (kept while it runs), closed by a posted WM_CLOSE.

#include "platform/gui/WinTypes.h"

// The first top-level window of the viewer's process; null when no viewer
// runs (a viewer that has ended is forgotten).
HWND FindTimeChartWindow();
// Posts WM_CLOSE to the viewer's window and forgets the viewer.
void CloseTimeChartViewer();
bool TimeChartViewerStarted();
