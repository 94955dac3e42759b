#!/usr/bin/env bash
# Installs the Debian packages Salvor needs, only those that are missing. Safe to run again.
set -euo pipefail
packages=(g++ cmake make libgtest-dev libgmock-dev qt6-base-dev qt6-translations-l10n
          nlohmann-json3-dev zlib1g-dev xvfb xauth pigz libxxhash-dev libisal-dev pkgconf)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
