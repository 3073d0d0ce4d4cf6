// Hands the terrain layer the terrain of the world a call acts on, where the
// paint script commands (decal_texture_make) queue their paint.
#include "terrain/paint_items.h"
#include "world/kest_world.h"

namespace {

CTerrain* CallWorldTerrain(CScriptWorld* world) {
    CKestWorld* kest = WorldOfScript(world);
    return kest ? &kest->EditTerrain() : nullptr;
}

const struct ActionTerrainSource {
    ActionTerrainSource() { SetPaintTerrainSource(CallWorldTerrain); }
} s_actionTerrainSource;

} // namespace
