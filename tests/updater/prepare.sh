#!/usr/bin/env bash
# Makes everything the updater's end-to-end cases need, from the built Quillon.exe:
# two throwaway code-signing certificates, program variants of other versions (signed, unsigned,
# by the other signer, tampered, without a version resource), and one server folder per case.
#
#   prepare.sh BUILT_QUILLON_EXE OUTPUT_DIR RECORDING_MENUVANE_DLL
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
built=$1
out=$2
fake_hooks=$3

rm -rf "$out"
mkdir -p "$out/certs" "$out/programs" "$out/www" "$out/work"

# Throwaway signers, made fresh for every run and never kept anywhere else.
make_cert() { # name subject
    openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/CN=$2" \
        -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
        -keyout "$out/certs/$1.key" -out "$out/certs/$1.pem" >/dev/null 2>&1
}
make_cert release "Quillon Test Release"
make_cert other "Someone Else"

sign() { # signer file
    QUILLON_SIGN_CERT="$out/certs/$1.pem" QUILLON_SIGN_KEY="$out/certs/$1.key" \
        bash "$root_dir/scripts/sign.sh" "$2" >/dev/null
}

base="$out/work/base.exe"
cp "$built" "$base"
i686-w64-mingw32-strip --strip-debug "$base"

ini() { # file marker
    printf '[Quillon]\r\n; %s\r\n' "$2" >"$1"
}
# The language files of the test releases; each program variant names the digest of its own.
mkdir -p "$out/work/french1" "$out/work/french2"
ini "$out/work/french1/Quillon_fr.ini" "package French 1"
ini "$out/work/french2/Quillon_fr.ini" "package French 2"

variant() { # name version signer(none|release|other) [folder of the French file it names]
    local file="$out/programs/$1.exe"
    python3 "$here/pe_version.py" set "$base" "$file" "$2"
    if [ $# -ge 4 ]; then
        python3 "$here/pe_version.py" digests "$file" "$file" "Quillon_fr.ini=$4/Quillon_fr.ini"
    fi
    [ "$3" = none ] || sign "$3" "$file"
}
variant installed 1.0.13.0 release
variant installed-unsigned 1.0.13.0 none
variant new 1.0.14.0 release "$out/work/french1"
variant newer 1.0.15.0 release "$out/work/french2"
variant new-unsigned 1.0.14.0 none "$out/work/french1"
variant new-other 1.0.14.0 other "$out/work/french1"
variant older 1.0.12.0 release "$out/work/french1"
variant new-tampered 1.0.14.0 release "$out/work/french1"
# The build's own program as a newer release, naming the build's own language files.
variant build-new 1.0.14.0 release
# One byte in the middle of the code: the signature no longer matches the file.
python3 - "$out/programs/new-tampered.exe" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
data[len(data) // 3] ^= 0xFF
open(path, 'wb').write(data)
PY
# The recording stand-in of the hook library, in versions and signers of its own.
hook_variant() { # name version signer
    local file="$out/programs/$1.dll"
    python3 "$here/pe_version.py" set "$fake_hooks" "$file" "$2"
    sign "$3" "$file"
}
hook_variant hook-installed 1.0.13.0 release
hook_variant hook-new 1.0.14.0 release
hook_variant hook-other 1.0.14.0 other
hook_variant hook-older 1.0.12.0 release
python3 "$here/pe_version.py" drop "$base" "$out/programs/no-version.exe"
sign release "$out/programs/no-version.exe"

ini "$out/programs/Quillon_fr.ini" "installed French"

# Server folders: www/<case>/updateQuillon.txt and quillon_exe.php.
site() { # case version-text
    mkdir -p "$out/www/$1"
    printf '%s' "$2" >"$out/www/$1/updateQuillon.txt"
}
package() { # case program-variant [language marker]
    local stage="$out/work/$1"
    mkdir -p "$stage"
    cp "$out/programs/$2.exe" "$stage/Quillon.exe"
    local languages=()
    if [ $# -ge 3 ]; then
        ini "$stage/Quillon_fr.ini" "$3"
        languages+=("$stage/Quillon_fr.ini")
    fi
    bash "$root_dir/scripts/package-update.sh" --out "$out/work/$1.out" "$stage/Quillon.exe" "${languages[@]}" >/dev/null
    cp "$out/work/$1.out/quillon_exe.php" "$out/www/$1/quillon_exe.php"
}

site update 1.0.14.0; package update new "package French 1"
site two-copies 1.0.14.0; package two-copies new "package French 1"
# The version text comes from the packaging script, unchanged.
cmp "$out/work/update.out/updateQuillon.txt" "$out/www/update/updateQuillon.txt"
site second 1.0.15.0; package second newer "package French 2"
site equal 1.0.13; package equal new
site older 1.0.12.0; package older new
# Version texts with whitespace around them are offered, with any inside or anything after not.
site line-break 1.0.14.0; package line-break new "package French 1"; printf '1.0.14.0\n' >"$out/www/line-break/updateQuillon.txt"
site crlf 1.0.14.0; package crlf new "package French 1"; printf '1.0.14.0\r\n' >"$out/www/crlf/updateQuillon.txt"
site blanks 1.0.14.0; package blanks new "package French 1"; printf ' \t1.0.14.0\t \r\n' >"$out/www/blanks/updateQuillon.txt"
site blank-inside "1.0. 14.0"; package blank-inside new "package French 1"
site trailing-garbage 1.0.14.0; package trailing-garbage new "package French 1"; printf '1.0.14.0\r\nx' >"$out/www/trailing-garbage/updateQuillon.txt"
site five-fields 1.0.14.0.1
mkdir -p "$out/www/error-page"  # no version text: the server answers with its 404 page
site empty ""
site answer-no 1.0.14.0; package answer-no new "package French 1"
site broken 1.0.14.0; package broken new
echo 100000 >"$out/www/broken/quillon_exe.php.cut"
site unsigned 1.0.14.0; package unsigned new-unsigned "package French 1"
site other-signer 1.0.14.0; package other-signer new-other "package French 1"
site tampered 1.0.14.0; package tampered new-tampered "package French 1"
# A genuine older build under a newer version text.
site downgrade 1.0.14.0; package downgrade older "package French 1"
site error-package 1.0.14.0
printf '<html><body><h1>500 Internal Server Error</h1></body></html>' >"$out/www/error-package/quillon_exe.php"
site hostile 1.0.14.0
python3 - "$out/www/hostile/quillon_exe.php" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name in ('..\\..\\Windows\\x.dll', '/abs/path/x.dll', 'C:\\x.dll', '../../../escape.dll',
                 'sub/../../../../up.dll', 'CON', 'x.dll:stream'):
        z.writestr(zipfile.ZipInfo(name), b'hostile ' + name.encode())
PY
# Hostile and unusual packages, written entry by entry.
zipped() { # case python-body (z is the open ZipFile; program(name) reads a program variant)
    mkdir -p "$out/www/$1"
    python3 - "$out/www/$1/quillon_exe.php" "$out/programs" "$2" <<'PY'
import sys, zipfile
target, programs, body = sys.argv[1], sys.argv[2], sys.argv[3]
def program(name):
    return open('%s/%s.exe' % (programs, name), 'rb').read()
def item(z, name, data, attributes=0, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name)
    info.create_system = 0  # FAT: the low byte holds the platform's attributes
    info.external_attr = attributes
    info.compress_type = method
    z.writestr(info, data)
with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as z:
    exec(body)
PY
}
# The genuine program without language files: whatever lies in the temporary folder stays there.
site planted 1.0.14.0; package planted new
# The program hidden, system and read-only, the language file read-only, as stored.
site attributes 1.0.14.0
zipped attributes "item(z, 'Quillon.exe', program('new'), 0x07); item(z, 'Quillon_fr.ini', b'[Quillon]\r\n; package French 1\r\n', 0x01)"
# A folder named like the program, with something in it.
site folder-program 1.0.14.0
zipped folder-program "item(z, 'Quillon.exe/', b'', 0x10, zipfile.ZIP_STORED); item(z, 'Quillon.exe/inside.txt', b'x')"
# One 4 MB item, and entries in the directory that all point at it.
bomb() { # case count
    site "$1" 1.0.14.0
    python3 - "$out/www/$1/quillon_exe.php" "$2" <<'PY'
import io, struct, sys, zipfile
target, count = sys.argv[1], int(sys.argv[2])
buffer = io.BytesIO()
with zipfile.ZipFile(buffer, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('d000/Quillon.exe', b'\0' * (4 << 20))
data = buffer.getvalue()
eocd = data.rfind(b'PK\x05\x06')
size, offset = struct.unpack_from('<II', data, eocd + 12)
entry = data[offset:offset + size]
central = b''.join(entry[:46] + b'd%03d/Quillon.exe' % i for i in range(count))
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, len(central), offset, 0)
open(target, 'wb').write(data[:offset] + central + end)
PY
}
bomb bomb 100
bomb overlapping 20
# An item that announces more than an item may hold (40 MB of zeros, 40 KB stored).
site big-item 1.0.14.0
zipped big-item "item(z, 'Quillon.exe', program('new')); item(z, 'Quillon_xx.ini', b'\0' * (40 << 20))"
# The program with the hook library, by the same signer and newer, by another signer, or older.
site hooks 1.0.14.0
zipped hooks "item(z, 'Quillon.exe', program('new')); item(z, 'Menuvane.dll', open(programs + '/hook-new.dll', 'rb').read()); item(z, 'Quillon_fr.ini', b'[Quillon]\r\n; package French 1\r\n')"
site hooks-other 1.0.14.0
zipped hooks-other "item(z, 'Quillon.exe', program('new')); item(z, 'Menuvane.dll', open(programs + '/hook-other.dll', 'rb').read())"
site hooks-older 1.0.14.0
zipped hooks-older "item(z, 'Quillon.exe', program('new')); item(z, 'Menuvane.dll', open(programs + '/hook-older.dll', 'rb').read())"
# Language files other than the new program names: an altered one, and one it does not name.
# The packaging script refuses to make either.
site altered-language 1.0.14.0
zipped altered-language "item(z, 'Quillon.exe', program('new')); item(z, 'Quillon_fr.ini', b'[Quillon]\r\n; package French altered\r\n')"
site unnamed-language 1.0.14.0
zipped unnamed-language "item(z, 'Quillon.exe', program('new')); item(z, 'Quillon_fr.ini', open('$out/work/french1/Quillon_fr.ini', 'rb').read()); item(z, 'Quillon_it.ini', b'[Quillon]\r\n; Italian\r\n')"
mkdir -p "$out/work/altered"
cp "$out/programs/new.exe" "$out/work/altered/Quillon.exe"
ini "$out/work/altered/Quillon_fr.ini" "package French altered"
ini "$out/work/altered/Quillon_it.ini" "Italian"
for language in Quillon_fr.ini Quillon_it.ini; do
    if bash "$root_dir/scripts/package-update.sh" --out "$out/work/altered.out" "$out/work/altered/Quillon.exe" \
            "$out/work/altered/$language" >/dev/null 2>&1; then
        echo "prepare: package-update.sh packaged a $language that the program does not name" >&2
        exit 1
    fi
done
# The build's own program with the build's own language files, as a release is published.
site build-package 1.0.14.0
mkdir -p "$out/work/build-package"
cp "$out/programs/build-new.exe" "$out/work/build-package/Quillon.exe"
# The files the build ships are the ones it names: the program's folder may hold more, filled in
# by the cases that ran before (a language the program made itself, Quillon_en.ini).
shipped=()
while read -r _ name; do
    shipped+=("$(dirname "$built")/${name#\*}")
done < "$(dirname "$built")/../generated/LanguageDigests.txt"
bash "$root_dir/scripts/package-update.sh" --out "$out/work/build-package.out" "$out/work/build-package/Quillon.exe" \
    "${shipped[@]}" >/dev/null
cp "$out/work/build-package.out/quillon_exe.php" "$out/www/build-package/quillon_exe.php"
# A server that takes the request for the version text and never answers.
site stall 1.0.14.0; touch "$out/www/stall/updateQuillon.txt.stall"
# The genuine package, one byte per second.
site trickle 1.0.14.0; package trickle new "package French 1"; touch "$out/www/trickle/quillon_exe.php.trickle"
# Error statuses with bodies that would parse: a version text, and the genuine package.
site status-version 1.0.14.0; package status-version new; echo 500 >"$out/www/status-version/updateQuillon.txt.status"
site status-package 1.0.14.0; package status-package new; echo 404 >"$out/www/status-package/quillon_exe.php.status"
# winget's link to a portable package's program (a symbolic link, which Wine's CreateSymbolicLinkW
# does not make): into the program folder of the case that starts the program through it.
link_case=Owned_PackageManagerCopy_IsToldOfTheNewerVersionWithTheCommandAndInstallsNothing_WingetPortableThroughItsLink
mkdir -p "$out/links/WinGet/Links"
ln -sfn "../../../run/$link_case/WinGet/Packages/Quillon.Quillon_Microsoft.Winget.Source_8wekyb3d8bbwe/Quillon-1.0.13/Quillon.exe" \
    "$out/links/WinGet/Links/quillon.exe"
rm -rf "$out/work"
echo "prepare: updater cases in $out"
