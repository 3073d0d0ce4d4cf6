// The skill type "doofus": a spray of small fast shots. While the skill is
// active its character fires a CDoofus towards the ground point under the
// pointer for every 1 / "rof" seconds its accumulator holds (the first
// active frame at once), each turned by a random angle within
// +-"spread" / 2. A shot is a tiny circle body drawn as a streak that
// lengthens as it flies; it ends when it touches anything but a character,
// when it strikes something in flight (hurting it when it is damageable) or
// when it has lived "natural_life" seconds.
//
// The description's keys (damage, speed, rof, spread, natural_life) default
// to 0, 20, 5, 0.2 and 1 when a file leaves them out. A rate of fire that is
// not finite or not above 0 fires nothing, and one frame fires at most
// kDoofusShotsPerFrame shots; a shot the world cannot make ends that
// frame's firing.
//
// Record: a shot writes nothing. One read from a level or save carries no
// life or damage, so it is removed at its first step.
//
// Ownership: the registry owns the one description; the world owns the
// shots, each its own collision circle, which the collision world deletes
// when the dead circle is removed. Window thread only.
#pragma once

#include "characters/skill.h"
#include "controllers/skills/internal/skill_objects.h"
#include "core/vector.h"
#include "physics/category_bits.h"

#include <cstdint>
#include <iosfwd>

class PropertyBinder;

constexpr std::uint32_t kDoofusCategory = kCategoryMatter | kCategoryStrike;
// The shots one frame fires at most.
constexpr int kDoofusShotsPerFrame = 64;

class CDoofusSkillDesc : public CSkillDesc {
public:
    float damage = 0.0f;
    float speed = 20.0f;
    float rof = 5.0f;
    float spread = 0.2f;
    float naturalLife = 1.0f;

protected:
    void BindTypeKeys(PropertyBinder& binder) override;
    CSkill* NewSkill() override;
};

class CDoofusSkill : public CSkill {
public:
    float accumulator = 0.0f;

protected:
    // While active: the shots the accumulator holds, towards the pointer.
    void OnUpdate(float dt) override;
};

class CDoofus : public CFlatCircle {
public:
    // Radius 0.005 with a body of mass 0.00005 and restitution 0, category
    // 0x23, deleted with its circle.
    CDoofus();

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // A loaded shot is removed at its first step.
    bool Load(std::istream& in) override;

    // Characters never end a shot by touch, nor do the shapes that only
    // sense (a character's sensors, the interact probe, a hiding obstacle),
    // which every character carries around it: a shot ending in them would
    // never leave its shooter.
    bool IgnoresCategory(std::uint32_t bits) const override {
        return (bits & (kCategoryCharacter | kCategorySensing)) != 0;
    }
    // Anything else touched ends it.
    void OnTouch(CCollisionShape* other) override;
    // A damageable shape struck takes the damage along the flight; the shot
    // ends either way.
    void OnCollide(CCollisionShape* other) override;

    // ---- the renderable: a line from head to tail
    using CFlatCircle::Draw;
    void Draw(CRenderState* state) override;
    void ComputeLocalBounds(Vec3* min, Vec3* max) override;

    Vec3 head;
    Vec3 tail;
    float age = 0.0f;
    float life = 0.0f;
    float damage = 0.0f;

protected:
    // The circle's step, the streak from the flight, and the end of its life.
    void StepCircle(float dt) override;

private:
    bool m_loaded = false;
};

CClassRegistration* RegisterDoofusClass();
void RegisterDoofusSkillType();
