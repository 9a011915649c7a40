#!/usr/bin/python3
"""Generate the fixture project of the through-pin commands' sessions.

Writes tests/fixtures/pin-thru/ with the drawing helpers of
tools/make_example.py (same blocks, layers and sheet frame, following
docs/drawing-conventions.md):

  sheet1.dxf  power source P24 (S1) - N24 (D1);
              rung 1: P24 - J1 pin P3, J1 pin P4 - lamp PL1 - N24, where J1
              is a connector of twelve pins P1 to P12 (odd pins on its left
              side, even pins on its right) that joins none of them until a
              through-pin pair says so;
              rung 2: P24 - terminal X/1, terminal (none)/2 - lamp PL2 - N24,
              the terminals of the unit X1 of CP1 (block TUNIT, a unit by the
              project's QX7_UNIT list), which joins them only when its
              through-pin pair says so;
              J3, a four-pin block PIN4B that "TvkPinThru.ini" lists with
              the pairs 1:2 and 3:4 and whose PIN_THRU attribute is empty

plus project.tvkprj (data version 21.0), symbol-library.tsv (the
example's library and the blocks added here), product.ini with the folder
list MERIX-TORVIK and merix-torvik/TvkPinThru.ini.

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_fixtures_pinthru.py
The output is the same on every run (ezdxf's fixed metadata, handles in
creation order). The drawing is read back and its nets compared with the
circuit that was meant; a difference stops the script with exit status 1.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_example as ex  # noqa: E402  (sets ezdxf's fixed metadata too)
import make_fixtures_routes as routes  # noqa: E402  (adds its terminal block TBLK to ex.BLOCKS)
import ezdxf  # noqa: E402
from ezdxf.math import Vec3  # noqa: E402

FOLDER = os.path.join(ex.ROOT, "tests", "fixtures", "pin-thru")
XL, XR = ex.XL, ex.XR


def _g_box(width, height):
    def draw(blk):
        blk.add_lwpolyline([(0, 2.5), (width, 2.5), (width, -height), (0, -height)], close=True)
    return draw


def _pin_attdefs(extra=()):
    defs = [
        ("IDENT", (0.0, -33.0), "SQ", False, 1.8),
        ("NAME", (2.0, 5.0), "", True, 2.5),
        ("BAN_NO", (0.0, -35.5), "", False, 1.8),
        ("UNIT_NO", (0.0, -38.0), "", False, 1.8),
        ("RELAY", (0.0, -40.5), "", False, 1.8),
    ]
    return defs + list(extra)


# Twelve pins: P(2k+1) at (0, -5k) on the left, P(2k+2) at (20, -5k) on the right.
PIN12 = [((0.0 if n % 2 else 20.0), -5.0 * ((n - 1) // 2)) for n in range(1, 13)]
ex.BLOCKS["PIN12"] = (_g_box(20, 27.5), PIN12, _pin_attdefs(), ("SQ", "SEQ", "", 0, "SQ", ""))
ex.BLOCKS["PIN4B"] = (_g_box(20, 7.5), PIN12[:4], _pin_attdefs([("PIN_THRU", (0.0, -43.0), "", False, 1.8)]),
                      ("SQ", "SEQ", "", 0, "SQ", ""))
ex.BLOCKS["TUNIT"] = (_g_box(40, 10), [], _pin_attdefs(), ("SQ", "SEQ", "", 0, "SQ", ""))


# The terminal block of the route-search fixture, with a CN_NAME.
_g, _pins, _defs, _lib = ex.BLOCKS["TBLK"]
ex.BLOCKS["TBLK"] = (_g, _pins, _defs + [("CN_NAME", (0.0, -13.5), "", True, 1.8)], _lib)


def build_sheet1():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="PIN THRU", SHEET_TITLE="Connector J1, lamp PL1, terminal unit X1",
             SHEET_NO="1")
    ex.symbol(doc, "LNO", (XL, 260), NAME="P24", PS2="S1")
    ex.symbol(doc, "LNO", (XR, 260), NAME="N24", PS2="D1")
    ex.senban(doc, "P24", (52, 244))
    ex.senban(doc, "N24", (372, 244))

    # rung 1: P24 - J1 P3 ... J1 P4 - PL1 - N24 (J1 at (150, 235): P3 at
    # (150, 230), P4 at (170, 230))
    ex.symbol(doc, "PIN12", (150, 235), NAME="J1", BAN_NO="CP1")
    ex.symbol(doc, "LAMP", (270, 230), NAME="PL1", BAN_NO="OP1", COLOR="RL")
    ex.wire(doc, (XL, 260), (XL, 230))
    ex.wire(doc, (XR, 260), (XR, 230))
    ex.wire(doc, (XL, 230), (150, 230))
    ex.wire(doc, (170, 230), (270, 230))
    ex.wire(doc, (290, 230), (XR, 230))
    ex.senban(doc, "1", (215, 231))

    # rung 2: P24 - terminal X/1 of the unit X1 ... terminal 2 - PL2 - N24;
    # the terminals join only when a through-pin pair of the unit says so
    ex.symbol(doc, "TUNIT", (100, 150), NAME="X1", BAN_NO="CP1")
    ex.symbol(doc, "TBLK", (150, 190), NAME="X1", BAN_NO="CP1", CN_NAME="X", PIN1="1")
    ex.symbol(doc, "TBLK", (210, 190), NAME="X1", BAN_NO="CP1", CN_NAME="", PIN1="2")

    # J3, drawn from the settings file
    ex.symbol(doc, "PIN4B", (250, 120), NAME="J3", BAN_NO="CP1")

    ex.symbol(doc, "LAMP", (270, 180), NAME="PL2", BAN_NO="OP1", COLOR="GL")
    ex.wire(doc, (XL, 230), (XL, 190))
    ex.wire(doc, (XL, 190), (150, 190))
    ex.wire(doc, (210, 190), (210, 180))
    ex.wire(doc, (210, 180), (270, 180))
    ex.wire(doc, (290, 180), (XR, 180))
    ex.wire(doc, (XR, 230), (XR, 180))
    ex.senban(doc, "2", (240, 181))
    return doc


# P24 - J1 P3 and terminal X/1; J1 P4 - PL1; terminal 2 - PL2; PL1, PL2 - N24
# (a terminal is named by its PIN1 after "#")
EXPECTED_NETS = sorted([
    sorted(["LNO/P24:1", "PIN12/J1:3", "TBLK/X1#1:1"]),
    sorted(["PIN12/J1:4", "LAMP/PL1:1"]),
    sorted(["TBLK/X1#2:1", "LAMP/PL2:1"]),
    sorted(["LAMP/PL1:2", "LAMP/PL2:2", "LNO/N24:1"]),
])


def write_project():
    text = ("; Torvik project file. Connector J1 whose pins P3 and P4 the through-pin\n"
            "; commands link, a terminal unit X1 and a block listed in TvkPinThru.ini.\n"
            "; Generated by tools/make_fixtures_pinthru.py.\n"
            "[Project]\nName=pin-thru\nVersion=21.0\n"
            "SettingsFolder=.\n\n"
            "[Drawing]\nFile=sheet1.dxf\nIncluded=1\nSheetTitle=Connector J1, lamp PL1, terminal unit X1\n"
            "DrawingTitle=PIN THRU\n\n"
            "[List QX7_UNIT]\nItem=TUNIT*\n")
    with open(os.path.join(FOLDER, "project.tvkprj"), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_product_settings():
    with open(os.path.join(FOLDER, "product.ini"), "w", encoding="utf-8", newline="\n") as f:
        f.write("; The product settings of the through-pin sessions.\n"
                "; Generated by tools/make_fixtures_pinthru.py.\n"
                "[FolderLists]\nMERIX-TORVIK=merix-torvik\n")
    os.makedirs(os.path.join(FOLDER, "merix-torvik"), exist_ok=True)
    with open(os.path.join(FOLDER, "merix-torvik", "TvkPinThru.ini"), "w", encoding="utf-8",
              newline="\n") as f:
        f.write("; Through pins per block name. Generated by tools/make_fixtures_pinthru.py.\n"
                "[Symbol]\nPIN4B=(1:2,3:4)\n")


def check(path):
    """The groups of pins joined by wires (J1's other pins, the terminals'
    second pins and J3 are left unwired on purpose, which the example's
    reader refuses)."""
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    lines = [(Vec3(e.dxf.start), Vec3(e.dxf.end)) for e in msp.query("LINE") if e.dxf.layer == "WIRE"]
    # the wires of this sheet are straight runs joined end to end
    parent = list(range(len(lines)))

    def find(i):
        while parent[i] != i:
            i = parent[i]
        return i

    for i, (a, b) in enumerate(lines):
        for j, (c, d) in enumerate(lines):
            if i < j and any(p.isclose(q) for p in (a, b) for q in (c, d)):
                parent[find(i)] = find(j)
    nets = {}
    for ref in msp.query("INSERT"):
        tags = {a.dxf.tag: a.dxf.text for a in ref.attribs}
        if "IDENT" not in tags:
            continue
        m = ref.matrix44()
        for attdef in doc.blocks[ref.dxf.name].query("ATTDEF"):
            if not (attdef.is_const and attdef.dxf.tag.startswith("P")):
                continue
            point = m.transform(attdef.dxf.insert)
            for i, (a, b) in enumerate(lines):
                if point.isclose(a) or point.isclose(b):
                    who = tags.get("NAME", "") + ("#" + tags["PIN1"] if ref.dxf.name == "TBLK" else "")
                    nets.setdefault(find(i), set()).add("%s/%s:%s" % (ref.dxf.name, who, attdef.dxf.tag[1:]))
                    break
    got = sorted(sorted(pins) for pins in nets.values())
    for pins in got:
        print("  net", ", ".join(pins))
    if got != EXPECTED_NETS:
        raise SystemExit("%s: nets differ from the intended circuit:\n  got %s\n  want %s"
                         % (path, got, EXPECTED_NETS))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    path = os.path.join(FOLDER, "sheet1.dxf")
    build_sheet1().saveas(path)
    write_project()
    write_product_settings()
    routes.write_library(FOLDER, "the through-pin fixture", "tools/make_fixtures_pinthru.py")
    print("wrote", os.path.relpath(FOLDER, ex.ROOT))
    check(path)
    print("check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
