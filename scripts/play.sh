#!/bin/sh
# Installs what is missing, builds the game and starts it on the bundled Data/ folder.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tarrowmere
exec scripts/headless.sh build/release/tarrowmere
