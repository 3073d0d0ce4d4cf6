#!/bin/sh
# Installs the Debian packages the game, its tests and its benchmarks need.
# Quiet and quick when everything is already there.
set -eu
pkgs="cmake ninja-build pkg-config g++ lld \
  libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri \
  libopenal-dev libenet-dev libfluidsynth-dev timgm6mb-soundfont libvorbis-dev zlib1g-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  xvfb xauth"
missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
