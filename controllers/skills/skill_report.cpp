// The skills' things as a steering run is told of them
// (controllers/skills/skill_report.h).
#include "controllers/skills/skill_report.h"

#include "controllers/skills/internal/boom_skill.h"
#include "world/kest_world.h"

namespace {

// The world's list of the type, when it has made one: a report makes none.
const TObjectList* ListOf(const CKestWorld& world, const ClassId& id) {
    const auto found = world.TypeLists().find(id);
    return found == world.TypeLists().end() ? nullptr : found->second;
}

} // namespace

void ReportSkillThings(CKestWorld& world, std::vector<SkillThingReport>& out) {
    if (const TObjectList* bombs = ListOf(world, kBombClassId))
        for (int i = 0; i < bombs->Count(); ++i) {
            const CBomb* bomb = bombs->As<CBomb>(i);
            const float x = bomb->GetX(), y = bomb->GetY();
            const auto* circle = dynamic_cast<const CCollisionCircle*>(bomb->shape);
            out.push_back({"bomb", {x, y, GroundAt(&world, x, y) + bomb->height}, bomb->height,
                           circle ? circle->radius : 0.0f, bomb->exploded});
        }
    if (const TObjectList* blasts = ListOf(world, kBombBlastClassId))
        for (int i = 0; i < blasts->Count(); ++i) {
            const CBombBlast* blast = blasts->As<CBombBlast>(i);
            const float ground = GroundAt(&world, blast->x, blast->y);
            out.push_back({"blast", {blast->x, blast->y, blast->DiscHeight()}, blast->DiscHeight() - ground,
                           blast->radius, blast->damage < 0.0f});
        }
}
