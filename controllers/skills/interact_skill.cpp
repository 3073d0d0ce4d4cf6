/*
 * Turns an activation of the skill into a short-lived sensing circle at the pointer, which looks
 * for something to interact with. OnActivate checks the reach and places the probe; the touches of
 * the next collision step then reach OnTouch, and the shape's Update finishes the probe whether or
 * not anything answered. Success, loading and the end of the step all go through Finish, whose
 * dead flag also makes OnTouch ignore later touches.
 */
#include "controllers/skills/internal/interact_skill.h"

#include "characters/casters.h"
#include "characters/character.h"
#include "physics/collision_world.h"
#include "script/global_var.h"
#include "world/kest_world.h"

#include <cmath>
#include <memory>

namespace {

const struct InteractSkillRegistrars {
    InteractSkillRegistrars() {
        RegisterInteractProbeClass();
        RegisterInteractSkillType();
    }
} s_interactSkill;

} // namespace

CClassRegistration* RegisterInteractProbeClass() { return CInteractProbe::GetClass(&kInteractProbeClassId); }

void RegisterInteractSkillType() { RegisterSkillDesc("interact", &MakeSkillDesc<CInteractSkillDesc>); }

// ---- the skill

CSkill* CInteractSkillDesc::NewSkill() { return new CInteractSkill; }

void CInteractSkill::OnActivate() {
    CKestWorld* world = character->GetWorld();
    const Vec2 target = character->Profile().aimPoint;
    const float d = std::hypot(target.x - character->GetX(), target.y - character->GetY());
    // Missing or mistyped, the variable has had its box: no probe then.
    const auto* range = static_cast<const float*>(GetGlobalVar("ch_int_detect_range", GVT_FLOAT));
    // With a range of 4, a pointer 3 away still gets a probe and one 3.1 away does not.
    if (!range || *range - 1.0f < d || !world) return;
    auto* probe = dynamic_cast<CInteractProbe*>(world->CreateObject(kInteractProbeClassId));
    if (!probe) return;
    probe->SetPosition(target.x, target.y);
}

// ---- the probe

void CInteractProbeShape::Update(float dt) {
    CWorldObject::Update(dt);
    Finish();
}

CInteractProbe::CInteractProbe() {
    classId = GetClass(&kInteractProbeClassId)->Id();
    MakeCircle(0.0f, 0.0f, 1.0f);
    SetCategoryFlags(kCategorySensing);
}

CClassRegistration* CInteractProbe::GetClass(const ClassId* id) { return ClassRegistrationOf<CInteractProbe>(id); }

WorldBody CInteractProbe::BodyParts() { return {.contact = this, .shape = shape}; }

bool CInteractProbe::Save(std::ostream&) const { return true; }

bool CInteractProbe::Load(std::istream&) {
    // Finishing here, before a step can run, makes OnTouch return at its first test.
    Finish();
    return true;
}

void CInteractProbe::Finish() {
    // Finished reads the object's flag, while the circle's flag gets the probe removed, so both
    // are set.
    CWorldObject::dead = true;
    if (shape) shape->dead = true;
}

void CInteractProbe::OnTouch(CCollisionShape* other) {
    if (Finished() || !other || !(other->categoryFlags & kCategoryInteractable)) return;
    CInteractable* interactable = FindInteractable(other);
    // An object that declines leaves the probe live, so the next overlap in the same step is still
    // asked.
    if (!interactable || !interactable->Interact()) return;
    Finish();
    // Whoever's skill made the probe, the one stopped is the player.
    CKestWorld* world = World();
    auto* player = world ? dynamic_cast<CCharacter*>(world->FindCharacter("player")) : nullptr;
    if (player) player->Halt();
}
