#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: with g++, then with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),
# then each fuzz harness for a fixed number of inputs. Warnings are errors in
# every build; a sanitizer report fails the test it happens in.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"

SECONDS=0
echo "== g++ build and tests"
"$here/scripts/build.sh"
build="${TORVIK_BUILD_DIR:-$here/build}"
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 600)

echo "== clang build under AddressSanitizer and UndefinedBehaviorSanitizer (at ${SECONDS} s)"
asan="${TORVIK_ASAN_BUILD_DIR:-$here/build-asan}"
CC=clang CXX=clang++ TORVIK_BUILD_DIR="$asan" "$here/scripts/build.sh" -DTORVIK_SANITIZE=ON -DTORVIK_BENCH=OFF
# The sanitizers' options (LeakSanitizer on, every report fatal) are built
# into every program of this build (cmake/SanitizerDefaults.cpp).
(cd "$asan" && ctest --output-on-failure -j"$(nproc)" --timeout 900)

echo "== fuzzing the readers (at ${SECONDS} s)"
"$here/scripts/run-fuzz.sh"
