#!/usr/bin/env bash
# scripts/apt-source.sh against sample machines: the one-line sources.list of an installed system,
# the deb822 sources of a container image, mirrors, options, disabled entries and broken files.
# Each case writes a machine's /etc under a folder of its own and compares what the script says.
#   apt-source-test.sh [path of apt-source.sh]
set -uo pipefail
script=${1:-$(dirname "$0")/../../scripts/apt-source.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
case_root=

# The archive addresses are made up (.invalid and file: addresses), so that no real archive's host
# name stands in the repository.
new_case() { # codename line of os-release
    case_root="$work/$1"
    mkdir -p "$case_root/etc/apt/sources.list.d"
    printf 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nID=debian\n%s\n' "$2" >"$case_root/etc/os-release"
}
sources_list() { cat >"$case_root/etc/apt/sources.list"; }
sources_file() { cat >"$case_root/etc/apt/sources.list.d/$1"; }

expect() { # case has-deb-src(yes|no|error) expected deb-src output, or "fails"
    local name=$1 has=$2 wanted=$3 got rc
    "$script" has-deb-src --root "$case_root" --ignore "$case_root/etc/apt/sources.list.d/quillon-src.sources" 2>/dev/null
    rc=$?
    local said=error
    [ $rc -eq 0 ] && said=yes
    [ $rc -eq 1 ] && said=no
    if [ "$said" != "$has" ]; then
        echo "FAILED: $name: has-deb-src said $said (exit $rc), expected $has"
        failures=$((failures + 1))
    fi
    got=$("$script" deb-src --root "$case_root" 2>/dev/null)
    rc=$?
    [ $rc -eq 0 ] || got=fails
    if [ "$got" = "$wanted" ]; then
        echo "ok: $name"
    else
        echo "FAILED: $name: deb-src gave"; echo "$got" | sed 's/^/    /'
        echo "  expected"; echo "$wanted" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

new_case container 'VERSION_CODENAME=bookworm'
sources_file debian.sources <<'EOF'
Types: deb
# http://snapshot.invalid/archive/debian/20250520T000000Z
URIs: http://archive.invalid/debian
# URIs: http://commented.invalid/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://archive.invalid/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
expect "deb822 sources of a container image" no 'Types: deb-src
URIs: http://archive.invalid/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'

new_case installed 'VERSION_CODENAME=bookworm'
sources_list <<'EOF'
#deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm main

deb http://archive.invalid/debian/ bookworm main non-free-firmware
# deb-src http://archive.invalid/debian/ bookworm main non-free-firmware

deb http://archive.invalid/debian-security bookworm-security main non-free-firmware
deb http://archive.invalid/debian/ bookworm-updates main non-free-firmware
EOF
expect "one-line sources.list of an installed system, its deb-src commented out" no 'Types: deb-src
URIs: http://archive.invalid/debian/
Suites: bookworm
Components: main'

new_case installed-with-sources 'VERSION_CODENAME=bookworm'
sources_list <<'EOF'
deb http://archive.invalid/debian/ bookworm main
deb-src http://archive.invalid/debian/ bookworm main
EOF
expect "one-line deb-src present" yes 'Types: deb-src
URIs: http://archive.invalid/debian/
Suites: bookworm
Components: main'

new_case security-first 'VERSION_CODENAME=bookworm'
sources_list <<'EOF'
deb http://archive.invalid/debian-security bookworm-security main
deb-src http://archive.invalid/debian-security bookworm-security main
deb [arch=amd64,i386 signed-by=/usr/share/keyrings/mirror.gpg] file:/srv/mirror/debian bookworm contrib main
EOF
expect "the release's suite after the security suite, with options" no 'Types: deb-src
URIs: file:/srv/mirror/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/mirror.gpg'

new_case spaced-options 'VERSION_CODENAME=bookworm'
sources_list <<'EOF'
deb [ signed-by=/etc/apt/keyrings/local.gpg ] http://mirror.invalid/debian bookworm main # the local mirror
EOF
expect "options in spaced brackets and a trailing comment" no 'Types: deb-src
URIs: http://mirror.invalid/debian
Suites: bookworm
Components: main
Signed-By: /etc/apt/keyrings/local.gpg'

new_case no-main 'VERSION_CODENAME=bookworm'
sources_list <<'EOF'
deb http://other.invalid/debian bookworm contrib non-free
EOF
sources_file mirror.list <<'EOF'
deb http://mirror.invalid/debian bookworm main
EOF
sources_file a-old.list.disabled <<'EOF'
deb http://disabled.invalid/debian bookworm main
EOF
expect "a suite without main is passed over; a .disabled file is not read" no 'Types: deb-src
URIs: http://mirror.invalid/debian
Suites: bookworm
Components: main'

new_case disabled-stanza 'VERSION_CODENAME="trixie"'
sources_file a-third-party.sources <<'EOF'
Types: deb
URIs: https://vendor.invalid/apt
Suites: nodistro
Components: main
EOF
sources_file debian.sources <<'EOF'
Enabled: no
Types: deb
URIs: http://disabled.invalid/debian
Suites: trixie
Components: main

types: deb deb-src
uris: http://first.invalid/debian http://second.invalid/debian
suites: trixie
components: main contrib
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBFnot-a-real-key
 -----END PGP PUBLIC KEY BLOCK-----
EOF
expect "Enabled: no, both types in one stanza, two URIs, an embedded key, a quoted code name" yes \
'Types: deb-src
URIs: http://first.invalid/debian
Suites: trixie
Components: main'

new_case own-file-only 'VERSION_CODENAME=bookworm'
sources_file debian.sources <<'EOF'
Types: deb
URIs: file:/srv/debian
Suites: bookworm
Components: main
EOF
sources_file quillon-src.sources <<'EOF'
Types: deb-src
URIs: http://stale.invalid/debian
Suites: bookworm
Components: main
EOF
expect "the set-up's own file does not count as present" no 'Types: deb-src
URIs: file:/srv/debian
Suites: bookworm
Components: main'

new_case updates-sources-only 'VERSION_CODENAME=bookworm'
sources_file debian.sources <<'EOF'
Types: deb
URIs: file:/srv/debian
Suites: bookworm
Components: main

Types: deb-src
URIs: file:/srv/debian
Suites: bookworm-updates
Components: main
EOF
expect "a deb-src of the -updates suite is not the release's" no 'Types: deb-src
URIs: file:/srv/debian
Suites: bookworm
Components: main'

new_case third-party-only 'VERSION_CODENAME=bookworm'
sources_file vendor.sources <<'EOF'
Types: deb
URIs: https://vendor.invalid/apt
Suites: nodistro
Components: main
EOF
expect "no entry for the release at all" no fails

new_case no-codename 'VERSION_ID="12"'
sources_list <<'EOF'
deb http://archive.invalid/debian bookworm main
EOF
expect "os-release without a code name" error fails

new_case nothing 'VERSION_CODENAME=bookworm'
expect "no sources files" no fails

[ "$failures" -eq 0 ]
