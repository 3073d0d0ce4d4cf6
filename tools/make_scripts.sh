#!/bin/sh
# Writes the game's bundled QEL scripts, Data/scripts/<name>.qel. The intro
# runs intro_land.qel on its new level, which stands flat at the greatest
# height (20): behind the stage, on the figure's side, a broad valley is cut
# at once and a hill rises in it over four seconds, softened as it grows; on
# the crate's side a bowl is dug at once, into which the intro pours water
# at its middle, (18, 10). The bowl keeps the pond below the water's
# ceiling (19.4).
# Then it lays two bundled items on the ground with item_make (name, x, y):
# a gem a step in front of the player, whose place it reads by name with
# char_get_x and char_get_y, and a pebble in front of the crate; and it puts
# two pebbles in the player's pockets with char_item_make.
# land_changer_make takes x, y, two radii in cells (the smaller is the inner
# one), raise, additive, two heights (the smaller is the low one), ignore
# dig, smoothing and a duration in seconds (0 or less: at once).
# The global scripts, Data/scripts/<name>.gus, run as sequences: main.gus,
# which every new game queues, sets the clock to nine in the morning, puts
# two tonics in the player's pockets, greets the player with the bundled
# event "welcome" once the game has run three seconds, then ends. Each file is
# replaced only once it is fully written. Run from the repository root.
set -eu
out=Data/scripts
mkdir -p "$out"

# write <name> <what it is> [gus], the script on standard input. A global
# script's first line is plain text: its entries start at the first "#".
write() {
    file="$out/$1.${3:-qel}"
    tmp=$(mktemp "$file.XXXXXX")
    {
        if [ "${3:-qel}" = gus ]; then echo "$1: $2 (made by tools/make_scripts.sh)."
        else echo "// $1: $2 (made by tools/make_scripts.sh)."; fi
        echo
        cat
    } >"$tmp"
    chmod 644 "$tmp"
    mv "$tmp" "$file"
}

write intro_land "the intro's valley, hill and bowl, and its items" <<'QEL'
land_changer_make(4, 12, 2, 5, 0, 0, 16, 20, 1, 0, 0);
land_changer_make(4, 12, 1, 3, 1, 0, 16, 19.5, 1, 0.5, 4);
land_changer_make(18, 10, 1, 4, 0, 0, 16, 20, 1, 0, 0);
item_make("gem", sub(char_get_x("player"), 0.45), sub(char_get_y("player"), 1.2));
item_make("pebble", 14.4, 7.4);
char_item_make("player", "pebble", 2);
QEL

write main "the script of every new game: the welcome" gus <<'GUS'
#sequence "main";
# time_set(540); char_item_make("player", "tonic", 2); wait(3);
# load_event("welcome"); kill_this();
GUS
