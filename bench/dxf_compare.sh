#!/bin/bash
# Times reading and saving a generated drawing of about 50 MB through the
# drawing database (the Google Benchmark dxf_database_bench), and beside it,
# on the same file in the same run: a plain read of the file (cat), wc -l, and
# ezdxf reading it.
#
#   bench/dxf_compare.sh [BUILD_DIR]        (default: build)
#
# TORVIK_BENCH_DIR: folder of the generated drawing (default: the temporary folder).
# DXF_BENCH: the benchmark executable (default: BUILD_DIR/bin/dxf_database_bench).
set -euo pipefail

build=${1:-build}
export TORVIK_BENCH_DIR=${TORVIK_BENCH_DIR:-${TMPDIR:-/tmp}}
bench=${DXF_BENCH:-$build/bin/dxf_database_bench}
file="$TORVIK_BENCH_DIR/torvik_dxf_bench_50mb.dxf"

if [ ! -x "$bench" ]; then
    echo "no benchmark at $bench (build the target dxf_database_bench)" >&2
    exit 1
fi

echo "== dxf_database_bench"
"$bench" --benchmark_min_time=2 --benchmark_counters_tabular=true

size=$(stat -c %s "$file")
echo
echo "== the same file: $file ($((size / 1000000)) MB, $(wc -l < "$file") lines)"
TIMEFORMAT='%3R s'
seconds() { { time "$@" > /dev/null; } 2>&1; }
best() { # the best of three runs of a command
    local b="" t
    for _ in 1 2 3; do
        t=$(seconds "$@")
        t=${t% s}
        if [ -z "$b" ] || awk "BEGIN{exit !($t < $b)}"; then b=$t; fi
    done
    echo "$b s"
}
printf '%-28s %s\n' "cat (read the file)" "$(best cat "$file")"
printf '%-28s %s\n' "wc -l" "$(best wc -l "$file")"
if /usr/bin/python3 -c 'import ezdxf' 2> /dev/null; then
    printf '%-28s %s\n' "ezdxf.readfile" "$(seconds /usr/bin/python3 -c 'import ezdxf,sys; ezdxf.readfile(sys.argv[1])' "$file")"
else
    echo "ezdxf.readfile               skipped: /usr/bin/python3 cannot import ezdxf"
fi
