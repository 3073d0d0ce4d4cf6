#!/bin/sh
# Writes the game's obstacle descriptions, Data/obstacles/<name>.qel: a small
# movable rock, a boulder no one shoves, one that nothing breaks, a heavy crate, a lamp post that hoards light and one whose
# lamp is out until it has gathered some. Each draws
# with a bundled model from tools/make_models.sh, which carries the
# animations its keys ask for ("damage" while life is above 0, "idle" for
# the idle mode, "hide" and "unhide" while hide_life is above 0). Debris
# names particle descriptions from tools/make_particles.sh and item
# descriptions by name. Each file is replaced only once it is fully written.
# Run from the repository root.
set -eu
out=Data/obstacles
mkdir -p "$out"

# write <name> <what it is>, the keys on standard input.
write() {
    file="$out/$1.qel"
    tmp=$(mktemp "$file.XXXXXX")
    {
        echo "// $1: $2 (made by tools/make_obstacles.sh)."
        echo
        cat
    } >"$tmp"
    mv "$tmp" "$file"
}

write rock "a boulder that rolls when pushed and breaks into pebbles and dust" <<'EOF'
*shape = "circle"; *rad = 0.5;
*random_rot = 1; *height = 0.7;
*is_physical = 1; *is_mobile = 1;
*mass = 40.0; *elasticity = 0.2; *hardness = 3.0;
*drag = 0.5; *s_fric = 0.8; *k_fric = 0.3; *stretchiness = 1.2;
*life = 60.0;
*col_dam_ignore = 5.0; *col_dam_cap = 200.0;
*deb_types = { "item", "particle" };
*deb_names = { "pebble", "dust_01" };
*deb_die_nums = { 2, 4 };
*deb_time_ls = { 0.0, 0.0 }; *deb_time_hs = { 0.0, 0.0 };
*deb_life_ls = { 15.0, 5.0 }; *deb_life_hs = { 25.0, 10.0 };
*deb_speed_ls = { 2.0, 1.0 }; *deb_speed_hs = { 4.0, 3.0 };
*anim_type = "damage";
*vis_res_model = "rock";
*vis_res_model_scale = 1.0;
EOF

# The rocks of the demo level's high pass once its rockfall has shaken
# them: a boulder wedged where it lies, which no one shoves (not mobile, and
# a mass like the solid regions' of the ridge's walls: against a lighter
# body, fixed or not, the collision world lets one who keeps pressing creep
# in), and which only a blast breaks (two bombs, or a few bolts or painted
# blasts), into pebbles and dust. Its circle reaches the rim of the rock it
# shows: three in a row across the pass meet, with no gap to squeeze into.
write boulder "a great boulder that no one shoves and only a blast breaks" <<'EOF'
*shape = "circle"; *rad = 0.7;
*random_rot = 1; *height = 1.0;
*is_physical = 1; *is_mobile = 0;
*mass = 100000000000.0; *elasticity = 0.1; *hardness = 3.0;
*life = 45.0;
*col_dam_ignore = 40.0; *col_dam_cap = 200.0;
*deb_types = { "item", "particle" };
*deb_names = { "pebble", "rock_dust_01" };
*deb_die_nums = { 2, 6 };
*deb_time_ls = { 0.0, 0.0 }; *deb_time_hs = { 0.0, 0.0 };
*deb_life_ls = { 15.0, 5.0 }; *deb_life_hs = { 25.0, 10.0 };
*deb_speed_ls = { 2.0, 1.0 }; *deb_speed_hs = { 4.0, 3.0 };
*anim_type = "damage";
*vis_res_model = "rock";
*vis_res_model_scale = 1.3;
EOF

# The old rockfall that chokes the demo level's high pass until the road
# comes to it: the same boulder, sunk fast in the ground, which nothing
# breaks (no life). The pass's own rockfall shakes it loose
# (tools/make_scripts.sh): boulders that a blast breaks take its place.
write old_boulder "a boulder of an old rockfall, sunk fast in the ground, which nothing shifts or breaks" <<'EOF'
*shape = "circle"; *rad = 0.7;
*random_rot = 1; *height = 1.0;
*is_physical = 1; *is_mobile = 0;
*mass = 100000000000.0; *elasticity = 0.1; *hardness = 3.0;
*vis_res_model = "rock";
*vis_res_model_scale = 1.3;
EOF

write crate "a heavy wooden crate that slides when pushed and splinters into dust" <<'EOF'
*shape = "polygon";
*vert_x = { -0.5, 0.5, 0.5, -0.5 };
*vert_y = { -0.5, -0.5, 0.5, 0.5 };
*height = 1.0;
*is_physical = 1; *is_mobile = 1;
*mass = 200.0; *hardness = 1.5;
*life = 80.0;
*col_dam_ignore = 8.0; *col_dam_cap = 150.0;
*deb_types = { "particle" };
*deb_names = { "dust_01" };
*deb_die_nums = { 6 };
*deb_time_ls = { 0.0 }; *deb_time_hs = { 0.0 };
*deb_life_ls = { 10.0 }; *deb_life_hs = { 20.0 };
*deb_speed_ls = { 1.0 }; *deb_speed_hs = { 2.5 };
*anim_type = "damage";
*vis_res_model = "crate";
EOF

write lamp_post "an iron post whose lamp gathers light, sways, and sinks into the ground when struck" <<'EOF'
*shape = "circle"; *rad = 0.2;
*height = 3.2;
*is_physical = 1; *is_mobile = 0;
*mass = 300.0; *hardness = 4.0;
*life = 120.0;
*hide_life = 40.0; *hide_time = 6.0;
*is_light_hoarder = 1;
*light_offset_x = 0.0; *light_offset_y = 0.0; *light_offset_z = 2.8;
*start_light = 60.0; *max_light = 100.0; *min_glow_light = 0.0;
*light_range = 12.0; *light_attract = 1.0; *emission_rate = 10.0;
*gfx_light_offset = 3.2; *light_softness = 2.0;
*anim_type = "idle";
*vis_res_model = "lamp_post";
*vis_res_model_outlines = 1;
EOF

# The lamp posts of the demo level's lamp walk: the same post, its lamp out
# until light is brought to it (a thrown flare's light, which it gathers).
write dark_lamp_post "an iron post whose lamp is out until it gathers light, and sinks into the ground when struck" <<'EOF'
*shape = "circle"; *rad = 0.2;
*height = 3.2;
*is_physical = 1; *is_mobile = 0;
*mass = 300.0; *hardness = 4.0;
*life = 120.0;
*hide_life = 40.0; *hide_time = 6.0;
*is_light_hoarder = 1;
*light_offset_x = 0.0; *light_offset_y = 0.0; *light_offset_z = 2.8;
*start_light = 0.0; *max_light = 100.0; *min_glow_light = 0.0;
*light_range = 12.0; *light_attract = 1.0; *emission_rate = 10.0;
*gfx_light_offset = 3.2; *light_softness = 2.0;
*anim_type = "idle";
*vis_res_model = "lamp_post";
*vis_res_model_outlines = 1;
EOF
