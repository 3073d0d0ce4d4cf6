// The death sequence, played once damage has set a death state: a
// non-player's carried items scattered around it, the squash that flattens
// the body and prints it on the ground once it has landed (or the burst into
// particles), then the dead flags that let the collision world remove and
// delete the character at the end of its step, the death script, and the
// experience handed to the player.
#include "characters/character.h"

#include "core/math_constants.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/script_instance.h"
#include "terrain/paint_items.h"
#include "world/kest_world.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace {

// The squash: how fast the fade falls, the least it is held to while the
// body is still in the air, and where the imprint is made.
constexpr float kSquashRate = 2.5f;
constexpr float kLeastFade = 0.05f;
constexpr float kImprintFade = 0.1f;
// The burst makes this many particle draws.
constexpr int kBurstParticles = 24;
// A dropped item is thrown up at up to this speed.
constexpr float kMostDropSpeed = 15.0f;

LooseItemMaker g_looseItemMaker = nullptr;

float Degrees(int d) { return DegreesToRadiansF(static_cast<float>(d)); }

} // namespace

LooseItemMaker SetLooseItemMaker(LooseItemMaker maker) {
    LooseItemMaker before = g_looseItemMaker;
    g_looseItemMaker = maker;
    return before;
}

void CCharacter::UpdateDeath(float dt) {
    if (m_vitals.deathState == 0) return;
    if (!IsPlayer()) DropCarriedItems();

    if (m_vitals.deathState == 1) {
        if (m_vitals.squashFade < kLeastFade) m_vitals.squashFade = kLeastFade;
        m_pushable.squashAmount = 1.0f - m_vitals.squashFade;
        m_vitals.squashFade -= kSquashRate * dt;
        const CRigidBody* body = Body();
        if (m_vitals.squashFade <= kImprintFade && !(body && body->airborne)) {
            LeaveImprint();
            m_vitals.deathState = 2;
        }
    }
    // Once: the collision world removes the dead shape at the end of this
    // step (and deletes the character); outside a collision world the dead
    // flag keeps it from running again.
    if ((m_vitals.deathState == 2 || m_vitals.deathState == 3) && !IsDead()) {
        if (m_vitals.deathState == 3) Burst();
        MarkDead();
        RunDeathScript();
        GiveExperience();
    }
}

void CCharacter::DropCarriedItems() {
    CKestWorld* world = GetWorld();
    const float x = GetX(), y = GetY(), z = GetZ();
    const float diameter = GetSize();
    const float heightRange = shape ? shape->height : 0.0f;
    for (const CItemDesc& record : m_kit.Items()) {
        CWorldObject* item = world && g_looseItemMaker ? g_looseItemMaker(*world, record, x, y) : nullptr;
        if (!item) break;
        const float distance = static_cast<float>(KestRandUpTo(1000)) * 0.75f * diameter * 0.001f;
        const float direction = Degrees(KestRand() % 360);
        item->SetPosition(x + std::cos(direction) * distance, y + std::sin(direction) * distance);
        item->SetZ(z + static_cast<float>(KestRandUpTo(750)) * heightRange * 0.001f);
        const float rise = static_cast<float>(KestRandUpTo(1000)) * kMostDropSpeed * 0.001f;
        if (CRigidBody* body = item->Body()) {
            body->verticalVelocity = rise;
            body->airborne = true;
        }
        item->Rotate(Degrees(KestRand() % 360) - item->rotation);
    }
    m_kit.Items().clear();
    m_kit.SelectItem(-1);
}

void CCharacter::LeaveImprint() {
    CKestWorld* world = GetWorld();
    if (!world) return;
    auto imprint = std::make_unique<CModelImprint>();
    CRenderState& state = imprint->renderState;
    state.ambientScale = 0.5f;
    if (m_colourOverride) {
        state.overrideAmbient = state.overrideDiffuse = true;
        m_overrideColour.Scaled(state.ambientColor, 0.5f);
        state.diffuseColor = state.ambientColor;
    }
    imprint->CopyPose(m_model);
    imprint->position = {GetX(), GetY()};
    imprint->rotation = {0.0f, 0.0f, DegreesToRadiansF(m_profile.modelRotation) + rotation};
    imprint->drawOutline = true;
    world->QueuePaint(std::move(imprint));
}

void CCharacter::Burst() {
    const std::vector<std::string>& names = m_vitals.damageParticles;
    if (names.empty()) return;
    for (int i = 0; i < kBurstParticles; ++i)
        EmitParticles(names[static_cast<std::size_t>(KestRand()) % names.size()]);
}

void CCharacter::RunDeathScript() {
    if (m_vitals.onDeathScript.empty()) return;
    CScriptInstance script;
    if (!m_controllers.empty()) m_controllers.back()->RegisterThisCommands(script);
    std::istringstream in(m_vitals.onDeathScript);
    script.Run(in); // a failing script has shown its box
}

void CCharacter::GiveExperience() {
    CKestWorld* world = GetWorld();
    if (!world) return;
    auto* player = dynamic_cast<CCharacter*>(world->FindCharacter("player"));
    // Looked up without making it: a character without experience gives none.
    CStat* own = m_attributes.Find("exp");
    if (!player || player == this || !own) return;
    CStat& theirs = player->m_attributes.Get("exp");
    theirs.base = theirs.Value() + own->Value();
    theirs.dirty = true;
}
