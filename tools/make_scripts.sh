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
# which every new game queues, is the demo level's road: it sets the clock to
# nine in the morning, puts two tonics in the player's pockets and scorches
# the old kiln's embers onto the ground; three seconds in (the demo level's
# opening over) it saves the game
# (the hero's death script loads the last save) and greets the player with
# the bundled event "welcome", an indicator over the elder. The elder's
# gift (his event sets the action variable "gift") lays the road's coins,
# a purse on the road north of the old gate, the flare pouch and a crate, the sluice's gate, east of the road at the
# sluice, starts the timer "road"
# (counting down from an hour, so the time the road took is an hour less
# what it holds), moves the indicator to the old gate and saves. Then each stage waits, polling four times a second,
# for the road's waymark regions to raise "reached"
# (tools/make_regions.sh): the gate moves the indicator on; the sluice cuts
# the ditch between the spring and the dry basin west of the road
# (tools/make_demo_level.cpp digs both) with a land changer, lowering the
# lip between them in a second, so the spring runs into the basin and fills
# the pond (pond.gus watches the basin fill); it shoves its gate open and, a second later, swings it aside
# (the obstacle commands move and turn it by its type name, "sluice_gate") with a puff of steam where it stands,
# lets the spring splash in a loop (its sound's handle in "spring"), gives
# the doofus skill, fills the hero's brush to its "paint max" and saves;
# the lamp walk lets dusk fall (the spring falls silent, the clock to seven
# in the evening running four times as fast, the level's ambient light in
# three steps) and starts wisp.gus; the high pass stuns the hero with a
# jolt under falling rock dust and a thud, lifts its view north to the
# falling rocks and loosens the camera's chase (the camera's relative look,
# eased back before the follow look returns; accel and drag, given the
# player's own settings cam_accel and cam_drag again), tints it, spills
# half its paint, steadies the wisp's flicker (timer_stop) and drops rocks (type
# "fallen_rock") either side of the road, two at a time, until four lie
# there, while the "woozy" screen effect sways the world for two and a half
# seconds (the stun's parameters are its own text: the fourth argument 1)
# and the marksmen of the pass, the shooter and the skirmisher, lose the
# hero in the dust (each stands under a pushed "do nothing" until it is
# popped again); where the rocks lie, two rocklings stir (char_make, then
# char_clone of the first by its second name, "rockling"), held still
# (char_activate) while the camera follows the first of them, until the
# hero steadies: then the camera follows the player again, the rocklings
# wake and the marksmen take up the hunt; the shrine draws a letter box over a warm wash of light, both
# at once, as the farewell holds the world and its fades with it
# (screenFX_move puts the bars last, on top), lowers and tilts the camera
# toward the shrine for eight seconds (the timer "camera_back" gives it the
# player's own settings, cam_tilt and cam_play_screen_height, again), fades
# the music of play for the fanfare (victory.mid, played once), shows the
# farewell (an event made from its text with run_event, naming the player
# by its game's name, the player's second name, how long the road took,
# kept as text in "road_time" for the elder, and the hour), takes the gem
# of the road the hero carries (char_item_total, char_item_kill) and lays
# it on the shrine, stills the rocklings still about (char_kill), sends
# the shrine's guard to his post beside it, facing down the road (his
# controller replaced by a script given as the text itself); its
# answers end the road there, take the hero home to the village
# (teleport_player on the same level moves the hero), start the road
# afresh (repaint: the level read anew, the saved game and the scripts'
# state wiped, main.gus from its start, the hero keeping what it has) or
# leave the game (game_quit, back to the menus); slows the clock again, ends the wisp's
# script and turns the wisp into a warm, wide spot light high over the
# shrine that casts shadows, clears the fallen rocks from the pass for the way home, sets
# "finished" and saves. wisp.gus, started at dusk, makes the light "wisp"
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
# opening: the camera flies under a letter box from east of the shrine at
# the road's end, looking west over the road, down the road to the village,
# and hands the view back to the camera that follows the hero after 2.6 s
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

write main "the script of every new game: the demo level's road" gus <<'GUS'
#sequence "main";
# time_set(540); avar("road_time", ""); char_item_make("player", "tonic", 2); decal_texture_make("decal_scorch.tga", 37.5, 37.5, 4, 4); wait(3);
# game_save(); load_event("welcome"); indicator_char_make("way", 0.5, 0.3, "elder", 0, colorRGB(1, 0.85, 0.3), 1, 1, 30); seq_jump("gift");
#sequence "gift";
# wait(0.25);
# seq_jump(if(avar("gift"), "road", "gift"));
#sequence "road";
# indicator_kill("way", 0.3); indicator_pos_make("way", 0.5, 0.4, 24, 19, add(get_land_height(24, 19), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); item_make("coin", 23.5, 21); item_make("coin", 24.5, 21); item_make("coin", 25.5, 21); item_make("coin", 23.5, 8); item_make("coin", 24.5, 8); item_make("coin", 25.5, 8); item_make("purse", 23.8, 17); item_make("flare_pouch", 23.8, 12); obs_make("crate", "sluice_gate", 27.6, 15, 0, 0); timer_make("road", 3600, "nop();"); game_save(); seq_jump("gate");
#sequence "gate";
# wait(0.25);
# seq_jump(if(geq(avar("reached"), 1), "gate_passed", "gate"));
#sequence "gate_passed";
# indicator_kill("way", 0.3); indicator_pos_make("way", 0.5, 0.4, 24, 15, add(get_land_height(24, 15), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); seq_jump("sluice");
#sequence "sluice";
# wait(0.25);
# seq_jump(if(geq(avar("reached"), 2), "flood", "sluice"));
#sequence "flood";
# indicator_kill("way", 0.3); land_changer_make(12, 11, 1, 2, 0, 0, 17.8, 19.4, 1, 0, 1); script_load("pond"); camera_shake(0.3, 1); obs_move("sluice_gate", 0.3, 0.6); obs_rotate("sluice_gate", -40); avar("spring", sound_play("splash_small.wav", 12, 11, add(get_land_height(12, 11), 0.5), 6, 1, 0.5)); floating_text_make("The sluice opens: the spring fills the pond", 24, 15, add(get_land_height(24, 15), 2), 0, 0, 0.2, 20, colorRGB(0.6, 0.85, 1), 4, 0.3, 1, 1); wait(1);
# obs_move_to("sluice_gate", 28.4, 16.4); obs_rotate_to("sluice_gate", -90); particle_make("steam_01", obs_get_x("sluice_gate"), obs_get_y("sluice_gate"), add(get_land_height(obs_get_x("sluice_gate"), obs_get_y("sluice_gate")), 1), 0, 0, 1.5, 4); char_set_skill("player", 2, "doofus"); char_set_paint("player", char_get_attribute("player", "paint max")); floating_text_make("The spring's spray is yours: hold the right button", char_get_x("player"), char_get_y("player"), add(char_get_z("player"), 2.5), 0, 0, 0.2, 18, colorRGB(0.6, 0.85, 1), 5, 0.3, 1, 1); indicator_pos_make("way", 0.5, 0.4, 24, 11, add(get_land_height(24, 11), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); game_save(); seq_jump("dusk");
#sequence "dusk";
# wait(0.25);
# seq_jump(if(geq(avar("reached"), 3), "nightfall", "dusk"));
#sequence "nightfall";
# indicator_kill("way", 0.3); sound_stop(avar("spring")); time_set(1140); time_set_rate(240); light_set_ambient(colorRGB(0.5, 0.42, 0.55)); script_load("wisp"); wait(0.5);
# light_set_ambient(colorRGB(0.35, 0.3, 0.45)); wait(0.5);
# light_set_ambient(colorRGB(0.25, 0.22, 0.38)); indicator_pos_make("way", 0.5, 0.4, 24, 6.5, add(get_land_height(24, 6.5), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); seq_jump("pass");
#sequence "pass";
# wait(0.25);
# seq_jump(if(geq(avar("reached"), 4), "rockfall", "pass"));
#sequence "rockfall";
# indicator_kill("way", 0.3); char_control_push("player", "stun", "*time = 2.5;", 1); char_control_push("shooter", "do nothing", "", 1); char_control_push("skirmisher", "do nothing", "", 1); camera_set_rel_look(0, -4, -9.4, 0, 0, -6, -8.5, 0.6); camera_set_look_mode("relative"); camera_set_accel(40); camera_set_drag(2); char_set_vel("player", 0, 0, 3); char_override_color("player", colorRGB(1, 0.55, 0.45)); char_set_paint("player", mult(char_get_paint("player"), 0.5)); timer_stop("flicker"); camera_shake(0.5, 1); sound_play("stone_thud.wav", char_get_x("player"), char_get_y("player"), char_get_z("player")); particle_make("rock_dust_01", char_get_x("player"), sub(char_get_y("player"), 1), add(char_get_z("player"), 2), 0, 0, -2); particle_make("rock_dust_01", add(char_get_x("player"), 1), char_get_y("player"), add(char_get_z("player"), 2), 0, 0, -2); particle_make("rock_dust_01", sub(char_get_x("player"), 1), char_get_y("player"), add(char_get_z("player"), 2), 0, 0, -2); screenFX_make("sway", "woozy"); screenFX_fade("sway", 0.3, 1); floating_text_make("Falling rocks!", char_get_x("player"), char_get_y("player"), add(char_get_z("player"), 2.5), 0, 0, 0.3, 22, colorRGB(1, 0.6, 0.4), 2.5, 0.1, 1, 1); seq_jump("rocks");
#sequence "rocks";
# obs_make("rock", "fallen_rock", rand(21.3, 20.3), rand(7, 6), add(get_land_height(21, 6.5), 6), rand(360)); obs_make("rock", "fallen_rock", rand(27.7, 26.7), rand(7, 6), add(get_land_height(27, 6.5), 7), rand(360)); wait(0.6);
# seq_jump(if(less(obs_total("fallen_rock"), 4), "rocks", "rocks_fallen"));
#sequence "rocks_fallen";
# char_make("rockling", 21.2, 6.4); char_clone("rockling", 26.8, 6.4); char_activate("rockling", 0); camera_set_follow_char("rockling"); particle_make("rock_dust_01", 21.2, 6.4, add(get_land_height(21.2, 6.4), 0.5), 0, 0, 1.5); particle_make("rock_dust_01", 26.8, 6.4, add(get_land_height(26.8, 6.4), 0.5), 0, 0, 1.5); floating_text_make("The rocks stir!", 24, 6.4, add(get_land_height(24, 6.4), 2.5), 0, 0, 0.3, 20, colorRGB(0.85, 0.8, 0.7), 2, 0.1, 1, 1); wait(1.3);
# camera_set_follow_char("player"); char_activate("rockling", 1); char_control_pop("shooter"); char_control_pop("skirmisher"); screenFX_kill("sway", 1); camera_set_rel_look(0, -4, -9.4, 0.5); camera_set_accel(gvar("cam_accel")); camera_set_drag(gvar("cam_drag")); char_override_color("player"); timer_start("flicker"); indicator_pos_make("way", 0.5, 0.4, 24, 3, add(get_land_height(24, 3), 1.5), colorRGB(1, 0.85, 0.3), 1, 1, 30); wait(1);
# camera_set_look_mode("follow"); seq_jump("shrine");
#sequence "shrine";
# wait(0.25);
# seq_jump(if(geq(avar("reached"), 5), "the_end", "shrine"));
#sequence "the_end";
# indicator_kill("way", 0.5); screenFX_make("glow", "wash", "*color = colorRGB(1, 0.8, 0.5); *variance = 0.1; *additive = 1;"); screenFX_fade("glow", 0, 0.15); screenFX_make("bars", "letter box", "*size = 0.12;"); screenFX_fade("bars", 0, 1); screenFX_move("bars", 1); camera_set_tilt(12, 2); camera_set_view_height(8, 2); timer_make("camera_back", 8, "camera_set_tilt(gvar(\"cam_tilt\"), 2); camera_set_view_height(gvar(\"cam_play_screen_height\"), 2); screenFX_kill(\"glow\", 2);"); music_stop(avar("music_explore"), 2); music_play("victory.mid"); timer_stop("road"); avar("road_time", num_to_str(sub(3600, timer_get("road")))); avar("gems", char_item_total("player", "Gem")); char_item_kill("player", "Gem", avar("gems")); run_event(add("#prompt \"shrine\";\n#text \"<color=602050><b>The shrine:</b></color> The lamps burn along the road behind you under the dusk. Tarrowmere sleeps safe tonight, ", char_get_c_name("player"), ".", if(avar("gems"), " You lay the gem you found on the road at the shrine's feet, and it glows.", ""), if(char_kill("rockling"), " Behind you the rocklings of the pass fall still.", ""), " (The road took you ", avar("road_time"), " seconds; it is past ", num_to_str(sub(div(time_get(), 60), 12)), " in the evening.)\";\n#response\n#text \"The end.\";\n#response\n#text \"Take me home to the village.\";\n#action\nteleport_player(\"demo\", 24, 25.5);\n#response\n#text \"Walk the road again.\";\n#action\nrepaint(\"demo\", 24, 24);\n#response\n#text \"Leave Tarrowmere.\";\n#action\ngame_quit();\n")); timer_kill("road"); char_control_jump("guard", "script", "#sequence \"post\";\n# move_to(26.5, 4.6); rotate_to(180); wait(1000);\n", 1); time_set_rate(60); script_kill("wisp"); timer_kill("flicker"); light_move_to("wisp", 24, 2.8); light_height("wisp", 27); light_color("wisp", 1, 0.85, 0.55); light_range("wisp", 14); light_soft("wisp", 8); light_shadows("wisp", 1); obs_kill("fallen_rock"); avar("finished", 1); game_save(); kill_this(); wait(1);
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
# avar("opened", 1); HUD_set_visible(0); screenFX_make("opening", "letter box", "*size = 0.12;"); screenFX_fade("opening", 0, 1); camera_set_pos_mode("free"); camera_set_look_mode("absolute"); camera_set_pos(34, 3, 36, 0); camera_set_pos(34, 20, 36, 1.6, 24, 30.7, 33, 2.6); camera_set_abs_look(24, 4, 20, 0); camera_set_abs_look(24, 18, 20, 1.6, 24, 24, 20, 2.6); camera_set_fov(60, 0); camera_set_fov(45, 2.6); floating_text_make("Tarrowmere", sub(div(get_window_width(), 2), 130), mult(get_window_height(), 0.42), 0, 0, 0, 0, 40, colorRGB(1, 0.9, 0.6), 2.2, 0.4, 0.6, 0); wait(1.8);
# HUD_set_visible(1); wait(0.8);
# camera_reset(); camera_set_pos_mode("follow"); camera_set_look_mode("follow"); camera_snap_to_char(); screenFX_kill("opening", 0.2); seq_jump("done");
#sequence "done";
# kill_this(); wait(1);
GUS
