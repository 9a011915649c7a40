#!/usr/bin/env bash
# Installs what is missing, builds, and runs the host program on the bundled
# example project: examples/show-example.tvk starts the simulator, works it
# and closes it, printing the grid after each stage.
#
# The run works on a fresh copy of examples/, since closing the simulator
# writes its operation file (MERIX-TORVIK.opr) beside the drawings, and an
# operation file found there would be replayed when the next run opens the
# simulator. The window layout and dialog choices that the simulator saves go
# to a settings store in that copy too, so every run starts alike and leaves
# the user's own settings alone.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${TORVIK_BUILD_DIR:-$here/build}"
work="$(mktemp -d "${TMPDIR:-/tmp}/torvik-example.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -r "$here/examples" "$work/examples"
cd "$work"
export TORVIK_USER_SETTINGS="$work/user-settings.ini"
"$build/bin/torvik-host" --script examples/show-example.tvk examples/start-stop
