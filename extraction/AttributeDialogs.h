#pragma once
// The questions the attribute-setting commands put to the user: the
// positions of a cam switch, the delay of a timer, the pins of a keep relay
// and the contact form of a push button or limit switch.
//
// The dialogs themselves belong to the user interface, which lies above the
// extraction in the build: the user interface installs its dialogs here when
// the library is loaded. A question whose hook is not installed is answered
// as a cancel.

#include <array>
#include <functional>
#include <string>

// The cam dialog: the chosen position list (names separated by ","), and
// for a coil whether it is momentary and, when alternate, whether the
// positions make before they break.
struct CamDialogAnswer {
    std::string chosen;
    bool momentary = true;
    bool makeBeforeBreak = false;
};

// The delay dialog: the delay type (0 on delay, 1 off delay, 2 both), the
// four value texts (on, off, both-on, both-off) and the three unit flags
// (false seconds, true minutes) of the on, off and both choices.
struct DelayDialogAnswer {
    int delayType = 0;
    std::array<std::string, 4> values;
    std::array<bool, 3> minutes{false, false, false};
};

// The keep dialog: the set coil's pins, then the reset coil's pins.
struct KeepDialogAnswer {
    std::array<std::string, 4> pins;
};

// Each question gives true after OK, with the answer filled in.
using CamQuestion = std::function<bool(bool isContact, CamDialogAnswer& answer)>;
using DelayQuestion = std::function<bool(bool isContact, DelayDialogAnswer& answer)>;
using KeepQuestion = std::function<bool(KeepDialogAnswer& answer)>;
// The contact form: 0 form A, 1 form B, 2 form C.
using ButtonFormQuestion = std::function<bool(bool isPushButton, int& form)>;

struct AttributeDialogHooks {
    CamQuestion askCamPositions;
    DelayQuestion askDelay;
    KeepQuestion askKeepPins;
    ButtonFormQuestion askButtonForm;
};

// The installed hooks (empty ones until the user interface installs its
// dialogs). The object lives for the whole process.
AttributeDialogHooks& InstalledAttributeDialogs();

// Installs hooks; returns the ones that were installed before.
AttributeDialogHooks InstallAttributeDialogs(AttributeDialogHooks hooks);
