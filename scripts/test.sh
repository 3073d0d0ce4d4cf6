#!/bin/sh
# Installs what is missing, builds with the sanitizers and runs every test,
# headless when there is no display (Xvfb, Mesa's software renderer, OpenAL's null output).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_NO_SIGNAL_HANDLERS=1 ALSOFT_DRIVERS=null KEST_MESSAGE_BOXES=log
scripts/headless.sh ctest --preset debug -j "$jobs"
