#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds, and starts the program on the default database
# ./build.sh test  the same set-up, then runs every test
# KELPO_WERROR=ON makes a warning in the project's own code an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
tools/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPO_WERROR="${KELPO_WERROR:-OFF}" >/dev/null
cmake --build build -j "$jobs"
case "$mode" in
  run)  exec build/bin/kelpo ;;
  test) cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300 ;;
  *)    echo "usage: $0 run|test" >&2; exit 2 ;;
esac
