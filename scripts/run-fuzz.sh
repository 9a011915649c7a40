#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (build-fuzz/, or $TORVIK_FUZZ_BUILD_DIR)
# and runs each for a fixed number of inputs over its seed corpus in
# fuzz/corpus/NAME/. New inputs the fuzzer finds go to a scratch folder, not
# into the repository; a crash leaves its input in build-fuzz/artifacts/ and
# fails the run: add that input to the harness's corpus once it is mended.
#
#   run-fuzz.sh [RUNS]      (default 20000 inputs per harness)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORVIK_FUZZ_BUILD_DIR:-$here/build-fuzz}"
runs="${1:-${TORVIK_FUZZ_RUNS:-20000}}"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVIK_WERROR=ON -DTORVIK_FUZZ=ON -DBUILD_TESTING=OFF -DTORVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$build/artifacts"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/torvik-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0; passed=0
for bin in "$build"/bin/fuzz_*; do
  [ -x "$bin" ] || continue
  name="${bin##*/fuzz_}"
  corpus="$here/fuzz/corpus/$name"
  mkdir -p "$scratch/$name"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  if "$bin" -runs="$runs" -max_total_time=120 -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/artifacts/$name-" "$scratch/$name" "${seeds[@]}" \
       >"$build/artifacts/$name.log" 2>&1; then
    echo "fuzz $name: $runs inputs, no report"
    passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED (see $build/artifacts/$name.log)"
    tail -n 40 "$build/artifacts/$name.log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
