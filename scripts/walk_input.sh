# The input of the timed walks of scripts/frame_times.sh and
# scripts/frame_work.sh, sourced by both (sh): a new game started from the
# main menu on the bundled data, then the walk.
#
# walk: the hero walks a square around the start with W, D, S and A, a side
# every 60 frames, measured from 200 frames after the level's load (the
# welcome dialogue is answered by then). paint: the same walk, measured from
# 8 s into the game, when the brush has paint again and the left button
# starts painting strokes in a ring around the hero, released and pressed
# again every 40 frames. Frames of 1/60 s.

walk_start=12                 # the game's first frame (the load)
walk_answer=$((walk_start + 190)) # the welcome's answer, 3 s into the game
walk_paint=$((walk_start + 480))  # the brush has paint again 8 s into the game

# The first frame measured in a scenario.
walk_first() {
  if [ "$1" = paint ]; then echo $walk_paint; else echo $((walk_start + 200)); fi
}

# The input script of scenario $1 up to frame $2, on standard output.
walk_input() {
  scenario=$1
  last=$2
  # The intro and the splash skipped, New Game, then Play.
  printf '1 keydown Space\n3 keyup Space\n5 keydown Space\n7 keyup Space\n'
  printf '8 move 60 265\n8 buttondown left\n9 buttonup left\n'
  printf '11 move 45 415\n11 buttondown left\n12 buttonup left\n'
  # The hero walks a square around the start, a side every 60 frames: W
  # (north), D (east), S, A.
  printf '%d move 400 200\n' $((walk_start + 8))
  n=$((walk_start + 8))
  k=0
  while [ $n -lt $last ]; do
    key=$(echo W D S A | cut -d' ' -f$((k % 4 + 1)))
    printf '%d keydown %s\n%d keyup %s\n' $n $key $((n + 60)) $key
    n=$((n + 60))
    k=$((k + 1))
  done
  # "Onward." answers the welcome dialogue, which holds the world.
  printf '%d move 200 470\n%d buttondown left\n%d buttonup left\n%d move 400 200\n' \
    $walk_answer $walk_answer $((walk_answer + 1)) $((walk_answer + 2))
  if [ "$scenario" = paint ]; then
    n=$walk_paint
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
}

# A folder for one run: the bundled data linked in (from $1, the source
# folder), its own saves root.
walk_folder() {
  folder=$(mktemp -d /tmp/kest_walk_XXXXXX)
  mkdir -p "$folder/Data/saves"
  for entry in "$1"/Data/*; do
    [ "$(basename "$entry")" = saves ] || ln -s "$entry" "$folder/Data/"
  done
  echo "$folder"
}
