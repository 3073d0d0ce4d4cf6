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
# walk: the hero walks a square around the start with W, D, S and A, a side
# every 60 frames, timed from 200 frames after the level's load (the welcome dialogue is
# answered by then). paint: the same walk, timed from 8 s into the game,
# when the brush has paint again and the left button starts painting
# strokes in a ring around the hero, released and pressed again every 40
# frames. LP_NUM_THREADS (llvmpipe's rasteriser threads) is 2 unless set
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

work=$(mktemp -d /tmp/kest_frame_times_XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/Data/saves"
for entry in "$root"/Data/*; do
  [ "$(basename "$entry")" = saves ] || ln -s "$entry" "$work/Data/"
done

start=12            # the game's first frame (the load)
answer=$((start + 190)) # the welcome's answer, 3 s into the game
first=$((start + 200))
paint=$((start + 480)) # the brush has paint again 8 s into the game
[ "$scenario" = paint ] && first=$paint
last=$((first + frames))
{
  # The intro and the splash skipped, New Game, then Play.
  printf '1 keydown Space\n3 keyup Space\n5 keydown Space\n7 keyup Space\n'
  printf '8 move 60 265\n8 buttondown left\n9 buttonup left\n'
  printf '11 move 45 415\n11 buttondown left\n12 buttonup left\n'
  # The hero walks a square around the start, a side every 60 frames: W
  # (north), D (east), S, A.
  printf '%d move 400 200\n' $((start + 8))
  n=$((start + 8))
  k=0
  while [ $n -lt $last ]; do
    key=$(echo W D S A | cut -d' ' -f$((k % 4 + 1)))
    printf '%d keydown %s\n%d keyup %s\n' $n $key $((n + 60)) $key
    n=$((n + 60))
    k=$((k + 1))
  done
  # "Onward." answers the welcome dialogue, which holds the world.
  printf '%d move 200 470\n%d buttondown left\n%d buttonup left\n%d move 400 200\n' \
    $answer $answer $((answer + 1)) $((answer + 2))
  if [ "$scenario" = paint ]; then
    n=$paint
    k=0
    while [ $n -lt $last ]; do
      # Strokes around the hero: a pointer sweeping a ring below the middle.
      i=0
      printf '%d buttondown left\n' $n
      while [ $i -lt 36 ]; do
        awk -v f=$((n + i)) -v a=$(( (i * 10 + k * 37) % 360 )) \
          'BEGIN { r = a * 3.14159265 / 180; printf "%d move %d %d\n", f, 400 + 120 * cos(r), 330 + 80 * sin(r) }'
        i=$((i + 1))
      done
      printf '%d buttonup left\n' $((n + 36))
      n=$((n + 40))
      k=$((k + 1))
    done
  fi
} > "$work/input.txt"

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
