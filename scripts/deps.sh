#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing;
# packages named as arguments are added to them.
set -euo pipefail

packages=(
  cmake ninja-build g++ googletest libgtest-dev
  g++-mingw-w64-x86-64-posix wine64 wine
  binutils-powerpc-linux-gnu gcc-powerpc-linux-gnu qemu-user
  libunicorn-dev libelf-dev libstb-dev libssl-dev
  xvfb xdotool x11-apps imagemagick time
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
