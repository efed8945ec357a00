#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run Ornifex.
# Safe to run again: apt skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins
  libgl1-mesa-dev libxkbcommon-dev libxcb1-dev
  libgtest-dev googletest
  imagemagick libmagickcore-6.q16-6-extra libjpeg-turbo-progs ghostscript parallel
  libheif-examples libjxl-tools
  locales libexiv2-dev exiv2 libbrotli-dev colord-data libglib2.0-dev libtomlplusplus-dev
  openssl ca-certificates
  fonts-noto-cjk fonts-dejavu-core
  xvfb x11-apps xauth desktop-file-utils
  pcmanfm libfm-modules caja caja-actions nemo thunar xdotool dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
