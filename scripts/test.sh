#!/bin/sh
# Sets up, then builds and runs every test: a plain build, one under
# AddressSanitizer and UndefinedBehaviorSanitizer, one under ThreadSanitizer,
# and a bounded libFuzzer run where clang is present. A Release build, the
# build type users make, is built but not run.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh

passed=0
failed=0
record() {
  if [ "$1" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
run_suite() {
  dir="$1"
  shift
  echo "== $dir"
  scripts/build.sh "$dir" "$@"
  rc=0
  (cd "$dir" && ctest --output-on-failure -j "$(nproc)") || rc=1
  record $rc
}

run_suite build
# gcc 12's leak checker misreads the dynamic TLS blocks of a dlopen'ed
# library (such as the library under test) that it tracks through
# __tls_get_addr, and crashes at exit; untracked, they are scanned as the
# heap blocks they are.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DVYX_SANITIZE=address,undefined
TSAN_OPTIONS=halt_on_error=1 run_suite build-tsan -DVYX_SANITIZE=thread

# -O3 lets the compiler see further, and warn where RelWithDebInfo does not.
# Its tests do not run, so it leaves out the pcretest builds of the PCRE
# output comparison.
echo "== build-release"
rc=0
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DVYX_PCRE_OUTPUT_TEST=OFF || rc=1
record $rc

# A bounded fuzzing run of every function, where clang is present.
if command -v clang++-14 >/dev/null 2>&1; then
  echo "== build-fuzz"
  CC=clang-14 CXX=clang++-14 scripts/build.sh build-fuzz -DVYX_FUZZ=ON -DVYX_SANITIZE=address,undefined
  found=$(mktemp -d)
  scratch=$(mktemp -d)
  rc=0
  TMPDIR="$scratch" build-fuzz/fuzz/function_fuzzer -max_total_time=60 -timeout=25 -max_len=4200 -artifact_prefix=build-fuzz/ \
    "$found" fuzz/corpus > build-fuzz/fuzz.log 2>&1 || rc=1
  if [ $rc = 0 ]; then
    echo "fuzzing: $(ls "$found" | wc -l) new inputs, no fault in 60 s"
  else
    tail -40 build-fuzz/fuzz.log
    echo "fuzzing found a fault; the failing input is in build-fuzz/"
  fi
  record $rc
  rm -rf "$found" "$scratch"
fi

# One line for the whole run: each build's suite, the Release build and the
# fuzzing run.
echo "suites: $passed passed, $failed failed"
[ "$failed" = 0 ]
