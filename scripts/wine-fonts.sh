#!/usr/bin/env bash
# Gives a Wine prefix Wine's own fonts (fonts-wine): Marlett, which draws the caption buttons,
# check marks and scroll arrows, and Tahoma and MS Sans Serif, the dialogs' fonts. Debian 12's
# Wine looks for them in a folder beside its data folder that the package does not fill, and
# without them every caption button is drawn as a letter of some other font. Linked into the
# prefix's Fonts folder, where Windows keeps its fonts, they are found.
#
#   scripts/wine-fonts.sh PREFIX      (after wineboot has made the prefix)
set -euo pipefail
prefix=$1
source_dir=/usr/share/wine/fonts
fonts="$prefix/drive_c/windows/Fonts"
[ -d "$source_dir" ] || { echo "wine-fonts: no $source_dir (scripts/setup.sh installs fonts-wine)" >&2; exit 1; }
mkdir -p "$fonts"
for font in "$source_dir"/*.ttf "$source_dir"/*.fon; do
    [ -e "$font" ] || continue
    # A font the prefix already has, a real one or a link, stays as it is.
    [ -e "$fonts/$(basename "$font")" ] || ln -s "$font" "$fonts/"
done
