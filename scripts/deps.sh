#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Usage: scripts/deps.sh [play|test]
set -euo pipefail
what="${1:-test}"

pkgs=(build-essential cmake ninja-build ccache pkg-config git
      nlohmann-json3-dev libtinygltf-dev libstb-dev libglm-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      lame fonts-wqy-microhei
      libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev
      nodejs librsvg2-bin)
# The icon set installs through npm; a Node.js that brings its own npm needs
# no Debian npm (which would pull Debian's Node.js over it).
if ! command -v npm >/dev/null 2>&1; then pkgs+=(npm); fi
if [ "$what" = test ]; then
  pkgs+=(clang libclang-rt-14-dev xvfb xdotool mesa-utils libgl1-mesa-dri imagemagick strace)
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
