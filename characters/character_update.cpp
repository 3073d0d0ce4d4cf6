// The character's per-step update: the queued control changes, the top
// controller, a replica's correction, the body step with the ground's
// traction, the contact with the ground and the water, the actions (close
// combat, skills, light, animation, roll, hands, death), then the
// bookkeeping: regeneration, bleeding while badly hurt, and the player's
// interaction detector and levels.
//
// The collision world runs it for the character's shape in its step, not
// the world's entity pass: a character killed here is removed with its
// shape at the end of that step.
#include "characters/character.h"

#include "platform/random.h"
#include "script/script_audio.h"
#include "terrain/terrain.h"

#include <cstddef>

namespace {

// Above this share of its health taken a character bleeds.
constexpr float kBleedingRatio = 0.666f;
// The shortest time between two drops of blood.
constexpr float kShortestBleedInterval = 0.02f;
// Seconds the level-up sparkles run, and how many each update makes.
constexpr float kLevelUpSeconds = 2.0f;
constexpr int kLevelUpParticles = 4;

// The entry at a random draw of a list that is not empty.
const std::string& RandomEntry(const std::vector<std::string>& list) {
    return list[static_cast<std::size_t>(KestRand()) % list.size()];
}

} // namespace

void CCharacter::ApplyControlCommands() {
    while (!m_commandQueue.empty()) {
        CControlCommand command = m_commandQueue.front();
        m_commandQueue.pop_front();
        if (command.op == CControlCommand::Jump || command.op == CControlCommand::Pop) {
            if (m_controllers.empty()) continue;
            delete m_controllers.back();
            m_controllers.pop_back();
        }
        if (command.op == CControlCommand::Jump || command.op == CControlCommand::Push) PushControlFromCommand(command);
    }
}

float CCharacter::GroundTraction() const {
    const auto* ground = dynamic_cast<const CTerrain*>(m_contact.owner);
    if (!ground) return 1.0f;
    return ground->TractionAt(static_cast<int>(GetX() / ground->CellSizeX()),
                              static_cast<int>(GetY() / ground->CellSizeY()));
}

void CCharacter::Update(float dt) {
    ApplyControlCommands();
    if (!m_controllers.empty() && m_active) m_controllers.back()->Update(dt);
    // Only a client replica is corrected; the game's own session is the
    // server side.
    CViewRegistry* registry = m_view.Registry();
    if (!registry || !registry->IsServer()) ApplyNetCorrection(dt);

    // The body step, its friction scaled by the ground's traction.
    const float kept = kineticFriction;
    staticFriction = kineticFriction = kept * GroundTraction();
    CWorldObject::Update(dt);
    staticFriction = kineticFriction = kept;
    if (shape && shape->dirty) {
        m_renderable.localBoundsDirty = true;
        m_renderable.worldMatrixDirty = true;
        m_renderable.inverseWorldDirty = true;
        m_renderable.worldBoxDirty = true;
    }
    m_contact.HandleContact(dt, this, &m_damageProps, &m_damageProps);

    UpdateCloseCombat(dt);
    m_kit.UpdateSkills(dt);
    UpdateLightAttraction(dt);
    UpdateAnimation(dt);
    UpdateRoll(dt);
    UpdateHands(dt);
    UpdateDeath(dt);

    Regenerate(dt);
    Bleed(dt);
    if (!IsPlayer()) return;
    PlaceInteractionDetector();
    LevelUp(dt);
}

void CCharacter::Regenerate(float dt) {
    // Only a character that has the attribute heals by itself.
    CStat* regen = m_attributes.Find("regen");
    if (!regen) return;
    m_vitals.hurtTotal -= static_cast<float>(regen->Value()) * dt;
    if (m_vitals.hurtTotal < 0.0f) m_vitals.hurtTotal = 0.0f;
}

void CCharacter::Bleed(float dt) {
    // A character without health (or with none left to lose) has no share
    // of it taken, so it does not bleed.
    const double health = m_attributes.Get("health").Value();
    if (!(health > 0.0)) return;
    const float r = static_cast<float>(m_vitals.hurtTotal / health);
    if (!(r > kBleedingRatio) || (m_vitals.leakDecals.empty() && m_vitals.damageParticles.empty())) return;
    m_vitals.bleedTimer -= dt;
    float interval = (1.0f - r) * kBleedingRatio;
    if (interval < kShortestBleedInterval) interval = kShortestBleedInterval;
    while (m_vitals.bleedTimer < 0.0f) {
        m_vitals.bleedTimer += interval;
        if (!m_vitals.leakDecals.empty()) {
            const float size = static_cast<float>(KestRandUpTo(750)) * 0.001f + 0.5f;
            MakeLeakDecal(RandomEntry(m_vitals.leakDecals), size, size);
        }
        if (!m_vitals.damageParticles.empty()) EmitParticles(RandomEntry(m_vitals.damageParticles));
    }
}

void CCharacter::LevelUp(float dt) {
    CStat& exp = m_attributes.Get("exp");
    CStat& skill = m_attributes.Get("skill");
    CStat& level = m_attributes.Get("level");
    // One level at most per update.
    if (10.0 * level.base <= exp.base) {
        exp.base -= 10.0 * level.base;
        skill.base += 1.0;
        level.base += 1.0;
        exp.dirty = skill.dirty = level.dirty = true;
        m_profile.levelUpTimer = kLevelUpSeconds;
        // The sound's name goes to sound_play as its one argument, never
        // into script text.
        if (!m_profile.levelSound.empty()) PlayPlainScriptSound(m_profile.levelSound);
    }
    if (m_profile.levelUpTimer > 0.0f) {
        m_profile.levelUpTimer -= dt;
        if (!m_profile.levelParticles.empty())
            for (int i = 0; i < kLevelUpParticles; ++i) EmitParticles(m_profile.levelParticles);
    }
}
