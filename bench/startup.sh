#!/usr/bin/env bash
# Start-up under Wine: an apply-and-exit run of Quillon.exe with an empty queue, beside an empty
# Win32 program started the same way, each five times in one session; prints the median wall time
# and the CPU time (user + system) of each and their ratio. Asserts nothing.
#
#   bench/startup.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/build/bench/startup"

if [ "${1:-}" = "--inside" ]; then
    key='HKCU\Software\Quillon_V1.0\Quillon\Configuration'
    wine reg add "$key" /v RunAtStartup /t REG_DWORD /d 1 /f >/dev/null 2>&1
    wine reg add "$key" /v ExitAfter /t REG_DWORD /d 1 /f >/dev/null 2>&1
    wine reg add "$key" /v NumImages /t REG_DWORD /d 0 /f >/dev/null 2>&1
    measure() { # label program
        : >"$out/$1.txt"
        for _ in 1 2 3 4 5 6; do
            local start end cpu
            start=$(date +%s%N)
            cpu=$( { /usr/bin/env time -f '%U %S' timeout 120 wine "$2" >/dev/null 2>&1; } 2>&1 | tail -1)
            end=$(date +%s%N)
            echo "$(( (end - start) / 1000000 )) $cpu" >>"$out/$1.txt"
        done
        # The first run warms Wine's caches: the median of the other five.
        tail -n +2 "$out/$1.txt" | sort -n | awk -v l="$1" '{ w[NR] = $1; c[NR] = $2 + $3 }
            END { printf "   %-34s median %6d ms wall, CPU %.2f s\n", l, w[3], c[3]; print w[3] > "/dev/stderr" }' \
            2>"$out/$1.median"
    }
    measure "empty Win32 program" "$out/empty.exe"
    measure "Quillon, empty queue, exit after" build/win/bin/Quillon.exe
    echo "   ratio: $(awk -v a="$(cat "$out/Quillon, empty queue, exit after.median")" \
        -v b="$(cat "$out/empty Win32 program.median")" 'BEGIN { printf "%.1f", a / b }')"
    exit 0
fi

mkdir -p "$out"
command -v time >/dev/null || [ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing" >&2; exit 1; }
printf '#include <windows.h>\nint WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }\n' >"$out/empty.c"
i686-w64-mingw32-gcc -O2 -mwindows "$out/empty.c" -o "$out/empty.exe"
echo "== start-up under Wine (apply and exit, empty queue)"
timeout 900 scripts/wine-session.sh bash "$root/bench/startup.sh" --inside
