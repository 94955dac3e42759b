#!/usr/bin/env bash
# Builds Salvor and starts it. Usage: scripts/run.sh [arguments for the program]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/salvor ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: start the windows with 'xvfb-run -a build/salvor', or use build/salvor-cli."
    exec build/salvor-cli help
  fi
  exec build/salvor "$@"
fi
exec build/salvor-cli help
