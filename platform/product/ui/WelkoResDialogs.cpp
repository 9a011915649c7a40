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
    gridControl(t, IDC_LAMP_GRID, RECT{8, 56, 392, 272});
    t.add(IDC_LAMP_UP, ControlKind::Button, "Move up", RECT{8, 280, 88, 304}, WS_TABSTOP);
    t.add(IDC_LAMP_DOWN, ControlKind::Button, "Move down", RECT{96, 280, 176, 304}, WS_TABSTOP);
    t.add(IDC_LAMP_DELETE, ControlKind::Button, "Delete rows", RECT{184, 280, 284, 304}, WS_TABSTOP);
    return t;
}

// Option page: what the shorted-bus test passes over.
DialogTemplate shortOptionPage() {
    DialogTemplate t;
    t.id = IDD_OPTION_SHORT;
    t.caption = "Short check";
    t.size = SIZE{400, 320};
    t.style = WS_CHILD;
    t.add(IDC_SHORT_TAB, ControlKind::Tab, "", RECT{8, 8, 392, 32}, WS_TABSTOP);
    gridControl(t, IDC_SHORT_GRID, RECT{8, 36, 392, 256});
    t.add(kStatic, ControlKind::Static, "Layers passed over (separated by commas):", RECT{8, 264, 392, 280});
    t.add(IDC_SHORT_LAYERS, ControlKind::Edit, "", RECT{8, 284, 392, 306}, ES_AUTOHSCROLL | WS_TABSTOP);
    return t;
}

} // namespace

void AddDialogs(XqModule& module) {
    for (const DialogTemplate& t : {progressWindow(), lampOptionPage(), shortOptionPage()})
        module.dialogs.emplace(t.id, t);
}

} // namespace xq::product::res
