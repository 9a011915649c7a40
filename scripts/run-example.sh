#!/usr/bin/env bash
# Installs what is missing, builds, and runs the host program on the bundled
# example project.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${TORVIK_BUILD_DIR:-$here/build}"
exec "$build/bin/torvik-host" --script "$here/examples/show-example.tvk" "$here/examples/start-stop"
