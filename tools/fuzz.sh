#!/usr/bin/env bash
# Builds the fuzz targets of the readers with clang and runs each for a while (default 60 s)
# from its corpus in tests/data/fuzz/<target>/, as many side by side as there are cores. New
# inputs go to a scratch folder of the target's own; each target writes build-fuzz/<target>.log,
# and an input that crashes, hangs, leaks or trips a sanitizer is kept in build-fuzz/findings/
# (named after its target) and fails the run: add it to the corpus once the reader is mended.
#   tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# Some readers take their input from a file: a memory-backed folder keeps them fast.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null
mkdir -p build-fuzz/findings
targets=(marc workbook dbf rctdata qrp ini importtemplate qjb ime)

# One target for its time; its exit status goes to build-fuzz/<target>.status.
fuzz() {
  local target=$1 scratch rc=0
  scratch=$(mktemp -d)
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    build-fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/findings/$target- -print_final_stats=0 \
    "$scratch" "tests/data/fuzz/$target" > "build-fuzz/$target.log" 2>&1 || rc=$?
  rm -rf "$scratch"
  echo "$rc" > "build-fuzz/$target.status"
}

# Each libFuzzer run is one process on one core: no more at once than there are cores.
slots=$(nproc)
echo "fuzzing ${targets[*]} for ${seconds} s each, up to $slots at once"
running=0
for target in "${targets[@]}"; do
  rm -f "build-fuzz/$target.status"
  if [ "$running" -ge "$slots" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz "$target" &
  running=$((running + 1))
done
wait

status=0
for target in "${targets[@]}"; do
  if [ "$(cat "build-fuzz/$target.status" 2>/dev/null || echo missing)" != 0 ]; then
    echo "fuzz_$target found a fault:" >&2
    tail -40 "build-fuzz/$target.log" >&2
    status=1
  fi
done
exit $status
