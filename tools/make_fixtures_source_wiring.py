#!/usr/bin/python3
"""Generate the fixture projects of the source-wiring checks.

Writes, with the drawing helpers of tools/make_example.py (same blocks,
layers and sheet frame, following docs/drawing-conventions.md; no symbol
carries SETTING1, none being a delay device):

  tests/fixtures/cross-source-project/   touching wiring of two sources
    sheet1.dxf  source P24/N24 (S1/D1) with rung K1 - K2 on the left,
                source P110/N110 (S2/D2) with rung K3 - K4 on the right; a
                wire from the middle of rung 1 to the middle of rung 2 makes
                their wiring touch
  tests/fixtures/contact-project/        three-pin symbols on source wiring
    sheet1.dxf  source P24/N24 (S1/D1); rung 1 over changeover contact KC
                (common pin on the bus) to coils K1 and K2, rung 2 over the
                three-pin relay R3 to coil K3, rung 3 over the keep relay
                KR; the three-pin relay R9 stands off the wiring

each with project.tvkprj (data version 20.0: the checks 7001 to 7004 are
registered, the shorted-bus and sneak-circuit checks are not) and
symbol-library.tsv (the example's library and the three-pin blocks).
The poles carry their wire number in SENBAN.

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_fixtures_source_wiring.py
The output is the same on every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_example as ex  # noqa: E402  (sets ezdxf's fixed metadata too)
import make_fixtures_short as short  # noqa: E402

GENERATOR = "tools/make_fixtures_source_wiring.py"


def _without_setting1(attdefs):
    return [a for a in attdefs if a[0] != "SETTING1"]


def _three_pin_attdefs():
    defs = [
        ("IDENT", (0.0, -12.0), "SQ", False, 1.8),
        ("NAME", (2.0, 8.0), "", True, 2.5),
        ("BAN_NO", (0.0, -14.5), "", False, 1.8),
        ("UNIT_NO", (0.0, -17.0), "", False, 1.8),
        ("RELAY", (0.0, -19.5), "", False, 1.8),
    ]
    for n in (1, 2, 3):
        defs.append(("PIN%d" % n, (2.0 + 6.0 * n, -4.0), str(n), True, 1.8))
    defs += [
        ("OPTION1", (0.0, -22.0), "", False, 1.8),
        ("OPTION2", (0.0, -24.5), "", False, 1.8),
    ]
    return defs


def _g_changeover(blk):
    blk.add_line((0, 0), (7, 0))
    blk.add_line((7, 0), (14, 4))
    blk.add_line((14, 5), (20, 5))
    blk.add_line((13, -5), (20, -5))
    blk.add_line((13, -5), (13, -2))


def _g_relay3(blk):
    blk.add_line((0, 0), (6, 0))
    blk.add_lwpolyline([(6, -3), (14, -3), (14, 3), (6, 3)], close=True)
    blk.add_line((14, 0), (20, 0))
    blk.add_line((10, -3), (10, -10))


def prepare_blocks():
    """The example's blocks without SETTING1, the pole with SENBAN, and
    the three-pin blocks."""
    for name, (graphics, pins, attdefs, lib) in list(ex.BLOCKS.items()):
        ex.BLOCKS[name] = (graphics, pins, _without_setting1(attdefs), lib)
    graphics, pins, attdefs, lib = ex.BLOCKS["LNO"]
    ex.BLOCKS["LNO"] = (graphics, pins, attdefs + [("SENBAN", (3.0, 6.5), "", True, 2.5)], lib)
    ex.BLOCKS["CONT_C3"] = (_g_changeover, [(20.0, 5.0), (0.0, 0.0), (20.0, -5.0)], _three_pin_attdefs(),
                            ("CT", "CONV", "", 0, "SQ", "-3"))
    ex.BLOCKS["RELAY3"] = (_g_relay3, [(0.0, 0.0), (20.0, 0.0), (10.0, -10.0)], _three_pin_attdefs(),
                           ("CT", "CONV", "", 0, "SQ", "-1"))
    ex.BLOCKS["KEEP3"] = (_g_relay3, [(0.0, 0.0), (20.0, 0.0), (10.0, -10.0)], _three_pin_attdefs(),
                          ("CL", "COIL", "", 0, "SQ", "COIL"))


def source(doc, x_s, x_d, top, bottom, number, s_name, d_name):
    """Two poles at (x_s, top) and (x_d, top) with their buses down to
    bottom, each bus in two segments (the pole's own and the rest)."""
    ex.symbol(doc, "LNO", (x_s, top), NAME=s_name, PS2="S%d" % number, SENBAN=s_name)
    ex.symbol(doc, "LNO", (x_d, top), NAME=d_name, PS2="D%d" % number, SENBAN=d_name)
    for x in (x_s, x_d):
        ex.wire(doc, (x, top), (x, top - 15))
        ex.wire(doc, (x, top - 15), (x, bottom))


def rung(doc, y, x_s, x_d, left, right, contact, coil):
    """Bus x_s - contact at left - coil at right - bus x_d."""
    ex.wire(doc, (x_s, y), (left, y))
    ex.symbol(doc, "CONT_A", (left, y), NAME=contact, RELAY="-1")
    ex.wire(doc, (left + 20, y), (right, y))
    ex.symbol(doc, "COIL", (right, y), NAME=coil, RELAY="COIL")
    ex.wire(doc, (right + 20, y), (x_d, y))


def build_cross_source():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="CROSS-SOURCE", SHEET_TITLE="Touching wiring", SHEET_NO="1")
    source(doc, 40, 190, 260, 200, 1, "P24", "N24")
    rung(doc, 230, 40, 190, 70, 130, "K1", "K2")
    source(doc, 220, 380, 260, 200, 2, "P110", "N110")
    rung(doc, 230, 220, 380, 250, 310, "K3", "K4")
    # rung 1 between K1 and K2 to rung 2 between K3 and K4
    ex.wire(doc, (110, 230), (110, 170), (280, 170), (280, 230))
    return doc


def build_contact():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="THREE-PIN", SHEET_TITLE="Three-pin symbols", SHEET_NO="1")
    source(doc, 50, 370, 260, 140, 1, "P24", "N24")
    # rung 1: changeover contact KC, common pin 2 on the bus
    ex.wire(doc, (50, 230), (100, 230))
    ex.symbol(doc, "CONT_C3", (100, 230), NAME="KC", RELAY="-3", PIN3="3")
    ex.wire(doc, (120, 235), (200, 235))
    ex.symbol(doc, "COIL", (200, 235), NAME="K1", RELAY="COIL")
    ex.wire(doc, (220, 235), (370, 235))
    ex.wire(doc, (120, 225), (200, 225))
    ex.symbol(doc, "COIL", (200, 225), NAME="K2", RELAY="COIL")
    ex.wire(doc, (220, 225), (370, 225))
    # rung 2: three-pin relay R3 (its third pin free)
    ex.wire(doc, (50, 190), (100, 190))
    ex.symbol(doc, "RELAY3", (100, 190), NAME="R3", RELAY="-1", PIN3="3")
    ex.wire(doc, (120, 190), (200, 190))
    ex.symbol(doc, "COIL", (200, 190), NAME="K3", RELAY="COIL")
    ex.wire(doc, (220, 190), (370, 190))
    # rung 3: keep relay KR, SET pins 1:2 and RESET pins 3:4
    ex.wire(doc, (50, 150), (100, 150))
    ex.symbol(doc, "KEEP3", (100, 150), NAME="KR", RELAY="COIL", PIN3="3", OPTION2="S(1:2), R(3:4)")
    ex.wire(doc, (120, 150), (370, 150))
    # off the wiring
    ex.symbol(doc, "RELAY3", (100, 90), NAME="R9", RELAY="-1", PIN3="3")
    return doc


def main():
    prepare_blocks()
    fixtures = os.path.join(ex.ROOT, "tests", "fixtures")
    short.write_fixture(os.path.join(fixtures, "cross-source-project"), build_cross_source(),
                        "cross-source-project", "Two power sources whose wiring touches.", "Touching wiring",
                        "the cross-source-project fixture", GENERATOR, version="20.0")
    short.write_fixture(os.path.join(fixtures, "contact-project"), build_contact(), "contact-project",
                        "Three-pin symbols on the wiring of a power source.", "Three-pin symbols",
                        "the contact-project fixture", GENERATOR, version="20.0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
