#!/usr/bin/python3
"""Generate the fixture project of the attribute-setting commands' sessions.

Writes, with the drawing helpers of tools/make_example.py and the blocks of
tools/make_fixtures_sim.py, following docs/drawing-conventions.md:

  tests/fixtures/attr-commands/   a timer T1 and a keep relay K2 that still
                                  lack the attributes that make them one:
    rung 1: P24 - PB1 (break, closed) - T1 timer coil - N24; T1's coil has
            no SETTING1 attribute at all
    rung 2: P24 - T1 on-delay make contact - lamp PL1 - N24
    rung 3: P24 - PB2 (make) - K2 coil pins 1-2 - N24
    rung 4: P24 - PB3 (make) - K2 coil pins 3-4 - N24; K2's four-pin coil
            has no OPTION1 and no OPTION2 attribute
    rung 5: P24 - K2 make contact - lamp PL2 - N24

  tests/fixtures/attr-commands/symbol-definition.dxf
                                  a drawing that defines one symbol: the
                                  attribute definitions of an on-delay make contact
                                  (IDENT SQ, RELAY -4) in its model space,
                                  with OPTION1 PSWB, OPTION2 and SETTING1

The sessions set T1's delay and K2's pins with the commands, then simulate;
others set the forms of the buttons and contacts, and edit the definition.

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_fixtures_attr.py
The output is the same on every run. The drawing is read back and its nets
compared with the circuit that was meant; a difference stops the script with
exit status 1.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_fixtures_sim as sim  # noqa: E402  (adds KEEP_COIL and CONT_B to the blocks)

ex = sim.ex
XL, XR = ex.XL, ex.XR
FOLDER = os.path.join(sim.FIXTURES, "attr-commands")


def build():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="ATTRIBUTE COMMANDS", SHEET_TITLE="Timer T1 and keep relay K2",
             SHEET_NO="1")
    sim.power(doc)
    ex.symbol(doc, "PB_B", (150, 230), NAME="PB1", BAN_NO="OP1", RELAY="-2", OPTION1="PSWB")
    t1 = ex.symbol(doc, "COIL_TIMER", (270, 230), NAME="T1", BAN_NO="CP1", RELAY="COIL")
    t1.delete_attrib("SETTING1")
    ex.symbol(doc, "TON_A", (150, 200), NAME="T1", BAN_NO="CP1", RELAY="-4")
    ex.symbol(doc, "LAMP", (270, 200), NAME="PL1", BAN_NO="OP1", COLOR="RL")
    ex.symbol(doc, "PB_A", (150, 170), NAME="PB2", BAN_NO="OP1", RELAY="-1", OPTION1="PSWA")
    k2 = ex.symbol(doc, "KEEP_COIL", (270, 170), NAME="K2", BAN_NO="CP1", RELAY="COIL")
    k2.delete_attrib("OPTION1")
    k2.delete_attrib("OPTION2")
    ex.symbol(doc, "PB_A", (150, 160), NAME="PB3", BAN_NO="OP1", RELAY="-1", OPTION1="PSWA")
    ex.symbol(doc, "CONT_A", (150, 130), NAME="K2", BAN_NO="CP1", RELAY="-1")
    ex.symbol(doc, "LAMP", (270, 130), NAME="PL2", BAN_NO="OP1", COLOR="GL")

    ex.wire(doc, (XL, 260), (XL, 230), (XL, 200), (XL, 170), (XL, 160), (XL, 130))
    ex.wire(doc, (XR, 260), (XR, 230), (XR, 200), (XR, 170), (XR, 160), (XR, 130))
    sim.rung(doc, 230, "1")
    sim.rung(doc, 200, "2")
    sim.rung(doc, 170, "3")
    sim.rung(doc, 160, "4")
    sim.rung(doc, 130, "5")
    return doc


def build_definition():
    doc = ex.new_sheet()
    msp = doc.modelspace()
    ex._g_break(msp)
    for tag, pos, default in [("IDENT", (0.0, -9.0), "SQ"), ("NAME", (2.0, 6.5), ""),
                              ("RELAY", (0.0, -16.5), "-4"), ("OPTION1", (0.0, -19.0), "PSWB"),
                              ("OPTION2", (0.0, -21.5), "x"), ("SETTING1", (0.0, -24.0), "1")]:
        msp.add_attdef(tag, pos, default, height=1.8, dxfattribs={"layer": "SYMBOL"})
    return doc


EXPECTED = {
    "P24": {"LNO/P24:1", "PB_B/PB1:1", "TON_A/T1:1", "PB_A/PB2:1", "PB_A/PB3:1", "CONT_A/K2:1"},
    "1": {"PB_B/PB1:2", "COIL_TIMER/T1:1"},
    "2": {"TON_A/T1:2", "LAMP/PL1:1"},
    "3": {"PB_A/PB2:2", "KEEP_COIL/K2:1"},
    "4": {"PB_A/PB3:2", "KEEP_COIL/K2:3"},
    "5": {"CONT_A/K2:2", "LAMP/PL2:1"},
    "N24": {"LNO/N24:1", "COIL_TIMER/T1:2", "LAMP/PL1:2", "KEEP_COIL/K2:2", "KEEP_COIL/K2:4",
            "LAMP/PL2:2"},
}


def main():
    os.makedirs(FOLDER, exist_ok=True)
    path = os.path.join(FOLDER, "sheet1.dxf")
    build().saveas(path)
    build_definition().saveas(os.path.join(FOLDER, "symbol-definition.dxf"))
    sim.write_project_files(FOLDER, "attr-commands", "ATTRIBUTE COMMANDS", "Timer T1 and keep relay K2",
                            "The attribute commands' fixture: timer T1 without its delay and\n"
                            "; keep relay K2 without its pins, each with a lamp.",
                            "make_fixtures_attr.py")
    print("wrote", os.path.relpath(FOLDER, ex.ROOT))
    sim.check("attr-commands", path, EXPECTED)
    print("check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
