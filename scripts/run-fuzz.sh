#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (build-fuzz/, or $TORVIK_FUZZ_BUILD_DIR)
# and runs each for a fixed number of inputs over its seed corpus in
# fuzz/corpus/NAME/, the harnesses side by side (one per core). The DXF
# harnesses get the words of fuzz/dxf.dict. New inputs the fuzzer finds go to
# a scratch folder, not into the repository; a crash, hang, leak or sanitizer
# report leaves its input in build-fuzz/artifacts/ and fails the run: add that
# input to the harness's corpus once it is mended.
#
#   run-fuzz.sh [RUNS] [HARNESS...]   (default 20000 inputs per harness, all harnesses)
#
# The default keeps the whole stage, build included, at about three and a
# quarter minutes on 8 cores: the build takes about 1 3/4 minutes, the
# slowest harness (settings) about 1 1/2 minutes for its 20000 inputs, the
# others (6 to 35 seconds each) run meanwhile.
# TORVIK_FUZZ_SECONDS (default 150) bounds each harness's time as well; for
# longer local runs without a run count: TORVIK_FUZZ_SECONDS=300 run-fuzz.sh 0
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORVIK_FUZZ_BUILD_DIR:-$here/build-fuzz}"
runs="${1:-${TORVIK_FUZZ_RUNS:-20000}}"
[ $# -gt 0 ] && shift
seconds="${TORVIK_FUZZ_SECONDS:-150}"
[ "$runs" = 0 ] && runs=-1
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVIK_WERROR="${TORVIK_WERROR:-ON}" -DTORVIK_FUZZ=ON -DBUILD_TESTING=OFF -DTORVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target torvik_fuzz
mkdir -p "$build/artifacts"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/torvik-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

harnesses=()
if [ $# -gt 0 ]; then
  for name in "$@"; do harnesses+=("$build/bin/fuzz_$name"); done
else
  for bin in "$build"/bin/fuzz_*; do [ -x "$bin" ] && harnesses+=("$bin"); done
fi

# Runs one harness; its exit code is left in $scratch/NAME.rc.
run_one() {
  local bin="$1" name="${1##*/fuzz_}"
  local corpus="$here/fuzz/corpus/$name" args=()
  mkdir -p "$scratch/$name"
  case "$name" in dxf_*) args+=("-dict=$here/fuzz/dxf.dict") ;; esac
  local seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  local rc=0
  TMPDIR="$scratch" "$bin" -runs="$runs" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 "${args[@]}" \
    -artifact_prefix="$build/artifacts/$name-" "$scratch/$name" "${seeds[@]}" \
    >"$build/artifacts/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$scratch/$name.rc"
}

jobs_max="$(nproc)"
for bin in "${harnesses[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  run_one "$bin" &
done
wait

failed=0; passed=0
for bin in "${harnesses[@]}"; do
  name="${bin##*/fuzz_}"
  rc="$(cat "$scratch/$name.rc" 2>/dev/null || echo 1)"
  done_runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/artifacts/$name.log" | tail -n1)"
  if [ "$rc" = 0 ]; then
    echo "fuzz $name: ${done_runs:-?} inputs, no report"
    passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED (see $build/artifacts/$name.log)"
    tail -n 40 "$build/artifacts/$name.log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
