#pragma once
// The command workers of the library's entry.

// The start command. While the main window is open no simulation starts:
// the start only runs the pick that the window asked for (g_pendingPickMode
// 1 or 2: a pick in the drawing; 3: the symbols of the page's row filter;
// 0: nothing). Otherwise a fresh build context (mode 0) is made, the model
// is built and the simulator shown, and the context is released on every
// path, also when an exception leaves the build.
void StartSimulation();

// The close command. Refused while a run is in progress (the main window's
// busy flag is 1): nothing is closed. Otherwise the panel-operation dialog
// is cancelled first -- it points into the main window and hands the main
// and compact windows their visibility back as it goes -- then the main
// window and the compact window are destroyed and deleted.
void CloseSimulator();

// The check command (rerun false) and the re-check command (rerun true):
// nothing when there is no checker context; otherwise the checks of the
// library's category 3 run (titled by the strings 7918 to 7920 and named
// "TORVIK"), or the open run is re-run.
void RunDrawingCheck(bool rerun);

// The check category of the library's checks.
constexpr int kTorvikCheckCategory = 3;

