// Hands the terrain layer the action world's terrain, where the paint
// script commands (decal_texture_make) queue their paint.
#include "terrain/paint_items.h"
#include "world/kest_world.h"

namespace {

CTerrain* ActionWorldTerrain() { return ActionWorld ? &ActionWorld->EditTerrain() : nullptr; }

const struct ActionTerrainSource {
    ActionTerrainSource() { SetPaintTerrainSource(ActionWorldTerrain); }
} s_actionTerrainSource;

} // namespace
