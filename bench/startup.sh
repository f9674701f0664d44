#!/usr/bin/env bash
# Start-up under Wine, each row six times in one session (the first a warm-up, the median of the
# other five), wall time and CPU time, with ratios against two references: an empty Win32 program
# and an empty dialog program (what Wine's own GUI start costs).
#   - started by `wine` from the shell: the references, and an apply-and-exit run of Quillon.exe
#     with an empty queue;
#   - started by CreateProcess from quillon_startup_probe.exe inside the session: the references
#     to their end, Quillon apply-and-exit to its end, and Quillon without ExitAfter to its main
#     dialog parked at the tray, then closed with WM_CLOSE, to its end.
# Asserts nothing.
#
#   bench/startup.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/build/bench/startup"
probe="$root/build/win/bin/quillon_startup_probe.exe"
quillon="$root/build/win/bin/Quillon.exe"

win() { echo "Z:${1//\//\\}"; }

# The median of one column of a row file, the warm-up (first line) left out; n/a without runs.
median() { # file column
    tail -n +2 "$1" | awk -v c="$2" '$c != "" { print $c }' | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) { print "n/a"; exit }
            printf "%.0f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.1f", a / b; else print "n/a" }'; }
row() { # label wall cpu
    printf '   %-46s median %6s ms wall, CPU %5s ms\n' "$1" "$2" "$3"
}
# One row's file against both references of the same launcher (files <launcher>-empty.txt and
# <launcher>-dialog.txt), wall and CPU.
ratios() { # label file launcher
    local ref
    for ref in empty dialog; do
        echo "   ratio $1 / empty $([ $ref = empty ] && echo Win32 || echo dialog):" \
            "$(ratio "$(median "$2" 1)" "$(median "$out/$3-$ref.txt" 1)") wall," \
            "$(ratio "$(median "$2" 2)" "$(median "$out/$3-$ref.txt" 2)") CPU"
    done
}

if [ "${1:-}" = "--inside" ]; then
    key='HKCU\Software\Quillon_V1.0\Quillon\Configuration'
    setting() { wine reg add "$key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>&1; }
    # Not a first run (that opens the options), nothing in the queue.
    setting RunAtStartup 1
    setting NumImages 0
    runs() { for _ in 1 2 3 4 5 6; do "$@"; done; }

    # Started by wine: wall time around it, CPU from time's own report, which goes to its file
    # while the program's output is thrown away. Rows: "wall_ms cpu_ms".
    by_wine() { # name program
        local start end user system
        start=$(date +%s%N)
        /usr/bin/env time -o "$out/time.txt" -f '%U %S' timeout 120 wine "$2" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        # A failed command adds a line before the report.
        read -r user system < <(tail -1 "$out/time.txt")
        awk -v w=$(((end - start) / 1000000)) -v u="$user" -v s="$system" \
            'BEGIN { printf "%d %.0f\n", w, (u + s) * 1000 }' >>"$out/$1.txt"
    }
    # Started by the probe. Rows: "ended_ms ended_cpu_ms", with "parked_ms parked_cpu_ms" first
    # in parked mode; a run that printed no figures adds no row.
    by_probe() { # name mode program
        local line
        line=$(timeout 200 wine "$probe" "$2" "$(win "$3")" 2>>"$out/probe.err" | tr -d '\r' |
            awk '{ for (i = 2; i <= 3; ++i) { sub(/^[a-z_]*=/, "", $i); printf "%s ", $i } } END { print "" }')
        [ "$(wc -w <<<"$line")" -eq $([ "$2" = parked ] && echo 4 || echo 2) ] && echo "$line" >>"$out/$1.txt"
        return 0
    }
    : >"$out/probe.err"
    for name in wine-empty wine-dialog wine-quillon probe-empty probe-dialog probe-quillon probe-parked; do
        : >"$out/$name.txt"
    done

    setting ExitAfter 1
    runs by_wine wine-empty "$out/empty.exe"
    runs by_wine wine-dialog "$out/emptydialog.exe"
    runs by_wine wine-quillon "$quillon"
    runs by_probe probe-empty ended "$out/empty.exe"
    runs by_probe probe-dialog ended "$out/emptydialog.exe"
    runs by_probe probe-quillon ended "$quillon"
    # Without ExitAfter the main dialog parks at the tray and the program stays.
    setting ExitAfter 0
    runs by_probe probe-parked parked "$quillon"

    echo "== started by wine from the shell (CPU: time's user + system, in 10 ms steps)"
    row "empty Win32 program" "$(median "$out/wine-empty.txt" 1)" "$(median "$out/wine-empty.txt" 2)"
    row "empty dialog program" "$(median "$out/wine-dialog.txt" 1)" "$(median "$out/wine-dialog.txt" 2)"
    row "Quillon, empty queue, exit after" "$(median "$out/wine-quillon.txt" 1)" "$(median "$out/wine-quillon.txt" 2)"
    ratios "Quillon exit after" "$out/wine-quillon.txt" wine
    echo "== started by CreateProcess inside the session, timed from the call (CPU: the child's"
    echo "   time from the process list while it runs, in 10 ms steps)"
    row "empty Win32 program, to its end" "$(median "$out/probe-empty.txt" 1)" "$(median "$out/probe-empty.txt" 2)"
    row "empty dialog program, to its end" "$(median "$out/probe-dialog.txt" 1)" "$(median "$out/probe-dialog.txt" 2)"
    row "Quillon, empty queue, exit after, to its end" "$(median "$out/probe-quillon.txt" 1)" "$(median "$out/probe-quillon.txt" 2)"
    row "Quillon, empty queue, to the parked tray" "$(median "$out/probe-parked.txt" 1)" "$(median "$out/probe-parked.txt" 2)"
    row "  then WM_CLOSE, to its end (from the start)" "$(median "$out/probe-parked.txt" 3)" "$(median "$out/probe-parked.txt" 4)"
    ratios "Quillon to the parked tray" "$out/probe-parked.txt" probe
    echo "   ratio Quillon exit after / empty dialog:" \
        "$(ratio "$(median "$out/probe-quillon.txt" 1)" "$(median "$out/probe-dialog.txt" 1)") wall"
    [ -s "$out/probe.err" ] && { echo "   the probe reported:"; sort "$out/probe.err" | uniq -c | sed 's/^/     /'; }
    exit 0
fi

mkdir -p "$out"
command -v time >/dev/null || [ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing" >&2; exit 1; }
cmake --build --preset win --target Quillon quillon_startup_probe >/dev/null
printf '#include <windows.h>\nint WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }\n' >"$out/empty.c"
i686-w64-mingw32-gcc -O2 -mwindows "$out/empty.c" -o "$out/empty.exe"
i686-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -mwindows bench/EmptyDialog_win.c -o "$out/emptydialog.exe"
echo "== start-up under Wine (empty queue), medians of five runs after a warm-up"
timeout 900 scripts/wine-session.sh bash "$root/bench/startup.sh" --inside
