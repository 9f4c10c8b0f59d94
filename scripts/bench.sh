#!/usr/bin/env bash
# Builds the benchmarks in Release mode into build-bench and runs them: the store and
# SQLite side by side on the same 100,000 reminders, ending with the table of times and
# ratios; then the tray host itself, idle and alerting, in each check mode
# (bench/host/measure_host.py on the normal build). Arguments go to the benchmark program
# (for example --benchmark_repetitions=5); HOST_SECONDS sets the idle stretch (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release \
  -DTOCSINET_BENCH=ON -DTOCSINET_GUI=OFF -DTOCSINET_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target tocsinet_bench
build-bench/tocsinet_bench "$@"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tocsinet tocsinet-db
python3 bench/host/measure_host.py build --seconds "${HOST_SECONDS:-60}"
