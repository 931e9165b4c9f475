#!/bin/sh
# Started without any display, the program must say so in one line and end
# with exit code 1 instead of aborting.
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$err"
rc=$?
cat "$err"
[ "$rc" -eq 1 ] || { echo "exit code $rc, expected 1"; exit 1; }
[ "$(wc -l <"$err")" -eq 1 ] || { echo "expected exactly one line on stderr"; exit 1; }
grep -q "no display" "$err" || { echo "the line does not say that there is no display"; exit 1; }
