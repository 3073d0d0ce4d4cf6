#!/bin/sh
# The GL work of a frame, pass by pass, counted by a preloaded library
# (bench/gl_counts/) in the release build: GL calls, draws (glBegin, glDraw*,
# glMultiDraw*, glRect*) and display lists called, and the driver's own
# counts around each pass (pipeline-statistics and occlusion queries): the
# vertices and triangles handed to it, the triangles out of clipping (those
# set up), and the fill, fragments rasterised and samples that passed the
# depth and stencil tests, in screens of 800x600. Prints the mean a frame of
# each pass and of the whole frame, and the GL functions called most. The
# counts depend on no machine and no load: a change's work is counted the
# same way before and after it.
#
#   scripts/frame_work.sh [walk|paint|busy] [frames]
#
# walk and paint are the walks of scripts/walk_input.sh (the frames
# scripts/frame_times.sh times, 300 unless given); busy is the busy scene of
# bench/world_frame.cpp (200 fighting figures, 2,000 particles, a shadowing
# light), its 40 counted frames. KEST_BUILD names the build folder (default
# build/release); KEST_GL_COUNTS_KEEP, when set, keeps the raw counts there
# (bench/gl_counts/gl_counts.cpp describes them). Build the release preset
# first.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scenario=${1:-walk}
build=${KEST_BUILD:-$root/build/release}
preload=$build/bench/libkest_gl_counts.so
[ -f "$preload" ] || { echo "build the release preset first" >&2; exit 1; }
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

. "$root/scripts/walk_input.sh"
case "$scenario" in
  walk | paint)
    frames=${2:-300}
    binary=$build/tarrowmere
    [ -x "$binary" ] || { echo "build the release preset first" >&2; exit 1; }
    work=$(walk_folder "$root")
    trap 'rm -rf "$work"' EXIT INT TERM
    first=$(walk_first "$scenario")
    last=$((first + frames))
    walk_input "$scenario" "$last" > "$work/input.txt"
    (cd "$work" && SDL_NO_SIGNAL_HANDLERS=1 ALSOFT_DRIVERS=null \
      KEST_MESSAGE_BOXES=log KEST_FIXED_DT=0.0166667 KEST_QUIT_AFTER_FRAMES=$((last + 1)) \
      KEST_INPUT="$work/input.txt" KEST_GL_COUNTS="$work/counts.tsv" LD_PRELOAD="$preload" \
      LD_LIBRARY_PATH="$build${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
      "$root/scripts/headless.sh" "$binary" 2> "$work/stderr.txt") || { cat "$work/stderr.txt" >&2; exit 1; }
    # Frame i is drawn between swaps i - 1 and i (from 0): the frames first ..
    # last - 1, as scripts/frame_times.sh times them.
    range="$first $frames"
    ;;
  busy)
    frames=40
    binary=$build/bench/bench_world_frame
    [ -x "$binary" ] || { echo "build the release preset first" >&2; exit 1; }
    work=$(mktemp -d /tmp/kest_frame_work_XXXXXX)
    trap 'rm -rf "$work"' EXIT INT TERM
    (cd "$root" && SDL_NO_SIGNAL_HANDLERS=1 ALSOFT_DRIVERS=null KEST_GL_COUNTS="$work/counts.tsv" \
      LD_PRELOAD="$preload" LD_LIBRARY_PATH="$build${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
      "$root/scripts/headless.sh" "$binary" --benchmark_filter='BM_WorldFrame/iterations' \
      > "$work/stdout.txt" 2> "$work/stderr.txt") || { cat "$work/stdout.txt" "$work/stderr.txt" >&2; exit 1; }
    # The benchmark's last 40 frames, each ended by its glFinish.
    range="last $frames"
    ;;
  *) echo "usage: scripts/frame_work.sh [walk|paint|busy] [frames]" >&2; exit 2 ;;
esac
[ -z "${KEST_GL_COUNTS_KEEP:-}" ] || cp "$work/counts.tsv" "$KEST_GL_COUNTS_KEEP"

python3 - "$work/counts.tsv" $range <<'PY'
import collections, sys
path, start, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
passes = collections.OrderedDict()
calls = collections.Counter()
rows = [line.rstrip("\n").split("\t") for line in open(path)]
frames = sorted({int(r[1]) for r in rows})
chosen = set(frames[-count:]) if start == "last" else set(range(int(start), int(start) + count))
chosen &= set(frames)
if not chosen:
    sys.exit("no frames counted")
n = len(chosen)
fields = ["calls", "draws", "lists", "vertices", "triangles", "clip_in", "set_up", "vs", "fragments", "samples"]
for r in rows:
    if int(r[1]) not in chosen:
        continue
    if r[0] == "P":
        sums = passes.setdefault(r[2], [0] * len(fields))
        for i, v in enumerate(r[3:]):
            sums[i] += int(v)
    else:
        calls[r[2]] += int(r[3])
screen = 800 * 600.0
total = [sum(p[i] for p in passes.values()) for i in range(len(fields))]
stats = total[3] >= 0
print("%d frames, mean a frame%s" % (n, "" if stats else " (no pipeline statistics: vertices and fill unknown)"))
print("%-24s %8s %7s %6s %10s %10s %10s %9s %9s %9s" %
      ("pass", "calls", "draws", "lists", "vertices", "primitives", "triangles", "set up", "fill", "passed"))
def row(name, p):
    print("%-24s %8.0f %7.0f %6.0f %10.0f %10.0f %9.0f %9.0f %9.3f %9.3f" %
          (name, p[0] / n, p[1] / n, p[2] / n, p[3] / n, p[4] / n, p[5] / n, p[6] / n, p[8] / n / screen,
           p[9] / n / screen))
for name, p in passes.items():
    row(name, p)
row("frame", total)
print("GL functions called most, a frame:")
for name, c in calls.most_common(16):
    print("  %-28s %9.1f" % (name, c / n))
PY
