#!/usr/bin/env bash
# The picture pipeline's scaling and peak memory under Wine (quillon_bench_pictures.exe): the
# number of cells, the size of the photo and the size of the canvas, each row beside its first
# row of the same run. Prints times, ratios and the process's peak memory; asserts nothing.
#
#   bench/pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/build/bench/pictures"
exe=build/win/bin/quillon_bench_pictures.exe

win() { echo "Z:${1//\//\\}"; }
run() { # label width height columns rows photo (best of three)
    local label=$1 w=$2 h=$3 c=$4 r=$5 photo=$6 best= line= kept=
    for _ in 1 2 3; do
        line=$(timeout 600 wine "$exe" "$w" "$h" "$c" "$r" "$(win "$out/$photo")" | tr -d '\r' | grep '^pictures')
        local ms=${line#*ms=}; ms=${ms%% *}
        if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; kept=$line; fi
    done
    printf '   %-36s best %9.1f ms   %s\n' "$label" "$best" "${kept#* ms=* }"
    echo "$best" >"$out/$label.ms"
}
ratio() { awk -v a="$(cat "$out/$1.ms")" -v b="$(cat "$out/$2.ms")" 'BEGIN { printf "%.2f", a / b }'; }

if [ "${1:-}" = "--inside" ]; then
    echo "== cells: 1920x1080 canvas, the 12 MP photo in every cell, stretched"
    run "1 cell" 1920 1080 1 1 mp12.jpg
    run "4 cells" 1920 1080 2 2 mp12.jpg
    run "16 cells" 1920 1080 4 4 mp12.jpg
    run "64 cells" 1920 1080 8 8 mp12.jpg
    echo "   64 cells / 1 cell: $(ratio "64 cells" "1 cell")"
    echo "== photo size: one 1920x1080 cell"
    run "2 MP" 1920 1080 1 1 mp2.jpg
    run "12 MP" 1920 1080 1 1 mp12.jpg
    run "48 MP" 1920 1080 1 1 mp48.jpg
    echo "   48 MP / 2 MP: $(ratio "48 MP" "2 MP")"
    echo "== canvas size: the 12 MP photo per monitor-sized cell"
    run "1920x1080" 1920 1080 1 1 mp12.jpg
    run "3840x2160" 3840 2160 1 1 mp12.jpg
    run "two 3840x2160" 7680 2160 2 1 mp12.jpg
    echo "== a 30000x20000 PNG on 1920x1080"
    run "30000x20000 PNG" 1920 1080 1 1 big.png
    exit 0
fi

cmake --build --preset win --target quillon_bench_pictures >/dev/null
mkdir -p "$out"
make_photo() { [ -s "$out/$1" ] || convert -limit memory 2GiB -limit map 4GiB -limit disk 8GiB -limit area 1GP -seed 7 -size "$2" plasma:fractal -blur 0x1 -quality 90 "$out/$1"; }
make_photo mp2.jpg 1632x1224
make_photo mp12.jpg 4000x3000
# ImageMagick's plasma cannot make 48 MP here: the 12 MP photo enlarged instead.
[ -s "$out/mp48.jpg" ] || convert -limit memory 2GiB -limit disk 8GiB "$out/mp12.jpg" -resize 8000x6000! -quality 90 "$out/mp48.jpg"
# A 30000 x 20000 PNG written row by row (ImageMagick would need some 5 GB for it).
[ -s "$out/big.png" ] || python3 - "$out/big.png" <<'PY'
import struct, sys, zlib
w, h = 30000, 20000
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
    z = zlib.compressobj(6)
    for y in range(h):
        v = y * 255 // (h - 1)
        row = b"\0" + bytes((v, 64, 255 - v)) * w
        data = z.compress(row)
        if data:
            f.write(chunk(b"IDAT", data))
    f.write(chunk(b"IDAT", z.flush()) + chunk(b"IEND", b""))
PY
timeout 1800 scripts/wine-session.sh bash "$root/bench/pictures.sh" --inside
