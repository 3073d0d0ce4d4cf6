#!/bin/sh
# Builds tools/make_textures.cpp and writes the game's procedural textures
# into Data/textures/ (or the folder given). Needs only a C++ compiler. Run
# from the repository root.
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -I. tools/make_textures.cpp platform/atomic_save.cpp platform/file_writes.cpp -o "$out/make_textures"
mkdir -p "${1:-Data/textures}"
"$out/make_textures" "$@"
