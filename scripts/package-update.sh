#!/usr/bin/env bash
# Makes the update server's two files from a built (and signed) program file:
#   updateQuillon.txt  the program file's version, as text, nothing else (no line break)
#   quillon_exe.php    a ZIP with the program file and the language files at its root
#
#   scripts/package-update.sh --out DIR [--version X.Y.Z.W] Quillon.exe [Quillon_fr.ini ...]
#
# The version text is read from the program file's own version resource; --version, when given,
# must agree with it, so that a server can never announce a version that its package lacks.
# The program file must carry no debug sections: it is shipped as it is, signature included.
# Each language file must be one the program names, with the SHA-256 it names for it (the build
# writes them into the program from the files it ships): the updater installs no other.
set -euo pipefail

out=
version=
while [ $# -gt 0 ]; do
    case "$1" in
        --out) out=$2; shift 2 ;;
        --version) version=$2; shift 2 ;;
        --) shift; break ;;
        -*) echo "package-update: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
[ -n "$out" ] && [ $# -ge 1 ] || { echo "usage: $0 --out DIR [--version V] PROGRAM.exe [LANGUAGE.ini...]" >&2; exit 2; }
program=$1; shift
[ -f "$program" ] || { echo "package-update: no program file $program" >&2; exit 1; }
mkdir -p "$out"

python3 - "$(dirname "$0")" "$out" "$version" "$program" "$@" <<'PY'
import os, struct, sys, zipfile

scripts, out, wanted, program, languages = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
sys.path.insert(0, scripts)
import pe_file

data = open(program, 'rb').read()
# Users download no debug information, and a signed file cannot be stripped here without breaking
# its signature: the program must come stripped (the build does it before signing).
try:
    debug = pe_file.debug_sections(data)
except (pe_file.NotPe, struct.error) as error:
    sys.exit('package-update: %s is not a program file (%s)' % (program, error))
if debug:
    sys.exit('package-update: %s carries debug sections (%s): strip it before signing it' %
             (program, ' '.join(debug)))
# The version resource's VS_FIXEDFILEINFO, found through the resource directory as the updater
# finds it; the file version follows its signature and structure version.
at = pe_file.fixed_file_info_offset(data)
if at is None:
    sys.exit('package-update: %s has no version resource' % program)
ms, ls = struct.unpack_from('<II', data, at + 8)
if ms == 0 and ls == 0:
    sys.exit('package-update: %s has an empty file version' % program)
fields = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
version = '.'.join(str(f) for f in fields)
if wanted:
    given = [int(f) for f in wanted.split('.') if f]
    given += [0] * (4 - len(given))
    if given != fields:
        sys.exit('package-update: --version %s but %s is %s' % (wanted, program, version))

name = os.path.basename(program)
base = os.path.splitext(name)[0]
for language in languages:
    lname = os.path.basename(language)
    if not (lname.startswith(base + '_') and lname.lower().endswith('.ini')):
        sys.exit('package-update: %s is not named %s_<language>.ini' % (lname, base))

import hashlib
try:
    named = pe_file.language_digests(data)
except (UnicodeDecodeError, ValueError, struct.error) as error:
    sys.exit('package-update: the language digests of %s cannot be read (%s)' % (program, error))
named = {k.lower(): v for k, v in (named or {}).items()}
for language in languages:
    lname = os.path.basename(language)
    digest = hashlib.sha256(open(language, 'rb').read()).hexdigest()
    if lname.lower() not in named:
        sys.exit('package-update: %s does not name %s among its language files: the updater would refuse '
                 'the package' % (name, lname))
    if named[lname.lower()] != digest:
        sys.exit('package-update: %s is not the %s that %s names (SHA-256 %s, named %s): the updater would '
                 'refuse the package' % (language, lname, name, digest, named[lname.lower()]))

package = os.path.join(out, 'quillon_exe.php')
partial = package + '.partial'
with zipfile.ZipFile(partial, 'w', zipfile.ZIP_DEFLATED) as archive:
    archive.write(program, name)
    for language in languages:
        archive.write(language, os.path.basename(language))
os.replace(partial, package)
with open(os.path.join(out, 'updateQuillon.txt'), 'w', newline='') as text:
    text.write(version)
print('package-update: %s %s with %d language file(s) in %s' % (name, version, len(languages), out))
PY
