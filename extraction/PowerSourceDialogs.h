#pragma once
// The two questions the power-source choice puts to the user: the drawing
// scope (current drawing, chosen drawings or all drawings of the project) and
// the list of power sources to simulate.
//
// The dialogs themselves belong to the user interface, which lies above the
// extraction in the build: the user interface installs its dialogs here when
// the library is loaded. A question whose hook is not installed is answered
// as a cancel.

#include <functional>
#include <string>
#include <vector>

// The drawing scope: the scope question answered with OK gives true and the
// choice, 0 the current drawing, 1 chosen drawings, 2 all drawings.
using DrawingScopeQuestion = std::function<bool(int& choice)>;

// The source list: the lines shown ("PS2 %s-%s" lines, then "PS3 %s-%s-%s"
// lines); OK gives true, the chosen line indices (ascending) and the state of
// the check box (1 ticked, 0 not).
using PowerSourceQuestion =
    std::function<bool(const std::vector<std::string>& lines, std::vector<unsigned>& chosen, int& checkState)>;

struct PowerSourceDialogHooks {
    DrawingScopeQuestion askDrawingScope;
    PowerSourceQuestion chooseSources;
};

// The installed hooks (empty ones until the user interface installs its
// dialogs). The object lives for the whole process.
PowerSourceDialogHooks& InstalledPowerSourceDialogs();

// Installs hooks; returns the ones that were installed before.
PowerSourceDialogHooks InstallPowerSourceDialogs(PowerSourceDialogHooks hooks);
