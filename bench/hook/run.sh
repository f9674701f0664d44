#!/usr/bin/env bash
# Builds and runs the hook-cost benchmark in a private Wine session and prints its ratios.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset win >/dev/null
cmake --build --preset win --target menuvane_hook_bench
timeout 600 scripts/wine-session.sh wine build/win/bin/menuvane_hook_bench.exe
