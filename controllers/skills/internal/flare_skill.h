// The skill type "flare": a glowing flare thrown from the character toward
// the ground point under the pointer, and the flare demon a throw may call
// up. Each activation throws one CFlare: it leaves the thrower's centre at
// 2.5 × the pointer's distance (held to 0.5 .. 5), spinning at 6 to 18
// radians a second, one unit above the ground; it falls under 9.81 and,
// once down, grips the ground (frictions 12 and 4) and stays there, lit,
// until the world is cleared. Its light is the file's range, height and
// softness at level 100. Every throw counts itself in the int global
// "debug_flares" (no count, and no box, when that variable is missing).
// With "flare_demon" set a throw also calls up a CFlareDemon on a random
// point of the terrain's border, pulled toward the thrower at 33 a second
// squared; a flare that touches it while still in flight destroys both.
//
// Flares and characters ignore each other on both sides (kFlareIgnoreMask,
// kCharacterIgnoreMask). A pointer exactly at the
// thrower's centre throws along (0, 1).
//
// The description's keys (flare_rad, flare_height, flare_softness,
// flare_model, flare_demon) default to 10, 5, 2, "" and 0 when a file
// leaves them out.
//
// Records: both objects write nothing. A flare or demon read from a level
// or save keeps nothing of what made it (no light, no model, no target), so
// it is removed at its first step.
//
// Ownership: the registry owns the one description. The world owns flares
// and demons; each is deleted with its dead circle when the collision world
// removes it. A demon knows its target only through a link in the target's
// owner list (CWorldCharacter::OwnerList), which the character detaches
// when it goes: a demon whose target has gone has none and dies at its next
// step. Window thread only.
#pragma once

#include "characters/skill.h"
#include "controllers/skills/internal/skill_objects.h"
#include "core/handle_list.h"
#include "effects/light_sprites.h"

#include "physics/category_bits.h"
#include "platform/types.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CCharacter;
class PropertyBinder;

// The demon's class id under its own name.
inline constexpr const ClassId& kFlareDemonClassId = kFlareSecondClassId;

constexpr std::uint32_t kFlareCategory = kCategoryMatter | kCategoryFlare;
constexpr std::uint32_t kFlareDemonCategory = kCategoryMatter | kCategoryFlareDemon;
// A flare ignores characters.
constexpr std::uint32_t kFlareIgnoreMask = kCategoryCharacter;
constexpr float kFlareStartHeight = 1.0f;
constexpr float kFlareGravity = 9.81f;
// The frictions of a landed flare.
constexpr float kFlareLandedStaticFriction = 12.0f;
constexpr float kFlareLandedKineticFriction = 4.0f;
// The demon's pull toward its target, per unit of its mass.
constexpr float kFlareDemonPull = 33.0f;
constexpr const char* kFlareDemonModel = "50_01";

class CFlareSkillDesc : public CSkillDesc {
public:
    float flareRadius = 10.0f;
    float flareHeight = 5.0f;
    float flareSoftness = 2.0f;
    std::string flareModel;
    kest_long flareDemon = 0;

protected:
    void BindTypeKeys(PropertyBinder& binder) override;
    CSkill* NewSkill() override;
};

class CFlareSkill : public CSkill {
protected:
    // Throws a flare toward the character's pointer point, and with
    // flare_demon set calls up a demon after the thrower.
    void OnActivate() override;
};

class CFlare : public CModelBody {
public:
    // A circle of radius 0.2 at (0, 0) with a body of mass 5 and restitution
    // 0.9, drag 0.1, no friction, ignoring characters, category kFlareCategory,
    // deleted with its circle; height 1, the model unlinked.
    CFlare();
    // The emitter's sprites, its light and the emitter itself leave their
    // lists (the emitter's own destructor).
    ~CFlare() override;

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // The model body's, with its emitter, which joins the world's light
    // sprites out of any other first.
    WorldBody BodyParts() override;
    // A loaded flare is removed at its first step.
    bool Load(std::istream& in) override;

    // ---- the renderable: the model body's; a loaded flare, which has no
    // model, draws nothing
    using CModelBody::Draw;
    void Draw(CRenderState* state) override {
        if (!m_loaded) CModelBody::Draw(state);
    }
    void DrawOutline(float eyeX, float eyeY, float eyeZ) override {
        if (!m_loaded) CModelBody::DrawOutline(eyeX, eyeY, eyeZ);
    }
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) override {
        if (!m_loaded) CModelBody::DrawShadowVolume(lx, ly, lz, noCapsNeeded);
    }

    // Whether it is still in flight (above the ground).
    bool InFlight() const { return height > 0.0f; }

    float verticalSpeed = 0.0f;
    CLightSpriteEmitter emitter;

protected:
    // The world object's step, the matrices marked stale, the light moved
    // over the flare, then the fall or, once down, the grip.
    void StepBody(float dt) override;

private:
    bool m_loaded = false;
};

// A link in a character's owner list: the character it names while the
// link is in that list, none once the character has gone.
class CFlareDemonTarget : public THandleListMember {
public:
    CCharacter* Get() const { return owner ? m_character : nullptr; }
    // Joins character's owner list (leaving any other); null leaves it.
    void Set(CCharacter* character);

private:
    CCharacter* m_character = nullptr;
};

class CFlareDemon : public CModelBody {
public:
    // A circle of radius 1.75 at (0, 0) with a body of mass 30 and
    // restitution 0.1, drag 0.1, frictions 6.5 and 10, ignoring nothing,
    // category kFlareDemonCategory, deleted with its circle; height 0, the model linked
    // to "50_01".
    CFlareDemon();

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // A loaded demon has no target and dies at its first step.
    bool Load(std::istream& in) override;

    // A flare's shape in flight kills it and the flare; anything else,
    // including a landed flare, does nothing.
    void OnTouch(CCollisionShape* other) override;
    void OnCollide(CCollisionShape* other) override { OnTouch(other); }

    // Places the demon on a random point of the world's terrain border
    // (three draws of the random source), facing rotation pi.
    void PlaceOnBorder(const CKestWorld& world);

    CFlareDemonTarget target;

protected:
    // The world object's step, the matrices marked stale, then death without
    // a target or the pull toward it.
    void StepBody(float dt) override;
};

CClassRegistration* RegisterFlareClasses();
void RegisterFlareSkillType();
