#!/bin/sh
# Configures and builds into the given folder, warnings as errors; further
# arguments go to cmake.
# Usage: scripts/build.sh BUILD_DIR [cmake options...]
set -eu
dir="$1"
shift
cmake -S "$(dirname "$0")/.." -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYX_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
