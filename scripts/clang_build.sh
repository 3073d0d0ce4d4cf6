#!/bin/sh
# Builds the engine, the game and the benchmarks with clang (the compiler of
# the fuzz preset), as CI does: only compiled, with no sanitizers, tests or
# data, and every engine file compiled alone, so that a file that leans on
# what another file of its unit includes fails here too. The benchmarks are
# compiled here rather than in the sanitizer build of scripts/test.sh, which
# runs none of them. Installs clang when it is missing. CLANG_BUILD_JOBS=N
# caps the build's jobs.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
if ! command -v clang++ >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang >/dev/null
fi
cmake --preset clang >/dev/null
cmake --build --preset clang ${CLANG_BUILD_JOBS:+-j "$CLANG_BUILD_JOBS"}
