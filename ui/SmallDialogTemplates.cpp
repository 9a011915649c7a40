/*
 * Builds the templates of the small dialogs in code and puts them, with their texts, into the
 * product's resource module. Each builder function fills one template: number, caption and size
 * first, then the controls in the order they are added. RegisterSmallDialogResources calls a
 * builder only for a number the module lacks, so it can run any number of times. A constant at the
 * end of the file runs it once while the library is loaded.
 */
#include "ui/SmallDialogTemplates.h"

#include "platform/gui/Resource.h"
#include "platform/product/ui/WelkoResources.h"

namespace torvik::ui {

namespace {

using xq::gui::ControlKind;
using xq::gui::DialogTemplate;

constexpr int kLabel = -1;  // labels that nobody addresses

// Places both buttons against the right edge, so t.size must be set before the call. For a width
// of 300, right is 292: OK spans 124 to 204 and Cancel 212 to 292. The row is 24 high, so the
// dialog must reach at least to top + 24.
void okCancel(DialogTemplate& t, int top) {
    const int right = t.size.cx - 8;
    t.add(IDOK, ControlKind::DefaultButton, "OK", RECT{right - 168, top, right - 88, top + 24}, WS_GROUP | WS_TABSTOP);
    t.add(IDCANCEL, ControlKind::Button, "Cancel", RECT{right - 80, top, right, top + 24}, WS_TABSTOP);
}

DialogTemplate drawingScope() {
    DialogTemplate t;
    t.id = IDD_DWG_SEL;
    t.caption = "Drawings to simulate";
    t.size = SIZE{300, 100};
    t.add(kLabel, ControlKind::Static, "Simulate the circuit of:", RECT{8, 10, 292, 28});
    t.add(IDC_DWG_SEL_COMBO, ControlKind::ComboDropList, "", RECT{8, 32, 292, 56}, WS_GROUP);
    okCancel(t, 68);
    return t;
}

DialogTemplate powerSources() {
    DialogTemplate t;
    t.id = IDD_PHARSE;
    t.caption = "Power sources";
    t.size = SIZE{320, 300};
    t.add(kLabel, ControlKind::Static, "Power sources to simulate:", RECT{8, 8, 312, 26});
    t.add(IDC_PHARSE_LIST, ControlKind::ListBoxMultiple, "", RECT{8, 28, 312, 228});
    t.add(IDC_PHARSE_CHECK, ControlKind::CheckBox, "Check the phases of the power sources", RECT{8, 236, 312, 256});
    okCancel(t, 266);
    return t;
}

DialogTemplate kindFilter() {
    DialogTemplate t;
    t.id = IDD_FILTER;
    t.caption = "Kinds to find";
    t.size = SIZE{260, 160};
    t.add(IDC_FILTER_LIST, ControlKind::CheckListBox, "", RECT{8, 8, 252, 118});
    okCancel(t, 128);
    return t;
}

DialogTemplate colorPicker() {
    DialogTemplate t;
    t.id = IDD_COLOR;
    t.caption = "Colour";
    // The colour frames are sized to their cells: 24 x 16 = 384 wide (10 to 394) and 2 x 80 + 2 x
    // 3 = 166 high (10 to 176); below, 9 x 24 = 216 by 2 x 22 = 44. A change to a frame must keep
    // these products.
    t.size = SIZE{404, 306};
    // 24 columns of 16 pixels; two halves of five rows of 16 pixels with
    // 3 pixels either side of the middle.
    t.add(IDC_COLOR_WHEEL_FRAME, ControlKind::Static, "", RECT{10, 10, 394, 176});
    // 9 columns of 24 pixels, two rows of 22 pixels.
    t.add(IDC_COLOR_BASIC_FRAME, ControlKind::Static, "", RECT{10, 186, 226, 230});
    t.add(kLabel, ControlKind::Static, "Index:", RECT{236, 188, 290, 206});
    t.add(IDC_COLOR_NUMBER, ControlKind::Static, "", RECT{292, 188, 394, 206});
    t.add(kLabel, ControlKind::Static, "RGB:", RECT{236, 210, 290, 228});
    t.add(IDC_COLOR_RGB, ControlKind::Static, "", RECT{292, 210, 394, 228});
    t.add(IDC_COLOR_EDIT, ControlKind::Edit, "", RECT{10, 240, 80, 262}, WS_GROUP);
    t.add(IDC_COLOR_BYLAYER, ControlKind::Button, "ByLayer", RECT{90, 240, 170, 264}, WS_TABSTOP);
    t.add(IDC_COLOR_BYBLOCK, ControlKind::Button, "ByBlock", RECT{178, 240, 258, 264}, WS_TABSTOP);
    okCancel(t, 274);
    return t;
}

DialogTemplate compactWindow() {
    DialogTemplate t;
    t.id = IDD_SMALL;
    t.caption = "Relay sequence simulator";
    t.size = SIZE{160, 36};
    // Replaces the template's style: a bordered popup without a title bar.
    t.style = WS_POPUP | WS_BORDER;
    t.add(IDC_SMALL_RESTORE, ControlKind::Button, "Simulator", RECT{4, 4, 124, 32}, WS_TABSTOP);
    return t;
}

DialogTemplate watchCondition() {
    DialogTemplate t;
    t.id = IDD_VIEW_SETTING;
    t.caption = "Watch condition";
    t.size = SIZE{320, 230};
    t.add(kLabel, ControlKind::Static, "Message:", RECT{8, 8, 312, 26});
    t.add(IDC_VIEW_MESSAGE, ControlKind::Edit, "", RECT{8, 28, 312, 50});
    t.add(kLabel, ControlKind::GroupBox, "Stop when the state is", RECT{8, 58, 156, 186});
    // WS_GROUP opens a radio group that lasts until the next control with WS_GROUP. The buttons
    // stand in the order of the mode numbers: OFF 0, ON 1, both 2.
    t.add(IDC_VIEW_MODE_OFF, ControlKind::Radio, "OFF", RECT{16, 80, 148, 100}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_VIEW_MODE_ON, ControlKind::Radio, "ON", RECT{16, 106, 148, 126});
    t.add(IDC_VIEW_MODE_BOTH, ControlKind::Radio, "OFF or ON", RECT{16, 132, 148, 152});
    // WS_GROUP here ends the mode group, so choosing a polarity does not clear the chosen mode.
    t.add(kLabel, ControlKind::GroupBox, "Show the message at", RECT{164, 58, 312, 186}, WS_GROUP);
    // Here "OFF and ON" comes first, as polarity 0 means both; OFF is 1 and ON is 2.
    t.add(IDC_VIEW_POLARITY_BOTH, ControlKind::Radio, "OFF and ON", RECT{172, 80, 304, 100}, WS_GROUP | WS_TABSTOP);
    t.add(IDC_VIEW_POLARITY_OFF, ControlKind::Radio, "OFF", RECT{172, 106, 304, 126});
    t.add(IDC_VIEW_POLARITY_ON, ControlKind::Radio, "ON", RECT{172, 132, 304, 152});
    okCancel(t, 196);
    return t;
}

struct TextEntry {
    UINT id;
    const char* text;
};

// Holds only constants, so it is ready before the registration at load time reads it. The filter
// kinds take consecutive numbers from the first.
const TextEntry kTexts[] = {
    {IDS_DWG_SEL_CURRENT, "Current drawing"},
    {IDS_DWG_SEL_CHOSEN, "Chosen drawings"},
    {IDS_DWG_SEL_ALL, "All drawings"},
    {IDS_FILTER_KIND_FIRST, "Coils"},
    {IDS_FILTER_KIND_FIRST + 1, "Contacts"},
    {IDS_FILTER_KIND_FIRST + 2, "Other symbols"},
};

} // namespace

void RegisterSmallDialogResources() {
    XqModule& module = *WELKORES_ResourceModule();
    // A new dialog needs its number both in this list and in the switch; with the list alone it
    // would fall to the default and add nothing.
    for (UINT id : {IDD_DWG_SEL, IDD_PHARSE, IDD_FILTER, IDD_COLOR, IDD_SMALL, IDD_VIEW_SETTING}) {
        // Keeps a template that is already there and avoids building one in vain.
        if (module.dialogs.count(id)) continue;
        switch (id) {
        case IDD_DWG_SEL: module.dialogs.emplace(id, drawingScope()); break;
        case IDD_PHARSE: module.dialogs.emplace(id, powerSources()); break;
        case IDD_FILTER: module.dialogs.emplace(id, kindFilter()); break;
        case IDD_COLOR: module.dialogs.emplace(id, colorPicker()); break;
        case IDD_SMALL: module.dialogs.emplace(id, compactWindow()); break;
        case IDD_VIEW_SETTING: module.dialogs.emplace(id, watchCondition()); break;
        default: break;
        }
    }
    // emplace leaves an existing string under the same number unchanged.
    for (const TextEntry& e : kTexts) module.strings.emplace(e.id, e.text);
}

namespace {
// The templates are in the product's module as soon as the library is loaded.
[[maybe_unused]] const bool g_registeredAtLoad = (RegisterSmallDialogResources(), true);
} // namespace

} // namespace torvik::ui
