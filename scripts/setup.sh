#!/usr/bin/env bash
# Installs what building and testing Quillon needs on Debian 12, and fetches the minizip sources.
# Idempotent: when everything is already there it only checks and returns.
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/.." && pwd)
third_party="$root_dir/third_party"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev googletest
    g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686 libz-mingw-w64-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    wine wine32:i386 wine64
    # Wine's own fonts: Marlett draws the caption buttons, check marks and scroll arrows, Tahoma
    # and the bitmap fonts the dialogs. Wine only recommends them, and recommendations are left out.
    fonts-wine
    libxinerama1:i386 libxrandr2:i386 libxcursor1:i386 libxi6:i386
    libxcomposite1:i386 libxrender1:i386 libxfixes3:i386 libxxf86vm1:i386
    libxinerama1 libxrandr2 libxcursor1 libxi6 libxcomposite1 libxrender1 libxfixes3 libxxf86vm1
    xvfb xserver-xephyr xauth x11-utils imagemagick xcompmgr
    # The TIFF fixtures of every compression, layout and photometric (tiffcp, tiffset).
    libtiff-tools
    osslsigncode openssl nsis python3 python3-yaml dpkg-dev zip unzip fonts-dejavu-core
    nasm libvips-tools
)

missing_packages() {
    local p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
    done
}

ensure_i386() {
    dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
}

# apt-get source (the minizip sources below) needs a source-package entry for the release's main
# suite, which Debian's default sources leave out. The entry is derived from the machine's own
# sources (scripts/apt-source.sh), so it names the archive or mirror the machine already uses.
ensure_deb_src() {
    local list=/etc/apt/sources.list.d/quillon-src.sources
    "$root_dir/scripts/apt-source.sh" has-deb-src --ignore "$list" && return 1
    local entry
    # (Called in a condition, where set -e does not hold: a failure must end the set-up here.)
    entry=$("$root_dir/scripts/apt-source.sh" deb-src) || exit 1
    [ -f "$list" ] && [ "$(cat "$list")" = "$entry" ] && return 1
    echo "setup: adding a source-package entry to $list"
    printf '%s\n' "$entry" | as_root tee "$list" >/dev/null
    return 0
}

install_packages() {
    local need
    need=$(missing_packages)
    local src_added=0
    ensure_i386
    ensure_deb_src && src_added=1
    if [ -n "$need" ] || [ "$src_added" = 1 ] || [ ! -d /var/lib/apt/lists ] ||
       [ -z "$(ls /var/lib/apt/lists/ 2>/dev/null | grep -i 'i386' | head -1)" ]; then
        as_root apt-get update -qq
    fi
    need=$(missing_packages)
    if [ -n "$need" ]; then
        echo "setup: installing $(echo $need | tr '\n' ' ')"
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends $need
    fi
}

# minizip's unzip half, from the same zlib source release as the cross zlib.
fetch_minizip() {
    local dest="$third_party/minizip"
    [ -f "$dest/unzip.c" ] && [ -f "$dest/ioapi.c" ] && return 0
    local version
    version=$(dpkg-query -W -f='${source:Version}' libz-mingw-w64-dev 2>/dev/null || true)
    [ -n "$version" ] || version=$(dpkg-query -W -f='${Version}' zlib1g)
    local work
    work=$(mktemp -d)
    ( cd "$work" && apt-get source --download-only "zlib=$version" >/dev/null 2>&1 ) ||
        ( cd "$work" && apt-get source --download-only zlib >/dev/null )
    local tarball
    tarball=$(ls "$work"/zlib_*.orig.tar.* | head -1)
    mkdir -p "$work/x" "$dest"
    tar -xf "$tarball" -C "$work/x"
    local mz
    mz=$(find "$work/x" -type d -path '*contrib/minizip' | head -1)
    cp "$mz"/unzip.c "$mz"/unzip.h "$mz"/ioapi.c "$mz"/ioapi.h "$mz"/crypt.h "$dest"/
    rm -rf "$work"
    echo "setup: minizip sources from zlib $version in $dest"
}

# The picture decoders, none packaged for MinGW: each source release unpacked into
# third_party/<name>, where our CMake builds it for both trees.
fetch_picture_decoders() {
    local entry name source marker
    # name:Debian source:a file that shows the sources are there (giflib has no CMake of its own).
    for entry in libjpeg-turbo:libjpeg-turbo:CMakeLists.txt libpng:libpng1.6:CMakeLists.txt \
                 libwebp:libwebp:CMakeLists.txt giflib:giflib:dgif_lib.c libtiff:tiff:CMakeLists.txt; do
        name=${entry%%:*}
        source=${entry#*:}
        marker=${source#*:}
        source=${source%%:*}
        [ -f "$third_party/$name/$marker" ] && continue
        local work
        work=$(mktemp -d)
        ( cd "$work" && apt-get source --download-only "$source" >/dev/null )
        # Unpacked with Debian's patches, which carry the security fixes of the stable release.
        ( cd "$work" && dpkg-source --no-check -x "$(ls ./"${source}"_*.dsc | head -1)" x >/dev/null )
        local top="$work/x"
        rm -rf "${third_party:?}/$name"
        mkdir -p "$third_party"
        mv "$top" "$third_party/$name"
        rm -rf "$work"
        echo "setup: $name sources from Debian's $source in $third_party/$name"
    done
}

install_packages
fetch_minizip
fetch_picture_decoders
