#!/usr/bin/env bash
# Benchmarks, each against a reference measured in the same run: one whole wallpaper application
# of two monitors against ImageMagick composing the same canvas and against the program before its
# picture pipeline, and the calendar blend against a plain memory copy. Prints the timings and the
# ratios; asserts nothing about speed.
#
#   bench/run.sh [RUNS]        RUNS applications per round (default 5), two rounds
#   old=COMMIT bench/run.sh    the earlier program from another commit (old= for none)
#
# Needs the Windows tree built (cmake --build --preset win); builds the benchmark targets itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/build/bench"
photos_dir="$out/photos"
runs=${1:-5}

# The real ImageMagick, not a wrapper that may stand in front of it on the PATH.
imagemagick=
for candidate in /usr/bin/convert-im6.q16 /usr/bin/convert-im7.q16 /usr/bin/magick /usr/bin/convert; do
    if [ -x "$candidate" ]; then imagemagick=$candidate; break; fi
done
[ -n "$imagemagick" ] || { echo "bench: ImageMagick is missing (scripts/setup.sh installs it)" >&2; exit 1; }

now_ns() { date +%s%N; }

# Median and best of a list of milliseconds, one per line.
stats() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "n/a n/a"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %.1f\n", m, v[1] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# ---- Inside the two-monitor Wine session ------------------------------------------------------
if [ "${1:-}" = "--inside" ]; then
    runs=$2
    old_exe=${3:-}
    mapfile -t photos < <(ls "$photos_dir"/*.jpg)
    windows_photos=()
    for p in "${photos[@]}"; do windows_photos+=("Z:${p//\//\\}"); done
    apply=build/win/bin/quillon_bench_apply.exe
    # Wine takes its monitors from Xinerama only when XRandR is off, and reads that setting when
    # its first processes start; the session sets it after them. Wine's processes of this private
    # prefix are restarted once when the monitors are not yet the two of the session.
    layout=$(timeout 120 wine "$apply" layout | tr -d '\r')
    if ! grep -q '^canvas .* monitors 2$' <<<"$layout"; then
        timeout 30 wineserver -k || true
        timeout 30 wineserver -w || true
    fi

    : >"$out/ours.txt"; : >"$out/im.txt"; : >"$out/im1.txt"; : >"$out/startup.txt"
    : >"$out/imsized.txt"; : >"$out/vips.txt"; : >"$out/old.txt"
    for round in 1 2; do
        timeout 600 wine "$apply" "$runs" "${windows_photos[@]}" >"$out/apply-$round.txt" 2>"$out/apply-$round.err" || {
            echo "bench: the application benchmark failed (round $round)" >&2; cat "$out/apply-$round.err" >&2; exit 1; }
        tr -d '\r' <"$out/apply-$round.txt" | grep '^apply' >>"$out/ours.txt"
        # The program before its picture pipeline, on the same photos, right after ours.
        if [ -n "$old_exe" ]; then
            if timeout 900 wine "$old_exe" "$runs" "${windows_photos[@]}" >"$out/old-$round.txt" 2>"$out/old-$round.err"; then
                tr -d '\r' <"$out/old-$round.txt" | grep '^apply' >>"$out/old.txt"
            else
                echo "bench: the benchmark before the picture pipeline failed in round $round (see $out/old-$round.err)" >&2
            fi
        fi

        # The same canvas from ImageMagick: the desktop colour, every photo stretched onto its cell
        # in the cells' compose order, then a BMP file.
        read -r _ width height _ monitors < <(tr -d '\r' <"$out/apply-$round.txt" | grep '^canvas')
        args=(-size "${width}x${height}" "xc:#3A6EA5")
        # The same with each photo read DCT-scaled to at least its cell (jpeg:size).
        sized=(-size "${width}x${height}" "xc:#3A6EA5")
        vips_cells=()
        i=0
        while read -r _ x y w h; do
            photo=${photos[$((i % ${#photos[@]}))]}
            args+=("(" "$photo" -resize "${w}x${h}!" ")" -geometry "+${x}+${y}" -composite)
            sized+=("(" -define "jpeg:size=${w}x${h}" "$photo" -resize "${w}x${h}!" ")" -geometry "+${x}+${y}" -composite)
            vips_cells+=("$photo $x $y $w $h")
            i=$((i + 1))
        done < <(tr -d '\r' <"$out/apply-$round.txt" | grep '^cell')
        args+=(-type TrueColor "BMP3:$out/imagemagick.bmp")
        sized+=(-type TrueColor "BMP3:$out/imagemagick-sized.bmp")
        for ((run = 0; run < runs; run++)); do
            start=$(now_ns)
            timeout 300 "$imagemagick" "${sized[@]}"
            end=$(now_ns)
            awk -v d=$((end - start)) 'BEGIN { printf "%.2f\n", d / 1e6 }' >>"$out/imsized.txt"
        done
        # libvips: vips_thumbnail per cell (shrink-on-load), each inserted into the canvas.
        if command -v vips >/dev/null; then
            for ((run = 0; run < runs; run++)); do
                start=$(now_ns)
                vips black "$out/canvas.v" "$width" "$height" --bands 3
                k=0
                for cell in "${vips_cells[@]}"; do
                    read -r photo x y w h <<<"$cell"
                    vips thumbnail "$photo" "$out/cell.v" "$w" --height "$h" --size force
                    vips insert "$out/canvas.v" "$out/cell.v" "$out/canvas2.v" "$x" "$y"
                    mv "$out/canvas2.v" "$out/canvas.v"
                    k=$((k + 1))
                done
                vips copy "$out/canvas.v" "$out/vips.bmp" 2>/dev/null || vips copy "$out/canvas.v" "$out/vips.png"
                end=$(now_ns)
                awk -v d=$((end - start)) 'BEGIN { printf "%.2f\n", d / 1e6 }' >>"$out/vips.txt"
            done
        fi
        echo "$width $height $monitors $i" >"$out/layout.txt"
        for threads in default 1; do
            for ((run = 0; run < runs; run++)); do
                start=$(now_ns)
                if [ "$threads" = 1 ]; then
                    MAGICK_THREAD_LIMIT=1 timeout 300 "$imagemagick" "${args[@]}"
                else
                    timeout 300 "$imagemagick" "${args[@]}"
                fi
                end=$(now_ns)
                awk -v d=$((end - start)) 'BEGIN { printf "%.2f\n", d / 1e6 }' >>"$out/$([ "$threads" = 1 ] && echo im1 || echo im).txt"
            done
        done
        for ((run = 0; run < runs; run++)); do
            start=$(now_ns)
            timeout 60 "$imagemagick" -size 1x1 xc: null:
            end=$(now_ns)
            awk -v d=$((end - start)) 'BEGIN { printf "%.2f\n", d / 1e6 }' >>"$out/startup.txt"
        done
    done
    tr -d '\r' <"$out/apply-1.txt" | grep '^file' | sed 's/^file /our file: /' >"$out/file.txt"
    # The last wallpaper file, kept beside ImageMagick's for a look at both.
    ours_file=$(tr -d '\r' <"$out/apply-2.txt" | sed -n 's/^file //p')
    cp "$(winepath -u "$ours_file" 2>/dev/null)" "$out/quillon.bmp" 2>/dev/null || true
    timeout 300 wine build/win/bin/quillon_bench_blend.exe 2>&1 | tr -d '\r' >"$out/blend-win32.txt"
    timeout 600 wine build/win/bin/quillon_bench_resample.exe 2>&1 | tr -d '\r' >"$out/resample-win32.txt"
    exit 0
fi

# ---- Preparation ---------------------------------------------------------------------------------
[ -d build/win ] || cmake --preset win >/dev/null
cmake --build --preset win --target quillon_bench_apply quillon_bench_blend >/dev/null
cmake --build --preset win --target quillon_bench_resample >/dev/null

# ---- The program as it was before its picture pipeline -----------------------------------------
# Its own benchmark of that commit (each cell loaded at full size through OleLoadPicture or GDI+
# and stretched with HALFTONE), built once in a folder of its own from `git archive` and kept:
# `old=COMMIT` names another commit, `old=` leaves the row out. 9271062 is the parent of 638917e,
# which adds the decoders as portable code only: the same program, but 638917e's Windows tree
# does not configure (its picture folder names two Win32 files that arrive with the next commit).
old=${old-9271062}
old_exe=
build_old_apply() { # commit; prints the benchmark's path, or one line on stderr why there is none
    local commit tree
    commit=$(git rev-parse --verify --quiet "$1^{commit}") || {
        echo "bench: commit $1 is not in this clone (a shallow one?): no row for the program before it" >&2; return 1; }
    tree="$out/old-${commit:0:12}"
    if [ ! -x "$tree/build/win/bin/quillon_bench_apply.exe" ]; then
        if [ ! -e "$tree/.source-complete" ]; then
            rm -rf "$tree"; mkdir -p "$tree"
            # The decoders' sources are not in git; they are the same Debian sources as ours.
            { git archive "$commit" | tar -x -C "$tree" && cp -r third_party "$tree/" && touch "$tree/.source-complete"; } || {
                echo "bench: the sources of ${commit:0:12} could not be unpacked: no row for it" >&2; return 1; }
        fi
        echo "bench: building the benchmark of ${commit:0:12} once in $tree" >&2
        ( cd "$tree" && cmake --preset win && cmake --build --preset win -j 6 --target quillon_bench_apply ) \
            >"$tree/build.log" 2>&1 || {
            echo "bench: the benchmark of ${commit:0:12} did not build (see $tree/build.log): no row for it" >&2
            return 1; }
    fi
    echo "$tree/build/win/bin/quillon_bench_apply.exe"
}
if [ -n "$old" ]; then old_exe=$(build_old_apply "$old") || old_exe=; fi

mkdir -p "$photos_dir"
# Eight photo-like pictures, 1600 x 1200 up to 4000 x 3000, from fixed seeds: made once, in parallel.
sizes=(1600x1200 2048x1536 2400x1800 2592x1944 3000x2000 3264x2448 3648x2736 4000x3000)
pids=()
for i in "${!sizes[@]}"; do
    photo="$photos_dir/photo$((i + 1))-${sizes[$i]}.jpg"
    if [ ! -s "$photo" ]; then
        timeout 300 "$imagemagick" -seed $((101 + i)) -size "${sizes[$i]}" plasma:fractal -blur 0x1 -quality 90 \
            "$photo.tmp.jpg" && mv "$photo.tmp.jpg" "$photo" &
        pids+=($!)
    fi
done
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -f "$photos_dir"/*.tmp.jpg
}
trap cleanup EXIT
trap 'exit 130' INT TERM
for pid in "${pids[@]}"; do wait "$pid" || { echo "bench: a photo could not be made" >&2; exit 1; }; done
pids=()
[ "$(ls "$photos_dir"/*.jpg | wc -l)" -eq 8 ] || { echo "bench: expected eight photos in $photos_dir" >&2; exit 1; }

# The blend natively, with the same optimisation as the Windows build's -O2.
native="$out/blend-native"
g++ -O2 -std=c++17 -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Werror -I"$root" \
    calendar/BlendBytes.cpp bench/BlendBench.cpp -o "$native"
# The resampler natively too, beside its previous version.
native_resample_exe="$out/resample-native"
g++ -O2 -std=c++17 -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Werror -I"$root" \
    wallpaper/picture/Resampler.cpp bench/ResampleBench.cpp -o "$native_resample_exe"

# ---- Measurement ---------------------------------------------------------------------------------
echo "bench: $runs applications per round, two rounds, on 1920x1080 + 1280x1024 (Wine, Xephyr)"
QUILLON_XEPHYR_SCREENS="1920x1080 1280x1024" timeout 1800 scripts/wine-session.sh --xephyr \
    bash "$root/bench/run.sh" --inside "$runs" "$old_exe"
native_blend=$(timeout 300 "$native")
native_resample=$(timeout 600 "$native_resample_exe")

read -r width height monitors cells <"$out/layout.txt"
read -r ours_off_median ours_off_best < <(grep 'calendar=0' "$out/ours.txt" | sed 's/.*ms=//' | stats)
read -r ours_on_median ours_on_best < <(grep 'calendar=1' "$out/ours.txt" | sed 's/.*ms=//' | stats)
read -r im_median im_best < <(stats <"$out/im.txt")
read -r im1_median im1_best < <(stats <"$out/im1.txt")
read -r startup_median _ < <(stats <"$out/startup.txt")
read -r imsized_median imsized_best < <(stats <"$out/imsized.txt")
read -r vips_median vips_best < <(stats <"$out/vips.txt")
old_rows=0
[ -n "$old_exe" ] && [ -s "$out/old.txt" ] && old_rows=1
if [ "$old_rows" = 1 ]; then
    read -r old_off_median old_off_best < <(grep 'calendar=0' "$out/old.txt" | sed 's/.*ms=//' | stats)
    read -r old_on_median old_on_best < <(grep 'calendar=1' "$out/old.txt" | sed 's/.*ms=//' | stats)
fi

echo
echo "== Whole application: canvas ${width}x${height}, $monitors monitors, $cells cells, 8 JPEG photos, all stretched"
[ "$width" = 3200 ] && [ "$height" = 1080 ] && [ "$monitors" = 2 ] ||
    echo "   (not the 3200x1080 two-monitor canvas the comparison is meant for)"
cat "$out/file.txt"
printf '   %-44s median %8.1f ms   best %8.1f ms\n' \
    "Quillon, calendar on (blend, file written)" "$ours_on_median" "$ours_on_best" \
    "Quillon, calendar off (file written)" "$ours_off_median" "$ours_off_best" \
    "ImageMagick $(basename "$imagemagick"), all threads" "$im_median" "$im_best" \
    "ImageMagick, one thread (MAGICK_THREAD_LIMIT=1)" "$im1_median" "$im1_best" \
    "ImageMagick with jpeg:size per cell" "$imsized_median" "$imsized_best" \
    "libvips (vips thumbnail + insert per cell)" "$vips_median" "$vips_best"
if [ "$old_rows" = 1 ]; then
    old_name=$(git rev-parse --short "$old^{commit}")
    printf '   %-44s median %8.1f ms   best %8.1f ms\n' \
        "Before the pipeline ($old_name), calendar on" "$old_on_median" "$old_on_best" \
        "Before the pipeline ($old_name), calendar off" "$old_off_median" "$old_off_best"
fi
printf '   ImageMagick start-up alone (in its figures): median %.1f ms\n' "$startup_median"
echo "   ratio ours / ImageMagick (median), calendar on:  $(ratio "$ours_on_median" "$im_median") (all threads)," \
     "$(ratio "$ours_on_median" "$im1_median") (one thread)"
echo "   ratio ours / ImageMagick (median), calendar off: $(ratio "$ours_off_median" "$im_median") (all threads)," \
     "$(ratio "$ours_off_median" "$im1_median") (one thread)"
echo "   ratio ours / ImageMagick jpeg:size (median), calendar on: $(ratio "$ours_on_median" "$imsized_median")"
echo "   ratio ours / libvips (median), calendar on: $(ratio "$ours_on_median" "$vips_median")" \
     "(libvips through its command line: one process per step)"
if [ "$old_rows" = 1 ]; then
    echo "   ratio ours / before the pipeline (median): $(ratio "$ours_on_median" "$old_on_median") (calendar on)," \
         "$(ratio "$ours_off_median" "$old_off_median") (calendar off)"
elif [ -n "$old_exe" ]; then
    echo "   (no row for the program before its pipeline: its benchmark printed no application)"
fi

echo
echo "== Calendar blend against memcpy of the same bytes (best of 15 rounds each, interleaved)"
echo "   native x86-64, host g++ -O2:"
sed 's/^/     /' <<<"$native_blend"
echo "   i686 as shipped (MinGW -O2, under Wine):"
sed 's/^/     /' "$out/blend-win32.txt"

echo
echo "== Box resampler, rows fed one at a time, against its previous version and memcpy of the target (best of several)"
echo "   native x86-64, host g++ -O2:"
sed 's/^/     /' <<<"$native_resample"
echo "   i686 as shipped (MinGW -O2, under Wine):"
sed 's/^/     /' "$out/resample-win32.txt"
