#pragma once
// The power-source command (WELKO_TORVIK_PS): the user chooses a two-wire or
// three-wire source and a colour, picks the line-number symbols of its poles
// in the current drawing, and their PS2/PS3 attributes are written: S<n>,
// D<n> or R<n>, S<n>, T<n> with the next free source number n, the first
// pole followed by ",<colour>" when a colour is chosen. Picking the first
// pole of an existing source instead changes that source's colour.
//
// The choice of type and colour is a dialog of the user interface, which
// lies above the extraction: the user interface installs it here when the
// library is loaded; without it the command ends as if cancelled.

#include "platform/cad/db/XqDbApi.h"

#include <functional>
#include <string>

// What the source dialog gives: type 0 two-wire ("PS2"), 1 three-wire
// ("PS3"); colour mode 0 no colour, 1 the colour index (1..255).
struct PowerSourceAttributeChoice {
    int type = 0;
    int colourMode = 0;
    int colourIndex = 0;
};

// OK gives true and the choice.
using PowerSourceAttributeQuestion = std::function<bool(PowerSourceAttributeChoice& choice)>;

// The installed dialog (empty until the user interface installs it); the
// object lives for the whole process.
PowerSourceAttributeQuestion& InstalledPowerSourceAttributeDialog();
// Installs the dialog; returns the one installed before.
PowerSourceAttributeQuestion InstallPowerSourceAttributeDialog(PowerSourceAttributeQuestion question);

// Message ids (texts of the product's resource module).
constexpr unsigned kMsgPickPole = 7921;          // prompt, %1 = the pole ("S3")
constexpr unsigned kMsgEditExistingSource = 7922; // Yes/No: change the source this pole starts?
constexpr unsigned kMsgPoleAlreadyUsed = 7923;   // the symbol carries a pole attribute already
constexpr unsigned kMsgAttributeNotAdded = 7924; // %s = the tag
constexpr unsigned kMsgSourceChanged = 7925;     // %s = the tag
constexpr unsigned kMsgPolesWritten = 7926;      // %s = the tag

// Results of PickPowerSourceTerminals besides the number of poles picked.
constexpr int kPolePickCancelled = 0;
constexpr int kPolePickEditsSource = 1; // the first pole of an existing source, to be edited

// The command.
void AssignPowerSource();

// Lets the user pick the poles of a new source numbered `number` with
// `wires` (2 or 3) poles. 0 when cancelled (or answered with an empty
// input); 1 with the one id when the first pick is the first pole of an
// existing source of that width and the user chose to change it; otherwise
// the number of poles picked (= wires). A symbol that already carries a
// PS2 or a PS3 value is refused (message 7923), as is one that is not a
// line-number symbol (silently).
int PickPowerSourceTerminals(int wires, int number, XqObjectIdArray& ids);

// Writes the PS<wires> attributes of the picked poles (only when there are
// exactly `wires` ids): an existing attribute gets the value, a missing one
// is added invisible on the frozen layer "PINOFF" (colour 6). A failed add
// stops the writing with message 7924; otherwise message 7926 ends it.
void WritePowerSourceAttributes(int wires, int colour, int number, const XqObjectIdArray& ids);

// Changes the colour of the existing source whose first pole is `id`: the
// value of its PS<wires> attribute is cut before its first "," and, with a
// colour above 0, ",<colour>" is appended (message 7925 when written).
void ChangePowerSourceColour(int wires, int colour, XqDbObjectId id);
