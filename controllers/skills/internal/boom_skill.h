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
#include "core/matrix.h"
#include "physics/collision_circle.h"
#include "controllers/skills/internal/stepped_body.h"
#include "scene/model_instance.h"
#include "scene/renderable.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>

class PropertyBinder;


// The bomb's bits: out of its own blast's damage (no 0x80).
constexpr std::uint32_t kBombCategory = 3;
constexpr std::uint32_t kBombBlastCategory = 0x20;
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

class CBomb : public CWorldEntity, public CRenderable, public CSteppedBody {
public:
    // A circle of radius 0.95 at (0, 0) with a body of mass 400 and
    // restitution 0.6, drag 1, frictions 15 and 10, no ignore mask, out of
    // every collision test, category 3, kept when its circle is removed;
    // the model linked to "bomb_01".
    CBomb();
    // Clears its blast's link to it.
    ~CBomb() override;

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    void AttachToCollisionWorld(CCollisionWorld* collisionWorld) override;
    void AttachToRenderer(SceneRenderer* renderer) override;
    // Nothing is written; a loaded bomb is removed at its first step.
    bool Save(std::ostream& out) const override;
    bool Load(std::istream& in) override;

    // ---- the renderable: the model's, under the bomb's own matrix
    void Draw(CRenderState* state) override { model.Draw(state); }
    void DrawOutline(float eyeX, float eyeY, float eyeZ) override { model.DrawOutline(eyeX, eyeY, eyeZ); }
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) override {
        model.DrawShadowVolume(lx, ly, lz, noCapsNeeded);
    }
    // At the circle's centre, the ground height plus the bomb's height, turned
    // by the rotation and stood up by a quarter turn about x.
    const float* ComputeWorldMatrix(float* scratch) override;
    void ComputeLocalBounds(Vec3* min, Vec3* max) override { model.ComputeLocalBounds(min, max); }
    bool HitSegment(const Vec3* start, const Vec3* end) override { return model.HitSegment(start, end); }
    // The world object's drawable: its outline.
    void Draw() override { CWorldObject::Draw(); }

    float height = 0.0f;
    float fallSpeed = 0.0f;
    float damage = 0.0f;
    float blastRadius = 0.0f;
    float growTime = 0.0f;
    bool exploded = false;
    CBombBlast* blast = nullptr;
    CModelInstance model;

protected:
    // The world object's step, the matrices marked stale, the fall, and on
    // landing the bomb made solid and its one blast.
    void StepBody(float dt) override;

private:
    void Explode();

    Matrix4 m_worldMatrix;
    bool m_loaded = false;
};

// The collision circle half of the blast, its update renamed as the bomb's.
class CBlastCircle : public CCollisionCircle {
public:
    void Update(float dt) final { StepBlast(dt); }

protected:
    virtual void StepBlast(float dt) = 0;
};

class CBombBlast : public CWorldEntity, public CRenderable, public CBlastCircle {
public:
    // Radius 0.0001, category 0x20, out of every collision test until grown;
    // it casts no shadow.
    CBombBlast();
    // Clears its bomb's link to it.
    ~CBombBlast() override;

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    void AttachToCollisionWorld(CCollisionWorld* collisionWorld) override;
    void AttachToRenderer(SceneRenderer* renderer) override;
    // Nothing is written; a loaded blast is removed at its first step.
    bool Save(std::ostream& out) const override;
    bool Load(std::istream& in) override;

    bool IgnoresCategory(std::uint32_t) const override { return false; }
    // Its bomb skipped; the damage (first active pass only) and the push
    // outward of a circle body.
    void OnTouch(CCollisionShape* other) override;

    // ---- the renderable: a disc half a unit over the ground
    void Draw(CRenderState* state) override;
    void DrawOutline(float, float, float) override {}
    void DrawShadowVolume(float, float, float, bool) override {}
    const float* ComputeWorldMatrix(float* scratch) override;
    void ComputeLocalBounds(Vec3* min, Vec3* max) override;
    bool HitSegment(const Vec3*, const Vec3*) override { return false; }
    // The collision circle's drawable: its outline.
    void Draw() override { CCollisionCircle::Draw(); }

    // The ground height under the centre plus 0.5 (0.5 without a world).
    float DiscHeight() const;

    CBomb* bomb = nullptr;
    float damage = 0.0f; // -10 once dealt
    float blastRadius = 100.0f;
    float growTime = 0.5f;
    float elapsed = 0.0f;

protected:
    // Growth, and once grown the disc made active, then spent, then dead.
    void StepBlast(float dt) override;

private:
    bool m_loaded = false;
    Matrix4 m_identity;
};

CClassRegistration* RegisterBombClasses();
void RegisterBoomSkillType();
