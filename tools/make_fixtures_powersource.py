#!/usr/bin/python3
"""Generate the fixture project of the power-source command's session.

Writes, with the drawing helpers of tools/make_example.py and the blocks of
tools/make_fixtures_sim.py, following docs/drawing-conventions.md:

  tests/fixtures/power-source/    two circuits, of which only the first has
                                  a power source:
    source 1: line-number symbols P12 (PS2 S1) and N12 (PS2 D1)
      rung 1: P12 - PB1 (make) - lamp PL1 - N12
    no source: line-number symbols P24 (no PS2 attribute at all) and N24
            (an empty PS2 attribute)
      rung 2: P24 - K2 coil - N24
      rung 3: P24 - K2 make contact - lamp PL2 - N24
    and, joined by a wire of their own, two poles of incomplete sources: X2 (PS2 D2, a D pole
    without its S) and X3 (PS3 S3, an S pole of a three-wire source with
    neither R nor T)

The session assigns a new source to P24 and N24 with WELKO_TORVIK_PS: its
number is 4, the first that no pole read carries (1, 2 and 3 are taken,
also by the orphan poles); then it simulates on it.

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_fixtures_powersource.py
The output is the same on every run. The drawing is read back and its nets
compared with the circuit that was meant; a difference stops the script with
exit status 1.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_fixtures_sim as sim  # noqa: E402

ex = sim.ex
XL, XR = ex.XL, ex.XR
FOLDER = os.path.join(sim.FIXTURES, "power-source")


def build():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="POWER SOURCE", SHEET_TITLE="Source 1 and the circuit without a source",
             SHEET_NO="1")
    sim.power(doc, "P12", "N12")
    ex.symbol(doc, "PB_A", (150, 230), NAME="PB1", BAN_NO="OP1", RELAY="-1", OPTION1="PSWA")
    ex.symbol(doc, "LAMP", (270, 230), NAME="PL1", BAN_NO="OP1", COLOR="RL")
    ex.wire(doc, (XL, 260), (XL, 230))
    ex.wire(doc, (XR, 260), (XR, 230))
    sim.rung(doc, 230, "1")

    p24, _n24 = sim.power(doc, "P24", "N24", ("", ""), 190)
    p24.delete_attrib("PS2")
    ex.symbol(doc, "COIL", (150, 160), NAME="K2", BAN_NO="CP1", RELAY="COIL")
    ex.symbol(doc, "CONT_A", (150, 140), NAME="K2", BAN_NO="CP1", RELAY="-1")
    ex.symbol(doc, "LAMP", (270, 140), NAME="PL2", BAN_NO="OP1", COLOR="GL")
    ex.wire(doc, (XL, 190), (XL, 160), (XL, 140))
    ex.wire(doc, (XR, 190), (XR, 160), (XR, 140))
    ex.wire(doc, (XL, 160), (150, 160))
    ex.wire(doc, (170, 160), (XR, 160))
    sim.rung(doc, 140, "3")

    ex.symbol(doc, "LNO", (XL, 100), NAME="X2", PS2="D2")
    x3 = ex.symbol(doc, "LNO", (XR, 100), NAME="X3")
    x3.delete_attrib("PS2")
    x3.add_attrib("PS3", "S3", (XR + 3.0, 100 - 4.5), dxfattribs={"layer": "SYMBOL", "height": 1.8})
    ex.wire(doc, (XL, 100), (XR, 100))
    ex.senban(doc, "X", (215, 101))
    return doc


EXPECTED = {
    "P12": {"LNO/P12:1", "PB_A/PB1:1"},
    "1": {"PB_A/PB1:2", "LAMP/PL1:1"},
    "N12": {"LNO/N12:1", "LAMP/PL1:2"},
    "P24": {"LNO/P24:1", "COIL/K2:1", "CONT_A/K2:1"},
    "3": {"CONT_A/K2:2", "LAMP/PL2:1"},
    "N24": {"LNO/N24:1", "COIL/K2:2", "LAMP/PL2:2"},
    "X": {"LNO/X2:1", "LNO/X3:1"},
}


def main():
    os.makedirs(FOLDER, exist_ok=True)
    path = os.path.join(FOLDER, "sheet1.dxf")
    build().saveas(path)
    sim.write_project_files(FOLDER, "power-source", "POWER SOURCE", "Source 1 and the circuit without a source",
                            "The power-source command's fixture: source 1 with lamp PL1, and\n"
                            "; relay K2 with lamp PL2 on line-number symbols that are no poles yet.",
                            "make_fixtures_powersource.py")
    print("wrote", os.path.relpath(FOLDER, ex.ROOT))
    sim.check("power-source", path, EXPECTED)
    print("check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
