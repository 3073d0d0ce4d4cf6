#!/bin/sh
# Fuzzes every reader of outside input: scripts/fuzz.sh [seconds] [target...]
# runs each fuzz target (all, or those named) for that many seconds (60 by
# default), at low priority, built with the fuzz preset (clang, libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer). FUZZ_RUNS=N also ends a
# target after N executions, whichever comes first; FUZZ_PARALLEL=N runs N
# targets at a time (1 by default). The seeds are written anew from the
# fixture builders first; each target's corpus grows under
# build/fuzz/corpus/. An input that fails (a crash, a sanitizer report, a
# leak, a timeout, too much memory) is kept in fuzz/kept/<target>/: mend the
# fault and commit the input with the fix, and CI replays it ever after.
# Ends with a table: per target its executions, the coverage reached (edges),
# the inputs it added to its corpus, and the faults it kept; exits 1 when
# anything failed.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift

export KEST_MESSAGE_BOXES=log SDL_NO_SIGNAL_HANDLERS=1 ALSOFT_DRIVERS=null
# The targets that take a path write their input to a file; memory is faster.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
runs=""
[ -n "${FUZZ_RUNS:-}" ] && runs="-runs=$FUZZ_RUNS"

# Fuzzes one target and writes its row to build/fuzz/results/<target>.
fuzz_one() {
  name=$1
  corpus=build/fuzz/corpus/$name
  kept=fuzz/kept/$name
  log=build/fuzz/logs/$name.log
  mkdir -p "$corpus" "$kept"
  before=$(ls "$kept" | wc -l)
  # Boxes and the readers' own output are silenced (-close_fd_mask); the
  # fuzzer's report still reaches the log. One allocation above 512 MB, or
  # 2 GB in all, counts as a failure, as does an input running 20 seconds;
  # an input merely slower than usual (a busy machine) is not kept.
  if nice -n 19 "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" $runs -timeout=20 -report_slow_units=20 -rss_limit_mb=2048 \
       -malloc_limit_mb=512 -max_len=8192 -close_fd_mask=3 -print_final_stats=1 \
       -artifact_prefix="$kept/" "$corpus" "fuzz/seeds/$name" >"$log" 2>&1; then
    result="-"
  else
    result="FAILED: $(grep -m1 -E 'ERROR|WARNING: .*Sanitizer|fuzz check failed|out-of-memory|timeout' "$log" || echo 'see the log')"
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -n 1)
  cov=$(grep -oE ' cov: [0-9]+' "$log" | tail -n 1 | tr -dc 0-9)
  faults=$(( $(ls "$kept" | wc -l) - before ))
  printf '%-26s %12s %9s %11s %7d  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${added:-?}" "$faults" "$result" \
    >"build/fuzz/results/$name"
}

# One target, run by the loop below: fuzz it and write its row.
if [ -n "${FUZZ_ONE:-}" ]; then
  fuzz_one "$1"
  exit 0
fi

scripts/deps.sh
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q 'install ok installed'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null
fi
cmake --preset fuzz >/dev/null
nice cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-3}" >/dev/null
build/fuzz/fuzz/fuzz_make_seeds . 2>/dev/null

targets="$*"
if [ -z "$targets" ]; then
  targets=$(for exe in build/fuzz/fuzz/fuzz_*; do n=${exe##*/fuzz_}; [ "$n" = make_seeds ] || echo "$n"; done)
fi
mkdir -p build/fuzz/logs build/fuzz/results
for name in $targets; do rm -f "build/fuzz/results/$name"; done
printf '%s\n' $targets | FUZZ_ONE=1 xargs -P "${FUZZ_PARALLEL:-1}" -n 1 "$0" "$seconds"

status=0
printf '%-26s %12s %9s %11s %7s  %s\n' target executions coverage "new inputs" faults result
for name in $targets; do
  if [ -f "build/fuzz/results/$name" ]; then
    cat "build/fuzz/results/$name"
    grep -q 'FAILED' "build/fuzz/results/$name" && status=1
  else
    printf '%-26s did not run\n' "$name"
    status=1
  fi
done
echo "(logs in build/fuzz/logs/)"
exit $status
