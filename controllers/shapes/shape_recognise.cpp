#include "controllers/shapes/shape_registry.h"

#include "script/script_instance.h"

#include <memory>
#include <sstream>

namespace {

// Copies the stroke into the prototype. The prototype follows the stroke's
// list membership and then leaves that list again: a prototype is never
// left linked where the stroke is drawn.
void CopyStroke(CShape& prototype, const CShape& stroke) {
    prototype.Assign(stroke);
    prototype.colour = stroke.colour;
    prototype.duration = stroke.duration;
    prototype.points = stroke.points;
    prototype.lastPosition = stroke.lastPosition;
    prototype.carried = stroke.carried;
    if (prototype.owner) prototype.owner->RemoveMember(&prototype);
}

} // namespace

float ShapeRecognise(CShape& stroke, CKestWorld& world, const SpellMap& spells) {
    const std::vector<CShapeFactory*>& registry = ShapeRegistry();
    CShapeFactory* best = nullptr;
    float bestScore = 0.0f;
    for (CShapeFactory* factory : registry) {
        CShape& prototype = factory->Create();
        CopyStroke(prototype, stroke);
        const float score = prototype.Score(world);
        if (score > bestScore) {
            bestScore = score;
            if (best) best->Create().ClearPoints();
            best = factory;
        } else {
            prototype.ClearPoints();
        }
    }
    if (!best) return -1.0f;

    CShape& winner = best->Create();
    const auto spell = spells.find(best->name);
    if (spell == spells.end()) {
        winner.ClearPoints();
        return -1.0f;
    }
    // A fresh instance: the spell sees the global commands and the winner's
    // keys, nothing of the character.
    auto script = std::make_unique<CScriptInstance>();
    script->SetSourceName("on_spell_" + best->name);
    winner.BindKeys(*script);
    std::istringstream text(spell->second);
    const bool ran = script->Run(text) && !script->LastRunFailed();
    winner.ClearPoints();
    return ran ? bestScore : -1.0f;
}

static const struct ShapeRecogniserRegistrar {
    ShapeRecogniserRegistrar() { SetShapeRecogniser(ShapeRecognise); }
} s_shapeRecogniser;
