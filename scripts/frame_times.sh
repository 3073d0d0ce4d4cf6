#!/bin/sh
# Swap-to-swap frame times of the release build as a player sees them: a new
# game started from the main menu through KEST_INPUT on the bundled data, a
# fixed time step of 1/60 s, and the times between buffer swaps taken by a
# preloaded library (bench/swap_times/). Prints the mean, median, 95th
# percentile and longest of `frames` frames in milliseconds, and the
# processor time of all the program's threads a frame (the game's and the
# renderer's; not the X server's).
#
#   scripts/frame_times.sh [walk|paint] [frames]
#
# walk and paint are the walks of scripts/walk_input.sh: the hero walks a
# square around the start, and in paint also paints strokes in a ring
# around it. LP_NUM_THREADS (llvmpipe's rasteriser threads) is 2 unless set
# (LP_NUM_THREADS=default leaves the driver its own count, one a core);
# KEST_SCREENSHOT, when set, keeps the last frame. KEST_BUILD names the
# build folder to run (default build/release; a copy of one keeps a build to
# compare with). Build the release preset first.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scenario=${1:-walk}
frames=${2:-300}
build=${KEST_BUILD:-$root/build/release}
binary=$build/tarrowmere
preload=$build/bench/libkest_swap_times.so
[ -x "$binary" ] && [ -f "$preload" ] || { echo "build the release preset first" >&2; exit 1; }

. "$root/scripts/walk_input.sh"
work=$(walk_folder "$root")
trap 'rm -rf "$work"' EXIT INT TERM
first=$(walk_first "$scenario")
last=$((first + frames))
walk_input "$scenario" "$last" > "$work/input.txt"

threads=${LP_NUM_THREADS:-2}
if [ "$threads" = default ]; then unset LP_NUM_THREADS; else export LP_NUM_THREADS="$threads"; fi
(cd "$work" && SDL_NO_SIGNAL_HANDLERS=1 ALSOFT_DRIVERS=null \
  KEST_MESSAGE_BOXES=log KEST_FIXED_DT=0.0166667 KEST_QUIT_AFTER_FRAMES=$((last + 1)) \
  KEST_INPUT="$work/input.txt" KEST_SWAP_TIMES="$work/swaps.txt" LD_PRELOAD="$preload" \
  LD_LIBRARY_PATH="$build${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  "$root/scripts/headless.sh" "$binary" 2> "$work/stderr.txt") || { cat "$work/stderr.txt" >&2; exit 1; }

# Swap i ends frame i + 1; the times of frames first .. last - 1.
python3 - "$work/swaps.txt" "$first" "$frames" <<'PY'
import statistics, sys
rows = [[float(v) for v in line.split()] for line in open(sys.argv[1])]
first, count = int(sys.argv[2]), int(sys.argv[3])
rows = rows[first - 1:first - 1 + count]
t = sorted(r[0] for r in rows)
if not t:
    sys.exit("no frames")
p95 = t[min(len(t) - 1, int(round(0.95 * (len(t) - 1))))]
mean = statistics.mean(t)
cpu = statistics.mean(r[1] for r in rows)
print("frames %d  mean %.1f ms  median %.1f ms  p95 %.1f ms  max %.1f ms (%.2f x mean)  cpu %.1f ms"
      % (len(t), mean, statistics.median(t), p95, t[-1], t[-1] / mean, cpu))
PY
