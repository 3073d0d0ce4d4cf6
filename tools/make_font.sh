#!/bin/sh
# Builds tools/make_font.cpp and writes Data/textures/font.tga from the DejaVu
# Sans Mono faces. Needs the Debian packages libfreetype-dev and
# fonts-dejavu-core. Run from the repository root.
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -I. tools/make_font.cpp platform/atomic_save.cpp \
    $(pkg-config --cflags --libs freetype2) -o "$out/make_font"
mkdir -p Data/textures
"$out/make_font" Data/textures/font.tga "$@"
