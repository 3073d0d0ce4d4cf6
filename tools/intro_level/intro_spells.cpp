#include "tools/intro_level/intro_spells.h"

#include "characters/paint_brush.h"

namespace {

// A blast filling the circle and a little beyond, sparing the player's
// own faction: it shoves loose things out, scorches the ground, and hurts
// and stuns whoever else it catches.
const char* const kCircle = "explosion_make(*x, *y, mult(*rad, 1.5), 0.6, 15, 0, 2, \"player\");\n";

// A bolt: light running from the line's start to its end, and a flame where
// it lands.
const char* const kLine =
    "var z = add(get_land_height(*x1, *y1), 0.4);\n"
    "var dx = mult(sub(*x2, *x1), 0.5);\n"
    "var dy = mult(sub(*y2, *y1), 0.5);\n"
    "particle_make(\"spell_glow\", *x1, *y1, z, dx, dy, 0);\n"
    "particle_make(\"fire_01\", *x1, *y1, z, dx, dy, 0.3);\n"
    "particle_make(\"fire_01\", *x2, *y2, add(get_land_height(*x2, *y2), 0.3), 0, 0, 0.8);\n";

// A fizzle: a puff of dust where the stroke ended.
const char* const kFail =
    "var z = add(get_land_height(*x_end, *y_end), 0.1);\n"
    "particle_make(\"dust_small\", *x_end, *y_end, z, 0.2, 0, 0.3);\n"
    "particle_make(\"dust_small\", *x_end, *y_end, z, -0.2, 0.1, 0.3);\n";

// A cloud of dust bursting from the middle of the tangle.
const char* const kScribble =
    "var z = add(get_land_height(*x, *y), 0.2);\n"
    "var v = mult(*rad, 0.3);\n"
    "particle_make(\"dust_01\", *x, *y, z, v, 0, 0.5);\n"
    "particle_make(\"dust_01\", *x, *y, z, mult(v, -0.5), mult(v, 0.87), 0.5);\n"
    "particle_make(\"dust_01\", *x, *y, z, mult(v, -0.5), mult(v, -0.87), 0.5);\n";

// Wisps of light rising from the spiral's centre, a violet glow among them.
const char* const kSpiral =
    "var z = add(get_land_height(*x_in, *y_in), 0.3);\n"
    "particle_make(\"whisp_01\", *x_in, *y_in, z, 0.2, 0, 0.9);\n"
    "particle_make(\"whisp_01\", *x_in, *y_in, z, -0.1, 0.17, 0.9);\n"
    "particle_make(\"whisp_01\", *x_in, *y_in, z, -0.1, -0.17, 0.9);\n"
    "particle_make(\"spell_glow\", *x_in, *y_in, z, 0, 0, 1.2);\n";

// Violet light at each of the star's five tips, and a whirlwind as wide as
// the star that swirls loose things about and lifts the light ones.
const char* const kStar =
    "var c = *corners;\n"
    "var z = add(get_land_height(*x, *y), 0.4);\n"
    "particle_make(\"spell_glow\", c[0], c[1], z, 0, 0, 0.4);\n"
    "particle_make(\"spell_glow\", c[2], c[3], z, 0, 0, 0.4);\n"
    "particle_make(\"spell_glow\", c[4], c[5], z, 0, 0, 0.4);\n"
    "particle_make(\"spell_glow\", c[6], c[7], z, 0, 0, 0.4);\n"
    "particle_make(\"spell_glow\", c[8], c[9], z, 0, 0, 0.4);\n"
    "var dx = sub(c[0], *x);\n"
    "var dy = sub(c[1], *y);\n"
    "vortex_make(*x, *y, sqrt(add(mult(dx, dx), mult(dy, dy))), 0.5, 1.5, 15, 1, 5);\n";

} // namespace

void GiveIntroSpells(CPaintBrush& brush) {
    brush.SetSpellEvent("circle", kCircle);
    brush.SetSpellEvent("line", kLine);
    brush.SetSpellEvent("fail", kFail);
    brush.SetSpellEvent("scribble", kScribble);
    brush.SetSpellEvent("spiral", kSpiral);
    brush.SetSpellEvent("star", kStar);
}
