#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev
  qt6-base-dev-tools qt6-charts-dev qt6-5compat-dev qt6-svg-dev libsqlite3-dev sqlite3
  libxlsxwriter-dev libshp-dev libzint-dev libfreexl-dev libquazip1-qt6-dev libminizip-dev libsodium-dev
  fonts-noto-cjk poppler-utils qt6-translations-l10n zbar-tools clang libclang-rt-14-dev unzip
  libpq-dev postgresql libcanberra-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
