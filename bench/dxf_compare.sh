#!/bin/bash
# Reading a generated drawing of about 50 MB, as whole processes paired in one
# run: the host program opening it and quitting (torvik-host --no-modules FILE
# -c quit), beside a plain read of the file (cat), wc -l and ezdxf reading it,
# and optionally the host program of another build (say main's). Every round
# runs each command once, in an order that turns from round to round and runs
# backwards every other round, so that no command always follows the same one
# (a run just after another one's large read or free is not like the rest); the
# table gives each command's median and its ratio to wc -l, and its peak
# resident memory (from one further run under /usr/bin/time).
#
#   bench/dxf_compare.sh [BUILD_DIR]        (default: build)
#
# TORVIK_BENCH_DIR: folder of the generated drawing (default: the temporary folder).
# DXF_BENCH: the in-process benchmark, which also generates the drawing
#            (default: BUILD_DIR/bin/dxf_database_bench).
# ROUNDS: rounds of paired runs (default 7).
# BASE_HOST: a torvik-host of another build, paired as "base host".
# EZDXF=0: leaves ezdxf out (it takes some seconds a run).
# IN_PROCESS=1: first runs the in-process benchmark (its figures are its own,
#               not paired with the processes).
# PAUSE=SECONDS: waits that long before every run, so that each runs alone
#               after a pause as a drawing is opened in use, not on memory the
#               run just before gave back (default 0).
set -euo pipefail

build=${1:-build}
export TORVIK_BENCH_DIR=${TORVIK_BENCH_DIR:-${TMPDIR:-/tmp}}
bench=${DXF_BENCH:-$build/bin/dxf_database_bench}
host=$build/bin/torvik-host
file="$TORVIK_BENCH_DIR/torvik_dxf_bench_50mb.dxf"
rounds=${ROUNDS:-7}

for program in "$bench" "$host"; do
    if [ ! -x "$program" ]; then
        echo "no program at $program (build the targets dxf_database_bench and torvik-host)" >&2
        exit 1
    fi
done

if [ "${IN_PROCESS:-0}" = 1 ]; then
    echo "== dxf_database_bench (in process, not paired with what follows)"
    "$bench" --benchmark_min_time=2 --benchmark_counters_tabular=true
    echo
elif [ ! -f "$file" ]; then
    # Generating the drawing is the first thing the benchmark does.
    "$bench" --benchmark_filter=BM_ReadDxfFile --benchmark_min_time=0.01 > /dev/null
fi

names=("wc -l" "cat" "torvik-host")
[ -n "${BASE_HOST:-}" ] && names+=("base host")
if [ "${EZDXF:-1}" != 0 ] && /usr/bin/python3 -c 'import ezdxf' 2> /dev/null; then names+=("ezdxf.readfile"); fi
# The command line of names[$1], into argv.
command_of() {
    case ${names[$1]} in
    "wc -l") argv=(wc -l "$file") ;;
    "cat") argv=(cat "$file") ;;
    "torvik-host") argv=("$host" --no-modules "$file" -c quit) ;;
    "base host") argv=("$BASE_HOST" --no-modules "$file" -c quit) ;;
    "ezdxf.readfile") argv=(/usr/bin/python3 -c 'import ezdxf,sys; ezdxf.readfile(sys.argv[1])' "$file") ;;
    esac
}
n=${#names[@]}

size=$(stat -c %s "$file")
echo "== $file ($((size / 1000000)) MB, $(wc -l < "$file") lines), $rounds rounds"

# Seconds of one run, from the clock's nanoseconds.
seconds() {
    local start end
    command_of "$1"
    [ "${PAUSE:-0}" != 0 ] && sleep "$PAUSE"
    start=$(date +%s%N)
    "${argv[@]}" > /dev/null
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -a times
cat "$file" > /dev/null # the file in the page cache before the first round
for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < n; k++)); do
        # Each starting place once forwards and once backwards.
        o=$((r / 2))
        if ((r % 2)); then i=$(((o - k + n * n) % n)); else i=$(((k + o) % n)); fi
        times[i]+="$(seconds "$i") "
    done
done

declare -a med
for ((i = 0; i < n; i++)); do med[i]=$(tr ' ' '\n' <<< "${times[i]}" | grep . | median); done
printf '%-16s %10s %10s %12s\n' "command" "median s" "x wc -l" "peak RSS MiB"
for ((i = 0; i < n; i++)); do
    command_of "$i"
    rss=$( { /usr/bin/time -f '%M' "${argv[@]}" > /dev/null; } 2>&1 | tail -1)
    printf '%-16s %10.4f %10.1f %12.1f\n' "${names[i]}" "${med[i]}" \
        "$(awk -v a="${med[i]}" -v b="${med[0]}" 'BEGIN { print a / b }')" \
        "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
done
