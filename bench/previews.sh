#!/usr/bin/env bash
# The preview row: Quillon under Wine with a 48 MP photo selected in its folder list, its whole
# dialog painted again ten times; prints the decoder calls of the selection and of the repaints
# (quillon_bench_previews.exe). Counts, not times: the repaints must cost no decoding at all.
#
#   bench/previews.sh [REPAINTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/build/bench/previews"
repaints=${1:-10}

if [ "${1:-}" = "--inside" ]; then
    wine build/win/bin/quillon_bench_previews.exe build/win/bin/Quillon.exe "Z:${out//\//\\}" "$2" | tr -d '\r' |
        sed 's/^/   /'
    exit 0
fi

cmake --build --preset win --target Quillon quillon_languages quillon_bench_previews >/dev/null
mkdir -p "$out"
# The 48 MP photo of bench/pictures.sh, made the same way when that has not run yet.
pictures="$root/build/bench/pictures"
mkdir -p "$pictures"
[ -s "$pictures/mp12.jpg" ] || convert -seed 7 -size 4000x3000 plasma:fractal -blur 0x1 -quality 90 "$pictures/mp12.jpg"
[ -s "$pictures/mp48.jpg" ] || convert -limit memory 2GiB -limit disk 8GiB "$pictures/mp12.jpg" -resize 8000x6000! -quality 90 "$pictures/mp48.jpg"
cp "$pictures/mp48.jpg" "$out/mp48.jpg"
echo "== previews: $repaints repaints of the main dialog with the 48 MP photo selected"
timeout 600 scripts/wine-session.sh bash "$root/bench/previews.sh" --inside "$repaints"
