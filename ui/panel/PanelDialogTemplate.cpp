/*
 * Registers the panel-operation dialog and its two face bitmaps in the module it is given. The
 * control rectangles are written in dialog units and turned into pixels by one local helper.
 */
#include "ui/panel/PanelDialogTemplate.h"

#include "platform/gui/Resource.h"
#include "ui/panel/CBanzuDlg.h"

using xq::gui::ControlKind;
using xq::gui::DialogTemplate;

void AddPanelDialogResources(XqModule& module) {
    // Pixels of the dialog units at the template's font (3/2 across, 13/8 down).
    auto du = [](int x, int y, int w, int h) {
        // The divisions truncate, and the size is scaled apart from the corner: du(7, 9, 231, 200)
        // gives left 10, top 14, right 10 + 346 = 356 and bottom 14 + 325 = 339.
        const int l = x * 3 / 2, t = y * 13 / 8;
        return RECT{l, t, l + w * 3 / 2, t + h * 13 / 8};
    };
    DialogTemplate t;
    t.id = panel::kTemplate;
    t.caption = "盤図操作";
    t.fontName = "MS Shell Dlg";
    t.fontSize = 9;
    // Taken from the origin, right and bottom are the extents themselves: 245 units become 367
    // pixels, 216 become 351.
    t.size = SIZE{du(0, 0, 245, 0).right, du(0, 0, 0, 216).bottom};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.add(panel::kFrame, ControlKind::GroupBox, "スタティック", du(7, 9, 231, 200));
    t.add(panel::kGroups, ControlKind::ComboDropList, "", du(7, 7, 84, 30), WS_VSCROLL | WS_TABSTOP);
    t.add(panel::kDial, ControlKind::Static, "スタティック", du(8, 13, 229, 196)).controls.back().exStyle =
        WS_EX_CLIENTEDGE;
    t.add(panel::kButtonFace, ControlKind::Radio, "", du(17, 26, 88, 21), BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP);
    t.add(panel::kCircuit, ControlKind::Button, "回路図", du(91, 6, 25, 14), WS_TABSTOP);
    module.dialogs.emplace(t.id, t);
    module.bitmaps.emplace(panel::kFacePressed, xq::gui::ImageResource{132, 34, "button face pressed"});
    module.bitmaps.emplace(panel::kFaceReleased, xq::gui::ImageResource{132, 34, "button face released"});
}
