#include "modes/intro_spells.h"

#include "characters/paint_brush.h"

namespace {

// A ring of violet light spreading from the circle's centre at a speed that
// grows with its radius.
const char* const kCircle =
    "var z = add(get_land_height(*x, *y), 0.4);\n"
    "var v = mult(*rad, 0.8);\n"
    "var w = mult(*rad, 0.57);\n"
    "particle_make(\"spell_glow\", *x, *y, z, v, 0, 0.6);\n"
    "particle_make(\"spell_glow\", *x, *y, z, mult(v, -1), 0, 0.6);\n"
    "particle_make(\"spell_glow\", *x, *y, z, 0, v, 0.6);\n"
    "particle_make(\"spell_glow\", *x, *y, z, 0, mult(v, -1), 0.6);\n"
    "particle_make(\"spell_glow\", *x, *y, z, w, w, 0.6);\n"
    "particle_make(\"spell_glow\", *x, *y, z, mult(w, -1), w, 0.6);\n"
    "particle_make(\"spell_glow\", *x, *y, z, w, mult(w, -1), 0.6);\n"
    "particle_make(\"spell_glow\", *x, *y, z, mult(w, -1), mult(w, -1), 0.6);\n";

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

} // namespace

void GiveIntroSpells(CPaintBrush& brush) {
    brush.SetSpellEvent("circle", kCircle);
    brush.SetSpellEvent("line", kLine);
    brush.SetSpellEvent("fail", kFail);
}
