// The shape recogniser: scores a finished stroke against the shapes it knows
// and runs the spell the character's spell map holds under the best one.
// The paint brush (characters/) calls it when a stroke ends; this folder
// installs it there at start-up, because the brush lies below controllers.
//
// It knows no shapes yet: every stroke answers -1 and runs nothing, until
// the shape recognition issue fills it in. Owns nothing. Window thread only.
#pragma once

#include "characters/paint_brush.h"

class CKestWorld;
class CShape;

// The index of the best matching shape, -1 for none.
int ShapeRecognise(CShape& stroke, CKestWorld& world, const SpellMap& spells);
