#!/bin/sh
# Writes the bundled levels into Data/levels/ (or the folder given) with
# tools/make_levels.cpp, which builds each level's world with the game's own
# code and writes it through the level writer: Data/levels/intro.lvl, the
# intro's world. Builds the tool with the debug preset first. Needs the
# bundled models, textures, obstacles and land types (tools/make_*.sh). Run
# from the repository root.
set -eu
cmake --build --preset debug --target make_levels >/dev/null
mkdir -p "${1:-Data/levels}"
KEST_MESSAGE_BOXES=log SDL_NO_SIGNAL_HANDLERS=1 ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 \
    build/debug/make_levels "$@"
