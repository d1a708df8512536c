#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-serialport-dev qt6-svg-dev qt6-tools-dev
  qt6-l10n-tools qt6-image-formats-plugins qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 libssl-dev libudev-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  umockdev libumockdev-dev
  xdg-utils
  fonts-nanum fonts-wqy-microhei fonts-dejavu-core fonts-liberation2
  poppler-utils xvfb xauth
  libjpeg-dev
  dbus-daemon
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
