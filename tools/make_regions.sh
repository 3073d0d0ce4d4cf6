#!/bin/sh
# Writes the game's region files, Data/regions/<name>.drd: what the regions
# of a level do when characters stand in them, enter or leave them, or when
# the player examines them. Entries start with "#" and a name at the start
# of a line: a category (char_over, char_enter and char_exit with a QEL
# character name value, "" for any; char_examine; continuous) chooses the
# list that the following action entries (QEL text) and event blocks fill;
# a name value is a QEL statement's value, ending in ";".
# An event block is an "#event" entry, then "##begin" with the event's own
# "#" entries (prompts, texts, responses) and "##end"; plain "#" entries
# resume after it. In an action, this_x() and this_y() give the region's
# centre. Each file is replaced only once it is fully written. Run from the
# repository root.
set -eu
out=Data/regions
mkdir -p "$out"

# write <name> <what it is>, the region file on standard input.
write() {
    file="$out/$1.drd"
    tmp=$(mktemp "$file.XXXXXX")
    {
        echo "$1: $2 (made by tools/make_regions.sh)."
        echo
        cat
    } >"$tmp"
    chmod 644 "$tmp"
    mv "$tmp" "$file"
}

# The intro's gate, around the spot where the intro's player stands: the
# player stepping in is counted in the action variable "intro_greetings" and
# greeted by a burst of sparkles and a floating welcome over the region's
# centre.
write intro_gate "the greeting at the intro's gate" <<'DRD'
#char_enter
"player";
#action
avar("intro_greetings", add(avar("intro_greetings"), 1));
var h = add(get_land_height(this_x(), this_y()), 0.8);
particle_make("sparkle_01", this_x(), this_y(), h, 1.2, 0, 1.2, 6);
particle_make("sparkle_01", this_x(), this_y(), h, -1.2, 0, 1.2, -6);
particle_make("sparkle_01", this_x(), this_y(), h, 0, 1.2, 1.2, 6);
particle_make("sparkle_01", this_x(), this_y(), h, 0, -1.2, 1.2, -6);
particle_make("sparkle_01", this_x(), this_y(), h, 0.85, 0.85, 1.8, 4);
particle_make("sparkle_01", this_x(), this_y(), h, -0.85, 0.85, 1.8, -4);
particle_make("sparkle_01", this_x(), this_y(), h, 0.85, -0.85, 1.8, 4);
particle_make("sparkle_01", this_x(), this_y(), h, -0.85, -0.85, 1.8, -4);
particle_make("whisp_01", this_x(), this_y(), h, 0.4, 0, 0.9, 3);
particle_make("whisp_01", this_x(), this_y(), h, -0.4, 0, 0.9, -3);
particle_make("whisp_01", this_x(), this_y(), h, 0, 0.4, 0.9, 3);
particle_make("whisp_01", this_x(), this_y(), h, 0, -0.4, 0.9, -3);
floating_text_make("Welcome, traveller", this_x(), this_y(), add(h, 0.6), 0, 0, 0.1, 20,
                   colorRGB(1, 0.9, 0.5), 3, 0.5, 1, 1);
DRD

# A level's greeting: the player stepping in is counted in "greetings" and
# met by a short dialogue, an inline event that the world starts.
write greeting "a greeting with a dialogue" <<'DRD'
#char_enter
"player";
#action
avar("greetings", add(avar("greetings"), 1));
#event
##begin
#prompt "start";
#text "Welcome to Tarrowmere, traveller. The lamp by the road will light your way.";
#response
#text "Thank you.";
##end
DRD

# A lamp: examining it tells what it is.
write lamp "what a lamp says when examined" <<'DRD'
#char_examine
#action
floating_text_make("An old lamp, still warm", this_x(), this_y(), add(get_land_height(this_x(), this_y()), 2.5),
                   0, 0, 0.1, 12, colorRGB(1, 0.8, 0.5), 4, 0.5, 1, 1);
DRD

# The waymarks of the demo level's road, one a stage of its adventure: the
# player stepping in raises the action variable "reached" to the mark's
# number (never lowers it), the furthest mark come to, and is met by a
# burst of particles and, but at the high pass, where the rockfall speaks
# for itself, the place's name over the mark's centre. The new game's main
# script (tools/make_scripts.sh) opens each stage in the road's order,
# once the one before is done, as the hero comes as far north as its mark.
# waymark <name> <number> <what it is> <shown name or ""> <particle>
waymark() {
    {
        cat <<DRD
#char_enter
"player";
#action
avar("reached", if(greater($2, avar("reached")), $2, avar("reached")));
var h = add(get_land_height(this_x(), this_y()), 0.8);
particle_make("$5", this_x(), this_y(), h, 1, 0, 1.2, 5);
particle_make("$5", this_x(), this_y(), h, -1, 0, 1.2, -5);
particle_make("$5", this_x(), this_y(), h, 0, 1, 1.2, 5);
particle_make("$5", this_x(), this_y(), h, 0, -1, 1.2, -5);
DRD
        [ -z "$4" ] || echo "floating_text_make(\"$4\", this_x(), this_y(), add(h, 1.2), 0, 0, 0.2, 22, colorRGB(1, 0.9, 0.5), 3, 0.3, 1, 1);"
        cat
    } | write "$1" "$3"
}
waymark old_gate 1 "the old gate on the demo level's road" "The old gate" sparkle_01 </dev/null
waymark sluice 2 "the sluice on the road" "The sluice" steam_01 </dev/null
waymark lamp_walk 3 "the lamp walk, where dusk falls" "The lamp walk" whisp_01 </dev/null
waymark high_pass 4 "the high pass, where the rocks fall" "" dust_01 </dev/null
# The shrine, once the road is walked ("finished"), examined offers the
# farewell's ways on again (the road's script keeps them in "shrine_ways"):
# home to the village, the road afresh, or out of the game.
waymark shrine 5 "the shrine at the road's end" "The shrine" sparkle_01 <<'DRD'
#char_examine
#action
run_event(if(avar("finished"), add("#prompt \"again\";\n#text \"<color=602050><b>The shrine:</b></color> The stone glows warm under your hand. Where now?\";\n", avar("shrine_ways"), "#response\n#text \"Stay a while.\";\n"), "#prompt \"stone\";\n#text \"<color=602050><b>The shrine:</b></color> An old stone, cold to the touch.\";\n#response\n#text \"On.\";\n"));
DRD

# The embers of the old kiln beside the demo level's start, which glow and
# flicker where they lie (embers.gus): every second the player stands in
# them they burn it (15, what the brush's paint does not soak) and flare
# up. A step in stings; some seven seconds of it kill a hero.
write embers "the old kiln's embers, which burn whoever stands in them" <<'DRD'
#char_over
"player";
#action
char_damage("player", 15);
var h = add(get_land_height(this_x(), this_y()), 0.3);
particle_make("fire_01", this_x(), this_y(), h, 0.5, 0, 1.5, 3);
particle_make("fire_01", this_x(), this_y(), h, -0.5, 0, 1.5, -3);
particle_make("fire_01", this_x(), this_y(), h, 0, 0.5, 1.5, 3);
DRD
