#!/bin/sh
# Configures and builds into the given folder; further arguments go to cmake.
# Usage: scripts/build.sh BUILD_DIR [cmake options...]
set -eu
dir="$1"
shift
cmake -S "$(dirname "$0")/.." -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
