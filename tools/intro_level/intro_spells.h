// The spells of the intro's player: the script its paint brush runs when a
// painted stroke is recognised as a shape (the brush's spell map, shape name
// to script text). Each spell shows itself where it was drawn with particles
// of the bundled descriptions; the shapes' measured values are the script's
// keys. They stand here until the player's character file carries them as
// its on_spell_ entries. Nothing is owned; window thread only.
#pragma once

class CPaintBrush;

// Enters the intro player's spells into the brush's spell map.
void GiveIntroSpells(CPaintBrush& brush);
