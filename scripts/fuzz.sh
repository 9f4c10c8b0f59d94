#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz and runs each of them for
# SECONDS (default 30), side by side, on a working copy of its seed corpus under
# build-fuzz (the committed corpus never grows). Prints one summary line per harness and
# fails on any crash, leak, timeout or sanitizer report; the input that caused it is
# kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
harnesses=(open_walk query load ical_import message)
build=build-fuzz

scripts/deps.sh --test
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOCSINET_FUZZ=ON -DTOCSINET_GUI=OFF -DTOCSINET_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]/#/fuzz_}"

# The harnesses' scratch files go to memory where there is some: Compress syncs.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/tocsinet-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/artifacts/$h"
  cp fuzz/corpus/"$h"/* "$build/corpus/$h/"
  TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$h/" "$build/corpus/$h" \
    >"$build/fuzz_$h.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  log="$build/fuzz_$h.log"
  rc=0
  wait "${pids[$i]}" || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n1 || true)
  if [ "$rc" -eq 0 ] && ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "fuzz_$h: ok, ${runs:-0} runs in ${seconds}s, ${cov:-no coverage reported}"
  else
    failed=1
    echo "fuzz_$h: FAILED (exit $rc), ${runs:-0} runs, ${cov:-no coverage reported}; log $log:"
    grep -E -A30 '==ERROR|runtime error:|property failed|Test unit written' "$log" | head -n 60
  fi
done
exit "$failed"
