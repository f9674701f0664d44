#!/usr/bin/env bash
# Runs one command with a compositing manager on the session's X server, so that layered windows
# are blended as on Windows, and tells the command so through QUILLON_COMPOSITED=1. Meant to run
# inside scripts/wine-session.sh, which provides DISPLAY. Ends the compositor it started by its pid.
set -euo pipefail

[ -n "${DISPLAY:-}" ] || { echo "run-composited: no DISPLAY; run inside scripts/wine-session.sh" >&2; exit 2; }
command -v xcompmgr >/dev/null || { echo "run-composited: xcompmgr is not installed" >&2; exit 2; }
[ $# -gt 0 ] || { echo "usage: $0 command..." >&2; exit 2; }

xcompmgr >/dev/null 2>&1 &
compositor=$!
stop_compositor() {
    kill "$compositor" 2>/dev/null || true
    timeout 10 tail --pid="$compositor" -f /dev/null 2>/dev/null || kill -9 "$compositor" 2>/dev/null || true
}
trap stop_compositor EXIT

# A compositor that cannot take the screen (another one runs, no Composite extension) quits at once.
sleep 0.5
kill -0 "$compositor" 2>/dev/null || { echo "run-composited: xcompmgr did not stay up" >&2; exit 2; }

export QUILLON_COMPOSITED=1
"$@"
