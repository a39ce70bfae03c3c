#!/bin/sh
# Builds the plain build and runs the benchmark; arguments go to the program
# (--rows N, --runs N, --library PATH). Prints Markdown tables on stdout.
set -eu
cd "$(dirname "$0")/.."
scripts/build.sh build
exec build/bench/vyx_bench "$@"
