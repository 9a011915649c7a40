#!/usr/bin/python3
"""Generate the two small simulator fixture projects of the end-to-end tests.

Writes, with the drawing helpers of tools/make_example.py (same blocks, same
layers, same sheet frame) and following docs/drawing-conventions.md:

  tests/fixtures/keep-relay/   a keep (latching) relay K1: push button PB1
                               (make) feeds its SET coil, push button PB2
                               (make) its RESET coil, and K1's make contact
                               lights the lamp PL1
  tests/fixtures/flicker/      a relay K1 whose own break contact feeds its
                               coil, so the circuit never settles

Each folder gets project.tvkprj, sheet1.dxf and symbol-library.tsv (the
example's library plus the two blocks added here: KEEP_COIL, a four-pin coil
with SET on pins 1-2 and RESET on pins 3-4, and CONT_B, a break contact).

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_fixtures_sim.py
The output is the same on every run (ezdxf's fixed metadata, handles in
creation order). Every drawing is read back and its nets compared with the
circuit that was meant; a difference stops the script with exit status 1.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_example as ex  # noqa: E402  (sets ezdxf's fixed metadata too)

ROOT = ex.ROOT
FIXTURES = os.path.join(ROOT, "tests", "fixtures")


def _g_keep_coil(blk):
    # two coil halves one above the other, joined by a dashed link
    for y in (0.0, -10.0):
        blk.add_line((0, y), (6, y))
        blk.add_lwpolyline([(6, y - 3), (14, y - 3), (14, y + 3), (6, y + 3)], close=True)
        blk.add_line((14, y), (20, y))
    blk.add_line((10, -3), (10, -7))
    blk.add_text("S", height=2.0, dxfattribs={"insert": (9, -1)})
    blk.add_text("R", height=2.0, dxfattribs={"insert": (9, -11)})


def _keep_attdefs():
    defs = [
        ("IDENT", (0.0, -19.0), "SQ", False, 1.8),
        ("NAME", (2.0, 6.5), "", True, 2.5),
        ("BAN_NO", (0.0, -21.5), "", False, 1.8),
        ("UNIT_NO", (0.0, -24.0), "", False, 1.8),
        ("RELAY", (0.0, -26.5), "", False, 1.8),
        ("PIN1", (0.5, 1.0), "A1", True, 1.8),
        ("PIN2", (15.5, 1.0), "A2", True, 1.8),
        ("PIN3", (0.5, -9.0), "B1", True, 1.8),
        ("PIN4", (15.5, -9.0), "B2", True, 1.8),
        ("OPTION1", (0.0, -29.0), "KEEP", False, 1.8),
        ("OPTION2", (0.0, -31.5), "S(1:2),R(3:4)", False, 1.8),
    ]
    return defs


ex.BLOCKS["KEEP_COIL"] = (_g_keep_coil, [(0.0, 0.0), (20.0, 0.0), (0.0, -10.0), (20.0, -10.0)],
                          _keep_attdefs(), ("CL", "COIL", "", 0, "SQ", "COIL"))
ex.BLOCKS["CONT_B"] = (ex._g_break, ex.TWO_PINS, ex._seq_attdefs(["11", "12"]),
                       ("CT", "CONV", "", 0, "SQ", "-2"))

XL, XR = ex.XL, ex.XR


def power(doc, left="P24", right="N24", poles=("S1", "D1"), y=260):
    """The line-number symbols of the two buses at height y, with their PS2
    values and wire names; the two block references."""
    refs = (ex.symbol(doc, "LNO", (XL, y), NAME=left, PS2=poles[0]),
            ex.symbol(doc, "LNO", (XR, y), NAME=right, PS2=poles[1]))
    ex.senban(doc, left, (XL + 2, y - 16))
    ex.senban(doc, right, (XR + 2, y - 16))
    return refs


def build_keep_relay():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="KEEP RELAY", SHEET_TITLE="Keep relay K1 and lamp PL1", SHEET_NO="1")
    power(doc)
    # rung 1: P24 - PB1 (SET, make) - K1 SET coil (pins 1-2) - N24
    # rung 2: P24 - PB2 (RESET, make) - K1 RESET coil (pins 3-4) - N24
    # rung 3: P24 - K1 make contact - lamp PL1 - N24
    ex.symbol(doc, "PB_A", (150, 230), NAME="PB1", BAN_NO="OP1", RELAY="-1", OPTION1="PSWA")
    ex.symbol(doc, "KEEP_COIL", (270, 230), NAME="K1", BAN_NO="CP1", RELAY="COIL",
              OPTION1="KEEP", OPTION2="S(1:2),R(3:4)")
    ex.symbol(doc, "PB_A", (150, 220), NAME="PB2", BAN_NO="OP1", RELAY="-1", OPTION1="PSWA")
    ex.symbol(doc, "CONT_A", (150, 190), NAME="K1", BAN_NO="CP1", RELAY="-1")
    ex.symbol(doc, "LAMP", (270, 190), NAME="PL1", BAN_NO="OP1", COLOR="RL")

    ex.wire(doc, (XL, 260), (XL, 230))
    ex.wire(doc, (XL, 230), (XL, 220))
    ex.wire(doc, (XL, 220), (XL, 190))
    ex.wire(doc, (XR, 260), (XR, 230))
    ex.wire(doc, (XR, 230), (XR, 220))
    ex.wire(doc, (XR, 220), (XR, 190))
    ex.wire(doc, (XL, 230), (150, 230))
    ex.wire(doc, (170, 230), (270, 230))
    ex.wire(doc, (290, 230), (XR, 230))
    ex.wire(doc, (XL, 220), (150, 220))
    ex.wire(doc, (170, 220), (270, 220))
    ex.wire(doc, (290, 220), (XR, 220))
    ex.wire(doc, (XL, 190), (150, 190))
    ex.wire(doc, (170, 190), (270, 190))
    ex.wire(doc, (290, 190), (XR, 190))

    ex.senban(doc, "1", (215, 231))
    ex.senban(doc, "2", (215, 221))
    ex.senban(doc, "3", (215, 191))
    return doc


def build_flicker():
    doc = ex.new_sheet()
    ex.title(doc, DWG_TITLE="FLICKER", SHEET_TITLE="Relay K1 fed by its own break contact",
             SHEET_NO="1")
    power(doc)
    # rung 1: P24 - K1 break contact - K1 coil - N24
    ex.symbol(doc, "CONT_B", (150, 230), NAME="K1", BAN_NO="CP1", RELAY="-2")
    ex.symbol(doc, "COIL", (270, 230), NAME="K1", BAN_NO="CP1", RELAY="COIL")

    ex.wire(doc, (XL, 260), (XL, 230))
    ex.wire(doc, (XR, 260), (XR, 230))
    ex.wire(doc, (XL, 230), (150, 230))
    ex.wire(doc, (170, 230), (270, 230))
    ex.wire(doc, (290, 230), (XR, 230))
    ex.senban(doc, "1", (215, 231))
    return doc


EXPECTED = {
    "keep-relay": {
        "P24": {"LNO/P24:1", "PB_A/PB1:1", "PB_A/PB2:1", "CONT_A/K1:1"},
        "1": {"PB_A/PB1:2", "KEEP_COIL/K1:1"},
        "2": {"PB_A/PB2:2", "KEEP_COIL/K1:3"},
        "3": {"CONT_A/K1:2", "LAMP/PL1:1"},
        "N24": {"LNO/N24:1", "KEEP_COIL/K1:2", "KEEP_COIL/K1:4", "LAMP/PL1:2"},
    },
    "flicker": {
        "P24": {"LNO/P24:1", "CONT_B/K1:1"},
        "1": {"CONT_B/K1:2", "COIL/K1:1"},
        "N24": {"LNO/N24:1", "COIL/K1:2"},
    },
}

PROJECTS = {
    "keep-relay": (build_keep_relay, "KEEP RELAY", "Keep relay K1 and lamp PL1",
                   "The keep relay fixture: PB1 latches K1 (SET coil), PB2 releases it\n"
                   "; (RESET coil), K1's make contact lights PL1."),
    "flicker": (build_flicker, "FLICKER", "Relay K1 fed by its own break contact",
                "The flicker fixture: K1's own break contact feeds its coil, so K1\n"
                "; pulls in and drops out for ever."),
}


def write_project(folder, name, dwg_title, sheet_title, comment):
    text = ("; Torvik project file. %s\n"
            "; Generated by tools/make_fixtures_sim.py.\n"
            "[Project]\nName=%s\nVersion=21.0\n"
            "; The symbol library beside the drawing (symbol-library.tsv).\n"
            "SettingsFolder=.\n\n"
            "[Drawing]\nFile=sheet1.dxf\nIncluded=1\nSheetTitle=%s\nDrawingTitle=%s\n\n"
            "[Settings]\nQX7_IOTANSHI_II=IO_DEFIN\nQX7_IOTANSHI_IO=IO_DEFOUT\n"
            % (comment, name, sheet_title, dwg_title))
    with open(os.path.join(folder, "project.tvkprj"), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_library(folder):
    lines = [
        "# Symbol library of the simulator fixtures (format: docs/drawing-conventions.md).",
        "# Generated by tools/make_fixtures_sim.py.",
        "# class\tkind\toption\tname\tflags\tident\trelay",
    ]
    for name, (_g, _p, _a, (cls, kind, option, flags, ident, relay)) in ex.BLOCKS.items():
        lines.append("\t".join([cls, kind, option, name, "0x%x" % flags, ident, relay]))
    # classes are listed in order of their first line: keep one class together
    head, body = lines[:3], lines[3:]
    order = []
    for line in body:
        cls = line.split("\t")[0]
        if cls not in order:
            order.append(cls)
    body = [line for cls in order for line in body if line.split("\t")[0] == cls]
    with open(os.path.join(folder, "symbol-library.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(head + body) + "\n")


def write_project_files(folder, name, dwg_title, sheet_title, comment, generator):
    """project.tvkprj and symbol-library.tsv, naming `generator` as their maker."""
    write_project(folder, name, dwg_title, sheet_title, comment)
    write_library(folder)
    for file_name in ("project.tvkprj", "symbol-library.tsv"):
        p = os.path.join(folder, file_name)
        with open(p, encoding="utf-8") as f:
            text = f.read().replace("make_fixtures_sim.py", generator)
        with open(p, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def rung(doc, y, wire_name):
    """A rung between the buses at height y: two symbols of two pins at x 150
    and 270, and the rung's wire name between them."""
    ex.wire(doc, (XL, y), (150, y))
    ex.wire(doc, (170, y), (270, y))
    ex.wire(doc, (290, y), (XR, y))
    ex.senban(doc, wire_name, (215, y + 1))


def check(project, path, expected=None):
    """The nets of the sheet against the circuit meant: `expected`, or the
    project's own in EXPECTED."""
    if expected is None:
        expected = EXPECTED[project]
    info = ex.read_sheet(path)
    got = {}
    for net in info["nets"]:
        if len(net["names"]) != 1:
            raise SystemExit("%s: a net has wire names %s" % (path, sorted(net["names"])))
        (wname,) = net["names"]
        got[wname] = {ex.pin_label(s, n) for s, n in net["pins"]}
        print("  net %-4s %s" % (wname, ", ".join(sorted(got[wname]))))
    if got != expected:
        raise SystemExit("%s: nets differ from the intended circuit:\n  got %s\n  want %s"
                         % (path, got, expected))


def main():
    for project, (build, dwg_title, sheet_title, comment) in PROJECTS.items():
        folder = os.path.join(FIXTURES, project)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "sheet1.dxf")
        build().saveas(path)
        write_project(folder, project, dwg_title, sheet_title, comment)
        write_library(folder)
        print("wrote", os.path.relpath(folder, ROOT))
        check(project, path)
    print("check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
