#!/usr/bin/env bash
# Runs one command inside a private Wine session: its own X server on a free display, its own
# WINEPREFIX under the build folder, one persistent wineserver for the whole run. Everything started
# here is ended by process id when the command returns.
#
#   scripts/wine-session.sh [--xephyr] [--win64] [--dpi N] [--prefix DIR] [--keep-prefix] command args...
#
# --xephyr  runs Xephyr with two Xinerama screens side by side inside the Xvfb, the primary left:
#           QUILLON_XEPHYR_SCREENS, by default "1366x768 1280x1024".
# --win64   makes a 64-bit prefix, where 32-bit programs run under WOW64 as on 64-bit Windows;
#           without it the prefix is 32-bit, as on 32-bit Windows.
# --dpi N   sets the system DPI of the prefix (96 is 100 %, 144 is 150 %).
# The command sees DISPLAY, WINEPREFIX, WINEDEBUG and QUILLON_DISPLAY_NUMBER.
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/.." && pwd)
# A prefix of its own for every session, so that two sessions never meet.
prefix="$root_dir/build/wine/prefix.$$"
keep_prefix=0
xephyr=0
arch=win32
dpi=
screen=${QUILLON_SCREEN:-1920x1080x24}
while [ $# -gt 0 ]; do
    case "$1" in
        --xephyr) xephyr=1; shift ;;
        --win64) arch=win64; shift ;;
        --dpi) dpi=$2; shift 2 ;;
        --prefix) prefix=$2; shift 2 ;;
        --keep-prefix) keep_prefix=1; shift ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--xephyr] [--win64] [--dpi N] [--prefix DIR] [--keep-prefix] command..." >&2; exit 2; }

pids=()
cleanup() {
    set +e
    if [ -n "${WINEPREFIX:-}" ] && [ -n "${wineserver_pid:-}" ]; then
        # Ends the Wine processes of this prefix only; the prefix is ours alone.
        timeout 20 wineserver -k >/dev/null 2>&1
    fi
    local i
    for (( i=${#pids[@]}-1; i>=0; i-- )); do
        kill "${pids[$i]}" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null
    done
    [ -n "${fd_file:-}" ] && rm -f "$fd_file"
    [ "$keep_prefix" = 0 ] && [ -n "${prefix:-}" ] && rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts an X server that picks a free display itself and tells its number on a file descriptor.
start_x() { # server args...
    fd_file=$(mktemp)
    "$@" -displayfd 7 7>"$fd_file" >/dev/null 2>&1 &
    pids+=($!)
    local waited=0
    while [ ! -s "$fd_file" ]; do
        sleep 0.1; waited=$((waited + 1))
        if [ $waited -gt 200 ] || ! kill -0 "${pids[-1]}" 2>/dev/null; then
            echo "wine-session: the X server did not start: $*" >&2; exit 1
        fi
    done
    display_number=$(tr -dc '0-9' <"$fd_file")
    rm -f "$fd_file"; fd_file=
}

start_x Xvfb -screen 0 "$screen" -nolisten tcp
export DISPLAY=":$display_number"
if [ "$xephyr" = 1 ]; then
    xephyr_args=()
    for size in ${QUILLON_XEPHYR_SCREENS:-1366x768 1280x1024}; do xephyr_args+=(-screen "$size"); done
    start_x Xephyr +xinerama "${xephyr_args[@]}" -nolisten tcp
    export DISPLAY=":$display_number"
fi
export QUILLON_DISPLAY_NUMBER=$display_number

export WINEPREFIX="$prefix"
export WINEARCH=$arch
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
if [ "$keep_prefix" = 0 ]; then rm -rf "$prefix"; fi
mkdir -p "$prefix"

start_wineserver() {
    wineserver -f -p >/dev/null 2>&1 &
    wineserver_pid=$!
    pids+=($wineserver_pid)
}
start_wineserver
timeout 180 wineboot -i >/dev/null 2>&1 || { echo "wine-session: wineboot failed" >&2; exit 1; }
"$root_dir/scripts/wine-fonts.sh" "$prefix"
# Without a window manager, every window that is hidden or destroyed waits for one; unmanaged
# windows do not.
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
if [ "$xephyr" = 1 ]; then
    # Monitors come from Xinerama only when XRandR is off.
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
fi
if [ -n "$dpi" ]; then
    timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi
# The display driver reads its settings when the session's processes start: start them anew.
timeout 20 wineserver -k >/dev/null 2>&1
timeout 10 tail --pid="$wineserver_pid" -f /dev/null 2>/dev/null || kill -9 "$wineserver_pid" 2>/dev/null
start_wineserver
# The first program of a session also brings up the desktop and the services; let that happen here,
# so that the command's first program does not wait for it.
timeout 120 wine cmd /c exit >/dev/null 2>&1

rc=0
"$@" || rc=$?
exit $rc
