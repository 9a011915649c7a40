#!/usr/bin/python3
"""Generate the panel-operation fixture project of the end-to-end tests.

Writes, with the drawing helpers of tools/make_example.py (same blocks, same
layers, same sheet frame) and following docs/drawing-conventions.md:

  tests/fixtures/panel-project/   one source P24-N24 and five rungs:
      SS1 (cam switch, ALT, positions OFF,AUTO,MAN): its AUTO contact lights
          PL1, its MAN contact PL2                         (step angle 45)
      SS2 (cam switch, ALT, positions 1 to 6): its position-3 contact lights
          PL3                                              (step angle 25)
      PB1 (push button, momentary) lights PL4
      LS1 (limit switch: an actuator that stays where it is put) lights PL5
  and one panel-layout symbol (library kind "BAN") for each of SS1, SS2,
  PB1, LS1 and PL1, named as the devices (panel OP1).

The folder gets project.tvkprj, sheet1.dxf and symbol-library.tsv (the
example's library plus CAM_SW, a pinless cam-switch actuator, and BAN_SW,
the panel-layout symbol).

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_fixtures_panel.py
The output is the same on every run. The drawing is read back and its nets
compared with the circuit that was meant; a difference stops the script
with exit status 1.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_example as ex  # noqa: E402  (sets ezdxf's fixed metadata too)
import make_fixtures_sim as sim  # noqa: E402

FOLDER = os.path.join(ex.ROOT, "tests", "fixtures", "panel-project")


def _g_cam(blk):
    blk.add_circle((0, 0), 5)
    blk.add_line((0, 0), (3.5, 3.5))


def _g_ban(blk):
    blk.add_lwpolyline([(-6, -6), (6, -6), (6, 6), (-6, 6)], close=True)
    blk.add_circle((0, 0), 4)


ex.BLOCKS["CAM_SW"] = (_g_cam, [], [
    ("IDENT", (0.0, -9.0), "SQ", False, 1.8),
    ("NAME", (6.0, 3.0), "", True, 2.5),
    ("BAN_NO", (0.0, -11.5), "", False, 1.8),
    ("UNIT_NO", (0.0, -14.0), "", False, 1.8),
    ("RELAY", (0.0, -16.5), "COIL", False, 1.8),
    ("OPTION1", (0.0, -19.0), "", False, 1.8),
    ("OPTION2", (0.0, -21.5), "", False, 1.8),
], ("CL", "COIL", "", 0, "SQ", "COIL"))
ex.BLOCKS["BAN_SW"] = (_g_ban, [], [
    ("IDENT", (0.0, -9.0), "BAN", False, 1.8),
    ("NAME", (7.0, 3.0), "", True, 2.5),
    ("BAN_NO", (0.0, -11.5), "", False, 1.8),
    ("UNIT_NO", (0.0, -14.0), "", False, 1.8),
], ("BN", "BAN", "", 0, "BAN", ""))

XL, XR = ex.XL, ex.XR
RUNGS = [230, 215, 200, 185, 170]


def rung(doc, y, name):
    ex.wire(doc, (XL, y), (150, y))
    ex.wire(doc, (170, y), (270, y))
    ex.wire(doc, (290, y), (XR, y))
    ex.senban(doc, name, (215, y + 1))


def build():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="PANEL", SHEET_TITLE="Cam switches and buttons on a panel", SHEET_NO="1")
    sim.power(doc)
    ex.symbol(doc, "CONT_A", (150, 230), NAME="SS1", BAN_NO="OP1", RELAY="-1", OPTION1="AUTO")
    ex.symbol(doc, "LAMP", (270, 230), NAME="PL1", BAN_NO="OP1", COLOR="GL")
    ex.symbol(doc, "CONT_A", (150, 215), NAME="SS1", BAN_NO="OP1", RELAY="-1", OPTION1="MAN")
    ex.symbol(doc, "LAMP", (270, 215), NAME="PL2", BAN_NO="OP1", COLOR="RL")
    ex.symbol(doc, "CONT_A", (150, 200), NAME="SS2", BAN_NO="OP1", RELAY="-1", OPTION1="3")
    ex.symbol(doc, "LAMP", (270, 200), NAME="PL3", BAN_NO="OP1", COLOR="WL")
    ex.symbol(doc, "PB_A", (150, 185), NAME="PB1", BAN_NO="OP1", RELAY="-1", OPTION1="PSWA")
    ex.symbol(doc, "LAMP", (270, 185), NAME="PL4", BAN_NO="OP1", COLOR="OL")
    ex.symbol(doc, "PB_A", (150, 170), NAME="LS1", BAN_NO="OP1", RELAY="-1", OPTION1="LSWA")
    ex.symbol(doc, "LAMP", (270, 170), NAME="PL5", BAN_NO="OP1", COLOR="YL")
    ex.wire(doc, (XL, 260), (XL, RUNGS[-1]))
    ex.wire(doc, (XR, 260), (XR, RUNGS[-1]))
    for i, y in enumerate(RUNGS):
        rung(doc, y, str(i + 1))
    # the cam switches' actuators, beside the rungs
    ex.symbol(doc, "CAM_SW", (100, 130), NAME="SS1", BAN_NO="OP1", OPTION1="ALT", OPTION2="OFF,AUTO,MAN")
    ex.symbol(doc, "CAM_SW", (150, 130), NAME="SS2", BAN_NO="OP1", OPTION1="ALT", OPTION2="1,2,3,4,5,6")
    # the panel layout: one symbol per device on the panel OP1
    for x, name in zip((60, 90, 120, 150, 180), ("SS1", "SS2", "PB1", "LS1", "PL1")):
        ex.symbol(doc, "BAN_SW", (x, 80), NAME=name, BAN_NO="OP1")
    return doc


EXPECTED = {
    "P24": {"LNO/P24:1", "CONT_A/SS1:1", "CONT_A/SS2:1", "PB_A/PB1:1", "PB_A/LS1:1"},
    "1": {"CONT_A/SS1:2", "LAMP/PL1:1"},
    "2": {"CONT_A/SS1:2", "LAMP/PL2:1"},
    "3": {"CONT_A/SS2:2", "LAMP/PL3:1"},
    "4": {"PB_A/PB1:2", "LAMP/PL4:1"},
    "5": {"PB_A/LS1:2", "LAMP/PL5:1"},
    "N24": {"LNO/N24:1", "LAMP/PL1:2", "LAMP/PL2:2", "LAMP/PL3:2", "LAMP/PL4:2", "LAMP/PL5:2"},
}


def main():
    os.makedirs(FOLDER, exist_ok=True)
    path = os.path.join(FOLDER, "sheet1.dxf")
    build().saveas(path)
    sim.write_project_files(FOLDER, "panel-project", "PANEL", "Cam switches and buttons on a panel",
                            "The panel fixture: cam switches SS1 (3 positions) and SS2 (6),\n"
                            "; a momentary push button PB1 and a limit switch LS1, each lighting a lamp,\n"
                            "; and their panel-layout symbols.",
                            "make_fixtures_panel.py")
    print("wrote", os.path.relpath(FOLDER, ex.ROOT))
    sim.check("panel-project", path, EXPECTED)
    print("check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
