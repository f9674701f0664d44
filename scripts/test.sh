#!/usr/bin/env bash
# Runs every test level: the portable logic natively under ASan and UBSan, then the Win32 unit
# tests and the end-to-end tests of the real programs under a private Wine session.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh || exit 1
cmake --preset native >/dev/null || exit 1
cmake --build --preset native || exit 1
cmake --preset win >/dev/null || exit 1
cmake --build --preset win || exit 1

native_rc=0
ctest --preset native || native_rc=$?
win_rc=0
scripts/wine-session.sh ctest --preset win -LE 'xephyr|shell|win64|dpi' || win_rc=$?
scripts/wine-session.sh --dpi 144 ctest --preset win -L dpi --no-tests=ignore || win_rc=$?  # at 150 %, a session of its own
# The tray cases make a desktop of their own with a taskbar, whose screen size outlives them: they
# get a session of their own.
shell_rc=0
scripts/wine-session.sh ctest --preset win -L shell --no-tests=ignore || shell_rc=$?
# Cases labelled xephyr need two monitors: 1366x768 (primary) and 1280x1024 to its right.
monitors_rc=0
scripts/wine-session.sh --xephyr ctest --preset win -L xephyr --no-tests=ignore || monitors_rc=$?
# Cases labelled win64 need a 64-bit prefix, where 32- and 64-bit programs run side by side, on
# the same two monitors.
bitness_rc=0
scripts/wine-session.sh --xephyr --win64 ctest --preset win -L win64 --no-tests=ignore || bitness_rc=$?
[ "$native_rc" -eq 0 ] && [ "$win_rc" -eq 0 ] && [ "$shell_rc" -eq 0 ] && [ "$monitors_rc" -eq 0 ] &&
    [ "$bitness_rc" -eq 0 ]
