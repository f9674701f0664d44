#!/usr/bin/env bash
# Builds Quillon and runs it on a demo profile: generated sample pictures in the queue and the
# calendar switched on. With a usable X display it opens a Wine desktop window there; without one
# it runs on a private X server and saves a screenshot to build/demo/quillon.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
cmake --preset win >/dev/null
cmake --build --preset win --target Quillon

demo="$root/build/demo"
pictures="$demo/pictures"
mkdir -p "$pictures"
make_picture() { # name size colours label
    [ -f "$pictures/$1" ] || convert -size "$2" "gradient:$3" -font DejaVu-Sans -gravity center -pointsize 96 \
        -fill white -annotate 0 "$4" "$pictures/$1"
}
make_picture lagoon.jpg 1600x1200 'turquoise-navy' 'Lagoon'
make_picture dunes.jpg 1920x1080 'gold-sienna' 'Dunes'
make_picture forest.jpg 1200x1600 'lightgreen-darkgreen' 'Forest'
make_picture dusk.bmp 1024x768 'orchid-midnightblue' 'Dusk'

export WINEPREFIX="$demo/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

seed_profile() {
    local key='HKCU\Software\Quillon_V1.0\Quillon\Configuration'
    local folder
    folder=$(winepath -w "$pictures")\\
    add() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; }
    add RunAtStartup REG_DWORD 1
    add EnableCalendar REG_DWORD 1
    add LastPath REG_SZ "$folder"
    add NumImages REG_DWORD 4
    add 0 REG_SZ "${folder}lagoon.jpg,2"
    add 1 REG_SZ "${folder}dunes.jpg,3"
    add 2 REG_SZ "${folder}forest.jpg,1"
    add 3 REG_SZ "${folder}dusk.bmp,0"
    add CurrentImage REG_DWORD 0
}

exe=$(winepath -w "$root/build/win/bin/Quillon.exe" 2>/dev/null || echo "Z:${root//\//\\}\\build\\win\\bin\\Quillon.exe")
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    wineboot -i >/dev/null 2>&1
    seed_profile
    echo "Quillon runs in the Wine desktop window 'Quillon'; close the dialog with Escape to end it."
    wine explorer /desktop=Quillon,1280x1000 "$exe" -noexit
else
    export -f seed_profile
    export pictures exe demo
    scripts/wine-session.sh --prefix "$WINEPREFIX" --keep-prefix bash -c '
        seed_profile
        wine explorer /desktop=Quillon,1280x1000 "$exe" -noexit &
        sleep 8
        import -display "$DISPLAY" -window root "$demo/quillon.png"
        echo "No display: the screenshot of the demo run is $demo/quillon.png"
    '
fi
