#!/bin/sh
# Fuzzes every reader of outside input: scripts/fuzz.sh [seconds] [target...]
# runs each fuzz target (all, or those named) for that many seconds (60 by
# default), one after another at low priority, built with the fuzz preset
# (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer). The
# seeds are written anew from the fixture builders first; each target's
# corpus grows under build/fuzz/corpus/. An input that fails (a crash, a
# sanitizer report, a leak, a timeout, too much memory) is kept in
# fuzz/kept/<target>/: mend the fault and commit the input with the fix, and
# CI replays it ever after. Prints the executions and findings per target;
# exits 1 when anything failed.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift

scripts/deps.sh
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q 'install ok installed'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null
fi
cmake --preset fuzz >/dev/null
nice cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}" >/dev/null

export KEST_MESSAGE_BOXES=log SDL_NO_SIGNAL_HANDLERS=1 ALSOFT_DRIVERS=null
# The targets that take a path write their input to a file; memory is faster.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
build/fuzz/fuzz/fuzz_make_seeds . 2>/dev/null

targets="$*"
if [ -z "$targets" ]; then
  targets=$(for exe in build/fuzz/fuzz/fuzz_*; do n=${exe##*/fuzz_}; [ "$n" = make_seeds ] || echo "$n"; done)
fi
mkdir -p build/fuzz/logs
status=0
for name in $targets; do
  corpus=build/fuzz/corpus/$name
  kept=fuzz/kept/$name
  log=build/fuzz/logs/$name.log
  mkdir -p "$corpus" "$kept"
  before=$(ls "$kept" | wc -l)
  # Boxes and the readers' own output are silenced (-close_fd_mask); the
  # fuzzer's report still reaches the log. One allocation above 512 MB, or
  # 2 GB in all, counts as a failure, as does an input running 20 seconds.
  if nice -n 19 "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
       -malloc_limit_mb=512 -max_len=8192 -close_fd_mask=3 -print_final_stats=1 \
       -artifact_prefix="$kept/" "$corpus" "fuzz/seeds/$name" >"$log" 2>&1; then
    result="no failure"
  else
    result="FAILED: $(grep -m1 -E 'ERROR|WARNING: .*Sanitizer|fuzz check failed|out-of-memory|timeout' "$log" || echo 'see the log')"
    status=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(( $(ls "$kept" | wc -l) - before ))
  printf '%-26s %10s executions  %d kept  %s  (%s)\n' "$name" "${execs:-?}" "$found" "$result" "$log"
done
exit $status
