#!/usr/bin/env bash
# pview against a stand-in xdg-open that records its arguments: one start per target, each
# target one argument, failures and a missing xdg-open reported with their exit statuses.
set -uo pipefail
pview=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/empty"
cat > "$work/bin/xdg-open" <<'SCRIPT'
#!/bin/sh
[ $# -eq 1 ] || exit 1
printf '%s\n' "$1" >> "$XDG_OPEN_LOG"
case "$1" in *missing*) exit 2 ;; esac
SCRIPT
chmod +x "$work/bin/xdg-open"
export XDG_OPEN_LOG=$work/log
failures=0

# expect STATUS STDERR-PATTERN -- ARGUMENTS... (PATH is the stand-in's folder unless PVIEW_PATH says)
expect() {
  local status=$1 pattern=$2; shift 3
  : > "$XDG_OPEN_LOG"
  local errors actual
  errors=$(PATH=${PVIEW_PATH:-$work/bin} "$pview" "$@" 2>&1 >/dev/null); actual=$?
  if [ "$actual" -ne "$status" ] || ! grep -qE -- "$pattern" <<<"$errors"; then
    echo "FAIL: pview $* ended with $actual (wanted $status), said: $errors"; failures=$((failures + 1))
  fi
}

expect 0 '^$' -- "/pics/a folder" -- "-dash" relative
# The starts run side by side, so the order of the lines is not fixed.
[ "$(LC_ALL=C sort "$XDG_OPEN_LOG")" = $'./-dash\n/pics/a folder\nrelative' ] || { echo "FAIL: recorded $(cat "$XDG_OPEN_LOG")"; failures=$((failures + 1)); }
expect 0 '^$' -- -- --help
[ "$(cat "$XDG_OPEN_LOG")" = "./--help" ] || { echo "FAIL: after -- recorded $(cat "$XDG_OPEN_LOG")"; failures=$((failures + 1)); }
expect 1 'could not open /pics/missing \(xdg-open ended with status 2\)' -- /pics/one /pics/missing
[ "$(wc -l < "$XDG_OPEN_LOG")" -eq 2 ] || { echo "FAIL: a failure stopped the other target"; failures=$((failures + 1)); }
expect 2 'nothing to open' --
expect 2 "unknown option '--bogus'" -- --bogus /pics
expect 2 'empty name' -- ""
PVIEW_PATH=$work/empty expect 3 'cannot start xdg-open to open /pics.*install xdg-utils' -- /pics
expect 0 '^$' -- --help
PATH=$work/bin "$pview" --help | grep -q '^Usage: pview' || { echo "FAIL: --help"; failures=$((failures + 1)); }
PATH=$work/bin "$pview" --version | grep -qE '^pview [0-9]+\.[0-9]+\.[0-9]+$' || { echo "FAIL: --version"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "pview: all cases passed"
exit $(( failures > 0 ))
