#!/bin/sh
# Writes tests/common/case_costs.txt, the slow cases' lengths that ctest's
# batches and start order go by, from the LastTest.log of a whole run of the
# suite (by default the debug build's), best one made on two cores with
# `taskset -c 0,1 scripts/test.sh`. Cases under a second are left out.
#   scripts/case_costs.sh [LastTest.log]
set -eu
cd "$(dirname "$0")/.."
log=${1:-build/debug/Testing/Temporary/LastTest.log}
out=tests/common/case_costs.txt
grep '^#' "$out" >"$out.new"
awk '/^\[       OK \] / && $NF == "ms)" {
       ms = $(NF - 1); sub(/^\(/, "", ms)
       if (ms + 0 >= 1000) printf "%.1f %s\n", ms / 1000, $4
     }' "$log" | sort -k1,1nr -k2,2 >>"$out.new"
mv "$out.new" "$out"
