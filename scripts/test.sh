#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit, widget and end-to-end tests, all of them
# again under AddressSanitizer and UndefinedBehaviorSanitizer (leaks inside the desktop's
# libraries suppressed by tests/lsan.supp, never ours), and a short run of each fuzzer.
# Ends with one line counting the tests that passed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
passed=0

# Runs ctest on a build directory and adds its test count to passed; any failure stops
# the script.
run_ctest() {
  local log
  log=$(mktemp)
  ctest --test-dir "$1" --output-on-failure -j "$jobs" | tee "$log"
  passed=$((passed + $(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n1)))
  rm -f "$log"
}

scripts/deps.sh --test
scripts/build.sh
echo "== tests"
run_ctest build

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Line tables are enough for the reports' file and line, and build faster than -g.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DTOCSINET_SANITIZE=ON -DTOCSINET_GUI=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" run_ctest build-sanitize

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-30}"

echo "tests: $passed passed, 0 failed"
