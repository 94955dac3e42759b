#!/usr/bin/env bash
# Builds the Debian package salvor_VERSION_ARCH.deb (VERSION is the CMake project's) with CPack's
# DEB generator from the programs in build/ (building salvor and salvor-cli there first when they
# are out of date, nothing else), then checks it with lintian, which must report no error.
# Usage: scripts/package.sh [OUTPUT_DIR]     (default: build/)
# Install it with: sudo apt install ./build/salvor_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if ! command -v lintian >/dev/null; then
  echo "Installing: lintian"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq lintian
fi
out=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)

cmake --preset default >/dev/null
cmake --build build -j "$(nproc)" --target salvor salvor-cli
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb="$out/salvor_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
cpack --config build/CPackConfig.cmake -B "$out"
rm -rf "$out/_CPack_Packages"

# lintian's exit status is 1 when it reports an error; warnings and notes are printed only.
lintian --display-info "$deb"
echo "Package: $deb"
