// The skill type "boom": a bomb dropped from the sky onto the ground point
// under the pointer. Each activation drops one CBomb there, wherever the
// pointer is (there is no range). The bomb falls out of every collision
// test; once it is within 0.5 of the ground it becomes solid and makes one
// CBombBlast, a flat disc that grows to its full radius over the grow time,
// then for about a tenth of a second pushes the circle bodies it touches
// outward, dealing its damage once, in its first active pass, to every
// damageable shape touched there. The disc then dies; the bomb stays where
// it landed, a solid object drawn with the model "bomb_01".
//
// The description's keys (damage, boom_rad, grow_time, start_height,
// fall_speed, mass) default to 0, 5, 0.5, 10, 20 and 400 when a file leaves
// them out. A grow time at or below 0 makes the disc full-sized at once.
//
// Records: both objects write nothing. A bomb or blast read from a level or
// save carries none of its values, so it is removed at its first step: a
// loaded bomb would explode again at the origin, a loaded blast would be a
// radius-100 disc at the origin throwing everything near it.
//
// Ownership: the registry owns the one description. The world owns bombs
// (until the world is cleared) and blasts; a blast is its own collision
// circle, so the collision world deletes it when its dead circle is
// removed. A bomb and its blast only point at each other, each clearing the
// other's link when destroyed. Window thread only.
#pragma once

#include "characters/skill.h"
#include "controllers/skills/internal/skill_objects.h"
#include "physics/category_bits.h"

#include <cstdint>
#include <iosfwd>

class PropertyBinder;


// The bomb's bits: out of its own blast's damage (not damageable).
constexpr std::uint32_t kBombCategory = kCategoryMatter;
constexpr std::uint32_t kBombBlastCategory = kCategoryStrike;
// Below this height a falling bomb has landed.
constexpr float kBombLandingHeight = 0.5f;
// How long a full-grown blast keeps pushing.
constexpr float kBombBlastPushTime = 0.1f;

class CBoomSkillDesc : public CSkillDesc {
public:
    float damage = 0.0f;
    float boomRadius = 5.0f;
    float growTime = 0.5f;
    float startHeight = 10.0f;
    float fallSpeed = 20.0f;
    float mass = 400.0f;

protected:
    void BindTypeKeys(PropertyBinder& binder) override;
    CSkill* NewSkill() override;
};

class CBoomSkill : public CSkill {
protected:
    // Drops a bomb at the character's pointer point.
    void OnActivate() override;
};

class CBombBlast;

class CBomb : public CModelBody {
public:
    // A circle of radius 0.95 at (0, 0) with a body of mass 400 and
    // restitution 0.6, drag 1, frictions 15 and 10, no ignore mask, out of
    // every collision test, category 3, kept when its circle is removed;
    // the model linked to "bomb_01".
    CBomb();
    // Clears its blast's link to it.
    ~CBomb() override;

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // A loaded bomb is removed at its first step.
    bool Load(std::istream& in) override;

    float fallSpeed = 0.0f;
    float damage = 0.0f;
    float blastRadius = 0.0f;
    float growTime = 0.0f;
    bool exploded = false;
    CBombBlast* blast = nullptr;

protected:
    // The world object's step, the matrices marked stale, the fall, and on
    // landing the bomb made solid and its one blast.
    void StepBody(float dt) override;

private:
    void Explode();

    bool m_loaded = false;
};

class CBombBlast : public CFlatCircle {
public:
    // Radius 0.0001, category kBombBlastCategory, out of every collision test until grown.
    CBombBlast();
    // Clears its bomb's link to it.
    ~CBombBlast() override;

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // A loaded blast is removed at its first step.
    bool Load(std::istream& in) override;

    bool IgnoresCategory(std::uint32_t) const override { return false; }
    // Its bomb skipped; the damage (first active pass only) and the push
    // outward of a circle body.
    void OnTouch(CCollisionShape* other) override;

    // ---- the renderable: a disc half a unit over the ground
    using CFlatCircle::Draw;
    void Draw(CRenderState* state) override;
    void ComputeLocalBounds(Vec3* min, Vec3* max) override;

    // The ground height under the centre plus 0.5 (0.5 without a world).
    float DiscHeight() const;

    CBomb* bomb = nullptr;
    float damage = 0.0f; // -10 once dealt
    float blastRadius = 100.0f;
    float growTime = 0.5f;
    float elapsed = 0.0f;

protected:
    // Growth, and once grown the disc made active, then spent, then dead.
    void StepCircle(float dt) override;

private:
    bool m_loaded = false;
};

CClassRegistration* RegisterBombClasses();
void RegisterBoomSkillType();
