#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev zlib1g-dev libpng-dev
  libfreetype-dev fonts-dejavu-core fonts-lato libogg-dev libvorbis-dev libpugixml-dev libglu1-mesa-dev
  libsdl2-dev libtbb-dev libenet-dev libsodium-dev
  libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  xvfb xauth libx11-dev
  python3
  python3-clang-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  # A fresh machine is often still running its unattended upgrades: apt
  # waits up to ten minutes for the other apt to let go of its locks instead
  # of giving up at once with "Could not get lock".
  wait_for_lock=(-o DPkg::Lock::Timeout=600)
  $sudo_cmd apt-get "${wait_for_lock[@]}" update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi
