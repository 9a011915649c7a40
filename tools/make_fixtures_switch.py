#!/usr/bin/python3
"""Generate the fixture project of the selector-switch and timer-setting checks.

Writes tests/fixtures/switch-timer-project/ with the drawing helpers of
tools/make_example.py (same blocks, layers and sheet frame, following
docs/drawing-conventions.md) and two blocks of its own: SEL_SW, a pinless
selector-switch actuator (library kind COIL, RELAY "sw"), and CONT_SW, a
selector-switch contact (library kind CONV, RELAY "-27").

  sheet1.dxf  poles P24 (S1) and N24 (D1) with their buses, the switch
              SS1 (ALT, positions 1,2,3) and seven rungs:
                1  SS1 at position 1 - relay K1          in order
                2  SS1 at position 4 - relay K2          7890: no such position
                3  SS1 without position - lamp PL1       7889: no position
                4  K1 - timer coil T1, SETTING1 "0"
                5  T1 timer contact (SETTING1 empty) - lamp PL2
                                                         8023: T1 has no delay
                6  K2 - timer coil T2, SETTING1 "3"
                7  T2 timer contact "0,0" - T3 timer contact "0" - lamp PL3
                                                         8022 (T2), 8024 (T3: no coil)
              The plain relays K1 and K2 carry no SETTING1 and pass.

plus project.tvkprj (data version 21.0) and symbol-library.tsv.

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_fixtures_switch.py
The output is the same on every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_example as ex  # noqa: E402  (sets ezdxf's fixed metadata too)
import make_fixtures_short as short  # noqa: E402

FOLDER = os.path.join(ex.ROOT, "tests", "fixtures", "switch-timer-project")


def _g_selector(blk):
    blk.add_circle((0, 0), 4)
    blk.add_line((0, 0), (3, 3))


ex.BLOCKS["SEL_SW"] = (_g_selector, [], ex._seq_attdefs([]), ("CL", "COIL", "", 0, "SQ", "sw"))
ex.BLOCKS["CONT_SW"] = (ex._g_make, ex.TWO_PINS, ex._seq_attdefs(["1", "2"]), ("CT", "CONV", "", 0, "SQ", "-27"))

XL, XR = 50, 370


def rung(doc, y, first, second=None, load=None):
    """A rung from bus to bus at height y: symbols (block, values) 20 mm
    long at x = 100 (and 160) and the load at x = 250."""
    x = XL
    for at, part in ((100, first), (160, second), (250, load)):
        if part is None:
            continue
        block, values = part
        ex.wire(doc, (x, y), (at, y))
        ex.symbol(doc, block, (at, y), **values)
        x = at + 20
    ex.wire(doc, (x, y), (XR, y))


def build_sheet1():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="SWITCHES AND TIMERS", SHEET_TITLE="Selector switch SS1 and timers", SHEET_NO="1")
    ex.symbol(doc, "LNO", (XL, 260), NAME="P24", PS2="S1")
    ex.symbol(doc, "LNO", (XR, 260), NAME="N24", PS2="D1")
    ex.symbol(doc, "SEL_SW", (200, 270), NAME="SS1", BAN_NO="OP1", RELAY="sw", OPTION1="ALT", OPTION2="1,2,3")
    ys = [230, 200, 170, 140, 110, 80, 50]
    for bus in (XL, XR):
        ex.wire(doc, (bus, 260), (bus, ys[0]))
        for a, b in zip(ys, ys[1:]):
            ex.wire(doc, (bus, a), (bus, b))
    ss1 = dict(NAME="SS1", BAN_NO="OP1", RELAY="-27")
    rung(doc, 230, ("CONT_SW", dict(ss1, OPTION1="1")), load=("COIL", dict(NAME="K1", BAN_NO="CP1", RELAY="COIL")))
    rung(doc, 200, ("CONT_SW", dict(ss1, OPTION1="4")), load=("COIL", dict(NAME="K2", BAN_NO="CP1", RELAY="COIL")))
    rung(doc, 170, ("CONT_SW", ss1), load=("LAMP", dict(NAME="PL1", BAN_NO="OP1", COLOR="RL")))
    rung(doc, 140, ("CONT_A", dict(NAME="K1", BAN_NO="CP1", RELAY="-1")),
         load=("COIL_TIMER", dict(NAME="T1", BAN_NO="CP1", RELAY="COIL", SETTING1="0")))
    rung(doc, 110, ("TON_A", dict(NAME="T1", BAN_NO="CP1", RELAY="-4")),
         load=("LAMP", dict(NAME="PL2", BAN_NO="OP1", COLOR="RL")))
    rung(doc, 80, ("CONT_A", dict(NAME="K2", BAN_NO="CP1", RELAY="-1")),
         load=("COIL_TIMER", dict(NAME="T2", BAN_NO="CP1", RELAY="COIL", SETTING1="3")))
    rung(doc, 50, ("TON_A", dict(NAME="T2", BAN_NO="CP1", RELAY="-4", SETTING1="0,0")),
         ("TON_A", dict(NAME="T3", BAN_NO="CP1", RELAY="-4", SETTING1="0")),
         ("LAMP", dict(NAME="PL3", BAN_NO="OP1", COLOR="RL")))
    return doc


def main():
    short.write_fixture(FOLDER, build_sheet1(), "switch-timer-project",
                        "One sheet with selector-switch and timer-setting faults.", "Selector switch SS1 and timers",
                        "the selector-switch and timer-setting fixture", "tools/make_fixtures_switch.py")
    path = os.path.join(FOLDER, "sheet1.dxf")
    info = ex.read_sheet(path)
    for s in info["symbols"]:
        a = s["attribs"]
        print("  symbol %-4s %-10s NAME=%-4s %s" % (s["handle"], s["block"], a.get("NAME", ""),
              " ".join("%s=%s" % (k, a[k]) for k in ("RELAY", "OPTION1", "OPTION2", "SETTING1") if k in a)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
