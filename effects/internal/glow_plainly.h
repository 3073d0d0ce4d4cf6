// Which program the stroke renderer's glow is drawn with in one draw: the
// one for a white sprite where the dust sprite is white (the game's way), or
// plainly the one for any sprite. The two make the same pixels over a white
// sprite; tests compare them. Window thread only.
#pragma once

// Plainly (true) or the game's way (false, the default), from the next draw on.
void DrawGlowPlainly(bool plainly);
