#!/usr/bin/env bash
# Installs the packages, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTK_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

# The program makes its data folder ($XDG_DATA_HOME/TarvelKivra) its working directory itself.
exec "$build/app/TarvelKivra" "$@"
