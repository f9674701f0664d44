#!/usr/bin/env bash
# Builds what a user downloads: the installer (NSIS) and the portable ZIP, from the Windows build.
#   scripts/package.sh [build folder]   (default build/win)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-$root/build/win}
version=$(sed -n 's/^#define QUILLON_VERSION_TEXT "\(.*\)\.0"$/\1/p' "$build/generated/Version.h")
[ -n "$version" ] || { echo "package: no version in $build/generated/Version.h" >&2; exit 1; }
out="$build/package"
stage="$out/Quillon-$version"
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/bin/Quillon.exe" "$stage/"
for file in Menuvane.dll Menuvane64.dll Menuvane64Host.exe; do
    [ -f "$build/bin/$file" ] && cp "$build/bin/$file" "$stage/"
done
cp "$build"/bin/Quillon_*.ini "$stage/"
cp resources/installer/README.txt "$stage/README.txt"

makensis -V2 -DVERSION="$version" -DSOURCE="$stage" -DOUTFILE="$out/Quillon-$version-setup.exe" \
    resources/installer/Quillon.nsi >/dev/null
( cd "$out" && rm -f "Quillon-$version-portable.zip" && zip -qr "Quillon-$version-portable.zip" "Quillon-$version" )
echo "$out/Quillon-$version-setup.exe"
echo "$out/Quillon-$version-portable.zip"
