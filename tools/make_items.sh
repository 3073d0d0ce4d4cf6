#!/bin/sh
# Writes the game's item descriptions, Data/items/<name>.itm: a gem to find
# and pick up, the pebbles a broken boulder leaves (the demo rock's debris),
# and the tonic every new game's hero starts with, which the character screen
# uses on a double-click: its "equip" entry heals the player and uses it up. Each draws with its bundled model from tools/make_models.sh,
# which carries the "idle" animation an item plays while it lies. Picking an
# item up floats its name over where it lay. The road's finds (the gem, the
# coins, the purse, the flare pouch) are "attracted": the player's item pull
# draws them in from its "item range", so walking past one picks it up.
# Each file is replaced only once
# it is fully written. Run from the repository root.
set -eu
out=Data/items
mkdir -p "$out"

# write <name> <what it is>, the entries on standard input.
write() {
    file="$out/$1.itm"
    tmp=$(mktemp "$file.XXXXXX")
    {
        echo "#general"
        echo "// $1: $2 (made by tools/make_items.sh)."
        cat
    } >"$tmp"
    mv "$tmp" "$file"
}

write gem "a cut crystal that glows violet; the player keeps what it finds" <<'EOF2'
*name = "Gem"; *desc = "A cut crystal, faintly glowing."; *stackable = 1;
*model = "gem"; *model_scale = 1.0;
*color = colorRGB(0.8, 0.35, 1.0);
*rad = 0.2; *mass = 2.0; *elasticity = 0.4; *drag = 0.5; *friction = 3.0; *hardness = 2.0;
*attracted = 1;
#on_pick_up
floating_text_make("Gem", *x, *y, add(*z, 0.8), 0, 0, 0.4, 12, colorRGB(0.9, 0.6, 1.0), 1.5, 0.2, 0.6, 1);
EOF2

write pebble "a small stone knocked off a boulder, gone after a while" <<'EOF2'
*name = "Pebble"; *desc = "A small grey stone."; *stackable = 1;
*model = "pebble"; *model_scale = 1.0; *tex = "rock.tga";
*color = colorRGB(0.85, 0.85, 0.8);
*rad = 0.15; *mass = 3.0; *elasticity = 0.3; *drag = 0.5; *friction = 4.0; *hardness = 3.0;
*lifetime = 40;
#on_pick_up
floating_text_make("Pebble", *x, *y, add(*z, 0.6), 0, 0, 0.4, 10, colorRGB(0.9, 0.9, 0.85), 1.5, 0.2, 0.6, 1);
EOF2

write tonic "a green draught; used from the character screen, it heals the player and is gone" <<'EOF2'
*name = "Tonic"; *desc = "A green draught that mends 25 health. Double-click it to drink it."; *stackable = 1;
*model = "gem"; *model_scale = 1.0;
*color = colorRGB(0.3, 0.9, 0.4);
*rad = 0.2; *mass = 1.0; *elasticity = 0.3; *drag = 0.5; *friction = 3.0; *hardness = 1.0;
#on_pick_up
floating_text_make("Tonic", *x, *y, add(*z, 0.8), 0, 0, 0.4, 12, colorRGB(0.5, 1.0, 0.6), 1.5, 0.2, 0.6, 1);
#equip
char_heal("player", 25);
kill_this();
EOF2

# A coin lying on the demo level's road: picked up, it goes into the
# player's purse (the "money" attribute the HUD shows), not its pockets.
write coin "a gold coin; picking it up adds 5 to the player's money" <<'EOF2'
*name = "Coin"; *desc = "A gold coin."; *stackable = 1;
*model = "pebble"; *model_scale = 0.8;
*color = colorRGB(1.0, 0.8, 0.2);
*rad = 0.15; *mass = 1.0; *elasticity = 0.3; *drag = 0.5; *friction = 4.0; *hardness = 3.0;
*attracted = 1;
#on_pick_up
char_set_attribute("player", "money", add(char_get_attribute("player", "money"), 5));
floating_text_make("+5 coins", *x, *y, add(*z, 0.8), 0, 0, 0.4, 14, colorRGB(1.0, 0.85, 0.3), 1.5, 0.2, 0.6, 1);
kill_this();
EOF2

# A purse someone dropped on the demo level's road between the old gate and
# the sluice, where the hero walking north steps on it: picked up, its coins
# go into the player's purse, as the road's loose coins do.
write purse "a dropped purse; picking it up adds 25 to the player's money" <<'EOF2'
*name = "Purse"; *desc = "A leather purse of coins."; *stackable = 1;
*model = "pebble"; *model_scale = 1.6;
*color = colorRGB(0.75, 0.45, 0.2);
*rad = 0.5; *mass = 1.0; *elasticity = 0.3; *drag = 0.5; *friction = 4.0; *hardness = 2.0;
*attracted = 1;
#on_pick_up
char_set_attribute("player", "money", add(char_get_attribute("player", "money"), 25));
floating_text_make("+25 coins", *x, *y, add(*z, 0.8), 0, 0, 0.4, 16, colorRGB(1.0, 0.85, 0.3), 1.5, 0.2, 0.6, 1);
kill_this();
EOF2

# The flare pouch the demo level's road lays on the lamp walk at dusk:
# picked up, it puts the flare skill into the player's slot 3 and into its
# hand (a right click throws a flare), tells the road's script so
# ("flares"), and is used up.
write flare_pouch "a pouch of flares; picking it up teaches the flare skill" <<'EOF2'
*name = "Flare Pouch"; *desc = "A pouch of flares."; *stackable = 1;
*model = "gem"; *model_scale = 1.5;
*color = colorRGB(1.0, 0.45, 0.15);
*rad = 0.5; *mass = 1.0; *elasticity = 0.3; *drag = 0.5; *friction = 3.0; *hardness = 1.0;
*attracted = 1;
#on_pick_up
char_set_skill("player", 3, "flare");
avar("flares", 1);
floating_text_make("Flares", *x, *y, add(*z, 0.8), 0, 0, 0.3, 16, colorRGB(1.0, 0.6, 0.3), 2, 0.2, 0.8, 1);
kill_this();
EOF2
