/*
 * Installs at start-up a recogniser that answers -1 for each stroke.
 */
#include "controllers/shape_recognise.h"

int ShapeRecognise(CShape&, CKestWorld&, const SpellMap&) { return -1; }

static const struct ShapeRecogniserRegistrar {
    ShapeRecogniserRegistrar() { SetShapeRecogniser(ShapeRecognise); }
} s_shapeRecogniser;
