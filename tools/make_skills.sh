#!/bin/sh
# Writes the skill descriptions, Data/skills/<type>.qel, which the game reads
# at start-up, one for each skill type it knows. Its help text is the line
# the HUD shows beside the paint gauge while the skill is in hand (keep it
# short: the line ends before the clock). A description sets how its
# skill switches on ("toggle", "hold", "timed" or "custom"), how long it
# stays on, what it costs and leaks, which light brackets allow it, and the
# attribute modifiers it applies. Each file is replaced only once it is
# fully written. Run from the repository root.
set -eu
out=Data/skills
mkdir -p "$out"

# write <type> <what it does>, the statements on standard input.
write() {
    file="$out/$1.qel"
    tmp=$(mktemp "$file.XXXXXX")
    {
        echo "// $1: $2 (made by tools/make_skills.sh)."
        cat
    } >"$tmp"
    mv "$tmp" "$file"
}

write interact "a right click acts on the character or region under the pointer; one probe per press" <<'EOF2'
*help_message = "Right click: walk, talk, look";
*activation_scheme = "hold";
EOF2

# A bomb from the sky onto the point under the pointer at each press: it
# falls from 6 at 40 a second, and its blast grows to a radius of 1.5
# within a twentieth of a second, then hurts what it covers by 25 and
# throws it outward. The right click that drops it also walks the hero
# toward it (as every right click does): the blast comes a quarter second
# after the click, the hero half a step on, so a bomb the player sees fall
# 2.4 or more ahead, well inside the window, spares the hero, and one on
# the middle of three rocks in a row breaks all three. (A fall from 8 at 16
# and a blast of radius 3.5 grown over half a second caught a hero who had
# walked on toward a bomb dropped 3.9 ahead.)
write boom "a right click drops a bomb on the point under the pointer" <<'EOF2'
*help_message = "Right click: drop a bomb";
*activation_scheme = "hold";
*damage = 25; *boom_rad = 1.5; *grow_time = 0.05;
*start_height = 6; *fall_speed = 40; *mass = 400;
EOF2

# A spray of small fast shots towards the pointer while the button is held:
# 8 a second, 30 a second fast, within 0.25 radians either way, each living
# 0.8 s and hurting what it strikes by 4.
write doofus "holding the right button sprays shots towards the pointer" <<'EOF2'
*help_message = "Hold right button: spray";
*activation_scheme = "hold";
*damage = 4; *speed = 30; *rof = 8; *spread = 0.5; *natural_life = 0.8;
EOF2

# A glowing flare thrown toward the pointer at each press (a new throw at
# most every half second while the button is held): its light reaches 8
# across from 6 above it, falling off softly from the middle (a spot
# exponent of 8: a fifth of it 4 away, next to nothing at the rim, where an
# exponent of 2 left a third and a hard edge round a pool that washed out
# half the window). It calls up no demon.
write flare "a right click throws a glowing flare toward the point under the pointer" <<'EOF2'
*help_message = "Right click: throw a flare";
*activation_scheme = "timed"; *active_time = 0.5;
*flare_rad = 8; *flare_height = 6; *flare_softness = 8;
*flare_model = "flare"; *flare_demon = 0;
EOF2
