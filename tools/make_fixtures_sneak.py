#!/usr/bin/python3
"""Generate the fixture project of the sneak-circuit check.

Writes tests/fixtures/sneak-project/ with the drawing helpers of
tools/make_example.py (same blocks, layers and sheet frame, following
docs/drawing-conventions.md):

  sheet1.dxf  poles P24 (S1) and N24 (D1) with their buses; rung A over
              contact KA and lamp coil LA, rung B over contact KB and lamp
              coil LB, and a bridge contact KX between the node of rung A
              (its pin 1) and the node of rung B (its pin 2): the routes
              KA-KX-LB and KB-KX-LA cross it in opposite directions

plus project.tvkprj (data version 21.0) and symbol-library.tsv (the
example's library), as the shorted-bus fixture.

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_fixtures_sneak.py
The output is the same on every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_example as ex  # noqa: E402  (sets ezdxf's fixed metadata too)
import make_fixtures_short as short  # noqa: E402

FOLDER = os.path.join(ex.ROOT, "tests", "fixtures", "sneak-project")


def build_sheet1():
    doc = ex.new_sheet()
    ex.symbol(doc, "LNO", (50, 260), NAME="P24", PS2="S1")
    ex.symbol(doc, "LNO", (300, 260), NAME="N24", PS2="D1")
    ex.wire(doc, (50, 260), (50, 230))
    ex.wire(doc, (50, 230), (50, 200))
    ex.wire(doc, (300, 260), (300, 230))
    ex.wire(doc, (300, 230), (300, 200))
    # Rungs A and B, each with the node that the bridge touches.
    for y, contact, lamp, node in ((230, "KA", "LA", 140), (200, "KB", "LB", 160)):
        ex.wire(doc, (50, y), (100, y))
        ex.symbol(doc, "CONT_A", (100, y), NAME=contact, RELAY="-1")
        ex.wire(doc, (120, y), (node, y))
        ex.wire(doc, (node, y), (200, y))
        ex.symbol(doc, "COIL", (200, y), NAME=lamp, RELAY="COIL")
        ex.wire(doc, (220, y), (300, y))
    # The bridge between the two nodes.
    ex.wire(doc, (140, 230), (140, 215))
    ex.symbol(doc, "CONT_A", (140, 215), NAME="KX", RELAY="-1")
    ex.wire(doc, (160, 215), (160, 200))
    ex.title(doc, SHEET_TITLE="Sneak circuit", SHEET_NO="1")
    return doc


def main():
    short.write_fixture(FOLDER, build_sheet1(), "sneak-project", "One sheet with a sneak circuit.", "Sneak circuit",
                        "the sneak-circuit fixture", "tools/make_fixtures_sneak.py")
    return 0


if __name__ == "__main__":
    sys.exit(main())
