#!/usr/bin/env bash
# tools/sanitize.sh [jobs]
# The whole program and suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own
# build folder (build-asan/, Debug, no benchmarks). A use after free, an overflow, a leak of our
# own or undefined behaviour fails the test that meets it. Leaks inside third-party libraries
# that the program cannot free (fontconfig's caches, Qt's plugin and font database) are listed
# in tests/sanitizers/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELPO_SANITIZE=ON -DKELPO_BENCH=OFF \
      "${launcher[@]}" >/dev/null
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build build-asan -j "$jobs"
cd build-asan
# Sanitized tests run several times slower than plain ones: the build folder gives each test a
# longer limit of its own (KELPO_SANITIZE, tests/CMakeLists.txt), as ctest's --timeout reaches
# only a test that has none.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
