#!/usr/bin/python3
"""Generate the bundled example project "start-stop".

Writes, following docs/drawing-conventions.md:
  examples/start-stop/sheet1.dxf   power source P24/N24, stop and start push
                                   buttons, relay K1 with its self-hold contact
  examples/start-stop/sheet2.dxf   second K1 contact, on-delay timer T1 and its
                                   delayed make contact, lamp PL1
  examples/library/symbol-library.tsv   the symbol library entries of the blocks

The two sheets are joined by two sheet-jump pairs (NXFR on sheet 1, NXTO on
sheet 2), one per bus line (codes "P24" and "N24").

Run with the system interpreter, which has ezdxf:
    /usr/bin/python3 tools/make_example.py
The output is byte-for-byte the same on every run: ezdxf's fixed-metadata
option writes the creation/update dates as 2000-01-01 and all-zero GUIDs, and
handles are given out in creation order.

After writing, every file is read back with ezdxf, audited, and its symbols,
pins, wires and nets are rebuilt by the rules of the conventions page and
compared with the circuit that was meant; any difference stops the script
with exit status 1.
"""

import math
import os
import re
import sys

# ezdxf writes the CLASSES section in the order of a set of class names,
# which follows the interpreter's string hashing: a fixed hash seed keeps the
# files the same from run to run. The fixture generators import this module
# first and are started again the same way.
if os.environ.get("PYTHONHASHSEED") != "0":
    os.execve(sys.executable, [sys.executable] + sys.argv, dict(os.environ, PYTHONHASHSEED="0"))

import ezdxf  # noqa: E402
from ezdxf import units  # noqa: E402
from ezdxf.math import Vec3  # noqa: E402

ezdxf.options.write_fixed_meta_data_for_testing = True

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "examples", "start-stop")
LIB_PATH = os.path.join(ROOT, "examples", "library", "symbol-library.tsv")

GRID = 5.0
TOL = 0.01          # connection tolerance used by the check below (mm)
SENBAN_REACH = 3.0  # a wire-name text names the nearest wire within this distance

SHEET_W, SHEET_H = 420.0, 297.0   # A3 landscape

# Layers of model space (name, colour index).
LAYERS = [
    ("SYMBOL", 7),
    ("WIRE", 3),
    ("SENBAN", 2),
    ("TITLE", 7),
]


# ---------------------------------------------------------------------------
# Block definitions
# ---------------------------------------------------------------------------
# Each attribute definition: (tag, (x, y), default, visible, height).
# Pins: list of (x, y), pin n at index n-1, stored as constant invisible
# ATTDEFs tagged "P<n>".

def _seq_attdefs(pin_labels, extra=(), delay=False):
    """Attribute definitions shared by the sequence symbols (two pins).

    SETTING1 (the delay) belongs on delay devices only: a plain relay, contact
    or button without it is no timer, while an empty SETTING1 would make it a
    timer without a delay (docs/drawing-conventions.md, section 7).
    """
    defs = [
        ("IDENT", (0.0, -9.0), "SQ", False, 1.8),
        ("NAME", (2.0, 6.5), "", True, 2.5),
        ("BAN_NO", (0.0, -11.5), "", False, 1.8),
        ("UNIT_NO", (0.0, -14.0), "", False, 1.8),
        ("RELAY", (0.0, -16.5), "", False, 1.8),
    ]
    xs = [0.5, 15.5]
    for i, label in enumerate(pin_labels):
        defs.append(("PIN%d" % (i + 1), (xs[i], -4.0), label, True, 1.8))
    defs += [
        ("OPTION1", (0.0, -19.0), "", False, 1.8),
        ("OPTION2", (0.0, -21.5), "", False, 1.8),
    ]
    if delay:
        defs.append(("SETTING1", (0.0, -24.0), "", False, 1.8))
    defs += list(extra)
    return defs


def _g_make(blk):
    blk.add_line((0, 0), (7, 0))
    blk.add_line((7, 0), (13.5, 3.5))
    blk.add_line((13, 0), (20, 0))


def _g_break(blk):
    blk.add_line((0, 0), (7, 0))
    blk.add_line((7, 0), (14, -2.5))
    blk.add_line((13, 0), (13, -3))
    blk.add_line((13, 0), (20, 0))


def _g_push(blk, make):
    y0 = 1.8 if make else -1.3
    blk.add_line((10, y0), (10, 6))
    blk.add_line((8, 6), (12, 6))


def _g_pb_a(blk):
    _g_make(blk)
    _g_push(blk, True)


def _g_pb_b(blk):
    _g_break(blk)
    _g_push(blk, False)


def _g_coil(blk):
    blk.add_line((0, 0), (6, 0))
    blk.add_circle((10, 0), 4)
    blk.add_line((14, 0), (20, 0))


def _g_coil_timer(blk):
    blk.add_line((0, 0), (6, 0))
    blk.add_lwpolyline([(6, -3), (14, -3), (14, 3), (6, 3)], close=True)
    blk.add_line((6, 3), (14, -3))
    blk.add_line((14, 0), (20, 0))


def _g_ton_a(blk):
    _g_make(blk)
    blk.add_line((10, 1.8), (10, 5))
    blk.add_arc((10, 7), 2, 200, 340)


def _g_lamp(blk):
    blk.add_line((0, 0), (6, 0))
    blk.add_circle((10, 0), 4)
    d = 4 / math.sqrt(2)
    blk.add_line((10 - d, -d), (10 + d, d))
    blk.add_line((10 - d, d), (10 + d, -d))
    blk.add_line((14, 0), (20, 0))


def _g_lno(blk):
    blk.add_line((0, 0), (0, 2))
    blk.add_circle((0, 4), 2)


def _g_nxfr(blk):
    blk.add_line((0, 0), (0, -3))
    blk.add_lwpolyline([(-3, -3), (3, -3), (0, -8)], close=True)


def _g_nxto(blk):
    blk.add_line((0, 0), (0, 3))
    blk.add_lwpolyline([(-3, 8), (3, 8), (0, 3)], close=True)


TWO_PINS = [(0.0, 0.0), (20.0, 0.0)]

# name -> (graphics, pins, attribute definitions, library entry)
# library entry: (class, kind, option, flags, ident, relay)
BLOCKS = {
    "LNO": (_g_lno, [(0.0, 0.0)], [
        ("IDENT", (3.0, -2.0), "LNO", False, 1.8),
        ("NAME", (3.0, 3.0), "", True, 2.5),
        ("PS2", (3.0, -4.5), "", False, 1.8),
    ], ("LN", "LNO", "", 0, "LNO", "")),
    "NXFR": (_g_nxfr, [(0.0, 0.0)], [
        ("IDENT", (4.0, -2.0), "NXFR", False, 1.8),
        ("NX_REF_CODE", (4.0, -7.0), "", True, 2.5),
        ("NXPARTNER", (4.0, -10.0), "", False, 1.8),
    ], ("NX", "NX", "", 0, "NXFR", "")),
    "NXTO": (_g_nxto, [(0.0, 0.0)], [
        ("IDENT", (4.0, 2.0), "NXTO", False, 1.8),
        ("NX_REF_CODE", (4.0, 5.5), "", True, 2.5),
        ("NXPARTNER", (4.0, 10.0), "", False, 1.8),
    ], ("NX", "NX", "", 0, "NXTO", "")),
    "PB_A": (_g_pb_a, TWO_PINS, _seq_attdefs(["3", "4"]),
             ("SQ", "SEQ", "", 0, "SQ", "-1")),
    "PB_B": (_g_pb_b, TWO_PINS, _seq_attdefs(["1", "2"]),
             ("SQ", "SEQ", "", 0, "SQ", "-2")),
    "LAMP": (_g_lamp, TWO_PINS,
             _seq_attdefs(["X1", "X2"], [("COLOR", (2.0, -7.5), "", True, 1.8)]),
             ("SQ", "SEQ", "", 0, "SQ", "")),
    "COIL": (_g_coil, TWO_PINS, _seq_attdefs(["A1", "A2"]),
             ("CL", "COIL", "", 0, "SQ", "COIL")),
    "COIL_TIMER": (_g_coil_timer, TWO_PINS, _seq_attdefs(["A1", "A2"], delay=True),
                   ("CL", "COIL", "", 0, "SQ", "COIL")),
    "CONT_A": (_g_make, TWO_PINS, _seq_attdefs(["13", "14"]),
               ("CT", "CONV", "", 0, "SQ", "-1")),
    "TON_A": (_g_ton_a, TWO_PINS, _seq_attdefs(["67", "68"], delay=True),
              ("CT", "CONV", "", 0, "SQ", "-4")),
}

# The title block: sheet frame and title box, attributes of the sheet.
TITLE_ATTDEFS = [
    ("DWG_TITLE", (250.0, 38.0), "", True, 3.5),
    ("SHEET_TITLE", (250.0, 28.0), "", True, 3.5),
    ("SHEET_NO", (250.0, 16.0), "", True, 3.5),
    ("SHEET_SIZE", (330.0, 16.0), "A3", True, 2.5),
    ("ZONE_COLS", (370.0, 16.0), "8", False, 2.5),
    ("ZONE_ROWS", (390.0, 16.0), "6", False, 2.5),
]


def define_title_block(doc):
    blk = doc.blocks.new("TITLE", base_point=(0, 0))
    blk.add_lwpolyline([(10, 10), (410, 10), (410, 287), (10, 287)], close=True)
    blk.add_lwpolyline([(240, 10), (410, 10), (410, 50), (240, 50)], close=True)
    blk.add_line((240, 34), (410, 34))
    blk.add_line((240, 24), (410, 24))
    blk.add_line((320, 10), (320, 24))
    # zone marks: the sheet is cut into ZONE_COLS columns numbered 1.. from the
    # left and ZONE_ROWS rows lettered A.. from the top
    cols, rows = 8, 6
    cw, rh = SHEET_W / cols, SHEET_H / rows
    for c in range(cols):
        if c:
            blk.add_line((c * cw, 287), (c * cw, 282))
            blk.add_line((c * cw, 10), (c * cw, 15))
        blk.add_text(str(c + 1), height=2.5,
                     dxfattribs={"insert": (c * cw + cw / 2 - 1, 283)})
    for r in range(rows):
        y = SHEET_H - r * rh
        if r:
            blk.add_line((10, y), (15, y))
            blk.add_line((405, y), (410, y))
        blk.add_text("ABCDEF"[r], height=2.5,
                     dxfattribs={"insert": (11.5, y - rh / 2 - 1)})
    blk.add_text("drawing", height=1.8, dxfattribs={"insert": (242, 45)})
    blk.add_text("sheet", height=1.8, dxfattribs={"insert": (242, 31)})
    blk.add_text("no.", height=1.8, dxfattribs={"insert": (242, 20)})
    blk.add_text("size", height=1.8, dxfattribs={"insert": (322, 20)})
    for tag, pos, default, visible, height in TITLE_ATTDEFS:
        blk.add_attdef(tag, pos, default, height=height,
                       dxfattribs={"flags": 0 if visible else 1})


def define_symbol_blocks(doc):
    for name, (graphics, pins, attdefs, _lib) in BLOCKS.items():
        blk = doc.blocks.new(name, base_point=(0, 0))
        graphics(blk)
        for n, (x, y) in enumerate(pins, start=1):
            # constant + invisible: the pin's connection point
            blk.add_attdef("P%d" % n, (x, y), str(n), height=1.0,
                           dxfattribs={"flags": 3})
        for tag, pos, default, visible, height in attdefs:
            blk.add_attdef(tag, pos, default, height=height,
                           dxfattribs={"flags": 0 if visible else 1})


# ---------------------------------------------------------------------------
# Drawing helpers
# ---------------------------------------------------------------------------

def on_grid(*coords):
    for v in coords:
        if abs(v / GRID - round(v / GRID)) > 1e-9:
            raise ValueError("coordinate %r is off the %g mm grid" % (v, GRID))


def new_sheet():
    doc = ezdxf.new("R2010", setup=False)
    doc.units = units.MM
    doc.header["$MEASUREMENT"] = 1
    doc.header["$LIMMIN"] = (0.0, 0.0)
    doc.header["$LIMMAX"] = (SHEET_W, SHEET_H)
    doc.header["$EXTMIN"] = (0.0, 0.0, 0.0)
    doc.header["$EXTMAX"] = (SHEET_W, SHEET_H, 0.0)
    for name, colour in LAYERS:
        doc.layers.add(name, color=colour)
    define_title_block(doc)
    define_symbol_blocks(doc)
    return doc


def add_insert(doc, block, at, values, layer):
    """A block reference with one ATTRIB per non-constant ATTDEF of the block."""
    msp = doc.modelspace()
    ref = msp.add_blockref(block, at, dxfattribs={"layer": layer})
    m = ref.matrix44()
    known = set()
    for attdef in doc.blocks[block].query("ATTDEF"):
        if attdef.is_const:
            continue
        tag = attdef.dxf.tag
        known.add(tag)
        text = values.get(tag, attdef.dxf.text)
        attrib = ref.add_attrib(tag, text, attdef.dxf.insert, dxfattribs={
            "layer": layer,
            "height": attdef.dxf.height,
            "flags": attdef.dxf.flags,
        })
        attrib.transform(m)
    unknown = set(values) - known
    if unknown:
        raise ValueError("block %s has no attribute %s" % (block, sorted(unknown)))
    return ref


def symbol(doc, block, at, **values):
    on_grid(*at)
    return add_insert(doc, block, at, values, "SYMBOL")


def wire(doc, *points):
    """A wire: one LINE for two points, an LWPOLYLINE for more."""
    for p in points:
        on_grid(*p)
    msp = doc.modelspace()
    if len(points) == 2:
        return msp.add_line(points[0], points[1], dxfattribs={"layer": "WIRE"})
    return msp.add_lwpolyline(points, format="xy", dxfattribs={"layer": "WIRE"})


def senban(doc, text, at):
    doc.modelspace().add_text(text, height=2.5,
                              dxfattribs={"insert": at, "layer": "SENBAN"})


def title(doc, **values):
    add_insert(doc, "TITLE", (0, 0), values, "TITLE")


def set_attrib(ref, tag, text):
    for attrib in ref.attribs:
        if attrib.dxf.tag == tag:
            attrib.dxf.text = text
            return
    raise KeyError(tag)


# ---------------------------------------------------------------------------
# The two sheets
# ---------------------------------------------------------------------------
XL, XR = 50.0, 370.0      # left bus (P24) and right bus (N24)


def build_sheet1():
    doc = new_sheet()
    title(doc, DWG_TITLE="START-STOP 1", SHEET_TITLE="Power, push buttons and relay K1",
          SHEET_NO="1")
    doc.header.custom_vars.append("BOOKMARK", "SS")

    # power source: two line-number symbols with PS2 poles S1 and D1
    symbol(doc, "LNO", (XL, 260), NAME="P24", PS2="S1")
    symbol(doc, "LNO", (XR, 260), NAME="N24", PS2="D1")

    # rung 1: P24 - PB1 (stop, break) - PB2 (start, make) - K1 coil - N24
    symbol(doc, "PB_B", (90, 230), NAME="PB1", BAN_NO="OP1", RELAY="-2", OPTION1="PSWB")
    symbol(doc, "PB_A", (150, 230), NAME="PB2", BAN_NO="OP1", RELAY="-1", OPTION1="PSWA")
    symbol(doc, "COIL", (270, 230), NAME="K1", BAN_NO="CP1", RELAY="COIL")
    # rung 2: K1 make contact 13-14 across PB2 (self-hold)
    symbol(doc, "CONT_A", (150, 200), NAME="K1", BAN_NO="CP1", RELAY="-1")

    # the buses go on to sheet 2 through sheet jumps
    jump_p = symbol(doc, "NXFR", (XL, 60), NX_REF_CODE="P24")
    jump_n = symbol(doc, "NXFR", (XR, 60), NX_REF_CODE="N24")

    # wiring
    wire(doc, (XL, 260), (XL, 230))
    wire(doc, (XL, 230), (XL, 60))
    wire(doc, (XR, 260), (XR, 230))
    wire(doc, (XR, 230), (XR, 60))
    wire(doc, (XL, 230), (90, 230))
    wire(doc, (110, 230), (130, 230))
    wire(doc, (130, 230), (150, 230))
    wire(doc, (170, 230), (190, 230))
    wire(doc, (190, 230), (270, 230))
    wire(doc, (290, 230), (XR, 230))
    wire(doc, (130, 230), (130, 200), (150, 200))
    wire(doc, (170, 200), (190, 200), (190, 230))

    # wire names
    senban(doc, "P24", (52, 244))
    senban(doc, "N24", (372, 244))
    senban(doc, "1", (115, 231))
    senban(doc, "2", (225, 231))
    return doc, {"P24": jump_p, "N24": jump_n}


def build_sheet2():
    doc = new_sheet()
    title(doc, DWG_TITLE="START-STOP 2", SHEET_TITLE="Timer T1 and lamp PL1",
          SHEET_NO="2")
    doc.header.custom_vars.append("BOOKMARK", "SS")

    jump_p = symbol(doc, "NXTO", (XL, 260), NX_REF_CODE="P24")
    jump_n = symbol(doc, "NXTO", (XR, 260), NX_REF_CODE="N24")

    # rung 3: P24 - K1 make contact 23-24 - T1 timer coil (3 s on delay) - N24
    symbol(doc, "CONT_A", (150, 230), NAME="K1", BAN_NO="CP1", RELAY="-1",
           PIN1="23", PIN2="24")
    symbol(doc, "COIL_TIMER", (270, 230), NAME="T1", BAN_NO="CP1", RELAY="COIL",
           SETTING1="3")
    # rung 4: P24 - T1 on-delay make contact - lamp PL1 - N24
    symbol(doc, "TON_A", (150, 200), NAME="T1", BAN_NO="CP1", RELAY="-4")
    symbol(doc, "LAMP", (270, 200), NAME="PL1", BAN_NO="OP1", COLOR="RL")

    wire(doc, (XL, 260), (XL, 230), (XL, 200))
    wire(doc, (XR, 260), (XR, 230))
    wire(doc, (XR, 230), (XR, 200))
    wire(doc, (XL, 230), (150, 230))
    wire(doc, (170, 230), (270, 230))
    wire(doc, (290, 230), (XR, 230))
    wire(doc, (XL, 200), (150, 200))
    wire(doc, (170, 200), (270, 200))
    wire(doc, (290, 200), (XR, 200))

    senban(doc, "P24", (52, 244))
    senban(doc, "N24", (372, 244))
    senban(doc, "3", (215, 231))
    senban(doc, "4", (215, 201))
    return doc, {"P24": jump_p, "N24": jump_n}


def write_library():
    lines = [
        "# Symbol library of the examples (format: docs/drawing-conventions.md).",
        "# class\tkind\toption\tname\tflags\tident\trelay",
    ]
    for name, (_g, _p, _a, (cls, kind, option, flags, ident, relay)) in BLOCKS.items():
        lines.append("\t".join([cls, kind, option, name, "0x%x" % flags, ident, relay]))
    os.makedirs(os.path.dirname(LIB_PATH), exist_ok=True)
    with open(LIB_PATH, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------
# Read-back check
# ---------------------------------------------------------------------------

def _seg_dist(p, a, b):
    ab = b - a
    t = 0.0 if ab.magnitude == 0 else max(0.0, min(1.0, (p - a).dot(ab) / ab.dot(ab)))
    return (a + ab * t - p).magnitude


def _same(p, q):
    return (p - q).magnitude <= TOL


def read_sheet(path):
    """Symbols, pins, wire nets and their names of one drawing, by the conventions."""
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors or auditor.has_fixes:
        auditor.print_error_report()
        raise SystemExit("%s: audit found problems" % path)
    msp = doc.modelspace()

    symbols = []   # dicts: handle, block, attribs, pins{n: Vec3}
    for ref in msp.query("INSERT"):
        attribs = {}
        for a in ref.attribs:
            attribs.setdefault(a.dxf.tag.upper(), a.dxf.text)
        if "IDENT" not in attribs:
            continue
        m = ref.matrix44()
        pins = {}
        for attdef in doc.blocks[ref.dxf.name].query("ATTDEF"):
            mt = re.fullmatch(r"P([0-9]+)", attdef.dxf.tag.upper())
            if attdef.is_const and mt:
                pins[int(mt.group(1))] = m.transform(attdef.dxf.insert)
        if sorted(pins) != list(range(1, len(pins) + 1)):
            raise SystemExit("%s: block %s pins not numbered 1..K" % (path, ref.dxf.name))
        symbols.append({"handle": ref.dxf.handle, "block": ref.dxf.name,
                        "attribs": attribs, "pins": pins})

    segments = []  # (a, b, entity handle)
    for e in msp:
        if not e.dxf.layer.upper().startswith("WIRE"):
            continue
        if e.dxftype() == "LINE":
            segments.append((Vec3(e.dxf.start.x, e.dxf.start.y),
                             Vec3(e.dxf.end.x, e.dxf.end.y), e.dxf.handle))
        elif e.dxftype() == "LWPOLYLINE":
            pts = [Vec3(x, y) for x, y, *_ in e.get_points("xyb")]
            if any(b for *_, b in e.get_points("xyb")):
                raise SystemExit("%s: wire %s has an arc segment" % (path, e.dxf.handle))
            for a, b in zip(pts, pts[1:]):
                segments.append((a, b, e.dxf.handle))

    # nets: segments joined at common ends and where an end lies on another segment
    parent = list(range(len(segments)))

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    for i, (a, b, _h) in enumerate(segments):
        for j, (c, d, _h2) in enumerate(segments):
            if i < j and (any(_same(p, q) for p in (a, b) for q in (c, d))
                          or _seg_dist(a, c, d) <= TOL or _seg_dist(b, c, d) <= TOL
                          or _seg_dist(c, a, b) <= TOL or _seg_dist(d, a, b) <= TOL):
                parent[find(i)] = find(j)

    # pins: a pin lying anywhere on a wire (an end, a vertex or inside) is on
    # its net; a pin on the wires of two nets joins them.  The example wires
    # every pin, so a pin on no wire is a fault here.
    pin_wires = []  # (symbol, pin, segments it lies on)
    for s in symbols:
        for n, p in s["pins"].items():
            on = [i for i, (a, b, _h) in enumerate(segments) if _seg_dist(p, a, b) <= TOL]
            if not on:
                raise SystemExit("%s: pin %d of %s lies on no wire" % (path, n, s["handle"]))
            for i in on[1:]:
                parent[find(i)] = find(on[0])
            pin_wires.append((s, n, on))

    nets = {}
    for i in range(len(segments)):
        nets.setdefault(find(i), {"segments": [], "pins": [], "names": set()})
        nets[find(i)]["segments"].append(i)

    for s, n, on in pin_wires:
        nets[find(on[0])]["pins"].append((s, n))

    # every wire end must meet a pin or another wire
    pin_points = [p for s in symbols for p in s["pins"].values()]
    for i, (a, b, h) in enumerate(segments):
        for p in (a, b):
            if any(_same(p, q) for q in pin_points):
                continue
            if any(j != i and _seg_dist(p, c, d) <= TOL
                   for j, (c, d, _h) in enumerate(segments)):
                continue
            raise SystemExit("%s: wire %s ends open at %s" % (path, h, p))

    for t in msp.query("TEXT"):
        if t.dxf.layer.upper() != "SENBAN":
            continue
        p = Vec3(t.dxf.insert.x, t.dxf.insert.y)
        best = min(range(len(segments)),
                   key=lambda i: _seg_dist(p, segments[i][0], segments[i][1]))
        if _seg_dist(p, segments[best][0], segments[best][1]) > SENBAN_REACH:
            raise SystemExit("%s: wire name %r names no wire" % (path, t.dxf.text))
        nets[find(best)]["names"].add(t.dxf.text)

    title_attribs = {}
    for ref in msp.query('INSERT[name=="TITLE"]'):
        title_attribs = {a.dxf.tag: a.dxf.text for a in ref.attribs}
    props = dict(doc.header.custom_vars)
    return {"doc": doc, "symbols": symbols, "nets": list(nets.values()),
            "title": title_attribs, "props": props,
            "units": doc.header.get("$INSUNITS"), "version": doc.dxfversion}


def pin_label(s, n):
    a = s["attribs"]
    who = a.get("NAME") or a.get("NX_REF_CODE") or ""
    return "%s/%s:%d" % (s["block"], who, n)


EXPECTED_NETS = {
    "sheet1.dxf": {
        "P24": {"LNO/P24:1", "PB_B/PB1:1", "NXFR/P24:1"},
        "1": {"PB_B/PB1:2", "PB_A/PB2:1", "CONT_A/K1:1"},
        "2": {"PB_A/PB2:2", "CONT_A/K1:2", "COIL/K1:1"},
        "N24": {"COIL/K1:2", "LNO/N24:1", "NXFR/N24:1"},
    },
    "sheet2.dxf": {
        "P24": {"NXTO/P24:1", "CONT_A/K1:1", "TON_A/T1:1"},
        "3": {"CONT_A/K1:2", "COIL_TIMER/T1:1"},
        "4": {"TON_A/T1:2", "LAMP/PL1:1"},
        "N24": {"COIL_TIMER/T1:2", "LAMP/PL1:2", "NXTO/N24:1"},
    },
}


def check(paths):
    sheets = {}
    for path in paths:
        name = os.path.basename(path)
        info = read_sheet(path)
        sheets[name] = info
        print("%s: DXF %s, $INSUNITS %s, audit clean" % (name, info["version"], info["units"]))
        t = info["title"]
        print("  title: drawing %r, sheet %r, no. %s, size %s, zones %sx%s; BOOKMARK %r"
              % (t.get("DWG_TITLE"), t.get("SHEET_TITLE"), t.get("SHEET_NO"),
                 t.get("SHEET_SIZE"), t.get("ZONE_COLS"), t.get("ZONE_ROWS"),
                 info["props"].get("BOOKMARK")))
        for s in info["symbols"]:
            a = s["attribs"]
            extra = {k: v for k, v in a.items()
                     if k in ("RELAY", "OPTION1", "SETTING1", "PS2", "NX_REF_CODE",
                              "NXPARTNER", "BAN_NO", "COLOR") and v}
            pins = " ".join("P%d(%g,%g)" % (n, p.x, p.y) for n, p in sorted(s["pins"].items()))
            print("  symbol %-4s %-10s IDENT=%-4s NAME=%-4s %s  %s"
                  % (s["handle"], s["block"], a.get("IDENT"), a.get("NAME", ""),
                     " ".join("%s=%s" % kv for kv in sorted(extra.items())), pins))
        got = {}
        for net in info["nets"]:
            if len(net["names"]) != 1:
                raise SystemExit("%s: a net has wire names %s" % (name, sorted(net["names"])))
            (wname,) = net["names"]
            got[wname] = {pin_label(s, n) for s, n in net["pins"]}
            print("  net %-4s %d wire segment(s): %s"
                  % (wname, len(net["segments"]), ", ".join(sorted(got[wname]))))
        if got != EXPECTED_NETS[name]:
            raise SystemExit("%s: nets differ from the intended circuit:\n  got %s\n  want %s"
                             % (name, got, EXPECTED_NETS[name]))

    # sheet jumps: NX_REF_CODE pairs and NXPARTNER texts point at each other
    by_handle = {}
    for name, info in sheets.items():
        for s in info["symbols"]:
            by_handle[(os.path.splitext(name)[0], s["handle"].upper())] = (name, s)
    for name, info in sheets.items():
        for s in info["symbols"]:
            a = s["attribs"]
            if a["IDENT"] not in ("NXFR", "NXTO"):
                continue
            partner = a.get("NXPARTNER", "")
            dwg, _, handle = partner.partition(":")
            hit = by_handle.get((dwg, handle.upper()))
            if hit is None or hit[1]["attribs"].get("NX_REF_CODE") != a["NX_REF_CODE"]:
                raise SystemExit("%s: jump %s has a bad NXPARTNER %r" % (name, s["handle"], partner))
            print("jump %s %s:%s code %s <-> %s:%s"
                  % (a["IDENT"], os.path.splitext(name)[0], s["handle"], a["NX_REF_CODE"],
                     dwg, handle))
    print("check passed")


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    sheet1, jumps1 = build_sheet1()
    sheet2, jumps2 = build_sheet2()
    for code in ("P24", "N24"):
        set_attrib(jumps1[code], "NXPARTNER", "sheet2:%s" % jumps2[code].dxf.handle)
        set_attrib(jumps2[code], "NXPARTNER", "sheet1:%s" % jumps1[code].dxf.handle)
    paths = []
    for doc, name in ((sheet1, "sheet1.dxf"), (sheet2, "sheet2.dxf")):
        path = os.path.join(OUT_DIR, name)
        doc.saveas(path)
        paths.append(path)
        print("wrote", os.path.relpath(path, ROOT))
    write_library()
    print("wrote", os.path.relpath(LIB_PATH, ROOT))
    check(paths)
    return 0


if __name__ == "__main__":
    sys.exit(main())
