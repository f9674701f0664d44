#!/usr/bin/env bash
# Signs Windows binaries in place with osslsigncode (Authenticode, SHA-256), from a certificate
# that the environment names; no certificate or key ever lives in the repository.
#
#   QUILLON_SIGN_CERT=cert.pem QUILLON_SIGN_KEY=key.pem scripts/sign.sh Quillon.exe Menuvane.dll
#
# QUILLON_SIGN_CERT  PEM certificate of the signer, followed by any intermediate certificates
# QUILLON_SIGN_KEY   its PEM private key
# QUILLON_SIGN_PASS_FILE  optional: a file holding the key's passphrase (read, never echoed)
# QUILLON_SIGN_TIMESTAMP  optional: an RFC 3161 time-stamping URL, so that a signature outlives
#                          its certificate
# A file that is already signed has its signature replaced.
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 FILE..." >&2; exit 2; }
: "${QUILLON_SIGN_CERT:?QUILLON_SIGN_CERT must name the signing certificate}"
: "${QUILLON_SIGN_KEY:?QUILLON_SIGN_KEY must name its private key}"
[ -r "$QUILLON_SIGN_CERT" ] || { echo "sign: cannot read $QUILLON_SIGN_CERT" >&2; exit 1; }
[ -r "$QUILLON_SIGN_KEY" ] || { echo "sign: cannot read $QUILLON_SIGN_KEY" >&2; exit 1; }
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode is not installed (scripts/setup.sh)" >&2; exit 1; }

options=(-certs "$QUILLON_SIGN_CERT" -key "$QUILLON_SIGN_KEY" -h sha256 -n Quillon)
if [ -n "${QUILLON_SIGN_PASS_FILE:-}" ]; then options+=(-readpass "$QUILLON_SIGN_PASS_FILE"); fi
if [ -n "${QUILLON_SIGN_TIMESTAMP:-}" ]; then options+=(-ts "$QUILLON_SIGN_TIMESTAMP"); fi

for file in "$@"; do
    work=$(mktemp "${file}.signing.XXXXXX")
    unsigned=$(mktemp "${file}.unsigned.XXXXXX")
    trap 'rm -f "$work" "$unsigned"' EXIT
    if osslsigncode remove-signature -in "$file" -out "$unsigned" >/dev/null 2>&1; then
        source_file=$unsigned
    else
        source_file=$file
    fi
    rm -f "$work"
    osslsigncode sign "${options[@]}" -in "$source_file" -out "$work" >/dev/null
    mv -f "$work" "$file"
    rm -f "$unsigned"
    trap - EXIT
    echo "sign: $file"
done
