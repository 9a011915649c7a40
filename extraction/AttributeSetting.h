#pragma once
// The ten attribute-setting commands: each builds the attributes to write
// from a dialog (through the hooks of AttributeDialogs.h) or a fixed value,
// lets the user pick one symbol at a time or select several, checks every
// symbol and writes "OPTION1", "OPTION2" and "SETTING1" into it. In a drawing
// that defines a single symbol the push-button and limit-switch commands edit
// that definition instead.
//
// Kinds: 0 cam coil, 1 cam contact, 2 push-button coil, 3 push-button
// contact, 4 limit-switch coil, 5 limit-switch contact, 6 timer coil,
// 7 timer contact, 8 keep-relay coil, 9 liquid-level relay.

#include "extraction/AttributeDialogs.h"
#include "extraction/AttributeMap.h"

// One row of the commands' table.
struct SetAtrKind {
    int kind;
    unsigned prompt;  // the prompt's string number
    bool coil;
    int family;       // SetAtrFamily
};

// The row of a kind; null outside 0 to 9.
const SetAtrKind* FindSetAtrKind(int kind);

// The worker of the ten commands.
void SetSymbolAttributes(int kind);

// The attributes of a dialog's answer (kind 0 and 1: the cam dialog; 3 and 5:
// the contact form; 6 and 7: the delay; 8: the keep pins).
void CamAttributesFromAnswer(bool coil, const CamDialogAnswer& answer, AttributeMap& map);
void ButtonAttributesFromForm(bool pushButton, int form, AttributeMap& map);
void DelayAttributesFromAnswer(const DelayDialogAnswer& answer, AttributeMap& map);
void KeepAttributesFromAnswer(const KeepDialogAnswer& answer, AttributeMap& map);

// The attributes of a kind, asking its dialog; momentary is the cam dialog's
// choice. Nothing is added when the dialog is cancelled.
void BuildAttributeMap(int kind, AttributeMap& map, bool& momentary);
// The builders that ask the dialogs (through the installed hooks).
void BuildCamAttributes(bool coil, AttributeMap& map, bool& momentary);
void BuildButtonAttributes(bool pushButton, AttributeMap& map);
void BuildDelayAttributes(bool coil, AttributeMap& map);
void BuildKeepAttributes(AttributeMap& map);

// Runs the pick, the selection or the single-symbol edit of the kind with
// the map, and tells the user when something was written.
void ApplyAttributeMap(int kind, const AttributeMap& map, bool momentary, bool singleSymbolDrawing);

// True when at least one symbol was written.
bool PickOneSymbolAndWrite(unsigned prompt, AttributeMap map, bool coil, int family, bool momentary);
bool SelectSymbolsAndWrite(unsigned prompt, const AttributeMap& map, bool coil, int family);
