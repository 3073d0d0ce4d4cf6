#!/bin/sh
# Runs scripts/test.sh on two cores (0 and 1) several times in a row, as a small
# CI machine would, and stops at the first failure. Unless KEST_IDLE=1, two busy
# loops keep both cores loaded the whole time. Each run's output and its wall
# and CPU time (its processes only, not the busy loops') go to
# build/two_cores/run<N>.log and .time. In a fresh clone the first run includes
# the build.
#   scripts/test_two_cores.sh [runs, default 3]
set -eu
cd "$(dirname "$0")/.."
runs=${1:-3}
out=build/two_cores
mkdir -p "$out"
busy=""
stop_busy() { [ -z "$busy" ] || kill $busy 2>/dev/null || true; }
trap stop_busy EXIT
trap 'exit 130' INT TERM
if [ "${KEST_IDLE:-0}" != 1 ]; then
  for _ in 1 2; do
    taskset -c 0,1 sh -c 'while :; do :; done' &
    busy="$busy $!"
  done
fi
i=1
while [ "$i" -le "$runs" ]; do
  if /usr/bin/time -f "%e s wall, %U s user, %S s system" -o "$out/run$i.time" \
      taskset -c 0,1 scripts/test.sh >"$out/run$i.log" 2>&1; then
    echo "run $i passed: $(cat "$out/run$i.time")"
  else
    echo "run $i FAILED: $(tail -n 1 "$out/run$i.time"); see $out/run$i.log"
    sed -n '/tests passed/,$p' "$out/run$i.log"
    exit 1
  fi
  i=$((i + 1))
done
