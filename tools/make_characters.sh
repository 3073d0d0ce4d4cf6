#!/bin/sh
# Writes the game's character files, Data/characters/<type>.npc: the
# character types a level, a script or a game mode makes characters of. Each
# is a list of "#" entries: #general binds the character's keys (name,
# factions, body, looks, bleeding, death), #attribute blocks declare the
# attributes with their help text, base value and level step, #control names
# the behaviour pushed first, its parameters in the ##begin/##end block that
# follows. An attribute with a level step is one the character screen
# raises a level at a time for a skill point ("exp" becomes levels and
# skill points there, ten times the level a time). The models, particles and textures they name come from
# tools/make_models.sh, tools/make_particles.sh and tools/make_textures.sh,
# the sounds from tools/make_sounds.cpp (the build writes them).
# Each file is replaced only once it is fully written. Run from the
# repository root.
set -eu
out=Data/characters
mkdir -p "$out"

# The sounds a character makes on the ground, under path_sound: one of its
# move sounds for the land type's sound class every `stride` it travels, its
# impact sound when it comes down hard. A figure's steps and landings differ
# between grass and dirt; any other ground sounds like dirt. A stone grinds
# and knocks alike on every ground. A line "@figure sounds@" or "@stone
# sounds@" of a character's entries stands for its set.
figure_sounds='add_move_sounds("grass", "step_grass_1.wav", "step_grass_2.wav", "step_grass_3.wav");
add_move_sounds("dirt", "step_dirt_1.wav", "step_dirt_2.wav", "step_dirt_3.wav");
add_move_sounds("default", "step_dirt_1.wav", "step_dirt_2.wav", "step_dirt_3.wav");
add_impact_sounds("grass", "land_grass.wav");
add_impact_sounds("dirt", "land_dirt.wav");
add_impact_sounds("default", "land_dirt.wav");'
stone_sounds='add_move_sounds("default", "stone_roll_1.wav", "stone_roll_2.wav");
add_impact_sounds("default", "stone_thud.wav");'

# write <type> <what it is>, the entries on standard input.
write() {
    file="$out/$1.npc"
    tmp=$(mktemp "$file.XXXXXX")
    {
        echo "// $1: $2 (made by tools/make_characters.sh)."
        echo
        awk -v figure="$figure_sounds" -v stone="$stone_sounds" \
            '$0 == "@figure sounds@" { print figure; next } $0 == "@stone sounds@" { print stone; next } { print }'
    } >"$tmp"
    chmod 644 "$tmp"
    mv "$tmp" "$file"
}

# The figure model faces -y, the way a character of rotation 0 faces, so it
# needs no turn of its own (model_rot 0). The hero wears it in blue (the
# hero model), which sets the player apart from the red figures of the road.
# Each of the player's spells names
# its shape and what it does over the stroke for a moment ("Circle: blast"),
# so the player learns the spells; a stroke that is no spell (a fail or a
# scribble) fizzles there: "Fizzle" and a grey puff. Every spell but the
# line tells the road's script what it was and where (tools/make_scripts.sh:
# "spiral", "misread", "spell_x" and "spell_y"), so that the sluice knows a
# spiral's shove and tells a stroke read as another shape. A circle's blast
# throws flames and fine dust (fire_01, dust_small), not the lingering
# puffs of dust_01, which hid a fight at dusk behind smoke; a spiral's shove
# leaves no swirl of its own on the ground (its seventh argument), for its
# swirl, nine tenths of the spiral across, smeared half the window and,
# where a tile of the ground was painted anew, ended in a hard edge: the
# brush's stroke swirls the ground enough. When the hero dies, its death
# script fades the music of play (the level's script keeps its id in the
# runtime variable "music_explore"), plays the lament ("music_fall") and,
# three seconds later, fades it out over a second and a half and, half a
# second after, takes the player back to the game's last save, where the
# level's script starts the music of play again: a load stops every piece,
# and the lament cut off there broke off mid-note.
write player "the figure the player plays, a painter in a blue tunic" <<'NPC'
#general
*name = "player";
*faction = "player";
*enemy_faction = "evil";
*rad = 0.35; *mass = 70.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*hardness = 2.0; *col_dam_ignore = 15.0; *col_dam_cap = 500.0;
*model = "hero"; *model_scale = 1.0; *model_rot = 0.0;
*grasper_model = "grasper";
*bleed_rate = 5.0;
*dam_part_vec = { "dust_small" };
*leak_decal_vec = { "splat_blotch.tga" };
*smoosh = 1;
*level_part = "level_up_01";
*level_sound = "level_up.wav";
*stride = 1.2;
@figure sounds@

#attribute "health";
#help "How much harm you can take before you fall.";
#base 100.0;
#step 10.0;

#attribute "res";
#help "Every blow is divided by your resistance.";
#base 1.0;
#step 0.1;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "ccrange";
#help "How far your blows reach.";
#base 1.2;
#step 0.1;

#attribute "ccdamage";
#help "How hard each of your blows lands.";
#base 5.0;
#step 1.0;

#attribute "ccspeed";
#help "How many blows you land in a second.";
#base 2.0;
#step 0.25;

#attribute "item range";
#help "How far you draw loose things towards you.";
#base 3.0;
#step 0.5;

#attribute "regen";
#base 0.5;

#attribute "exp";
#base 0.0;

#attribute "skill";
#base 2.0;

#attribute "level";
#base 1.0;

#attribute "pull";
#base 1.0;

#attribute "punch";
#base 1.0;

#attribute "money";
#help "The coins you carry.";
#base 0.0;

#attribute "paint max";
#base 500.0;

#attribute "paint refill level";
#base 0.2;

#attribute "paint refill rate";
#base 25.0;

#attribute "paint rate";
#base 0.5;

#attribute "speed";
#help "How fast you walk.";
#base 27.0;
#step 1.5;

#attribute "rot_speed";
#base 40.0;

#on_spell_circle
avar("spiral", 0); avar("misread", 1); avar("spell_x", *x); avar("spell_y", *y);
floating_text_make("Circle: blast", *x, *y, add(get_land_height(*x, *y), 1.5), 0, 0, 0.6, 20, colorRGB(1, 0.85, 0.4), 1.6, 0.1, 0.6, 1);
explosion_make(*x, *y, mult(*rad, 1.5), 0.6, 15, 0, 2, "player", "fire_01", "dust_small");

#on_spell_star
avar("spiral", 0); avar("misread", 1); avar("spell_x", *x); avar("spell_y", *y);
floating_text_make("Star: whirlwind", *x, *y, add(get_land_height(*x, *y), 1.5), 0, 0, 0.6, 20, colorRGB(0.6, 0.9, 1), 1.6, 0.1, 0.6, 1);
var c = *corners;
var dx = sub(c[0], *x);
var dy = sub(c[1], *y);
vortex_make(*x, *y, sqrt(add(mult(dx, dx), mult(dy, dy))), 0.5, 1.5, 15, 1, 5);

#on_spell_line
avar("spiral", 0);
var mx = div(add(*x1, *x2), 2);
var my = div(add(*y1, *y2), 2);
floating_text_make("Line: bolt", mx, my, add(get_land_height(mx, my), 1.5), 0, 0, 0.6, 20, colorRGB(1, 0.6, 0.4), 1.6, 0.1, 0.6, 1);
var z = add(get_land_height(*x1, *y1), 1);
var dx = sub(*x2, *x1);
var dy = sub(*y2, *y1);
var s = div(20, sqrt(add(mult(dx, dx), mult(dy, dy), 0.0001)));
projectile_make(*x1, *y1, z, mult(dx, s), mult(dy, s), 0, 0, 0, 0, 20);

#on_spell_spiral
avar("spiral", 1); avar("misread", 0);
floating_text_make("Spiral: shove", *x_in, *y_in, add(get_land_height(*x_in, *y_in), 1.5), 0, 0, 0.6, 20, colorRGB(0.7, 1, 0.6), 1.6, 0.1, 0.6, 1);
var dx = sub(*x_out, *x_in);
var dy = sub(*y_out, *y_in);
var s = div(500, sqrt(add(mult(dx, dx), mult(dy, dy), 0.0001)));
push_circle_make(*x_in, *y_in, *rad, mult(dx, s), mult(dy, s), 50, 1);

#on_spell_fail
avar("spiral", 0); avar("misread", 1); avar("spell_x", *x_end); avar("spell_y", *y_end);
var z = add(get_land_height(*x_end, *y_end), 0.4);
floating_text_make("Fizzle", *x_end, *y_end, add(z, 1), 0, 0, 0.4, 18, colorRGB(0.75, 0.75, 0.75), 1.2, 0.05, 0.6, 1);
particle_make("dust_small", *x_end, *y_end, z, 0, 0, 1);
particle_make("dust_small", *x_end, *y_end, z, 0.6, 0, 0.8);
particle_make("dust_small", *x_end, *y_end, z, -0.6, 0, 0.8);

#on_spell_scribble
avar("spiral", 0); avar("misread", 1); avar("spell_x", *x); avar("spell_y", *y);
var z = add(get_land_height(*x, *y), 0.4);
floating_text_make("Fizzle", *x, *y, add(z, 1), 0, 0, 0.4, 18, colorRGB(0.75, 0.75, 0.75), 1.2, 0.05, 0.6, 1);
particle_make("dust_small", *x, *y, z, 0, 0, 1);
particle_make("dust_small", *x, *y, z, 0, 0.6, 0.8);
particle_make("dust_small", *x, *y, z, 0, -0.6, 0.8);

#on_death
music_stop(avar("music_explore"), 1);
avar("music_fall", music_play("defeat.mid"));
timer_make("taken_back", 3, "music_stop(avar(\"music_fall\"), 1.5); timer_make(\"back_to_save\", 2, \"game_load();\");");

#control "human";
##begin
##end
NPC

# The elder of the demo level: stands where it is placed and, spoken to,
# opens its event. The player who asks to learn hears how the brush's
# spells are painted and what the Paint gauge at the bottom left of the
# HUD measures (the brush's paint, which each stroke spends, which refills
# by itself to the "paint refill level" of a fifth and which soaks up
# harm), and is given the elder's bombs: the boom skill goes
# into slot 1, but the interact skill (slot 0) stays in the hand, so that a
# right click in the village still walks and talks (the road hands the
# bombs over at the high pass); "gift" is set for the level's script. Asked
# again, it points up the road. Once the road is walked ("finished"), it
# asks after the road instead and reads the time the shrine measured (the
# runtime variables "road_time", the text the farewell showed, and
# "road_seconds") back to praise a quick walk. It carries no light of its
# own, so the level is not brightened by it.
write elder "the village elder in a plum robe, who greets travellers" <<'NPC'
#general
*name = "elder";
*faction = "villager";
*enemy_faction = "monster";
*rad = 0.35; *mass = 60.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*hardness = 2.0; *col_dam_ignore = 15.0; *col_dam_cap = 500.0;
*model = "elder"; *model_scale = 1.0; *model_rot = 0.0;
*bleed_rate = 5.0;
*dam_part_vec = { "damage_01" };
*leak_decal_vec = { "splat_blotch.tga" };
*stride = 1.0;
@figure sounds@

#attribute "health";
#base 80.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "ccrange";
#base 1.0;

#attribute "ccdamage";
#base 2.0;

#attribute "ccspeed";
#base 1.0;

#attribute "item range";
#base 2.0;

#attribute "regen";
#base 0.5;

#attribute "pull";
#base 1.0;

#attribute "punch";
#base 1.0;

#attribute "speed";
#base 10.0;

#attribute "rot_speed";
#base 20.0;

#interaction
#event
##begin
#prompt "hello";
#text if(avar("finished"), "<color=602050><b>The elder:</b></color> Back from the shrine, painter! Tarrowmere owes you its sleep.", if(avar("gift"), "<color=602050><b>The elder:</b></color> Still here? The road north waits, and the gold marker shows the way.", "<color=602050><b>The elder:</b></color> Welcome to Tarrowmere, young painter. Have you come to learn the brush?"));
#response "learn";
#guard and(less(avar("finished"), 1), less(avar("gift"), 1));
#text "I have. Teach me.";
#response "road";
#guard avar("finished");
#text "I walked the whole road.";
#response
#text if(avar("finished"), "Good night, elder.", if(avar("gift"), "I am on my way.", "Not today."));
#prompt "learn";
#text "<color=602050><b>The elder:</b></color> Hold the left button and paint each shape on the ground in one stroke: a round circle bursts; a straight line flies as a bolt; a spiral wound out three times round, half the window wide, shoves what lies at its heart toward its end; a five-pointed star closed where it began, each line a third of the window long, whirls. Each stroke spends the paint of the Paint gauge at the bottom left; a resting brush fills it again to a fifth, and paint soaks up harm. Take my bombs for the rocks of the high pass; you will hold them there. The road north leads past the old gate to the shrine.";
#response
#text "I will try.";
#action
char_set_skill("player", 1, "boom");
char_set_skill("player", 0, "interact");
avar("gift", 1);
#prompt "road";
#text add("<color=602050><b>The elder:</b></color> So says the shrine's stone: ", avar("road_time"), " from my door. ", if(less(avar("road_seconds"), 600), "Swift feet! You will make a painter yet.", "Slow and sure; the road keeps well for those who walk it."));
#response
#text "Good night.";
##end

#control "do nothing";
##begin
##end
NPC

# The rolling boulder: a rock that hunts the player's faction, circling it
# and rolling into it as a ball that leaves goo (the roller's pinball). It
# tumbles as it moves (roll). A few blasts break it.
write roller "a boulder that circles the player and rolls into it" <<'NPC'
#general
*name = "roller";
*faction = "monster";
*rad = 0.5; *mass = 90.0; *elasticity = 0.3;
*drag = 1.0; *friction = 8.0;
*hardness = 4.0; *col_dam_ignore = 15.0; *col_dam_cap = 500.0;
*model = "rock"; *model_scale = 0.8; *model_rot = 0.0;
*roll = 1;
*bleed_rate = 5.0;
*dam_part_vec = { "rock_dust_01" };
*stride = 1.0;
@stone sounds@

#attribute "health";
#base 40.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "speed";
#base 14.0;

#attribute "rot_speed";
#base 20.0;

#control "roller";
##begin
*faction = "player"; *attack_freq = 0.5; *hardness = 4; *impulse = 10; *time = 0.6;
##end
NPC

# The hopper: a small rock that hops towards the player's faction again and
# again, coming down hard without hurting itself.
write jumper "a stone that hops after the player" <<'NPC'
#general
*name = "jumper";
*faction = "monster";
*rad = 0.4; *mass = 50.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*hardness = 3.0; *col_dam_ignore = 15.0; *col_dam_cap = 500.0;
*model = "rock"; *model_scale = 0.6; *model_rot = 0.0;
*bleed_rate = 5.0;
*dam_part_vec = { "rock_dust_01" };
*stride = 1.0;
@stone sounds@

#attribute "health";
#base 30.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "speed";
#base 10.0;

#attribute "rot_speed";
#base 20.0;

#control "jumper";
##begin
*faction = "player"; *jumps = 100000; *vel = 9; *speed_mult = 0.8;
##end
NPC

# A rockling: a stone of the demo level's high pass that the falling rocks
# wake (the road's script makes it where they land); it hops after the
# player's faction as the hopper does, smaller, slower and soon broken.
write rockling "a small stone of the high pass that hops after the player" <<'NPC'
#general
*name = "rockling";
*faction = "monster";
*rad = 0.3; *mass = 35.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*hardness = 3.0; *col_dam_ignore = 15.0; *col_dam_cap = 500.0;
*model = "rock"; *model_scale = 0.45; *model_rot = 0.0;
*bleed_rate = 5.0;
*dam_part_vec = { "rock_dust_01" };
*stride = 1.0;
@stone sounds@

#attribute "health";
#base 25.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "speed";
#base 8.0;

#attribute "rot_speed";
#base 20.0;

#control "jumper";
##begin
*faction = "player"; *jumps = 100000; *vel = 7; *speed_mult = 0.7;
##end
NPC

# A villager who walks a beat under the "script" controller: it notes where it
# was placed, walks 6 east, faces south, looks about (the figure's "look"
# animation), waits, walks home, faces north and waits again, for ever.
write patroller "a villager in a russet tunic who walks a beat" <<'NPC'
#general
*name = "patroller";
*faction = "villager";
*rad = 0.35; *mass = 70.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*model = "figure"; *model_scale = 1.0; *model_rot = 0.0;
*model_col = 3364266;
*bleed_rate = 5.0;
*dam_part_vec = { "dust_small" };
@figure sounds@

#attribute "health";
#base 60.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "ccrange";
#base 1.0;

#attribute "ccdamage";
#base 2.0;

#attribute "ccspeed";
#base 1.0;

#attribute "regen";
#base 0.5;

#attribute "pull";
#base 1.0;

#attribute "punch";
#base 1.0;

#attribute "speed";
#base 12.0;

#attribute "rot_speed";
#base 30.0;

#control "script";
##begin
#sequence "start";
# lvar("home_x", this_x()); lvar("home_y", this_y()); seq_jump("beat");
#sequence "beat";
# move_to(add(lvar("home_x"), 6), lvar("home_y"));
# rotate_to(180);
# animate("look");
# wait(1);
# move_to(lvar("home_x"), lvar("home_y"));
# rotate_to(0);
# wait(1.5);
##end
NPC

# A skirmisher of the wilds under the "range faction" controller: it keeps
# 2.5 to 4.5 from the nearest of the player's faction, rim to rim, inside
# the view that follows the player (some 6.5 each way), jukes while in
# range, and from there every 2 s fires a bolt at its target: a projectile
# from just before its chest towards the target's middle, at 15 a second.
write skirmisher "a raider in a dark red tunic who keeps its distance and shoots" <<'NPC'
#general
*name = "skirmisher";
*faction = "monster";
*rad = 0.35; *mass = 60.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*model = "figure"; *model_scale = 1.0; *model_rot = 0.0;
*model_col = 2105488;
*bleed_rate = 5.0;
*dam_part_vec = { "dust_small" };
@figure sounds@

#attribute "health";
#base 40.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "ccrange";
#base 1.0;

#attribute "ccdamage";
#base 2.0;

#attribute "ccspeed";
#base 1.0;

#attribute "regen";
#base 0.5;

#attribute "pull";
#base 1.0;

#attribute "punch";
#base 1.0;

#attribute "speed";
#base 10.0;

#attribute "rot_speed";
#base 30.0;

#control "range faction";
##begin
*faction = "player";
*min_dist = 2.5; *max_dist = 4.5;
*aggressive = 0; *juke = 1;
*avoid_faction = "monster"; *avoid_dist = 2;
*predict_dist = 20; *predict_weight = 0.5;
*action = "var sx = this_x(); var sy = this_y(); var sz = add(this_z(), 1.2);
 var dx = sub(*x, sx); var dy = sub(*y, sy); var dz = sub(add(*z, 0.9), sz);
 var s = div(15, sqrt(add(mult(dx, dx), mult(dy, dy), 0.0001)));
 projectile_make(add(sx, mult(dx, s, 0.05)), add(sy, mult(dy, s, 0.05)), sz,
   mult(dx, s), mult(dy, s), mult(dz, s), 0, 0, 0, 6);
 *wait = 2;";
##end
NPC

# A marksman under the "shoot" controller: it stands where it is placed,
# turns after the nearest of the player's faction and fires a bolt where it
# will be every 2 s, for a thousand shots. Its bolts hurt only a little and
# fly slowly enough to step out of their way. Heavy on its feet, a blast
# barely shifts it from its post; two bolts fell it.
write shooter "a marksman in an ochre tunic who stands and fires bolts" <<'NPC'
#general
*name = "shooter";
*faction = "monster";
*rad = 0.35; *mass = 300.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*model = "figure"; *model_scale = 1.0; *model_rot = 0.0;
*model_col = 2130096;
*bleed_rate = 5.0;
*dam_part_vec = { "dust_small" };
@figure sounds@

#attribute "health";
#base 40.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "ccrange";
#base 1.0;

#attribute "ccdamage";
#base 2.0;

#attribute "ccspeed";
#base 1.0;

#attribute "regen";
#base 0.5;

#attribute "pull";
#base 1.0;

#attribute "punch";
#base 1.0;

#attribute "speed";
#base 10.0;

#attribute "rot_speed";
#base 30.0;

#control "shoot";
##begin
*faction = "player"; *shots = 1000;
*move_x = this_x(); *move_y = this_y();
*orig_z = 1.2; *rate = 0.5; *speed = 12; *damage = 5; *error = 3;
##end
NPC

# A guard under the "wait for faction" controller: it stands still until
# one of the player's faction comes within 6 of it (or it is hurt), then
# closes in on the player and keeps 2 to 3 from it, facing it.
write guard "a watchman in a slate-blue tunic who wakes when approached" <<'NPC'
#general
*name = "guard";
*faction = "guard";
*rad = 0.35; *mass = 80.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*model = "figure"; *model_scale = 1.0; *model_rot = 0.0;
*model_col = 10053171;
*bleed_rate = 5.0;
*dam_part_vec = { "dust_small" };
@figure sounds@

#attribute "health";
#base 120.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "ccrange";
#base 1.0;

#attribute "ccdamage";
#base 2.0;

#attribute "ccspeed";
#base 1.0;

#attribute "regen";
#base 0.5;

#attribute "pull";
#base 1.0;

#attribute "punch";
#base 1.0;

#attribute "speed";
#base 12.0;

#attribute "rot_speed";
#base 30.0;

#control "wait for faction";
##begin
*faction = "player";
*range = 6;
*control = "range faction";
*init = "*faction = \"player\"; *min_dist = 2; *max_dist = 3;";
##end
NPC

# A brute under the "pusher" controller: it hunts the nearest of the player's
# faction and, when a loose body of 10 or more lies between, walks behind it
# and shoves it at the player with its "push" stroke (900 strong, so it
# moves nothing heavier than 45). With no plan it keeps 4 from where it
# would meet the player. Quick on its feet, to get behind the rocks.
write pusher "a brute in a mud-brown smock who shoves rocks at the player" <<'NPC'
#general
*name = "pusher";
*faction = "monster";
*rad = 0.35; *mass = 90.0; *elasticity = 0.1;
*drag = 1.0; *friction = 8.0;
*model = "figure"; *model_scale = 1.05; *model_rot = 0.0;
*model_col = 3170416;
*bleed_rate = 5.0;
*dam_part_vec = { "dust_small" };
@figure sounds@

#attribute "health";
#base 45.0;

#attribute "res";
#base 1.0;

#attribute "display damage";
#base 1.0;

#attribute "attract";
#base 1.0;

#attribute "ccrange";
#base 1.0;

#attribute "ccdamage";
#base 2.0;

#attribute "ccspeed";
#base 1.0;

#attribute "regen";
#base 0.5;

#attribute "pull";
#base 1.0;

#attribute "punch";
#base 1.0;

#attribute "speed";
#base 30.0;

#attribute "rot_speed";
#base 30.0;

#control "pusher";
##begin
*faction = "player"; *push = 900; *min_weight = 10; *flee_dist = 4;
##end
NPC
