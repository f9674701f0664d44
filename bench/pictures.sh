#!/usr/bin/env bash
# The picture pipeline's scaling and peak memory under Wine (quillon_bench_pictures.exe): the
# number of cells, the size of the photo and the size of the canvas, each row beside its first
# row of the same run. Prints times, ratios and the process's peak memory; asserts nothing.
# Peak memory rows read the Wine process's VmHWM from /proc while it runs, beside the budget of
# two canvases + 64 MB. The decoding floor (bench/DecodeFloor.cpp, native) is printed beside the
# canonical job and the single photos.
#
# The photo-size rows come again as whole applications (quillon_bench_apply.exe with one cell:
# settings, canvas, calendar, file), beside the pipeline alone.
#
#   bench/pictures.sh                  the rows
#   bench/pictures.sh --floor          only the rows of the decoding floor
#   bench/pictures.sh OTHER.exe        the photo-size rows also with another build of the
#                                      benchmark (a copy kept from before a change), side by side
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/build/bench/pictures"
exe=${exe:-build/win/bin/quillon_bench_pictures.exe}
apply=build/win/bin/quillon_bench_apply.exe

win() { echo "Z:${1//\//\\}"; }
run() { # label width height columns rows photo... (best of three)
    local label=$1 w=$2 h=$3 c=$4 r=$5 best= line= kept= photo photos=()
    shift 5
    for photo in "$@"; do photos+=("$(win "$out/$photo")"); done
    for _ in 1 2 3; do
        line=$(timeout 600 wine "$exe" ${mode:+"$mode"} "$w" "$h" "$c" "$r" "${photos[@]}" | tr -d '\r' | grep '^pictures')
        local ms=${line#*ms=}; ms=${ms%% *}
        if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; kept=$line; fi
    done
    printf '   %-36s best %9.1f ms   %s\n' "$label" "$best" "${kept#* ms=* }"
    echo "$best" >"$out/$label.ms"
}
# One photo in one cell of the session's monitor as the whole application makes it: the best of
# three applications after the benchmark's uncounted first one, calendar off and on.
apply_run() { # label photo
    local label=$1 lines off on
    lines=$(timeout 600 wine "$apply" --grid 1 3 "$(win "$out/$2")" | tr -d '\r')
    grep -q '^canvas 1920 1080 monitors 1$' <<<"$lines" ||
        echo "   (not the one 1920x1080 monitor these rows are meant for: $(grep '^canvas' <<<"$lines"))"
    off=$(grep 'calendar=0' <<<"$lines" | sed 's/.*ms=//' | sort -g | head -1)
    on=$(grep 'calendar=1' <<<"$lines" | sed 's/.*ms=//' | sort -g | head -1)
    printf '   %-36s best %9.1f ms calendar off, %9.1f ms on\n' "$label" "${off:-0}" "${on:-0}"
    echo "${off:-0}" >"$out/$label.ms"
}
ratio() { awk -v a="$(cat "$out/$1.ms")" -v b="$(cat "$out/$2.ms")" 'BEGIN { printf "%.2f", a / b }'; }
# The decoding floor of the same composition (bench/DecodeFloor.cpp, native x86-64 libjpeg-turbo
# from the same source with its SIMD, same DCT scales, same threads, nothing resampled), beside
# the row of ours already run under `label`.
floor() { # label width height columns rows photo...
    local label=$1 w=$2 h=$3 c=$4 r=$5 photo photos=() lines ms entropy threads
    shift 5
    for photo in "$@"; do photos+=("$out/$photo"); done
    lines=$("$floor_exe" "$w" "$h" "$c" "$r" "${photos[@]}")
    ms=$(sed -n 's/^floor ms=\([0-9.]*\).*/\1/p' <<<"$lines")
    threads=$(sed -n 's/.*threads=//p' <<<"$lines")
    entropy=$(sed -n 's/^entropy ms=//p' <<<"$lines")
    echo "$ms" >"$out/$label floor.ms"
    echo "$entropy" >"$out/$label entropy.ms"
    printf '   %-36s floor %8.1f ms on %s threads, of it entropy decoding %.1f ms   ours / floor %s\n' \
        "$label" "$ms" "$threads" "$entropy" "$(ratio "$label" "$label floor")"
    # The same floor from the program's own i686 libjpeg-turbo under Wine: what 32-bit code costs.
    photos=()
    for photo in "$@"; do photos+=("$(win "$out/$photo")"); done
    lines=$(timeout 600 wine "$floor32_exe" "$w" "$h" "$c" "$r" "${photos[@]}" | tr -d '\r')
    printf '   %-36s floor %8.1f ms as i686 code under Wine, of it entropy decoding %s ms\n' "$label" \
        "$(sed -n 's/^floor ms=\([0-9.]*\).*/\1/p' <<<"$lines")" "$(sed -n 's/^entropy ms=//p' <<<"$lines")"
}
# The peak resident size (VmHWM) of one run of the benchmark, read from /proc until it ends: the
# process `wine` starts is the program's own.
peak() { # label width height columns rows photo...
    local label=$1 w=$2 h=$3 c=$4 r=$5 photo photos=() pid hwm=0 now
    shift 5
    for photo in "$@"; do photos+=("$(win "$out/$photo")"); done
    timeout 600 wine "$exe" "$w" "$h" "$c" "$r" "${photos[@]}" >"$out/peak.txt" 2>/dev/null &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        for p in $pid $(pgrep -P "$pid" 2>/dev/null); do
            now=$(awk '/^VmHWM:/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)
            [ -n "$now" ] && [ "$now" -gt "$hwm" ] && hwm=$now
        done
        sleep 0.02
    done
    wait "$pid" || true
    local reported; reported=$(tr -d '\r' <"$out/peak.txt" | grep -o 'peak_working_set_mib=[0-9.]*' | cut -d= -f2)
    awk -v l="$label" -v k="$hwm" -v w="$w" -v h="$h" -v rep="${reported:-n/a}" 'BEGIN {
        budget = 2 * w * h * 4 / 1048576 + 64
        printf "   %-36s VmHWM %7.1f MiB   budget %7.1f MiB (%.2fx)   reported peak working set %s MiB\n",
            l, k / 1024, budget, k / 1024 / budget, rep }'
}

floor_rows() {
    echo "== the decoding floor: the same JPEGs decoded natively at the same scales and threads"
    echo "   (ours: the pipeline under Wine, then its decoders alone, then decoders and resampler)"
    eight=$(cd "$out" && ls ../photos/*.jpg | tr '\n' ' ')
    for job in "eight photos, 3200x1080, 4x2|3200 1080 4 2|$eight" "48 MP|1920 1080 1 1|mp48.jpg" \
               "12 MP|1920 1080 1 1|mp12.jpg"; do
        IFS='|' read -r label geometry files <<<"$job"
        # shellcheck disable=SC2086
        {
            run "$label" $geometry $files
            mode=--decode-only run "$label, decode only" $geometry $files
            mode=--render-only run "$label, decode + resample" $geometry $files
            floor "$label" $geometry $files
        }
        echo "   $label: decoders alone / floor $(ratio "$label, decode only" "$label floor")," \
            "resampler $(awk -v a="$(cat "$out/$label, decode + resample.ms")" -v b="$(cat "$out/$label, decode only.ms")" \
                'BEGIN { printf "%.1f", a - b }') ms," \
            "composition and drawing $(awk -v a="$(cat "$out/$label.ms")" -v b="$(cat "$out/$label, decode + resample.ms")" \
                'BEGIN { printf "%.1f", a - b }') ms"
    done
}

if [ "${1:-}" = "--inside-floor" ]; then
    floor_rows
    exit 0
fi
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
    echo "== photo size as the whole application: one cell on the 1920x1080 monitor, after a warm-up"
    apply_run "2 MP, application" mp2.jpg
    apply_run "12 MP, application" mp12.jpg
    apply_run "48 MP, application" mp48.jpg
    echo "   48 MP / 2 MP: $(ratio "48 MP, application" "2 MP, application") (calendar off)"
    echo "   application (calendar off) / pipeline alone: $(ratio "2 MP, application" "2 MP") (2 MP)," \
        "$(ratio "12 MP, application" "12 MP") (12 MP), $(ratio "48 MP, application" "48 MP") (48 MP)"
    if [ -n "${other:-}" ]; then
        echo "== photo size with $other, in the same run"
        exe=$other
        run "2 MP (other)" 1920 1080 1 1 mp2.jpg
        run "12 MP (other)" 1920 1080 1 1 mp12.jpg
        run "48 MP (other)" 1920 1080 1 1 mp48.jpg
        echo "   48 MP / 2 MP (other): $(ratio "48 MP (other)" "2 MP (other)")"
        exe=build/win/bin/quillon_bench_pictures.exe
    fi
    echo "== canvas size: the 12 MP photo per monitor-sized cell"
    run "1920x1080" 1920 1080 1 1 mp12.jpg
    run "3840x2160" 3840 2160 1 1 mp12.jpg
    run "two 3840x2160" 7680 2160 2 1 mp12.jpg
    echo "== a 30000x20000 PNG on 1920x1080"
    run "30000x20000 PNG" 1920 1080 1 1 big.png
    echo "== GIF and TIFF (giflib, libtiff) on 1920x1080"
    run "12 MP GIF" 1920 1080 1 1 mp12.gif
    run "12 MP LZW TIFF" 1920 1080 1 1 mp12-lzw.tif
    run "12 MP LZW TIFF, one strip" 1920 1080 1 1 mp12-lzw-one-strip.tif
    run "12 MP JPEG TIFF" 1920 1080 1 1 mp12-jpeg.tif
    run "20000x20000 LZW TIFF" 1920 1080 1 1 big-lzw.tif
    echo "   12 MP LZW TIFF / 12 MP JPEG: $(ratio "12 MP LZW TIFF" "12 MP"), 12 MP GIF / 12 MP JPEG: $(ratio "12 MP GIF" "12 MP")"
    floor_rows
    echo "== peak memory: VmHWM against two canvases + 64 MB"
    # The application of bench/run.sh on one canvas: 1920x1080 + 1280x1024 side by side, 2 x 2
    # cells on each monitor's width (4 x 2 here), its eight photos.
    peak "eight photos, 3200x1080, 4x2" 3200 1080 4 2 $(cd "$out" && ls ../photos/*.jpg)
    peak "48 MP JPEG, 1920x1080" 1920 1080 1 1 mp48.jpg
    peak "30000x20000 PNG, 1920x1080" 1920 1080 1 1 big.png
    peak "12 MP GIF, 1920x1080" 1920 1080 1 1 mp12.gif
    peak "12 MP LZW TIFF, 1920x1080" 1920 1080 1 1 mp12-lzw.tif
    peak "12 MP LZW TIFF, one strip, 1920x1080" 1920 1080 1 1 mp12-lzw-one-strip.tif
    peak "20000x20000 LZW TIFF, 1920x1080" 1920 1080 1 1 big-lzw.tif
    exit 0
fi

cmake --build --preset win --target quillon_bench_pictures quillon_bench_apply quillon_decode_floor32 >/dev/null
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
# GIF and TIFF of the 12 MP photo, and a 20000 x 20000 LZW TIFF in strips (an uncompressed one
# written row by row, then compressed by tiffcp: ImageMagick would need gigabytes for it).
[ -s "$out/mp12.gif" ] || convert "$out/mp12.jpg" "$out/mp12.gif"
[ -s "$out/mp12-lzw.tif" ] || convert "$out/mp12.jpg" -compress LZW "$out/mp12-lzw.tif"
[ -s "$out/mp12-lzw-one-strip.tif" ] ||
    convert "$out/mp12.jpg" -compress LZW -define tiff:rows-per-strip=3000 "$out/mp12-lzw-one-strip.tif"
[ -s "$out/mp12-jpeg.tif" ] || convert "$out/mp12.jpg" -compress JPEG -quality 90 "$out/mp12-jpeg.tif"
if [ ! -s "$out/big-lzw.tif" ]; then
    python3 - "$out/big-raw.tif" <<'PY'
import struct, sys
w, h = 20000, 20000
with open(sys.argv[1], "wb") as f:
    # One strip of the whole picture, its directory first: header, 10 entries, bits per sample.
    entries = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, 3, 8 + 2 + 12 * 10 + 4), (259, 3, 1, 1), (262, 3, 1, 2),
               (273, 4, 1, 8 + 2 + 12 * 10 + 4 + 6), (277, 3, 1, 3), (278, 4, 1, h), (279, 4, 1, w * h * 3),
               (284, 3, 1, 1)]
    f.write(b"II*\0" + struct.pack("<IH", 8, len(entries)))
    for tag, kind, count, value in entries:
        f.write(struct.pack("<HHI", tag, kind, count) +
                (struct.pack("<HH", value, 0) if kind == 3 and count == 1 else struct.pack("<I", value)))
    f.write(struct.pack("<I", 0) + struct.pack("<HHH", 8, 8, 8))
    for y in range(h):
        v = y * 255 // (h - 1)
        f.write(bytes((v, 64, 255 - v)) * (w // 2) + bytes((255 - v, 192, v)) * (w // 2))
PY
    tiffcp -c lzw:2 "$out/big-raw.tif" "$out/big-lzw.tif"
    rm -f "$out/big-raw.tif"
fi
# The floor's own native libjpeg-turbo, built once from the same source with its SIMD.
floor_dir="$root/build/bench/floor"
floor_exe="$floor_dir/quillon_decode_floor"
export floor32_exe=build/win/bin/quillon_decode_floor32.exe
if [ ! -x "$floor_exe" ] || [ "$root/bench/DecodeFloor.cpp" -nt "$floor_exe" ]; then
    cmake -S third_party/libjpeg-turbo -B "$floor_dir/libjpeg-turbo" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON >/dev/null
    cmake --build "$floor_dir/libjpeg-turbo" --target jpeg-static >/dev/null
    g++ -std=c++17 -O2 -I"$root" -I"$floor_dir/libjpeg-turbo" -Ithird_party/libjpeg-turbo bench/DecodeFloor.cpp \
        "$floor_dir/libjpeg-turbo/libjpeg.a" -lpthread -o "$floor_exe"
fi
export floor_exe
# The eight photos of bench/run.sh, made the same way when that has not run yet.
photos="$root/build/bench/photos"
mkdir -p "$photos"
sizes=(1600x1200 2048x1536 2400x1800 2592x1944 3000x2000 3264x2448 3648x2736 4000x3000)
for i in "${!sizes[@]}"; do
    photo="$photos/photo$((i + 1))-${sizes[$i]}.jpg"
    [ -s "$photo" ] || convert -seed $((101 + i)) -size "${sizes[$i]}" plasma:fractal -blur 0x1 -quality 90 "$photo"
done
if [ "${1:-}" = "--floor" ]; then
    timeout 1800 scripts/wine-session.sh bash "$root/bench/pictures.sh" --inside-floor
    exit 0
fi
other=${1:+$(realpath "$1")} timeout 1800 scripts/wine-session.sh bash "$root/bench/pictures.sh" --inside
