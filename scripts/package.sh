#!/usr/bin/env bash
# Builds what a user downloads: the installer (NSIS) and the portable ZIP, from the Windows build,
# and the winget and Scoop manifests that name them.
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

# The package's publisher and home page, which the uninstall entry shows, are the manifests' too.
fields="$build/generated/PackageFields.json"
[ -f "$fields" ] || { echo "package: no $fields (configure the build first)" >&2; exit 1; }
field() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$fields" "$1"; }
makensis -V2 -DVERSION="$version" -DSOURCE="$stage" -DOUTFILE="$out/Quillon-$version-setup.exe" \
    -DPUBLISHER="$(field publisher)" -DURL_INFO_ABOUT="$(field homepage)" \
    resources/installer/Quillon.nsi >/dev/null
( cd "$out" && rm -f "Quillon-$version-portable.zip" && zip -qr "Quillon-$version-portable.zip" "Quillon-$version" )
# The winget and Scoop manifests of these two files, beside them.
rm -rf "$out/winget" "$out/scoop"
python3 scripts/package-manifests.py --fields "$fields" --installer "$out/Quillon-$version-setup.exe" \
    --zip "$out/Quillon-$version-portable.zip" --out "$out"
echo "$out/Quillon-$version-setup.exe"
echo "$out/Quillon-$version-portable.zip"
echo "$out/winget"
echo "$out/scoop"
