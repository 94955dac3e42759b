#!/usr/bin/env bash
# Installs the Debian packages Salvor needs, only those that are missing. Safe to run again.
set -euo pipefail
packages=(g++ cmake make libgtest-dev libgmock-dev qt6-base-dev qt6-translations-l10n
          nlohmann-json3-dev zlib1g-dev xvfb xauth pigz libxxhash-dev libisal-dev libzstd-dev libsodium-dev libsecret-1-dev dbus-daemon pkgconf locales rclone
          dpkg-dev file man-db qt6-l10n-tools qt6-tools-dev)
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
# The Portuguese locale: the decimal separator and the names the program shows are tested in it.
if ! locale -a 2>/dev/null | grep -qi '^pt_PT\.utf-\?8$'; then
  echo "Generating the pt_PT.UTF-8 locale"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if [ -f /etc/locale.gen ] && grep -q 'pt_PT.UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(pt_PT\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  else
    echo "pt_PT.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
