#!/usr/bin/env bash
# The source-package entry that `apt-get source` needs, derived from the machine's own apt sources:
# the archive address of its first enabled binary entry for the release's main suite and main
# component, and the release's code name from os-release. Nothing about the archive is written
# down here, so a machine that uses a mirror gets its mirror.
#
#   scripts/apt-source.sh has-deb-src [--root DIR] [--ignore FILE]
#       exits 0 when an enabled deb-src entry for the release's suite and main exists, 1 when
#       none does
#   scripts/apt-source.sh deb-src [--root DIR]
#       prints that entry as a deb822 stanza (Types, URIs, Suites, Components, Signed-By), or
#       fails when the machine has no binary entry to derive it from
# Both exit 2 when os-release names no code name.
#
# --root DIR    reads DIR/etc/apt/sources.list, DIR/etc/apt/sources.list.d/ and DIR/etc/os-release
#               instead of the machine's (for tests)
# --ignore FILE leaves that sources file out (the set-up's own, which it may replace)
# Written for bash alone: it runs on a fresh system, before anything else is installed.
set -euo pipefail

mode=${1:-}
[ $# -gt 0 ] && shift
root=
ignore=
while [ $# -gt 0 ]; do
    case "$1" in
        --root) root=$2; shift 2 ;;
        --ignore) ignore=$2; shift 2 ;;
        *) mode=usage; break ;;
    esac
done
case "$mode" in
    has-deb-src|deb-src) ;;
    *) echo "usage: $0 has-deb-src|deb-src [--root DIR] [--ignore FILE]" >&2; exit 2 ;;
esac

codename() {
    local line value=
    [ -f "$root/etc/os-release" ] || return 0
    while IFS= read -r line; do
        case "$line" in
            VERSION_CODENAME=*) value=${line#VERSION_CODENAME=} ;;
        esac
    done <"$root/etc/os-release"
    value=${value#[\"\']}
    value=${value%[\"\']}
    echo "$value"
}

# The sources files in the order apt reads them: sources.list, then the folder's *.list and
# *.sources files by name (apt ignores every other name, such as *.disabled or *.save).
sources_files() {
    local file
    [ -f "$root/etc/apt/sources.list" ] && echo "$root/etc/apt/sources.list"
    for file in "$root"/etc/apt/sources.list.d/*; do
        [ -f "$file" ] || continue
        [ -n "$ignore" ] && [ "$file" -ef "$ignore" ] && continue
        case "$file" in
            *.list|*.sources) echo "$file" ;;
        esac
    done
}

has_word() { # word list...
    local w=$1; shift
    local item
    for item in "$@"; do [ "$item" = "$w" ] && return 0; done
    return 1
}

# Every entry of the files, one a line: type|uri|suite|components|signed-by. A deb822 stanza gives
# one line for each of its types, URIs and suites; a Signed-By holding a key block (not a file
# name) is left out, as one line cannot carry it and apt's default keys serve the same archive.
entries() {
    local file
    while IFS= read -r file; do
        case "$file" in
            *.sources) deb822_entries "$file" ;;
            *) one_line_entries "$file" ;;
        esac
    done < <(sources_files)
}

one_line_entries() {
    local line words type uri suite signed='' option
    while IFS= read -r line; do
        line=${line%%#*}
        read -r -a words <<<"$line"
        [ ${#words[@]} -ge 3 ] || continue
        type=${words[0]}
        words=("${words[@]:1}")
        signed=
        # Options: "[ key=value ... ]", the brackets alone or stuck to the first and last.
        if [ "${words[0]:0:1}" = "[" ]; then
            local options=()
            while [ ${#words[@]} -gt 0 ]; do
                option=${words[0]}
                words=("${words[@]:1}")
                options+=("$option")
                case "$option" in *"]") break ;; esac
            done
            for option in "${options[@]}"; do
                option=${option#[}
                option=${option%]}
                case "$option" in
                    signed-by=*|Signed-By=*) signed=${option#*=} ;;
                esac
            done
        fi
        [ ${#words[@]} -ge 2 ] || continue
        uri=${words[0]}
        suite=${words[1]}
        local components="${words[*]:2}"
        echo "$type|$uri|$suite|$components|$signed"
    done <"$file"
}

deb822_entries() {
    local line field value last=
    local types='' uris='' suites='' components='' signed='' enabled=yes
    flush() {
        if [ -n "$types" ] && [ "$enabled" != no ]; then
            local t u s
            for t in $types; do
                for u in $uris; do
                    for s in $suites; do echo "$t|$u|$s|$components|$signed"; done
                done
            done
        fi
        types='' uris='' suites='' components='' signed='' enabled=yes last=''
    }
    while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in
            '#'*) continue ;;
            '') flush; continue ;;
            [[:space:]]*)
                # A continuation line: more of the field above.
                local more
                read -r more <<<"$line"
                [ -z "$more" ] && continue
                case "$last" in
                    types) types+=" $more" ;;
                    uris) uris+=" $more" ;;
                    suites) suites+=" $more" ;;
                    components) components+=" $more" ;;
                    signed-by) signed= ;;  # a key block, not a file name
                esac
                continue ;;
        esac
        field=${line%%:*}
        value=${line#*:}
        read -r value <<<"$value" || true
        last=${field,,}
        case "$last" in
            types) types=$value ;;
            uris) uris=$value ;;
            suites) suites=$value ;;
            components) components=$value ;;
            signed-by) signed=$value ;;
            enabled) enabled=${value,,} ;;
        esac
    done <"$file"
    flush
}

release=$(codename)
[ -n "$release" ] || { echo "apt-source: no VERSION_CODENAME in $root/etc/os-release" >&2; exit 2; }

# The first entry of the given type for the release's suite (not its -updates or -security
# suites, which carry no source packages of their own) with the main component.
first_entry() { # type
    local type uri suite components signed
    while IFS='|' read -r type uri suite components signed; do
        if [ "$type" != "$1" ] || [ "${suite%/}" != "$release" ]; then continue; fi
        # shellcheck disable=SC2086
        has_word main $components || continue
        echo "$uri|$signed"
        return 0
    done < <(entries)
    return 1
}

case "$mode" in
    has-deb-src)
        first_entry deb-src >/dev/null ;;
    deb-src)
        if ! found=$(first_entry deb); then
            echo "apt-source: no enabled 'deb' entry for suite $release with component main in" \
                 "$root/etc/apt/sources.list or $root/etc/apt/sources.list.d/" >&2
            exit 1
        fi
        uri=${found%%|*}
        signed=${found#*|}
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$release"
        [ -z "$signed" ] || printf 'Signed-By: %s\n' "$signed" ;;
esac
