#!/usr/bin/env bash
# Builds the fuzz targets of the readers with clang and runs each for a while (default 60 s)
# from its corpus in tests/data/fuzz/<target>/. New inputs go to a scratch folder; an input
# that crashes, hangs, leaks or trips a sanitizer is kept in build-fuzz/findings/ and fails
# the run: add it to the corpus once the reader is mended.
#   tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# Some readers take their input from a file: a memory-backed folder keeps them fast.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null
mkdir -p build-fuzz/findings
status=0
for target in marc workbook dbf rctdata qrp ini importtemplate qjb ime; do
  scratch=$(mktemp -d)
  echo "fuzzing $target for ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       build-fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix=build-fuzz/findings/$target- -print_final_stats=0 \
       "$scratch" "tests/data/fuzz/$target" > "build-fuzz/$target.log" 2>&1; then
    echo "fuzz_$target found a fault:" >&2
    tail -40 "build-fuzz/$target.log" >&2
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
