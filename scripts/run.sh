#!/usr/bin/env bash
# Builds Quillon and runs it on a demo profile: four generated sample pictures on a grid of 2 x 2
# cells, the month calendar blended on them, the desktop clock, the tray icon and the main dialog.
# With a usable X display it opens a Wine desktop window there; without one it runs on a private X
# server and saves screenshots to build/demo/.
#
#   scripts/run.sh [--screenshots] [--dpi N] [--docs]
#
# --screenshots  takes the screenshots on a private X server even when there is a display
# --dpi N        runs the screenshot run at N DPI (144 is 150 %), into build/demo/dpiN/
# --docs         also writes the screenshots, made smaller, into docs/ (as the README shows them)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

screenshots=0
dpi=96
docs=0
while [ $# -gt 0 ]; do
    case "$1" in
        --screenshots) screenshots=1; shift ;;
        --dpi) dpi=$2; screenshots=1; shift 2 ;;
        --docs) docs=1; screenshots=1; shift ;;
        *) echo "usage: $0 [--screenshots] [--dpi N] [--docs]" >&2; exit 2 ;;
    esac
done

scripts/setup.sh
cmake --preset win >/dev/null
# The program, its hook library and language files beside it, and the helper that tells the
# screenshot run where the program's windows are.
cmake --build --preset win --target Quillon Menuvane quillon_languages quillon_demo_windows

demo="$root/build/demo"
pictures="$demo/pictures"
# Made anew at every run, so that the folder holds these four and nothing else.
rm -rf "$pictures"
mkdir -p "$pictures"
# A gradient with its name across it, at a size that shows what its placement does to it.
make_picture() { # name size gradient label pointsize
    convert -size "$2" "$3" -font DejaVu-Sans -gravity center -pointsize "$5" -fill white \
        -annotate 0 "$4" -type TrueColor "$pictures/$1"
}
make_picture dunes.jpg 1920x1080 'gradient:gold-sienna' 'Dunes' 96
make_picture forest.jpg 1200x1600 'gradient:lightgreen-darkgreen' 'Forest' 96
make_picture lagoon.jpg 1600x1200 'gradient:paleturquoise-navy' 'Lagoon' 96
make_picture pebbles.bmp 240x160 'radial-gradient:wheat-peru' 'Pebbles' 28

# A prefix of its own, 32-bit as on 32-bit Windows, kept between runs (one for each DPI but 96, which
# a prefix keeps); one of the other bitness (made by a Wine that defaulted to 64 bits) is made anew.
export WINEPREFIX="$demo/prefix"
[ "$dpi" = 96 ] || WINEPREFIX="$demo/prefix-dpi$dpi"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
if [ -f "$WINEPREFIX/system.reg" ] && ! grep -qx '#arch=win32' "$WINEPREFIX/system.reg"; then
    rm -rf "$WINEPREFIX"
fi

# The profile of a returning user, written anew at every run. The grid: "NbRows" is the number of
# cells side by side on each monitor, "NbCols" the number one above the other. The queue entries
# are "path,placement": 0 Tiled, 1 Center, 2 Stretch, 3 Adjust. After the last entry (3) the
# first comes next, so the cells show, column by column, Dunes, Forest, Lagoon and Pebbles.
seed_profile() {
    local product='HKCU\Software\Quillon_V1.0'
    local key="$product"'\Quillon\Configuration'
    local folder
    folder=$(winepath -w "$pictures")\\
    wine reg delete "$product" /f >/dev/null 2>&1 || true
    add() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; }
    add RunAtStartup REG_DWORD 1
    add LastPath REG_SZ "$folder"
    add NumImages REG_DWORD 4
    add 0 REG_SZ "${folder}dunes.jpg,3"
    add 1 REG_SZ "${folder}forest.jpg,1"
    add 2 REG_SZ "${folder}lagoon.jpg,2"
    add 3 REG_SZ "${folder}pebbles.bmp,0"
    add CurrentImage REG_DWORD 3
    add NbRows REG_DWORD 2
    add NbCols REG_DWORD 2
    add EnableCalendar REG_DWORD 1
    add StartX REG_DWORD 40
    add StartY REG_DWORD 130
    add "Font Name" REG_SZ "DejaVu Sans Mono"
    add "Text Size" REG_DWORD 20
    add "Text Color" REG_DWORD 16777215  # white
    add "Back Ground Color" REG_DWORD 4201488  # COLORREF 0x401c10: dark navy
    add Transparency REG_DWORD 180
    add DisplayClock REG_DWORD 1
    # Only a file this run writes may be taken for its wallpaper.
    rm -f "$WINEPREFIX/drive_c/windows/system32/Quillon.bmp"
}

bin="$root/build/win/bin"
exe=$(winepath -w "$bin/Quillon.exe" 2>/dev/null || echo "Z:${bin//\//\\}\\Quillon.exe")

if [ "$screenshots" = 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    # The Wine desktop fits the user's screen, up to 1920 x 1080.
    read -r width height < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
    width=$(( width - 40 < 1920 ? width - 40 : 1920 ))
    height=$(( height - 80 < 1080 ? height - 80 : 1080 ))
    wineboot -i >/dev/null 2>&1
    scripts/wine-fonts.sh "$WINEPREFIX"
    seed_profile
    echo "Quillon runs in the Wine desktop window 'Quillon'; close the dialog with Escape to end it."
    wine explorer /desktop=Quillon,"${width}x${height}" "$exe" -noexit
    exit 0
fi

shots="$demo"
[ "$dpi" = 96 ] || shots="$demo/dpi$dpi"
mkdir -p "$shots"
export -f seed_profile
export pictures exe bin shots
# The screenshot run: the Wine desktop fills the private X server's 1920 x 1080 screen.
scripts/wine-session.sh --dpi "$dpi" --prefix "$WINEPREFIX" --keep-prefix bash -c '
    set -euo pipefail
    windows="$(winepath -w "$bin/quillon_demo_windows.exe")"
    # Under this virtual desktop the clock'"'"'s first paint is lost in some runs, and its face
    # then comes back only piece by piece as its digits change: such a run is ended and started
    # again, twice at most, so that the screenshot shows the clock.
    for attempt in 1 2 3; do
        seed_profile
        wine explorer /desktop=Quillon,1920x1080 "$exe" -noexit &
        # Waits until the windows are up and the wallpaper is written, and learns where they are.
        wine "$windows" --desktop Quillon --seconds 120 | tr -d "\r" >"$shots/windows.txt"
        grep -q "^clock-face whole" "$shots/windows.txt" && break
        [ "$attempt" = 3 ] && break
        echo "run: the clock'"'"'s face did not reach the screen; Quillon is started again" >&2
        wine "$windows" --desktop Quillon --exit
    done
    # Then until the screen stops changing: the desktop paints the new wallpaper after the
    # program has handed it over, and the dialog fills its folder tree last.
    settle() {
        local previous="" now
        for _ in $(seq 40); do
            import -display "$DISPLAY" -window root "$1"
            now=$(convert "$1" rgb:- | md5sum)
            [ "$now" = "$previous" ] && return 0
            previous=$now
            sleep 0.5
        done
        echo "run: the screen kept changing; the screenshot is the last one taken" >&2
    }
    settle "$shots/quillon.png"
    wine "$windows" --desktop Quillon --open-options | tr -d "\r" >>"$shots/windows.txt"
    settle "$shots/options-shown.png"
    wine "$windows" --desktop Quillon --close-options
    cp "$WINEPREFIX/drive_c/windows/system32/Quillon.bmp" "$shots/wallpaper.bmp"
'

if grep -q '^clock-face incomplete' "$shots/windows.txt"; then
    echo "run: the clock's face was not whole on the screen when the screenshot was taken" \
         "($(sed -n 's/^clock-face incomplete \([0-9]*\) \([0-9]*\)$/\1 of its \2 pixels shown/p' "$shots/windows.txt"))" >&2
fi

# The parts of the screen, cropped by the rectangles the helper read.
rect() { sed -n "s/^$1 \([-0-9]*\) \([-0-9]*\) \([0-9]*\) \([0-9]*\)$/\3x\4+\1+\2/p" "$shots/windows.txt"; }
grow() { # rectangle margin: the rectangle with a margin around it, kept on the screen
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    local left=$(( x - $2 < 0 ? 0 : x - $2 )) top=$(( y - $2 < 0 ? 0 : y - $2 ))
    echo "$(( w + 2 * $2 ))x$(( h + 2 * $2 ))+$left+$top"
}
convert "$shots/quillon.png" -crop "$(rect dialog)" +repage "$shots/dialog.png"
convert "$shots/options-shown.png" -crop "$(rect options)" +repage "$shots/options.png"
convert "$shots/quillon.png" -crop "$(grow "$(rect clock)" 12)" +repage -scale 300% "$shots/clock.png"
# The tray is the right end of the taskbar, with a strip of the wallpaper above it.
IFS='x+' read -r tw th tx ty <<<"$(rect taskbar)"
convert "$shots/quillon.png" -crop "160x$(( th + 12 ))+$(( tx + tw - 160 ))+$(( ty - 12 ))" +repage \
    -scale 400% "$shots/tray.png"
convert "$shots/wallpaper.bmp" "$shots/wallpaper.png"
rm -f "$shots/wallpaper.bmp" "$shots/options-shown.png"

if [ "$docs" = 1 ]; then
    mkdir -p docs
    suffix=""
    [ "$dpi" = 96 ] || suffix="-dpi$dpi"
    # Small enough to sit in the repository: the two whole screens at two thirds, the parts as
    # they are; PNG at its strongest compression.
    convert "$shots/quillon.png" -resize 1280x -strip -define png:compression-level=9 "docs/quillon$suffix.png"
    convert "$shots/wallpaper.png" -resize 960x -strip -define png:compression-level=9 "docs/wallpaper$suffix.png"
    for part in dialog options clock tray; do
        convert "$shots/$part.png" -strip -define png:compression-level=9 "docs/$part$suffix.png"
    done
    echo "The screenshots are in docs/ as well."
fi
echo "Screenshots of the demo run: $shots/quillon.png (the whole desktop), dialog.png, options.png,"
echo "clock.png, tray.png, and wallpaper.png (the wallpaper file the program wrote)."
