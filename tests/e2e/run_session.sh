#!/usr/bin/env bash
# Runs one end-to-end session of the host program and compares what it
# prints (and, through the session's .check script, what it writes).
#
#   run_session.sh HOST SESSION.tvk SOURCE_DIR
#
# The session runs in a fresh work folder holding a copy of examples/ and
# tests/fixtures/, so it may write freely. Its first lines may say:
#   # exit: N          the exit code the host must end with (default 0)
#   # args: ...        arguments given to the host before --script
#   # env: NAME=VALUE... variables set for the host (paths from the work folder)
#   # fifo: PATH...    FIFOs made in the work folder before the run
# Standard output and standard error, merged, must equal SESSION.out (with
# the work folder left out of the paths in it).
# When SESSION.check exists it runs (bash, in the work folder) afterwards and
# must succeed. A sanitizer report in the output fails the session. With
# TORVIK_E2E_UPDATE=1 the expected output is written from
# what the session printed (review the difference before committing it).
# With TORVIK_E2E_KEEP=1 the work folder is kept, to look at what was written.
set -u
host="$1"; session="$2"; src="$3"
name="$(basename "$session" .tvk)"
dir="$(dirname "$session")"
expected="$dir/$name.out"
work="$(mktemp -d "${TMPDIR:-/tmp}/torvik-e2e-$name.XXXXXX")"
[ -n "${TORVIK_E2E_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

cp -r "$src/examples" "$work/examples"
[ -d "$src/tests/fixtures" ] && mkdir -p "$work/tests" && cp -r "$src/tests/fixtures" "$work/tests/fixtures"
cp "$session" "$work/session.tvk"

want_exit=$(sed -n 's/^# exit: *\([0-9]*\).*/\1/p' "$session" | head -n1)
want_exit=${want_exit:-0}
args=$(sed -n 's/^# args: *//p' "$session" | head -n1)
envs=$(sed -n 's/^# env: *//p' "$session" | head -n1)
# A session's shared-memory namespace gets the work folder's own suffix, so
# that the same session run at once from two build trees cannot meet the
# other's blocks.
envs=$(printf '%s' "$envs" | sed "s|TORVIK_SHM_NAMESPACE=\([^ ]*\)|TORVIK_SHM_NAMESPACE=\1${work##*.}-|")

cd "$work"
for fifo in $(sed -n 's/^# fifo: *//p' "$session"); do mkfifo "$fifo"; done
export TORVIK_USER_SETTINGS="$work/user-settings.ini"
export TORVIK_MACHINE_SETTINGS="$work/machine.ini"
# shellcheck disable=SC2086
env $envs "$host" $args --script session.tvk > actual.out 2>&1 </dev/null
got_exit=$?
# Paths inside the work folder are shown relative to it.
sed -i "s|$work/||g" actual.out

status=0
# A sanitizer report (of the host or of a program it started) fails the
# session whatever the exit code, and never goes into an expected output.
if grep -Eq '^(==[0-9]+==ERROR: [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer)|:[0-9]+:[0-9]+: runtime error: ' actual.out; then
  echo "sanitizer report:"
  cat actual.out
  exit 1
fi
if [ "$got_exit" != "$want_exit" ]; then
  echo "exit code $got_exit, expected $want_exit"
  status=1
fi
if [ "${TORVIK_E2E_UPDATE:-0}" = 1 ]; then
  cp actual.out "$expected"
fi
if [ ! -f "$expected" ]; then
  echo "no expected output $expected; the session printed:"
  cat actual.out
  exit 1
fi
if ! diff -u "$expected" actual.out; then
  echo "output differs from $expected"
  status=1
fi
if [ -f "$dir/$name.check" ]; then
  if ! SOURCE_DIR="$src" bash "$dir/$name.check"; then
    echo "check $name.check failed"
    status=1
  fi
fi
exit $status
