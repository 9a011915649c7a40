#!/usr/bin/python3
"""Cross-checks of the drawing database against ezdxf, an independent DXF
implementation.

1. Drawings written by ezdxf (tests/fixtures/dxf, made by make_fixtures.py)
   are read by the database (dxf-tool dump): handles, layers and their
   states, attribute definitions, attributes, extended data, groups and the
   entities the database does not interpret must be what ezdxf sees.
2. Drawings the database writes (dxf-tool copy/set-.../add-.../erase) are read
   by ezdxf and audited: no audit errors, and the change is there, with every
   other entity (hatches, circles, polylines) still in place.

Exit status: 0 all passed, 1 a check failed, 77 ezdxf is not importable
(CTest counts that as skipped).
"""

import argparse
import os
import shutil
import subprocess
import sys

try:
    import ezdxf
except ImportError as exc:  # pragma: no cover
    print("SKIP: /usr/bin/python3 cannot import ezdxf (%s); install python3-ezdxf" % exc)
    sys.exit(77)

try:
    from ezdxf.lldxf.encoding import decode_dxf_unicode
except ImportError:  # pragma: no cover
    def decode_dxf_unicode(text):
        return text

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)
    return condition


class Tool:
    def __init__(self, path, work):
        self.path = path
        self.work = work

    def run(self, *args):
        r = subprocess.run([self.path] + list(args), capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("dxf-tool %s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def dump(self, path):
        rows = []
        for line in self.run("dump", path).splitlines():
            rows.append(line.split("\t"))
        return rows

    def out(self, name):
        return os.path.join(self.work, name)


def ezdxf_read(path, what):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(not auditor.errors, "%s: ezdxf audit errors: %s" % (what, [e.message for e in auditor.errors]))
    return doc


def number_equal(a, b):
    try:
        return abs(float(a) - float(b)) < 1e-9
    except (TypeError, ValueError):
        return str(a) == str(b)


# ---- 1. the database reads what ezdxf wrote ---------------------------------

def check_read(tool, fixture):
    name = os.path.basename(fixture)
    doc = ezdxf.readfile(fixture)
    rows = tool.dump(fixture)
    r12 = doc.dxfversion <= "AC1009"

    layers = {r[1]: r for r in rows if r[0] == "layer"}
    for layer in doc.layers:
        n = layer.dxf.name
        if not check(n in layers, "%s: layer %s not read" % (name, n)):
            continue
        row = layers[n]
        check(row[2] == layer.dxf.handle or r12, "%s: layer %s handle %s, ezdxf %s" % (name, n, row[2], layer.dxf.handle))
        check(int(row[3]) == abs(layer.dxf.color), "%s: layer %s colour" % (name, n))
        check(row[4] == str(int(layer.is_off())), "%s: layer %s off state" % (name, n))
        check(row[5] == str(int(layer.is_frozen())), "%s: layer %s frozen state" % (name, n))
        check(row[6] == str(int(layer.is_locked())), "%s: layer %s locked state" % (name, n))
        if not r12:
            check(row[7] == str(int(layer.dxf.get("plot", 1) != 0)), "%s: layer %s plot flag" % (name, n))
        check(row[8].upper() == layer.dxf.linetype.upper(), "%s: layer %s linetype" % (name, n))

    apps = {r[1] for r in rows if r[0] == "appid"}
    check("DWG_CHECK" in apps, "%s: application DWG_CHECK not read" % name)

    msp = doc.modelspace()
    ours = {r[1]: r[2] for r in rows if r[0] == "entity" and r[3].upper() in ("*MODEL_SPACE", "$MODEL_SPACE")}
    theirs = {e.dxf.handle: e.dxftype() for e in msp}
    check(ours == theirs, "%s: model-space entities differ:\n  ours   %s\n  ezdxf  %s" % (name, sorted(ours.items()), sorted(theirs.items())))
    for kept in ("CIRCLE", "POLYLINE") + (() if r12 else ("HATCH",)):
        check(kept in ours.values(), "%s: %s not kept" % (name, kept))

    attribs = {(r[1], r[2], r[3], r[4]) for r in rows if r[0] == "attrib"}
    expected = set()
    for insert in msp.query("INSERT"):
        for a in insert.attribs:
            expected.add((a.dxf.handle, insert.dxf.handle, a.dxf.tag, a.dxf.text))
    check(attribs == expected, "%s: attributes differ:\n  ours   %s\n  ezdxf  %s" % (name, sorted(attribs), sorted(expected)))

    attdefs = {(r[1], r[2], r[3]) for r in rows if r[0] == "attdef"}
    expected = set()
    for block in doc.blocks:
        if block.name.upper() in ("*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE"):
            continue
        for d in block.query("ATTDEF"):
            expected.add((d.dxf.handle, block.name, d.dxf.tag))
    check(attdefs == expected, "%s: attribute definitions differ: %s vs %s" % (name, sorted(attdefs), sorted(expected)))

    for line in msp.query("LINE"):
        if not line.has_xdata("DWG_CHECK"):
            continue
        ours_x = [(int(r[2]), r[3]) for r in rows if r[0] == "xdata" and r[1] == line.dxf.handle and r[2] != "1001"]
        theirs_x = [(t.code, t.value) for t in line.get_xdata("DWG_CHECK")]
        check(len(ours_x) == len(theirs_x) and all(a[0] == b[0] and number_equal(a[1], b[1]) for a, b in zip(ours_x, theirs_x)),
              "%s: extended data of %s: %s vs %s" % (name, line.dxf.handle, ours_x, theirs_x))

    if not r12:
        groups = {r[1]: set(r[3:]) for r in rows if r[0] == "group"}
        for gname, group in doc.groups:
            check(groups.get(gname) == {e.dxf.handle for e in group},
                  "%s: group %s members %s" % (name, gname, groups.get(gname)))

    texts = {r[1]: r[2] for r in rows if r[0] == "text"}
    for t in msp.query("TEXT"):
        check(texts.get(t.dxf.handle) == t.dxf.text, "%s: text %s: %r vs %r" % (name, t.dxf.handle, texts.get(t.dxf.handle), t.dxf.text))
    mtexts = {r[1]: r for r in rows if r[0] == "mtext"}
    for m in msp.query("MTEXT"):
        row = mtexts.get(m.dxf.handle)
        if check(row is not None, "%s: MTEXT %s not read" % (name, m.dxf.handle)):
            check(row[2] == m.text, "%s: MTEXT contents %r vs %r" % (name, row[2], m.text))
            check(row[3] == str(int(bool(m.dxf.get("bg_fill", 0) & 1))), "%s: MTEXT background fill" % name)


# ---- 2. ezdxf reads what the database wrote --------------------------------

def kept_entities(doc):
    msp = doc.modelspace()
    return {e.dxf.handle: e.dxftype() for e in msp if e.dxftype() in ("CIRCLE", "HATCH", "POLYLINE")}


def check_written(tool, fixture):
    name = os.path.basename(fixture)
    base = os.path.splitext(name)[0]
    original = ezdxf.readfile(fixture)
    r12 = original.dxfversion <= "AC1009"
    kept = kept_entities(original)
    msp = original.modelspace()
    first_insert = next(iter(msp.query("INSERT")))
    first_attrib = first_insert.attribs[0]
    xline = next(e for e in msp.query("LINE") if e.has_xdata("DWG_CHECK"))

    def written(out, what):
        doc = ezdxf_read(out, "%s %s" % (name, what))
        check(doc.dxfversion == original.dxfversion, "%s %s: version %s" % (name, what, doc.dxfversion))
        check(kept_entities(doc) == kept, "%s %s: entities we do not model were not kept" % (name, what))
        if not r12:
            hatch = next(iter(doc.modelspace().query("HATCH")))
            check(len(hatch.paths) == 1, "%s %s: hatch paths" % (name, what))
        return doc

    out = tool.out(base + "_copy.dxf")
    tool.run("copy", fixture, out)
    with open(fixture, "rb") as a, open(out, "rb") as b:
        check(a.read() == b.read(), "%s: unchanged copy is not byte-identical" % name)
    written(out, "copy")

    out = tool.out(base + "_attr.dxf")
    tool.run("set-attribute", fixture, out, first_attrib.dxf.handle, "新しい値 X-1")
    doc = written(out, "set-attribute")
    a = doc.entitydb.get(first_attrib.dxf.handle)
    # Files before R2007 hold characters their code page lacks as \\U+XXXX escapes.
    check(a is not None and decode_dxf_unicode(a.dxf.text) == "新しい値 X-1",
          "%s: attribute text not changed: %r" % (name, a.dxf.text if a else None))
    ins = doc.entitydb.get(first_insert.dxf.handle)
    check(ins is not None and [x.dxf.tag for x in ins.attribs] == [x.dxf.tag for x in first_insert.attribs],
          "%s: attributes of the reference changed" % name)

    out = tool.out(base + "_layer.dxf")
    tool.run("set-layer", fixture, out, "FROZEN", "thawed")
    step = tool.out(base + "_layer2.dxf")
    tool.run("set-layer", out, step, "SYM", "off")
    tool.run("set-layer", step, out, "SYM", "locked")
    doc = written(out, "set-layer")
    check(not doc.layers.get("FROZEN").is_frozen(), "%s: layer FROZEN still frozen" % name)
    sym = doc.layers.get("SYM")
    check(sym.is_off() and sym.is_locked() and abs(sym.dxf.color) == 3, "%s: layer SYM not off and locked" % name)

    out = tool.out(base + "_addlayer.dxf")
    tool.run("add-layer", fixture, out, "PIN_THRU", "5")
    doc = written(out, "add-layer")
    check(doc.layers.has_entry("PIN_THRU") and doc.layers.get("PIN_THRU").dxf.color == 5, "%s: new layer missing" % name)

    out = tool.out(base + "_line.dxf")
    handle = tool.run("add-line", fixture, out, "1", "2", "30", "40", "PIN_THRU_PATH", "DWG_CHECK").strip()
    doc = written(out, "add-line")
    line = doc.entitydb.get(handle)
    if check(line is not None and line.dxftype() == "LINE", "%s: new line %s missing" % (name, handle)):
        check(line.dxf.layer == "PIN_THRU_PATH" and tuple(line.dxf.end)[:2] == (30.0, 40.0), "%s: new line fields" % name)
        check([(t.code, t.value) for t in line.get_xdata("DWG_CHECK")] == [(1000, ""), (1070, 7)], "%s: new line xdata" % name)
        check(line.get_layout() is not None and line.get_layout().name == "Model", "%s: new line not in model space" % name)
    check(int(doc.header["$HANDSEED"], 16) > int(handle, 16), "%s: $HANDSEED not above the new handle" % name)

    out = tool.out(base + "_insert.dxf")
    handle = tool.run("add-insert", fixture, out, "COIL", "300", "10", "NAME=K7", "OPTION1=B").strip()
    doc = written(out, "add-insert")
    ins = doc.entitydb.get(handle)
    if check(ins is not None and ins.dxftype() == "INSERT", "%s: new reference missing" % name):
        check(ins.dxf.name == "COIL", "%s: new reference block name" % name)
        check([(a.dxf.tag, a.dxf.text) for a in ins.attribs] == [("NAME", "K7"), ("OPTION1", "B")],
              "%s: new reference attributes %s" % (name, [(a.dxf.tag, a.dxf.text) for a in ins.attribs]))

    out = tool.out(base + "_block.dxf")
    tool.run("add-block", fixture, out, "RELAY", "NAME", "OPTION1")
    step = tool.out(base + "_block2.dxf")
    handle = tool.run("add-insert", out, step, "RELAY", "40", "40", "NAME=KR1", "OPTION1=C").strip()
    doc = written(step, "add-block")
    block = doc.blocks.get("RELAY")
    if check(block is not None, "%s: new block missing" % name):
        check([(d.dxf.tag, d.dxf.prompt, d.is_invisible) for d in block.query("ATTDEF")] ==
              [("NAME", "NAME?", False), ("OPTION1", "OPTION1?", True)], "%s: new block attribute definitions" % name)
        check(len(block.query("LINE")) == 1 and tuple(block.base_point)[:2] == (0.5, 0.5), "%s: new block contents" % name)
        ins = doc.entitydb.get(handle)
        check(ins is not None and ins.dxf.name == "RELAY" and [a.dxf.text for a in ins.attribs] == ["KR1", "C"],
              "%s: reference to the new block" % name)

    out = tool.out(base + "_touched.dxf")
    tool.run("touch-all", fixture, out)
    doc = written(out, "touch-all")
    for old in msp:
        new = doc.entitydb.get(old.dxf.handle)
        if not check(new is not None, "%s touch-all: %s lost" % (name, old.dxf.handle)):
            continue
        t = old.dxftype()
        what = "%s touch-all %s %s" % (name, t, old.dxf.handle)
        if t in ("CIRCLE", "HATCH", "POLYLINE"):
            check(new.dxf.get("color", 256) == old.dxf.get("color", 256), what + ": an entity we do not model changed")
            continue
        check(new.dxf.get("color", 256) == 3, what + ": colour %s" % new.dxf.get("color"))
        check(new.dxf.layer == old.dxf.layer, what + ": layer")
        mark = "T" + old.dxf.handle
        if t == "LINE":
            check(tuple(new.dxf.start)[:2] == (old.dxf.start[0] + 1, old.dxf.start[1] + 2) and
                  tuple(new.dxf.end) == tuple(old.dxf.end), what + ": points")
        elif t == "POINT":
            check(tuple(new.dxf.location)[:2] == (old.dxf.location[0] + 1, old.dxf.location[1] + 2), what + ": point")
        elif t == "LWPOLYLINE":
            pts = list(new.get_points("xyseb"))
            check(len(pts) == len(old) + 1 and tuple(pts[-1]) == (-1, -1, 0.5, 0.25, 0) and
                  [tuple(p) for p in pts[:-1]] == [tuple(p) for p in old.get_points("xyseb")] and new.closed == old.closed,
                  what + ": vertices %s" % pts)
        elif t == "TEXT":
            check(new.dxf.text == mark and new.dxf.height == old.dxf.height, what + ": text %r" % new.dxf.text)
        elif t == "MTEXT":
            check(new.text == mark + "\\Pline 2" and new.dxf.char_height == old.dxf.char_height, what + ": contents %r" % new.text)
        elif t == "INSERT":
            check(tuple(new.dxf.insert)[:2] == (old.dxf.insert[0] + 1, old.dxf.insert[1] + 2) and
                  abs(new.dxf.rotation - 30.0) < 1e-9 and new.dxf.name == old.dxf.name, what + ": placement")
            check([(a.dxf.tag, a.dxf.text) for a in new.attribs] == [(a.dxf.tag, "T" + a.dxf.handle) for a in old.attribs],
                  what + ": attributes %s" % [(a.dxf.tag, a.dxf.text) for a in new.attribs])
    for layer in doc.layers:
        check(abs(layer.dxf.color) == 4 and layer.is_off() == original.layers.get(layer.dxf.name).is_off() and
              layer.is_frozen() == original.layers.get(layer.dxf.name).is_frozen(),
              "%s touch-all: layer %s colour/state" % (name, layer.dxf.name))

    out = tool.out(base + "_erase.dxf")
    tool.run("erase", fixture, out, xline.dxf.handle)
    doc = written(out, "erase")
    check(doc.entitydb.get(xline.dxf.handle) is None, "%s: erased line still there" % name)

    if not r12:
        out = tool.out(base + "_group.dxf")
        members = [e.dxf.handle for e in msp.query("CIRCLE LINE")][:2]
        gname = tool.run("add-group", fixture, out, *members).strip()
        doc = written(out, "add-group")
        check(gname in doc.groups and {e.dxf.handle for e in doc.groups.get(gname)} == set(members),
              "%s: new group %s" % (name, gname))
        check("WIRES" in doc.groups, "%s: group WIRES lost" % name)


def check_odd(tool, fixture):
    """A drawing with an oddity of another writer (fixtures/dxf/odd): copied
    byte for byte; changed, ezdxf reads what it read before with the change."""
    name = "odd/" + os.path.basename(fixture)
    base = "odd_" + os.path.splitext(os.path.basename(fixture))[0]
    out = tool.out(base + "_copy.dxf")
    tool.run("copy", fixture, out)
    with open(fixture, "rb") as a, open(out, "rb") as b:
        check(a.read() == b.read(), "%s: unchanged copy is not byte-identical" % name)
    try:
        original = ezdxf.readfile(fixture)
    except Exception:  # ezdxf does not read it as it stands (a handle 0, a byte-order mark)
        return
    out = tool.out(base + "_touched.dxf")
    tool.run("touch-all", fixture, out)
    doc = ezdxf_read(out, name + " touch-all")
    check(doc.dxfversion == original.dxfversion, "%s touch-all: version %s" % (name, doc.dxfversion))
    for old in original.modelspace():
        new = doc.entitydb.get(old.dxf.handle)
        what = "%s touch-all %s %s" % (name, old.dxftype(), old.dxf.handle)
        if not check(new is not None, what + ": lost"):
            continue
        check(new.dxf.get("color", 256) == 3, what + ": colour %s" % new.dxf.get("color"))
        if old.dxftype() == "TEXT":
            check(new.dxf.text == "T" + old.dxf.handle, what + ": text %r" % new.dxf.text)
        check(new.dxf.owner == old.dxf.owner, what + ": owner %s" % new.dxf.owner)
    out = tool.out(base + "_line.dxf")
    handle = tool.run("add-line", fixture, out, "1", "2", "30", "40", "0").strip()
    doc = ezdxf_read(out, name + " add-line")
    check(doc.entitydb.get(handle) is not None, "%s add-line: new line %s missing" % (name, handle))
    check(int(doc.header["$HANDSEED"], 16) > int(handle, 16), "%s: $HANDSEED not above the new handle" % name)


def check_new(tool):
    out = tool.out("new.dxf")
    tool.run("new", out)
    doc = ezdxf_read(out, "new drawing")
    check(doc.layers.has_entry("0"), "new drawing: layer 0 missing")
    out2 = tool.out("new_line.dxf")
    handle = tool.run("add-line", out, out2, "0", "0", "1", "1", "0").strip()
    doc = ezdxf_read(out2, "new drawing with a line")
    check(doc.entitydb.get(handle) is not None, "new drawing: line missing")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tool", required=True)
    p.add_argument("--fixtures", required=True)
    p.add_argument("--work", required=True)
    args = p.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    tool = Tool(args.tool, args.work)
    fixtures = sorted(os.path.join(args.fixtures, f) for f in os.listdir(args.fixtures) if f.endswith(".dxf"))
    check(len(fixtures) >= 5, "fixtures missing in %s" % args.fixtures)
    for fixture in fixtures:
        print("checking", os.path.basename(fixture))
        try:
            check_read(tool, fixture)
            check_written(tool, fixture)
        except Exception as exc:  # a failed tool run or an ezdxf error
            check(False, "%s: %s" % (os.path.basename(fixture), exc))
    odd = os.path.join(args.fixtures, "odd")
    for fixture in sorted(os.path.join(odd, f) for f in os.listdir(odd) if f.endswith(".dxf")):
        print("checking odd/" + os.path.basename(fixture))
        try:
            check_odd(tool, fixture)
        except Exception as exc:
            check(False, "odd/%s: %s" % (os.path.basename(fixture), exc))
    try:
        check_new(tool)
    except Exception as exc:
        check(False, "new drawing: %s" % exc)
    print("%d failure(s)" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
