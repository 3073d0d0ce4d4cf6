#!/bin/sh
# Builds tools/make_models.cpp with the game's .dam writer and writes the
# bundled models into Data/models/ (or the folder given). Their textures
# come from tools/make_textures.sh. Needs a C++ compiler and the GL library
# (libgl-dev). Run from the repository root.
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -I. tools/make_models.cpp scene/dam_file.cpp scene/vertex_list.cpp \
    platform/binstream.cpp platform/atomic_save.cpp platform/file_writes.cpp core/vector.cpp core/color_rgba.cpp -lGL -o "$out/make_models"
mkdir -p "${1:-Data/models}"
"$out/make_models" "$@"
