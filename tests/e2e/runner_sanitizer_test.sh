#!/usr/bin/env bash
# The session runner fails a session whose host prints a sanitizer report,
# whatever the exit code and even when it writes expected outputs, and shows
# the report. A stand-in host prints the session's expected output and then
# the report.
#
#   runner_sanitizer_test.sh SOURCE_DIR
set -u
src="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/torvik-runner-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/examples" "$work/sessions"
printf '# exit: 1\necho hello\n' > "$work/sessions/s.tvk"
printf 'Command: echo hello\nhello\n' > "$work/sessions/s.out"

failures=0
for report in \
  '==123==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000014' \
  '==123==ERROR: LeakSanitizer: detected memory leaks' \
  'ui/x.cpp:12:7: runtime error: shift exponent 40 is too large for 32-bit type '"'"'int'"'"''; do
  cat > "$work/host" <<HOST
#!/usr/bin/env bash
printf 'Command: echo hello\nhello\n'
echo "$report" >&2
exit 1
HOST
  chmod +x "$work/host"
  for update in 0 1; do
    cp "$work/sessions/s.out" "$work/s.out.before"
    out="$(TORVIK_E2E_UPDATE=$update bash "$src/tests/e2e/run_session.sh" "$work/host" "$work/sessions/s.tvk" "$work/src" 2>&1)"
    status=$?
    if [ "$status" = 0 ]; then
      echo "FAIL: a session with the report '$report' passed (update $update)"
      failures=$((failures + 1))
    fi
    case "$out" in
      *"$report"*) ;;
      *) echo "FAIL: the runner did not show the report '$report'"; failures=$((failures + 1)) ;;
    esac
    if ! cmp -s "$work/sessions/s.out" "$work/s.out.before"; then
      echo "FAIL: the report went into the expected output (update $update)"
      failures=$((failures + 1))
    fi
  done
done

# Without a report the same session passes.
printf '#!/usr/bin/env bash\nprintf '"'"'Command: echo hello\\nhello\\n'"'"'\nexit 1\n' > "$work/host"
if ! bash "$src/tests/e2e/run_session.sh" "$work/host" "$work/sessions/s.tvk" "$work/src" >/dev/null 2>&1; then
  echo "FAIL: a clean session failed"
  failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo "runner: sanitizer reports fail their sessions"
exit $((failures > 0))
