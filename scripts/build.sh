#!/usr/bin/env bash
# Configures and builds into build/ (or $TORVIK_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORVIK_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVIK_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
