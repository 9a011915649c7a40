#!/usr/bin/python3
"""The fixture and example generators (tools/make_*.py) still write the
files that are committed.

The generators write beside the folder they are in (tools/../examples,
tools/../tests/fixtures), so a copy of tools/ in a scratch folder writes
there and nothing in the source tree is touched. Every file a generator
writes must exist in the source tree with the same bytes; a file that
differs is named with the generator to run again.

Exit status: 0 all the same, 1 a generator failed or a file differs, 77 ezdxf
is not importable (CTest counts that as skipped).
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys

try:
    import ezdxf  # noqa: F401  (the generators need it)
except ImportError as exc:  # pragma: no cover
    print("SKIP: /usr/bin/python3 cannot import ezdxf (%s); install python3-ezdxf" % exc)
    sys.exit(77)


def written_files(root):
    """{path relative to root: modification time} of every file under root
    outside tools/."""
    found = {}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == "tools" or rel.startswith("tools" + os.sep):
            dirs[:] = []
            continue
        for name in files:
            path = os.path.join(folder, name)
            found[os.path.normpath(os.path.relpath(path, root))] = os.stat(path).st_mtime_ns
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--work", required=True, help="a scratch folder (emptied first)")
    args = parser.parse_args()

    tools = os.path.join(args.source, "tools")
    generators = sorted(n for n in os.listdir(tools) if n.startswith("make_") and n.endswith(".py"))
    if not generators:
        print("no generators in %s" % tools)
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    shutil.copytree(tools, os.path.join(args.work, "tools"),
                    ignore=shutil.ignore_patterns("__pycache__"))

    failures = []
    made_by = {}
    for name in generators:
        before = written_files(args.work)
        run = subprocess.run([sys.executable, os.path.join("tools", name)], cwd=args.work,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            failures.append("tools/%s ended with exit status %d:\n%s" % (name, run.returncode, run.stdout))
            continue
        wrote = [path for path, stamp in written_files(args.work).items() if before.get(path) != stamp]
        if not wrote:
            failures.append("tools/%s wrote nothing" % name)
        for path in wrote:
            made_by[path] = name   # the last writer's bytes are compared

    for path in sorted(made_by):
        committed = os.path.join(args.source, path)
        if not os.path.isfile(committed):
            failures.append("%s (tools/%s) is not in the source tree" % (path, made_by[path]))
        elif not filecmp.cmp(os.path.join(args.work, path), committed, shallow=False):
            failures.append("%s differs from what tools/%s writes; run it again with /usr/bin/python3 "
                            "and update what uses the file" % (path, made_by[path]))
    for line in failures:
        print("FAIL:", line)
    print("%d generators, %d files compared, %d failures" % (len(generators), len(made_by), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
