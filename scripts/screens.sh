#!/usr/bin/env bash
# Draws every window, page and dialog in the six languages over a demo data folder, offscreen:
# OUTDIR/<language>/<FormClass>[-state].png and the report and export files. Look at them.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/screens"
out=$(mkdir -p "$1" && cd "$1" && pwd)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tk_screens
"$build/screens/tk_screens" "$out"
