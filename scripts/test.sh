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

# Each level's output goes to the screen and to a log of its own; the summary at the end reads
# ctest's closing lines from the logs, so that a failure is not hidden behind a later level's
# "100% tests passed".
log_dir=build/test-logs
mkdir -p "$log_dir"
summary=() failed=()
level() { # name command...
    local name=$1 start=$SECONDS rc=0 counts
    shift
    "$@" 2>&1 | tee "$log_dir/$name.log" || rc=${PIPESTATUS[0]}
    counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\)$/\2 \1/p' "$log_dir/$name.log" | tail -1)
    if [ -n "$counts" ]; then
        set -- $counts
        counts="$(($1 - $2)) passed, $2 failed"
    else
        counts="no test results"
    fi
    summary+=("$(printf '%-7s %s, %d s' "$name" "$counts" $((SECONDS - start)))")
    [ "$rc" -eq 0 ] || failed+=("$name")
}

level native ctest --preset native
level win scripts/wine-session.sh ctest --preset win -LE 'xephyr|shell|win64|dpi|crash'
level dpi scripts/wine-session.sh --dpi 144 ctest --preset win -L dpi --no-tests=ignore  # at 150 %, a session of its own
# The tray cases make a desktop of their own with a taskbar, whose screen size outlives them: they
# get a session of their own.
level shell scripts/wine-session.sh ctest --preset win -L shell --no-tests=ignore
# The crash marker's cases crash a program on purpose and turn the crash debugger off in their
# prefix: a session of their own.
level crash scripts/wine-session.sh ctest --preset win -L crash --no-tests=ignore
# Cases labelled xephyr need two monitors: 1366x768 (primary) and 1280x1024 to its right.
level xephyr scripts/wine-session.sh --xephyr ctest --preset win -L xephyr --no-tests=ignore
# Cases labelled win64 need a 64-bit prefix, where 32- and 64-bit programs run side by side, on
# the same two monitors.
level win64 scripts/wine-session.sh --xephyr --win64 ctest --preset win -L win64 --no-tests=ignore

echo
echo "Test levels:"
printf '  %s\n' "${summary[@]}"
[ ${#failed[@]} -eq 0 ] && { echo "All levels passed."; exit 0; }
echo "Failed: ${failed[*]}"
for name in "${failed[@]}"; do
    echo
    echo "== $name"
    if grep -q '^[0-9]*% tests passed, ' "$log_dir/$name.log"; then
        sed -n '/^[0-9]*% tests passed, /p; /^The following tests FAILED:/,$p' "$log_dir/$name.log"
    else
        tail -n 5 "$log_dir/$name.log"  # it ended before ctest's summary
    fi
done
exit 1
