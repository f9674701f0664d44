#!/bin/sh
# Runs an options driver under Wine with its standard error in a file the driver reads back:
# the programs it starts write Wine's trace to that same stream. Lines that are not trace go
# back to standard error when the driver ends.
trace=$(mktemp "${TMPDIR:-/tmp}/quillon-wine-trace.XXXXXX") || exit 1
trap 'rm -f "$trace"' EXIT
trap 'exit 130' INT TERM
QUILLON_WINE_TRACE=$trace wine "$@" 2>"$trace"
rc=$?
grep -av ':trace:' "$trace" >&2
exit $rc
