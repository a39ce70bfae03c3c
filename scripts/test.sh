#!/bin/sh
# Sets up, then builds and runs every test: a plain build, and one under
# AddressSanitizer and UndefinedBehaviorSanitizer, and one under ThreadSanitizer.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh

status=0
run_suite() {
  dir="$1"
  shift
  echo "== $dir"
  scripts/build.sh "$dir" "$@"
  (cd "$dir" && ctest --output-on-failure -j "$(nproc)") || status=1
}

run_suite build
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DVYX_SANITIZE=address,undefined
TSAN_OPTIONS=halt_on_error=1 run_suite build-tsan -DVYX_SANITIZE=thread
exit $status
