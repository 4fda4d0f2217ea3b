#!/usr/bin/env bash
# Runs every test of the build in ./build, then builds the same sources with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-asan and runs every test there a second time, so that a use
# of freed memory or undefined behaviour fails even where the plain run passes. Window tests use the
# offscreen platform. Between the two, the libFuzzer program of the unit's parsers is built with clang
# in ./build-fuzz and run for a few seconds. MYODEX_SKIP_SANITIZERS=1 leaves the fuzz run and the
# second build out (a quick local run).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

started=$SECONDS
ctest --test-dir build --output-on-failure -j2 --timeout 300
echo "tests: $((SECONDS - started)) s"

if [[ "${MYODEX_SKIP_SANITIZERS:-0}" == 1 ]]; then
  exit 0
fi

# The fuzzer needs clang's libFuzzer; only its own target is built in this configuration.
started=$SECONDS
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMYODEX_WERROR=ON \
  -DMYODEX_BUILD_BENCH=OFF
cmake --build build-fuzz -j2 --target device_fuzzer
mkdir -p build-fuzz/corpus
build-fuzz/tests/fuzz/device_fuzzer -seed=1 -max_total_time=10 -print_final_stats=1 build-fuzz/corpus
echo "fuzz build and run: $((SECONDS - started)) s"

# Leak checking is off: Qt's platform plugin, fonts and thread-local data are still held at exit, and
# those reports are Qt's, not ours. Every other check stops the program with a report.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

started=$SECONDS
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMYODEX_WERROR=ON \
  -DMYODEX_SANITIZE=ON -DMYODEX_BUILD_BENCH=OFF
cmake --build build-asan -j2
echo "sanitizer build: $((SECONDS - started)) s"

started=$SECONDS
ctest --test-dir build-asan --output-on-failure -j2 --timeout 900
echo "sanitizer tests: $((SECONDS - started)) s"
