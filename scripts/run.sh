#!/usr/bin/env bash
# Builds Salvor and starts its main window. Usage: scripts/run.sh [FILE.ZPV | FILE.ZDF]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/salvor ]; then
  echo "The windows were not built (Qt 6 missing); use build/salvor-cli instead."
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display here: start the windows with 'xvfb-run -a build/salvor', or use 'build/salvor-cli help'."
  exit 0
fi
exec build/salvor "$@"
