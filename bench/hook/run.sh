#!/usr/bin/env bash
# Builds and runs the hook-cost benchmark in a private Wine session and prints its ratios: the
# 32-bit benchmark in a 32-bit prefix, then the 64-bit one (against Menuvane64.dll) in a 64-bit
# prefix.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset win >/dev/null
cmake --build --preset win --target menuvane_hook_bench menuvane64
timeout 600 scripts/wine-session.sh wine build/win/bin/menuvane_hook_bench.exe
timeout 600 scripts/wine-session.sh --win64 wine build/win/bin/menuvane_hook_bench64.exe
