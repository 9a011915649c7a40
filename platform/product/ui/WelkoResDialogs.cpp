// The dialog templates of the product's resource module. Add a template as
// one function that builds it and one line in AddDialogs. Control ids are
// the constants of WelkoResources.h where code outside refers to them.

#include "platform/product/ui/WelkoResources.h"

namespace xq::product::res {

namespace {

using xq::gui::ControlKind;
using xq::gui::DialogTemplate;

constexpr int kStatic = -1;  // labels that nobody addresses

DialogTemplate progressWindow() {
    DialogTemplate t;
    t.id = IDD_PROGRESS;
    t.caption = "Please wait";
    t.size = SIZE{320, 90};
    t.style = WS_POPUP | WS_CAPTION;
    t.add(IDC_PROGRESS_TEXT, ControlKind::Static, "", RECT{12, 12, 308, 32});
    t.add(IDC_PROGRESS_BAR, ControlKind::Progress, "", RECT{12, 40, 308, 60});
    return t;
}

void gridControl(DialogTemplate& t, int id, RECT rect) {
    xq::gui::DialogControl c;
    c.id = id;
    c.kind = ControlKind::Custom;
    c.className = kGridClassName;
    c.rect = rect;
    c.style = WS_BORDER | WS_TABSTOP;
    t.controls.push_back(c);
}

// Option page: the lamp colour codes and the lamp symbols. A child page that
// the option dialog places in its page area.
DialogTemplate lampOptionPage() {
    DialogTemplate t;
    t.id = IDD_OPTION_LAMP;
    t.caption = "Lamps";
    t.size = SIZE{400, 320};
    t.style = WS_CHILD;
    t.add(kStatic, ControlKind::Static, "Lamp symbols (separated by commas):", RECT{8, 8, 392, 24});
    t.add(IDC_LAMP_SYMBOLS, ControlKind::Edit, "", RECT{8, 26, 392, 48}, ES_AUTOHSCROLL | WS_TABSTOP);
    gridControl(t, IDC_LAMP_GRID, RECT{8, 56, 392, 280});
    t.add(IDC_LAMP_UP, ControlKind::Button, "Move up", RECT{8, 288, 88, 312}, WS_TABSTOP);
    t.add(IDC_LAMP_DOWN, ControlKind::Button, "Move down", RECT{96, 288, 176, 312}, WS_TABSTOP);
    t.add(IDC_LAMP_DELETE, ControlKind::Button, "Delete rows", RECT{184, 288, 284, 312}, WS_TABSTOP);
    return t;
}

// Option page: what the shorted-bus test passes over.
DialogTemplate shortOptionPage() {
    DialogTemplate t;
    t.id = IDD_OPTION_SHORT;
    t.caption = "Short check";
    t.size = SIZE{400, 320};
    t.style = WS_CHILD;
    t.add(kStatic, ControlKind::Static, "Layers passed over (separated by commas):", RECT{8, 8, 392, 24});
    t.add(IDC_SHORT_LAYERS, ControlKind::Edit, "", RECT{8, 26, 392, 48}, ES_AUTOHSCROLL | WS_TABSTOP);
    t.add(IDC_SHORT_TAB, ControlKind::Tab, "", RECT{8, 56, 392, 80}, WS_TABSTOP);
    gridControl(t, IDC_SHORT_GRID, RECT{8, 84, 392, 312});
    return t;
}

// OK and Cancel at the bottom right, from the given top.
void okCancel(DialogTemplate& t, int top) {
    const int right = t.size.cx - 8;
    t.add(IDOK, ControlKind::DefaultButton, "OK", RECT{right - 168, top, right - 88, top + 24}, WS_GROUP | WS_TABSTOP);
    t.add(IDCANCEL, ControlKind::Button, "Cancel", RECT{right - 80, top, right, top + 24}, WS_TABSTOP);
}

// Drawing scope: the current drawing, the chosen drawings or all drawings.
DialogTemplate drawingScope() {
    DialogTemplate t;
    t.id = IDD_DWG_SEL;
    t.caption = "Drawings to simulate";
    t.size = SIZE{300, 100};
    t.add(kStatic, ControlKind::Static, "Simulate the circuit of:", RECT{8, 10, 292, 28});
    t.add(IDC_DWG_SEL_COMBO, ControlKind::ComboDropList, "", RECT{8, 32, 292, 56}, WS_GROUP);
    okCancel(t, 68);
    return t;
}

// The power sources to simulate and the phase check.
DialogTemplate powerSources() {
    DialogTemplate t;
    t.id = IDD_PHARSE;
    t.caption = "Power sources";
    t.size = SIZE{320, 300};
    t.add(kStatic, ControlKind::Static, "Power sources to simulate:", RECT{8, 8, 312, 26});
    t.add(IDC_PHARSE_LIST, ControlKind::ListBoxMultiple, "", RECT{8, 28, 312, 228});
    t.add(IDC_PHARSE_CHECK, ControlKind::CheckBox, "Check the phases of the power sources", RECT{8, 236, 312, 256});
    okCancel(t, 266);
    return t;
}

// The symbol kinds that the main grid's find looks for.
DialogTemplate kindFilter() {
    DialogTemplate t;
    t.id = IDD_FILTER;
    t.caption = "Kinds to find";
    t.size = SIZE{260, 160};
    t.add(IDC_FILTER_LIST, ControlKind::CheckListBox, "", RECT{8, 8, 252, 118});
    okCancel(t, 128);
    return t;
}

// The colour-index picker: the palette cells in two frames, the number, ByLayer.
DialogTemplate colorPicker() {
    DialogTemplate t;
    t.id = IDD_COLOR;
    t.caption = "Colour";
    t.size = SIZE{404, 306};
    // 24 columns of 16 pixels; two halves of five rows of 16 pixels with
    // 3 pixels either side of the middle.
    t.add(IDC_COLOR_WHEEL_FRAME, ControlKind::Static, "", RECT{10, 10, 394, 176});
    // 9 columns of 24 pixels, two rows of 22 pixels.
    t.add(IDC_COLOR_BASIC_FRAME, ControlKind::Static, "", RECT{10, 186, 226, 230});
    t.add(kStatic, ControlKind::Static, "Index:", RECT{236, 188, 290, 206});
    t.add(IDC_COLOR_NUMBER, ControlKind::Static, "", RECT{292, 188, 394, 206});
    t.add(kStatic, ControlKind::Static, "RGB:", RECT{236, 210, 290, 228});
    t.add(IDC_COLOR_RGB, ControlKind::Static, "", RECT{292, 210, 394, 228});
    t.add(IDC_COLOR_EDIT, ControlKind::Edit, "", RECT{10, 240, 80, 262}, WS_GROUP);
    t.add(IDC_COLOR_BYLAYER, ControlKind::Button, "ByLayer", RECT{90, 240, 170, 264}, WS_TABSTOP);
    t.add(IDC_COLOR_BYBLOCK, ControlKind::Button, "ByBlock", RECT{178, 240, 258, 264}, WS_TABSTOP);
    okCancel(t, 274);
    return t;
}

// The compact window that stands in for the simulator's hidden main window.
DialogTemplate compactWindow() {
    DialogTemplate t;
    t.id = IDD_SMALL;
    t.caption = "Relay sequence simulator";
    t.size = SIZE{160, 36};
    t.style = WS_POPUP | WS_BORDER;
    t.add(IDC_SMALL_RESTORE, ControlKind::Button, "Simulator", RECT{4, 4, 124, 32}, WS_TABSTOP);
    return t;
}

// Message, mode and polarity of a watch condition.
DialogTemplate watchCondition() {
    DialogTemplate t;
    t.id = IDD_VIEW_SETTING;
    t.caption = "Watch condition";
    t.size = SIZE{320, 230};
    t.add(kStatic, ControlKind::Static, "Message:", RECT{8, 8, 312, 26});
    t.add(IDC_VIEW_MESSAGE, ControlKind::Edit, "", RECT{8, 28, 312, 50});
    t.add(kStatic, ControlKind::GroupBox, "Stop when the state is", RECT{8, 58, 156, 186});
    t.add(IDC_VIEW_MODE_OFF, ControlKind::Radio, "OFF", RECT{16, 80, 148, 100}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_VIEW_MODE_ON, ControlKind::Radio, "ON", RECT{16, 106, 148, 126});
    t.add(IDC_VIEW_MODE_BOTH, ControlKind::Radio, "OFF or ON", RECT{16, 132, 148, 152});
    t.add(kStatic, ControlKind::GroupBox, "Show the message at", RECT{164, 58, 312, 186}, WS_GROUP);
    t.add(IDC_VIEW_POLARITY_BOTH, ControlKind::Radio, "OFF and ON", RECT{172, 80, 304, 100}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_VIEW_POLARITY_OFF, ControlKind::Radio, "OFF", RECT{172, 106, 304, 126});
    t.add(IDC_VIEW_POLARITY_ON, ControlKind::Radio, "ON", RECT{172, 132, 304, 152});
    okCancel(t, 196);
    return t;
}

// The simulator's watch window: the grid of watched states, the check box
// that stops a run at a hit and the button that zooms to a row's symbol.
DialogTemplate watchWindow() {
    DialogTemplate t;
    t.id = IDD_WATCH;
    t.caption = "Watch";
    t.size = SIZE{640, 320};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    gridControl(t, IDC_WATCH_GRID, RECT{8, 8, 632, 270});
    t.add(IDC_WATCH_STOP, ControlKind::CheckBox, "Stop the run at a hit", RECT{8, 282, 208, 302}, WS_TABSTOP);
    t.add(IDC_WATCH_LOCATE, ControlKind::Button, "Locate", RECT{456, 280, 536, 306}, WS_TABSTOP);
    t.add(IDCANCEL, ControlKind::Button, "Close", RECT{544, 280, 624, 306}, WS_TABSTOP);
    return t;
}

// Display presets: a preset name (typed or chosen) and what to do with it.
DialogTemplate displayPresets() {
    DialogTemplate t;
    t.id = IDD_DISPLAY_PRESETS;
    t.caption = "Display presets";
    t.size = SIZE{320, 120};
    t.add(kStatic, ControlKind::Static, "Preset:", RECT{8, 12, 64, 30});
    t.add(IDC_PRESET_NAME, ControlKind::ComboDropDown, "", RECT{68, 8, 312, 160}, WS_VSCROLL | WS_TABSTOP);
    t.add(IDC_PRESET_STORE, ControlKind::Button, "Store", RECT{8, 44, 104, 68}, WS_TABSTOP);
    t.add(IDC_PRESET_APPLY, ControlKind::Button, "Apply", RECT{112, 44, 208, 68}, WS_TABSTOP);
    t.add(IDC_PRESET_DELETE, ControlKind::Button, "Delete", RECT{216, 44, 312, 68}, WS_TABSTOP);
    okCancel(t, 84);
    return t;
}

// Cam switch positions: momentary or alternate, the break order, the
// position lists and the positions of the chosen one (one per line).
DialogTemplate camPositions() {
    DialogTemplate t;
    t.id = IDD_SETATR_CAM;
    t.caption = "Cam switch";
    t.size = SIZE{420, 300};
    t.add(IDC_SETATR_RADIO1, ControlKind::Radio, "Momentary", RECT{8, 8, 128, 28}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_SETATR_RADIO2, ControlKind::Radio, "Alternate", RECT{136, 8, 256, 28});
    t.add(kStatic, ControlKind::Static, "Break order:", RECT{8, 36, 100, 54}, WS_GROUP);
    t.add(IDC_SETATR_COMBO1, ControlKind::ComboDropList, "", RECT{104, 34, 300, 58}, WS_TABSTOP);
    t.add(kStatic, ControlKind::Static, "Position lists:", RECT{8, 66, 200, 84});
    t.add(IDC_SETATR_CAM_LIST, ControlKind::ListBox, "", RECT{8, 86, 200, 226}, LBS_NOTIFY | WS_TABSTOP);
    t.add(kStatic, ControlKind::Static, "Positions (one per line):", RECT{212, 66, 412, 84});
    t.add(IDC_SETATR_EDIT1, ControlKind::Edit, "", RECT{212, 86, 412, 226},
          ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP);
    t.add(IDC_SETATR_CAM_ADD, ControlKind::Button, "Add", RECT{8, 232, 68, 256}, WS_TABSTOP);
    t.add(IDC_SETATR_CAM_DELETE, ControlKind::Button, "Delete", RECT{74, 232, 134, 256}, WS_TABSTOP);
    t.add(IDC_SETATR_CAM_SAVE, ControlKind::Button, "Save lists", RECT{140, 232, 220, 256}, WS_TABSTOP);
    okCancel(t, 268);
    return t;
}

// Timer delay: on delay, off delay or both, each with its value and unit.
DialogTemplate timerDelay() {
    DialogTemplate t;
    t.id = IDD_SETATR_DLY;
    t.caption = "Timer delay";
    t.size = SIZE{380, 170};
    t.add(IDC_SETATR_RADIO1, ControlKind::Radio, "On delay", RECT{8, 8, 120, 28}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_SETATR_RADIO2, ControlKind::Radio, "Off delay", RECT{8, 40, 120, 60});
    t.add(IDC_SETATR_RADIO3, ControlKind::Radio, "On and off delay", RECT{8, 72, 120, 92});
    t.add(IDC_SETATR_EDIT1, ControlKind::Edit, "", RECT{128, 8, 208, 30}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_SETATR_COMBO1, ControlKind::ComboDropList, "", RECT{214, 8, 290, 32}, WS_TABSTOP);
    t.add(IDC_SETATR_EDIT2, ControlKind::Edit, "", RECT{128, 40, 208, 62}, WS_TABSTOP);
    t.add(IDC_SETATR_COMBO2, ControlKind::ComboDropList, "", RECT{214, 40, 290, 64}, WS_TABSTOP);
    t.add(IDC_SETATR_EDIT3, ControlKind::Edit, "", RECT{128, 72, 208, 94}, WS_TABSTOP);
    t.add(kStatic, ControlKind::Static, "on,", RECT{210, 74, 230, 92});
    t.add(IDC_SETATR_EDIT5, ControlKind::Edit, "", RECT{232, 72, 290, 94}, WS_TABSTOP);
    t.add(kStatic, ControlKind::Static, "off", RECT{292, 74, 312, 92});
    t.add(IDC_SETATR_COMBO3, ControlKind::ComboDropList, "", RECT{314, 72, 372, 96}, WS_TABSTOP);
    okCancel(t, 136);
    return t;
}

// Keep relay pins: the SET coil's two pins and the RESET coil's two pins.
DialogTemplate keepPins() {
    DialogTemplate t;
    t.id = IDD_SETATR_KP;
    t.caption = "Keep relay pins";
    t.size = SIZE{300, 130};
    t.add(kStatic, ControlKind::Static, "SET coil pins:", RECT{8, 10, 110, 28});
    t.add(IDC_SETATR_EDIT1, ControlKind::Edit, "", RECT{116, 8, 196, 30}, WS_TABSTOP);
    t.add(IDC_SETATR_EDIT2, ControlKind::Edit, "", RECT{204, 8, 284, 30}, WS_TABSTOP);
    t.add(kStatic, ControlKind::Static, "RESET coil pins:", RECT{8, 46, 110, 64});
    t.add(IDC_SETATR_EDIT3, ControlKind::Edit, "", RECT{116, 44, 196, 66}, WS_TABSTOP);
    t.add(IDC_SETATR_EDIT5, ControlKind::Edit, "", RECT{204, 44, 284, 66}, WS_TABSTOP);
    okCancel(t, 96);
    return t;
}

// Contact form of a push button or limit switch: A, B or C (the captions of
// the three radios are set by the dialog).
DialogTemplate contactForm() {
    DialogTemplate t;
    t.id = IDD_SETATR_PBC;
    t.caption = "Contact form";
    t.size = SIZE{300, 130};
    t.add(IDC_SETATR_FORM_A, ControlKind::Radio, "Form A", RECT{8, 8, 292, 28}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_SETATR_FORM_B, ControlKind::Radio, "Form B", RECT{8, 34, 292, 54});
    t.add(IDC_SETATR_RADIO3, ControlKind::Radio, "Form C", RECT{8, 60, 292, 80});
    okCancel(t, 96);
    return t;
}

// The type of a new power source and the colour of its first pole.
DialogTemplate powerSourceType() {
    DialogTemplate t;
    t.id = IDD_SETATR_PS;
    t.caption = "Power source";
    t.size = SIZE{320, 170};
    t.add(kStatic, ControlKind::GroupBox, "Type", RECT{8, 8, 312, 62});
    t.add(IDC_SETATR_RADIO1, ControlKind::Radio, "Two-wire source (PS2)", RECT{16, 26, 160, 46}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_SETATR_RADIO2, ControlKind::Radio, "Three-wire source (PS3)", RECT{164, 26, 308, 46});
    t.add(kStatic, ControlKind::GroupBox, "Colour", RECT{8, 68, 312, 128}, WS_GROUP);
    t.add(IDC_SETATR_PS_NO_COLOUR, ControlKind::Radio, "None", RECT{16, 86, 90, 106}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_SETATR_PS_COLOUR, ControlKind::Radio, "Index:", RECT{94, 86, 160, 106});
    t.add(IDC_SETATR_EDIT1, ControlKind::Edit, "", RECT{164, 84, 214, 106}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_SETATR_PS_SWATCH, ControlKind::Static, "", RECT{220, 84, 250, 106});
    t.add(IDC_SETATR_PS_PICK, ControlKind::Button, "Choose...", RECT{256, 84, 308, 108}, WS_TABSTOP);
    okCancel(t, 138);
    return t;
}

// The simulator's main window: the state grid (and a hidden grid for sheet
// exports), one tab per power source above it, the run and find controls
// below it.
DialogTemplate simulatorWindow() {
    DialogTemplate t;
    t.id = 1854;
    t.caption = "Relay sequence simulator";
    t.size = SIZE{900, 600};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.add(4782, ControlKind::Tab, "", RECT{8, 8, 892, 32}, WS_TABSTOP);
    gridControl(t, 4761, RECT{8, 36, 892, 470});
    gridControl(t, 4783, RECT{8, 36, 200, 100});
    t.add(4769, ControlKind::CheckBox, "All drawings", RECT{8, 480, 128, 500}, WS_TABSTOP);
    t.add(4790, ControlKind::CheckBox, "Step mode", RECT{136, 480, 236, 500}, WS_TABSTOP);
    t.add(4779, ControlKind::Static, "Find:", RECT{244, 480, 284, 500});
    t.add(4774, ControlKind::Edit, "", RECT{288, 478, 448, 500}, ES_AUTOHSCROLL | WS_TABSTOP);
    t.add(4781, ControlKind::Button, "", RECT{452, 478, 476, 500}, WS_TABSTOP);
    t.add(4776, ControlKind::Button, "Find next", RECT{480, 478, 560, 500}, WS_TABSTOP);
    t.add(4780, ControlKind::Static, "", RECT{564, 480, 640, 500});
    t.add(4773, ControlKind::Button, "Kinds...", RECT{644, 478, 714, 500}, WS_TABSTOP);
    t.add(4771, ControlKind::Button, "Pick", RECT{718, 478, 788, 500}, WS_TABSTOP);
    t.add(4763, ControlKind::Button, "Zoom", RECT{792, 478, 892, 500}, WS_TABSTOP);
    t.add(4787, ControlKind::Button, "Reset", RECT{8, 512, 88, 538}, WS_TABSTOP);
    t.add(4764, ControlKind::Button, "Back", RECT{92, 512, 172, 538}, WS_TABSTOP);
    t.add(4762, ControlKind::DefaultButton, "Run", RECT{176, 512, 256, 538}, WS_TABSTOP);
    t.add(4766, ControlKind::Button, "Run (wait)", RECT{260, 512, 350, 538}, WS_TABSTOP);
    t.add(4788, ControlKind::Button, "Run until stable", RECT{354, 512, 484, 538}, WS_TABSTOP);
    t.add(4765, ControlKind::Static, "", RECT{488, 516, 588, 536});
    t.add(4770, ControlKind::Button, "Time chart", RECT{592, 512, 682, 538}, WS_TABSTOP);
    t.add(5050, ControlKind::Button, "Panel", RECT{686, 512, 756, 538}, WS_TABSTOP);
    t.add(4768, ControlKind::Button, "Export", RECT{592, 544, 672, 570}, WS_TABSTOP);
    t.add(4785, ControlKind::Button, "Save operations", RECT{676, 544, 786, 570}, WS_TABSTOP);
    t.add(4786, ControlKind::Button, "Replay operations", RECT{676, 572, 786, 596}, WS_TABSTOP);
    t.add(IDCANCEL, ControlKind::Button, "Close", RECT{812, 512, 892, 538}, WS_TABSTOP);
    return t;
}

} // namespace

void AddDialogs(XqModule& module) {
    module.dialogs.emplace(IDD_DISPLAY_PRESETS, displayPresets());
    for (const DialogTemplate& t : {progressWindow(), lampOptionPage(), shortOptionPage(), drawingScope(),
                                    powerSources(), kindFilter(), colorPicker(), compactWindow(), watchCondition(),
                                    simulatorWindow(), camPositions(), timerDelay(), keepPins(), contactForm(),
                                    powerSourceType()})
        module.dialogs.emplace(t.id, t);
    module.dialogs.emplace(IDD_WATCH, watchWindow());
}

} // namespace xq::product::res
