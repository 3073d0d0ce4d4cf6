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
# The global scripts, Data/scripts/<name>.gus, run as sequences. main.gus,
# which every new game queues (a new game on the level in play, the
# shrine's "Walk the road again", too), is the demo level's road: it sets
# the clock to nine in the morning, tops the player's tonics up to two,
# hands the player the skills it starts with (the talking skill, "interact",
# in slot 0 and in hand, the others taken away: char_set_skill with an empty
# name), scorches the old kiln's embers onto the ground and sets them
# glowing (embers.gus), starts the road's hint (hints.gus, HINT below) and
# the timer "road" (counting down from an hour, so the time the road took
# from New Game is an hour less what it holds); three seconds in (the demo
# level's opening over) it greets the player with the bundled event
# "welcome" and an indicator over the elder, hints that a right click on
# him walks up and talks and saves the game (the hero's death script loads
# the last save). The elder's gift (his event sets "gift"; his bombs go to
# slot 1, the talking skill stays in hand) lays the road's coins, a purse
# north of the old gate and a crate, the sluice's gate, sets the pusher
# west of the old gate watching for the hero (asleep till then, as every
# foe of the road is till its stage: tools/make_demo_level.cpp), marked as
# a foe, for it shoves the rocks from the window's west edge, moves the
# indicator to the old gate and saves. Then each stage, in the road's
# order, waits, polling four times a second, for the hero to come as far
# north as its waymark (the regions of tools/make_regions.sh name the
# places) or for what the stage asks to be done; an old rockfall closes
# the high pass, the one way into the shrine's hollow, until its stage:
# - the sluice: a stone tumbles into the sluice gate ("sluice_stone"), and
#   the pusher west of the road goes home, unmarked; the hints say how the spiral is
#   painted as the recogniser takes it (at least 50 points of the brush,
#   25 of path, whose rays from its start cross it twice each on the
#   mean; the smoothing of the stroke's first points takes some half a
#   turn of that: three times round, half the window wide). The player's spell scripts keep in "spiral" whether the
#   last spell was a spiral, and a circle, a star or a stroke that fizzled
#   raises "misread" with its place in "spell_x" and "spell_y": one within 5
#   of the stone is told it was no spiral (a spiral read after it brings
#   back how the spiral is painted), and a stone shoved off by
#   anything but a spiral tumbles back into the gate. Once a painted spiral
#   has shoved it 1.2 from where it fell, a land changer cuts the ditch between the
#   spring and the dry basin west of the road (tools/make_demo_level.cpp
#   digs both), so the spring fills the pond (pond.gus watches the basin
#   fill); the gate is shoved open and swung aside with a puff of steam,
#   the spring splashes in a loop (its sound's handle in "spring"), the
#   spring's spray (the doofus skill) comes to hand, the hero's brush is
#   filled and the game saved;
# - the lamp walk: dusk falls (the spring falls silent, the clock to seven
#   in the evening running four times as fast, the ambient light and the
#   sun down in three steps, darker than the morning), the flare pouch
#   lies on the road and a marksman stands in the dark to the east; the
#   pouch picked up (its item sets "flares") puts the flares in hand, and
#   the marksman wakes, marked, until bolts painted at him fell him;
#   once he is down the road says what the colours of the numbers that
#   rise from the hurt mean;
# - the stones: the hopping stone and the rolling boulder east of the road
#   wake and come at the hero, marked, the spray in hand, until both are
#   broken (a painted circle bursts round the hero, sparing it); then the
#   wisp (wisp.gus) leads on, the indicator to the high pass, and the game
#   saves;
# - the high pass (the hero between the ridges that close the shrine's
#   hollow, or past them in the hollow): the rockfall stuns the hero a
#   moment and shakes the old rockfall ("old_rock") loose into boulders
#   that a blast breaks ("pass_rock") under a short, light sway ("Falling
#   rocks!" over the hero) and, once the sway is gone, wakes two rocklings
#   ("The rocks stir!") and the skirmisher east of the pass, marked; from
#   the rockfall on the shrine's watchman (the guard), who comes out to the
#   hero once he is near and keeps beside him, is marked in blue, over him
#   while he shows, so that he reads as no foe; the bombs come to hand, and
#   once the boulders are broken, or the hero has come through the pass
#   past them (a blast shoves a boulder aside), the talking skill is handed
#   back, the indicator moves to the shrine and the game saves.
# Each stage's hint shows as the stage starts (the stone's as it falls,
# dusk's as dusk begins, the rockfall's as the rocks fall) and stands at the
# top of the window till the next (HINT below); dusk's gives way to the
# flares' at once once they are taken, never to the pouch's then. A skill
# comes to hand (char_set_skill) with the hint that names it, never while
# an earlier hint still stands: the right button's change is told as it
# comes. At the shrine the closing draws a letter box over
# a warm wash of light, lowers and tilts the camera toward the shrine, fades
# the music of play for the fanfare (victory.mid, played once), shows the
# farewell (an event made with run_event, naming the player by its second
# name, how long the road took, "1 minute and 5 seconds" or "45 seconds",
# kept in "road_time" and "road_seconds" for the elder, and the hour), takes the gem of the road the hero carries and
# lays it on the shrine, stills the road's stones and hunters still about
# (char_kill), sends the shrine's guard to his post beside it (his marker
# goes with the letter box) and turns the
# wisp into a warm spot light over the shrine; its answers ("shrine_ways",
# which the shrine examined offers again) end the road there, take the
# hero home to the village (teleport_player on the same level, under the
# player's own view at once, where the closing's low, steep one showed the
# village's figures from above as if they lay flat), start the
# road afresh (repaint: the level read anew, the saved game and the scripts'
# state wiped, main.gus from its start; the hero carried over with the money
# and health of a new game) or save the game and leave the program
# (game_exit: a save that fails says so, and the game plays on). The HUD
# slides out for the closing. Half
# a second after the farewell the letter box and the wash go, the camera
# follows the hero again under the player's own settings (cam_tilt,
# cam_play_screen_height), the HUD shows and the talking skill is in hand:
# whatever the answer, the screen is one of play. It sets
# "finished", saves (a step of its own: a game loaded from that save goes
# on from the save, not from the closing, whose timer is gone, and says
# nothing again; the shrine, examined, offers its answers) and clears the
# hint. hints.gus shows the road's hint
# (the runtime variable "hint") every quarter second as a floating text
# of 0.3 s, drawn twice for a heavier outline over the clover, with a
# pause of 0.15 s between one hint and the next, so that the last texts of
# the one (made 0.25 s before) are gone before the next shows and no two
# stand at once (a hint where none stood shows at once, the welcome's as it
# is answered);
# a dialogue holds it as it holds the world. embers.gus keeps the old
# kiln's embers flickering with flames and a wisp of smoke where they lie,
# so a player sees them before stepping in. wisp.gus, started at dusk, makes the light "wisp"
# (one, whatever a loaded game held) at the north end of the lamp walk, a
# step ahead of the hero: a spot light pointing down, without shadows,
# which lights a pool of radius about 2 round itself while the dusk stays
# dark beyond it (a made light's cone reaches the radius given by
# light_range at height 4, so 18 gives about 2 at the ground 2.2 under the
# light; a point light would light the whole view whatever its range),
# flickering through
# a timer that gives itself time again (timer_set) at a random height, and
# leads it north along the road to the high pass, where it hovers, in a
# trail of wisps of light, until the light is gone. pond.gus, started as
# the sluice opens, looks at the water standing in the middle of the
# basin (get_water_height) twice a second and, once it is 1.5 deep, tells
# the player the pond is full with a splash and a glint. demo.gus is the demo
# level's own script, which runs whenever a
# game enters the level (a new game or a saved one): it starts the music of
# play, explore.mid under path_music, fading in over three seconds and
# looping, and keeps its music id in the runtime variable "music_explore",
# so that a later script can fade it out (music_stop(avar("music_explore"),
# 2)) before it plays victory.mid or defeat.mid. On a new game (the
# runtime variable "opened", saved with the game, still 0) it then plays the
# opening: the camera flies under a letter box from high over the road,
# looking down it from the shrine's hollow to the village, down the road to
# the village (the view stays over the level all the way), and hands the view back to the camera that follows the hero after 2.6 s
# (the HUD slides out for the flight and back in before its end).
# seq_jump(if(...)) picks the next sequence: if evaluates both
# of its values, so the commands to run stand in the sequences, not in
# if's arguments. A sequence runs its operations round and round until a
# wait holds it, so a script that ends with kill_this() waits after it: the
# kill takes effect at the end of the step. Each file is replaced only once
# it is fully written. Run from the repository root.
set -eu
out=Data/scripts
mkdir -p "$out"

# A hint to the player, HINT("text") in a script: what to do now, the road's
# one line of it. It becomes the runtime variable "hint" (saved with the
# game, so a game loaded says again what to do), and hints.gus keeps it
# centred across the top of the window, clear of the letter box's bar,
# until the next hint takes its place (HINT("") clears it). Where the
# stage's action lies at the top of the window (the rocks of the high pass,
# ahead of the hero who stands back to bomb them) the stage sets the
# runtime variable "hint_low" to 1, and the hint stands over the bottom of
# the window instead, clear of the HUD, until a stage sets it to 0. A hint longer
# than 50 characters is shown as two lines, broken after a stop, a colon
# or a comma in its middle half, or else at the space nearest its middle,
# so that it stands well inside the window (no line may be longer than 50:
# some 570 of the window's 800 pixels): "hint_lines" holds how
# many lines it takes, "hint_a" and "hint_b" the lines and "hint_a_half"
# and "hint_b_half" their half widths for the centring (a floating text's
# width is its characters' cells, ((characters - 1) × 13.5 / 24 + 1) cells
# of 20 pixels).
# A hint that tells what happened stands at least two and a half seconds
# before another may take its place: the main script calls its sequence
# "hint_wait" (seq_push) before a hint that could come close behind such a
# one, which waits while the timer "hint_new" runs (a dialogue holds its
# time as it holds the world's); a hint whose deed is done gives way at
# once.
hints() {
    awk 'function half(t) { return length(t) ? ((length(t) - 1) * 13.5 / 24 + 1) * 20 / 2 : 0 }
    {
        out = ""
        while (match($0, /HINT\("[^"]*"\)/)) {
            call = substr($0, RSTART, RLENGTH)
            text = substr(call, 7, length(call) - 8)
            a = text; b = ""
            if (length(text) > 50) {
                # After a stop, colon or comma in its middle half, or
                # else at the space nearest its middle.
                n = length(text); best = 0; mark = 0
                for (i = 2; i <= n; ++i) {
                    if (substr(text, i, 1) != " ") continue
                    stop = index(".:;,!", substr(text, i - 1, 1)) > 0 && i > n / 4 && i < 3 * n / 4
                    if (mark && !stop) continue
                    if ((stop && !mark) || !best || (i - n / 2) ^ 2 < (best - n / 2) ^ 2) { best = i; mark = stop }
                }
                if (best) { a = substr(text, 1, best - 1); b = substr(text, best + 1) }
            }
            if (length(a) > 50 || length(b) > 50) {
                print "make_scripts.sh: the hint \"" text "\" is too long for two lines" > "/dev/stderr"
                exit 1
            }
            lines = length(b) ? 2 : (length(a) ? 1 : 0)
            out = out substr($0, 1, RSTART - 1) \
                sprintf("avar(\"hint\", \"%s\"); avar(\"hint_lines\", %d); avar(\"hint_a\", \"%s\"); avar(\"hint_a_half\", %d); avar(\"hint_b\", \"%s\"); avar(\"hint_b_half\", %d); ", text, lines, a, half(a), b, half(b)) \
                "timer_make(\"hint_new\", 2.5, \"nop();\")"
            $0 = substr($0, RSTART + RLENGTH)
        }
        print out $0
    }'
}

# write <name> <what it is> [gus], the script on standard input. A global
# script's first line is plain text: its entries start at the first "#".
write() {
    file="$out/$1.${3:-qel}"
    tmp=$(mktemp "$file.XXXXXX")
    {
        if [ "${3:-qel}" = gus ]; then echo "$1: $2 (made by tools/make_scripts.sh)."
        else echo "// $1: $2 (made by tools/make_scripts.sh)."; fi
        echo
        hints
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

write main "the script of every new game: the demo level's road" gus <<'GUS'
#sequence "main";
# time_set(540); avar("road_time", ""); char_item_make("player", "tonic", if(less(char_item_total("player", "Tonic"), 2), sub(2, char_item_total("player", "Tonic")), 0)); char_set_skill("player", 1, ""); char_set_skill("player", 2, ""); char_set_skill("player", 3, ""); char_set_skill("player", 0, "interact"); decal_texture_make("decal_scorch.tga", 37.5, 37.5, 4, 4); script_load("embers"); avar("shrine_ways", ""); avar("hint", ""); avar("hint_lines", 0); avar("hint_low", 0); script_load("hints"); timer_make("road", 3600, "nop();"); wait(3);
# load_event("welcome"); indicator_char_make("way", 0.5, 0.3, "elder", 0, colorRGB(1, 0.85, 0.3), 1, 1, 30); wait(0.05);
# HINT("Right click the elder: the hero walks up and talks"); wait(0.55);
# game_save(); seq_jump("gift");
#sequence "gift";
# wait(0.25);
# seq_jump(if(avar("gift"), "road", "gift"));
#sequence "road";
# indicator_kill("way", 0.3); indicator_pos_make("way", 0.5, 0.4, 24, 19, add(get_land_height(24, 19), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); item_make("coin", 23.5, 21); item_make("coin", 24.5, 21); item_make("coin", 25.5, 21); item_make("coin", 23.5, 8.6); item_make("coin", 24.5, 8.6); item_make("coin", 25.5, 8.6); item_make("purse", 23.8, 17); obs_make("crate", "sluice_gate", 27.6, 15, 0, 0); char_control_jump("pusher", "wait for faction", "*faction = \"player\"; *range = 9.5; *control = \"pusher\"; *file = 1;", 1); indicator_char_make("foe", 0.5, 0.3, "pusher", 0, colorRGB(1, 0.4, 0.3), 1, 1, 30);
# HINT("The road runs north: follow the gold marker"); game_save(); seq_jump("gate");
#sequence "gate";
# wait(0.25);
# seq_jump(if(less(char_get_y("player"), 19.5), "gate_passed", "gate"));
#sequence "gate_passed";
# indicator_kill("way", 0.3); indicator_pos_make("way", 0.5, 0.4, 24, 15, add(get_land_height(24, 15), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); seq_jump("sluice");
#sequence "sluice";
# wait(0.25);
# seq_jump(if(less(char_get_y("player"), 16), "jammed", "sluice"));
#sequence "jammed";
# indicator_kill("way", 0.3); avar("spiral", 0); avar("misread", 0); obs_make("rock", "sluice_stone", 26.6, 14.4, add(get_land_height(26.6, 14.4), 4), 0); particle_make("rock_dust_01", 26.6, 14.4, add(get_land_height(26.6, 14.4), 2), 0, 0, -2); indicator_pos_make("way", 0.5, 0.4, 26.6, 14.4, add(get_land_height(26.6, 14.4), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); indicator_kill("foe", 0.3); char_control_jump("pusher", "script", "#sequence \"home\";\n# move_to(15, 19); rotate_to(90); wait(1000);\n", 1);
# HINT("A stone tumbled into the sluice gate: shove it clear with a spiral"); wait(1);
# sound_play("stone_thud.wav", 26.6, 14.4, get_land_height(26.6, 14.4)); wait(1.5);
# seq_push("hint_wait");
# HINT("From the stone outward, three times round, half the window wide"); wait(2.5);
# seq_jump("jam");
#sequence "jam";
# wait(0.25);
# seq_jump(if(and(avar("spiral"), eq(avar("hint"), "Not a spiral: wind it three times round, half the window wide")), "misread_undone", if(greater(add(mult(sub(obs_get_x("sluice_stone"), 26.6), sub(obs_get_x("sluice_stone"), 26.6)), mult(sub(obs_get_y("sluice_stone"), 14.4), sub(obs_get_y("sluice_stone"), 14.4))), 1.44), if(avar("spiral"), "flood", "jam_back"), if(and(avar("misread"), less(add(mult(sub(avar("spell_x"), 26.6), sub(avar("spell_x"), 26.6)), mult(sub(avar("spell_y"), 14.4), sub(avar("spell_y"), 14.4))), 25)), "misread", "jam"))));
#sequence "misread";
# avar("misread", 0);
# seq_push("hint_wait");
# seq_jump(if(avar("spiral"), "jam", "misread_told"));
#sequence "misread_told";
# HINT("Not a spiral: wind it three times round, half the window wide");
# seq_jump("jam");
#sequence "misread_undone";
# HINT("From the stone outward, three times round, half the window wide"); timer_kill("hint_new");
# seq_jump("jam");
#sequence "jam_back";
# obs_kill("sluice_stone"); obs_make("rock", "sluice_stone", 26.6, 14.4, add(get_land_height(26.6, 14.4), 4), 0); particle_make("rock_dust_01", 26.6, 14.4, add(get_land_height(26.6, 14.4), 2), 0, 0, -2); wait(1);
# sound_play("stone_thud.wav", 26.6, 14.4, get_land_height(26.6, 14.4));
# seq_push("hint_wait");
# HINT("The stone rolls back into the gate: only a spiral shoves it clear"); wait(2);
# seq_jump("jam");
#sequence "flood";
# indicator_kill("way", 0.3); land_changer_make(12, 11, 1, 2, 0, 0, 17.8, 19.4, 1, 0, 1); script_load("pond"); camera_shake(0.3, 1); obs_move("sluice_gate", 0.3, 0.6); obs_rotate("sluice_gate", -40); avar("spring", sound_play("splash_small.wav", 12, 11, add(get_land_height(12, 11), 0.5), 6, 1, 0.5));
# seq_push("hint_wait");
# HINT("The sluice opens: the spring runs into the pond"); wait(1);
# obs_move_to("sluice_gate", 28.4, 16.4); obs_rotate_to("sluice_gate", -90); particle_make("steam_01", obs_get_x("sluice_gate"), obs_get_y("sluice_gate"), add(get_land_height(obs_get_x("sluice_gate"), obs_get_y("sluice_gate")), 1), 0, 0, 1.5, 4); char_set_paint("player", char_get_attribute("player", "paint max")); indicator_pos_make("way", 0.5, 0.4, 24, 11, add(get_land_height(24, 11), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); wait(1);
# seq_push("hint_wait");
# HINT("The spring's spray is yours: hold the right button to spray"); char_set_skill("player", 2, "doofus"); game_save(); seq_jump("dusk");
#sequence "dusk";
# wait(0.25);
# seq_jump(if(less(char_get_y("player"), 11.5), "nightfall", "dusk"));
#sequence "nightfall";
# indicator_kill("way", 0.3);
# HINT("Dusk falls on the lamp walk, and its lamps are out"); sound_stop(avar("spring")); time_set(1140); time_set_rate(60); light_set_ambient(colorRGB(0.42, 0.36, 0.5)); light_color("sun", 0.65, 0.5, 0.5); wait(0.6);
# light_set_ambient(colorRGB(0.2, 0.17, 0.3)); light_color("sun", 0.35, 0.26, 0.38); wait(0.6);
# light_set_ambient(colorRGB(0.08, 0.07, 0.14)); light_color("sun", 0.12, 0.1, 0.2); item_make("flare_pouch", 24, 9.8); char_make("shooter", 29.5, 9.8); char_activate("shooter", 0); indicator_pos_make("way", 0.5, 0.4, 24, 9.8, add(get_land_height(24, 9.8), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30);
# seq_jump("dusk_told");
#sequence "dusk_told";
# seq_jump(if(avar("flares"), "flares", if(greater(timer_get("hint_new"), 0), "dusk_telling", "pouch_lies")));
#sequence "dusk_telling";
# wait(0.2);
# seq_jump("dusk_told");
#sequence "pouch_lies";
# HINT("A pouch lies on the road ahead: walk over it to take it"); seq_jump("pouch");
#sequence "pouch";
# wait(0.25);
# seq_jump(if(avar("flares"), "flares", "pouch"));
#sequence "flares";
# indicator_kill("way", 0.3);
# HINT("Flares: a right click throws one. The dark lamps drink its light"); wait(3);
# seq_jump(if(geq(char_get_attribute("shooter", "health"), 0), "marksman", "marksman_down"));
#sequence "marksman";
# seq_push("hint_wait");
# HINT("A marksman shoots from the dark to the east"); char_activate("shooter", 1); indicator_char_make("foe", 0.5, 0.3, "shooter", 0, colorRGB(1, 0.4, 0.3), 1, 1, 30); wait(2.5);
# seq_push("hint_wait");
# HINT("Light him with a flare, then paint a line at him: a bolt"); wait(1);
# seq_jump("marksman_fight");
#sequence "marksman_fight";
# wait(0.25);
# seq_jump(if(geq(char_get_attribute("shooter", "health"), 0), "marksman_fight", "marksman_down"));
#sequence "marksman_down";
# indicator_kill("foe", 0.3);
# HINT("Numbers show the harm: green, life to spare; red, nearly spent");
# seq_jump(if(or(geq(char_get_attribute("jumper", "health"), 0), geq(char_get_attribute("roller", "health"), 0)), "stones", "stilled"));
#sequence "stones";
# seq_push("hint_wait");
# HINT("Stones stir south-east of the lamps! Hold the right button: the spring's spray"); char_set_skill("player", 2, "doofus");
# wait(1.5);
# seq_push("hint_wait");
# HINT("Spray them, or paint a circle round you: it bursts, sparing you");
# char_control_jump("jumper", "jumper"); char_control_jump("roller", "roller"); indicator_char_make("foe", 0.5, 0.3, "jumper", 0, colorRGB(1, 0.4, 0.3), 1, 1, 30); indicator_char_make("foe2", 0.5, 0.3, "roller", 0, colorRGB(1, 0.4, 0.3), 1, 1, 30); wait(1);
# seq_jump("stones_fight");
#sequence "stones_fight";
# wait(0.25);
# indicator_kill("foe", if(geq(char_get_attribute("jumper", "health"), 0), -1, 0.3)); indicator_kill("foe2", if(geq(char_get_attribute("roller", "health"), 0), -1, 0.3)); seq_jump(if(or(geq(char_get_attribute("jumper", "health"), 0), geq(char_get_attribute("roller", "health"), 0)), "stones_fight", "stilled"));
#sequence "stilled";
# indicator_kill("foe", 0.3); indicator_kill("foe2", 0.3); script_load("wisp");
# HINT("The stones lie still. A wisp of light leads on to the high pass");
# indicator_pos_make("way", 0.5, 0.4, 24, 7.7, add(get_land_height(24, 7.7), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); game_save(); wait(2.5);
# seq_jump("pass");
#sequence "pass";
# wait(0.25);
# seq_jump(if(and(and(greater(char_get_x("player"), 19.5), less(char_get_x("player"), 35.5)), less(char_get_y("player"), 5.8)), "pass_clear", if(and(and(greater(char_get_x("player"), 19.5), less(char_get_x("player"), 28.5)), less(char_get_y("player"), 8.3)), "rockfall", "pass")));
#sequence "rockfall";
# avar("hint_low", 1); HINT("Rocks fall from the ridge onto the high pass!"); indicator_kill("way", 0.3); indicator_char_make("watch", 0.5, 0.3, "guard", 0, colorRGB(0.55, 0.75, 1), 1, 0, 30); char_control_push("player", "stun", "*time = 1.5;", 1); obs_kill("old_rock"); camera_set_rel_look(0, -4, -9.4, 0, 0, -6, -8.5, 0.6); camera_set_look_mode("relative"); camera_set_accel(40); camera_set_drag(2); char_set_vel("player", 0, 0, 3); char_override_color("player", colorRGB(1, 0.55, 0.45)); char_set_paint("player", mult(char_get_paint("player"), 0.5)); timer_stop("flicker"); camera_shake(0.5, 1); sound_play("stone_thud.wav", char_get_x("player"), char_get_y("player"), char_get_z("player")); particle_make("rock_dust_01", 22.7, 5.5, add(get_land_height(22.7, 5.5), 2), 0, 0, -2); particle_make("rock_dust_01", 24, 5.3, add(get_land_height(24, 5.3), 2), 0, 0, -2); particle_make("rock_dust_01", 25.3, 5.6, add(get_land_height(25.3, 5.6), 2), 0, 0, -2); obs_make("boulder", "pass_rock", 22.7, 5.5, 0, rand(360)); obs_make("boulder", "pass_rock", 24, 5.3, 0, rand(360)); obs_make("boulder", "pass_rock", 25.3, 5.6, 0, rand(360)); screenFX_make("sway", "woozy"); screenFX_fade("sway", 0.3, 0.35); floating_text_make("Falling rocks!", char_get_x("player"), char_get_y("player"), add(char_get_z("player"), 2.5), 0, 0, 0.3, 22, colorRGB(1, 0.6, 0.4), 2, 0.1, 0.5, 1); wait(1.2);
# screenFX_kill("sway", 0.5); wait(1.1);
# char_make("rockling", 21, 8.1); char_clone("rockling", 27, 8.1); char_activate("rockling", 0); particle_make("rock_dust_01", 21, 8.1, add(get_land_height(21, 8.1), 0.5), 0, 0, 1.5); particle_make("rock_dust_01", 27, 8.1, add(get_land_height(27, 8.1), 0.5), 0, 0, 1.5); floating_text_make("The rocks stir!", 24, 9, add(get_land_height(24, 9), 2.5), 0, 0, 0.3, 20, colorRGB(0.85, 0.8, 0.7), 2, 0.1, 0.5, 1); camera_set_rel_look(0, -4, -9.4, 0.5); camera_set_accel(gvar("cam_accel")); camera_set_drag(gvar("cam_drag")); char_override_color("player"); wait(2);
# char_activate("rockling", 1); char_control_jump("skirmisher", "range faction"); indicator_char_make("foe", 0.5, 0.3, "skirmisher", 0, colorRGB(1, 0.4, 0.3), 1, 1, 30); timer_start("flicker"); camera_set_look_mode("follow"); indicator_pos_make("way", 0.5, 0.4, 24, 5.5, add(get_land_height(24, 5.5), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30);
# seq_push("hint_wait");
# HINT("With the bombs in hand, walk with W, A, S and D"); char_set_skill("player", 1, "boom"); wait(2.5);
# seq_push("hint_wait");
# HINT("Rocks choke the pass. Right click drops a bomb on them: stand back"); wait(1);
# seq_jump("choked");
#sequence "choked";
# wait(0.25);
# indicator_kill("foe", if(geq(char_get_attribute("skirmisher", "health"), 0), -1, 0.3)); seq_jump(if(or(less(obs_total("pass_rock"), 1), and(and(greater(char_get_x("player"), 19.5), less(char_get_x("player"), 35.5)), less(char_get_y("player"), 5.8))), "pass_clear", "choked"));
#sequence "pass_clear";
# indicator_kill("way", 0.3); char_set_skill("player", 0, "interact"); avar("hint_low", 0);
# HINT("The pass is open. The shrine lies beyond");
# indicator_pos_make("way", 0.5, 0.4, 24, 3, add(get_land_height(24, 3), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); game_save(); seq_jump("shrine");
#sequence "shrine";
# wait(0.25);
# seq_jump(if(and(and(greater(char_get_x("player"), 21), less(char_get_x("player"), 27)), less(char_get_y("player"), 4)), "the_end", "shrine"));
#sequence "the_end";
# indicator_kill("way", 0.5); HUD_set_visible(0); avar("shrine_ways", "#response\n#text \"Take me home to the village.\";\n#action\ncamera_set_tilt(gvar(\"cam_tilt\"), 0); camera_set_view_height(gvar(\"cam_play_screen_height\"), 0); teleport_player(\"demo\", 24, 25.5);\n#response\n#text \"Walk the road again.\";\n#action\nchar_set_attribute(\"player\", \"money\", 0); char_heal(\"player\", char_get_attribute(\"player\", \"health\")); repaint(\"demo\", 24, 24);\n#response\n#text \"Save and leave the game.\";\n#action\ngame_exit();\n"); screenFX_make("glow", "wash", "*color = colorRGB(1, 0.8, 0.5); *variance = 0.1; *additive = 1;"); screenFX_fade("glow", 0, 0.15); screenFX_make("bars", "letter box", "*size = 0.12;"); screenFX_fade("bars", 0, 1); screenFX_move("bars", 1); camera_set_tilt(12, 2); camera_set_view_height(8, 2); music_stop(avar("music_explore"), 2); music_play("victory.mid"); timer_stop("road"); avar("road_seconds", sub(sub(3600, timer_get("road")), mod(sub(3600, timer_get("road")), 1))); avar("road_minutes", div(sub(avar("road_seconds"), mod(avar("road_seconds"), 60)), 60)); avar("road_time", add(if(greater(avar("road_minutes"), 0.5), add(num_to_str(avar("road_minutes")), if(less(avar("road_minutes"), 1.5), " minute and ", " minutes and ")), ""), num_to_str(mod(avar("road_seconds"), 60)), if(and(greater(mod(avar("road_seconds"), 60), 0.5), less(mod(avar("road_seconds"), 60), 1.5)), " second", " seconds"))); avar("gems", char_item_total("player", "Gem")); char_item_kill("player", "Gem", avar("gems")); avar("stilled", add(char_kill("rockling"), char_kill("jumper"), char_kill("roller"), char_kill("pusher"), char_kill("shooter"), char_kill("skirmisher"))); run_event(add("#prompt \"shrine\";\n#text \"<color=602050><b>The shrine:</b></color> The lamps burn along the road behind you under the dusk. Tarrowmere sleeps safe tonight, ", char_get_c_name("player"), ".", if(avar("gems"), " You lay the gem you found on the road at the shrine's feet, and it glows.", ""), if(avar("stilled"), " Behind you the stones of the road fall still.", ""), " (The road took you ", avar("road_time"), "; it is past ", num_to_str(sub(div(sub(time_get(), mod(time_get(), 60)), 60), 12)), " in the evening.)\";\n#response\n#text \"The end.\";\n", avar("shrine_ways"))); timer_kill("road"); char_control_jump("guard", "script", "#sequence \"post\";\n# move_to(26.5, 4.6); rotate_to(180); wait(1000);\n", 1); script_kill("wisp"); timer_kill("flicker"); light_move_to("wisp", 24, 2.8); light_height("wisp", 27); light_color("wisp", 0.8, 0.62, 0.4); light_range("wisp", 12); light_soft("wisp", 8); light_shadows("wisp", 1); avar("finished", 1);
# game_save(); wait(0.5);
# screenFX_kill("bars", 0.6); screenFX_kill("glow", 1); indicator_kill("watch", 0.5); camera_set_tilt(gvar("cam_tilt"), 1); camera_set_view_height(gvar("cam_play_screen_height"), 1); camera_set_look_mode("follow"); camera_set_pos_mode("follow"); HUD_set_visible(1); char_set_skill("player", 0, "interact"); camera_snap_to_char(); seq_jump("done");
#sequence "done";
# HINT(""); kill_this(); wait(1);
#sequence "hint_wait";
# seq_jump(if(greater(timer_get("hint_new"), 0), "hint_busy", "hint_free"));
#sequence "hint_busy";
# wait(0.2);
# seq_jump("hint_wait");
#sequence "hint_free";
# seq_pop();
GUS

write hints "the road's hint, kept at the top of the window or, for a stage whose action lies there, over its bottom" gus <<'GUS'
#sequence "hints";
# lvar("shown", ""); seq_jump("hint");
#sequence "hint";
# seq_jump(if(eq(avar("hint"), lvar("shown")), if(greater(avar("hint_lines"), 1), "show_two", if(greater(avar("hint_lines"), 0), "show_one", "show_none")), if(eq(lvar("shown"), ""), "first", "change")));
#sequence "first";
# lvar("shown", avar("hint"));
# seq_jump("hint");
#sequence "change";
# lvar("shown", avar("hint")); wait(0.15);
# seq_jump("hint");
#sequence "show_none";
# wait(0.05);
# seq_jump("hint");
#sequence "show_one";
# floating_text_make(avar("hint_a"), sub(div(get_window_width(), 2), avar("hint_a_half")), if(avar("hint_low"), sub(get_window_height(), 150), 92), 0, 0, 0, 0, 20, colorRGB(1, 0.9, 0.6), 0.3, 0, 0, 0); floating_text_make(avar("hint_a"), sub(div(get_window_width(), 2), avar("hint_a_half")), if(avar("hint_low"), sub(get_window_height(), 150), 92), 0, 0, 0, 0, 20, colorRGB(1, 0.9, 0.6), 0.3, 0, 0, 0); wait(0.25);
# seq_jump("hint");
#sequence "show_two";
# floating_text_make(avar("hint_a"), sub(div(get_window_width(), 2), avar("hint_a_half")), if(avar("hint_low"), sub(get_window_height(), 150), 92), 0, 0, 0, 0, 20, colorRGB(1, 0.9, 0.6), 0.3, 0, 0, 0); floating_text_make(avar("hint_a"), sub(div(get_window_width(), 2), avar("hint_a_half")), if(avar("hint_low"), sub(get_window_height(), 150), 92), 0, 0, 0, 0, 20, colorRGB(1, 0.9, 0.6), 0.3, 0, 0, 0); floating_text_make(avar("hint_b"), sub(div(get_window_width(), 2), avar("hint_b_half")), if(avar("hint_low"), sub(get_window_height(), 126), 116), 0, 0, 0, 0, 20, colorRGB(1, 0.9, 0.6), 0.3, 0, 0, 0); floating_text_make(avar("hint_b"), sub(div(get_window_width(), 2), avar("hint_b_half")), if(avar("hint_low"), sub(get_window_height(), 126), 116), 0, 0, 0, 0, 20, colorRGB(1, 0.9, 0.6), 0.3, 0, 0, 0); wait(0.25);
# seq_jump("hint");
GUS

write embers "the old kiln's embers, flickering where they lie" gus <<'GUS'
#sequence "embers";
# particle_make("fire_01", rand(38.8, 36.2), rand(38.8, 36.2), add(get_land_height(37.5, 37.5), 0.2), 0, 0, 0.8); particle_make("fire_01", rand(38.8, 36.2), rand(38.8, 36.2), add(get_land_height(37.5, 37.5), 0.2), 0, 0, 0.6); wait(0.2);
# particle_make("dust_small", rand(38.5, 36.5), rand(38.5, 36.5), add(get_land_height(37.5, 37.5), 0.6), 0, 0, 0.7); wait(0.2);
GUS

write wisp "the wisp of the lamp walk, which leads the hero to the high pass at dusk" gus <<'GUS'
#sequence "wisp";
# light_kill("wisp"); light_make("wisp", 24, 9.5, add(get_land_height(24, 9.5), 2.2), 0.55, 0.75, 1, 0); light_range("wisp", 18); light_soft("wisp", 2); light_spot("wisp", 1); light_shadows("wisp", 0); timer_make("flicker", 0.15, "light_height(\"wisp\", add(get_land_height(light_get_x(\"wisp\"), light_get_y(\"wisp\")), rand(2.6, 1.8))); timer_set(\"flicker\", 0.15);"); seq_jump("lead");
#sequence "lead";
# light_move("wisp", 0, -0.2); particle_make("whisp_01", light_get_x("wisp"), light_get_y("wisp"), add(get_land_height(light_get_x("wisp"), light_get_y("wisp")), 2), 0, 0, 0.4); wait(0.3);
# seq_jump(if(greater(light_get_y("wisp"), 6.5), "lead", "hover"));
#sequence "hover";
# particle_make("whisp_01", light_get_x("wisp"), light_get_y("wisp"), add(get_land_height(light_get_x("wisp"), light_get_y("wisp")), 2), 0, 0, 0.4); wait(0.6);
# seq_jump(if(light_total("wisp"), "hover", "gone"));
#sequence "gone";
# timer_kill("flicker"); kill_this(); wait(1);
GUS

write pond "the watch on the pond's basin, which tells when the spring has filled it" gus <<'GUS'
#sequence "pond";
# wait(0.5);
# seq_jump(if(greater(get_water_height(15.5, 11.5), 1.5), "full", "pond"));
#sequence "full";
# floating_text_make("The pond is full", 15.5, 11.5, add(get_land_height(15.5, 11.5), 5.5), 0, 0, 0.2, 20, colorRGB(0.6, 0.85, 1), 4, 0.3, 1, 1); sound_play("splash_big.wav", 15.5, 11.5, add(get_land_height(15.5, 11.5), 4)); particle_make("sparkle_01", 15.5, 11.5, add(get_land_height(15.5, 11.5), 4), 0, 0, 1.5, 4); kill_this(); wait(1);
GUS

write demo "the demo level's script: the music of play and a new game's opening" gus <<'GUS'
#sequence "demo";
# avar("music_explore", music_play("explore.mid", 3, -300, 1)); seq_jump(if(avar("opened"), "done", "opening"));
#sequence "opening";
# avar("opened", 1); HUD_set_visible(0); screenFX_make("opening", "letter box", "*size = 0.12;"); screenFX_fade("opening", 0, 1); camera_set_pos_mode("free"); camera_set_look_mode("absolute"); camera_set_pos(24, 15, 38, 0); camera_set_pos(24, 24, 35, 1.6, 24, 30.7, 33, 2.6); camera_set_abs_look(24, 12, 20, 0); camera_set_abs_look(24, 20, 20, 1.6, 24, 24, 20, 2.6); camera_set_fov(60, 0); camera_set_fov(45, 2.6); floating_text_make("Tarrowmere", sub(div(get_window_width(), 2), 130), mult(get_window_height(), 0.42), 0, 0, 0, 0, 40, colorRGB(1, 0.9, 0.6), 2.2, 0.4, 0.6, 0); wait(1.8);
# HUD_set_visible(1); wait(0.8);
# camera_reset(); camera_set_pos_mode("follow"); camera_set_look_mode("follow"); camera_snap_to_char(); screenFX_kill("opening", 0.2); seq_jump("done");
#sequence "done";
# kill_this(); wait(1);
GUS
