#!/bin/sh
# Turns a UTF-8 language file into UTF-16LE with its byte-order mark and CRLF line ends.
#   utf16-ini.sh in.ini out.ini
set -e
tmp="$2.tmp"
printf '\377\376' > "$tmp"
sed -e 's/\r$//' -e 's/$/\r/' "$1" | iconv -f UTF-8 -t UTF-16LE >> "$tmp"
mv "$tmp" "$2"
