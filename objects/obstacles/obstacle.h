// The obstacle: a rock, crate, lamp post or tree placed in a level. One
// class serves every obstacle type; what differs lies in its description
// (objects/obstacles/obstacle_desc.h), which the obstacle only refers to.
// An obstacle is a world object owning its circle or polygon; it holds its
// ground contact (terrain/terrain_contact.h), which its terrain's list
// keeps, and its saved links (physics/object_ref.h); its renderable part
// (scene/body_renderable.h) shows its own model instance and asks it how to
// draw and place it; its pushable part (scene/pushable.h), its damage part
// (physics/damage_receiver.h) and its replication view (world/world_body.h)
// ask it, as the owner of its body (core/body_owner.h), for the push it
// answers, the damage it takes, its collision properties and its view. The world holds it through
// CWorldObstacle (world/world_obstacle.h) and makes it through the factory
// this folder installs.
//
// Each collision step (Update) the obstacle shows its damage on the model
// (the "damage" animation advanced towards the lost share of its life),
// deforms, keeps its shape as tall as its model, hides while hit hard (the
// shape shrinks away, ignores every collision, waits, and grows back), runs
// its timed removal, stands on the ground (a fixed one keeps its base 100
// below it) and carries its light. Damage is taken only on the server side
// of replication; a directed hit knocks debris off, and death leaves the
// description's death debris (items, obstacles or particles).
//
// Record inside level and save files (little-endian; strings are their bytes
// and one 0 byte, at most kObstacleNameMaxBytes): the description name, the
// shape's centre x and y (f32), the world object record
// (physics/world_object.h; a record placing it elsewhere is refused), the type name, the life fraction (f32; 0 for a
// description whose life is 0), the lifetime flag (u8) and, only when it is
// set, the lifetime left (f32), hide life initial, hide life, hide time,
// hidden time and hide area (f32 each), the saved ignore mask (u32), the
// light fraction (f32, only for a light-hoarding description), the object
// reference record (physics/object_ref.h) and an end byte 0. The reader
// decides on the light field by the description it finds, so a
// description's light hoarding must not change between writing and reading.
//
// Ownership: the world owns its obstacles; once an obstacle's shape is in a
// collision world, marking the shape dead has the collision world delete
// the obstacle at the end of its step. The obstacle owns its model instance,
// its light emitter and its shape; the description is the registry's and
// must outlive it. The destructor leaves every list. Window thread only.
#pragma once

#include "effects/light_sprites.h"
#include "physics/category_bits.h"
#include "physics/damage_receiver.h"
#include "physics/object_ref.h"
#include "physics/world_object.h"
#include "scene/body_renderable.h"
#include "scene/model_instance.h"
#include "scene/pushable.h"
#include "terrain/terrain_contact.h"
#include "world/replication/view_registry.h"
#include "world/world_obstacle.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <string>

class CKestWorld;
class CObstacleDesc;

// The obstacle's collision category word; kCategorySensing is added while
// the obstacle hides.
constexpr std::uint32_t kObstacleCategory =
    kCategoryMatter | kCategoryDamageable | kCategoryObstacle | kCategoryCollisionDamage;
// The longest description or type name a record may carry.
constexpr std::size_t kObstacleNameMaxBytes = 1024;
// The most debris pieces one hit knocks off, and one death entry makes.
constexpr int kMaxDebrisPerHit = 32;
constexpr int kMaxDebrisPerDeathEntry = 32;

// Hide states.
enum : std::int32_t { kHideVisible = 0, kHideShrinking = 1, kHideHidden = 2, kHideGrowing = 3 };

class CObstacle : public CWorldObject,
                  public CWorldObstacle {
public:
    // No shape, no description, in no list; registers the obstacle type's
    // collision-property and body casters at the first construction.
    CObstacle();
    // Deletes the light, leaves the world's list, then every other list.
    ~CObstacle() override;

    // The obstacle owning a circle or polygon shape whose category word has
    // kCategoryObstacle; null for any other shape.
    static CObstacle* FromBody(CCollisionShape* shape);

    // Everything that comes from the description, the shape placed at
    // (x, y), for an obstacle in no collision world: body, description
    // link, push factor, life and hiding values, light emitter (the old one
    // deleted), model and idle animation.
    void SetUp(const CObstacleDesc& desc, float x, float y);
    const CObstacleDesc* GetDesc() const { return m_desc; }
    // The description's life, or -1 without a description.
    float GetMaxLife() const;
    void SetTypeName(const std::string& name) { typeName = name; }

    // ---- the step, damage, hiding and debris (obstacle_update.cpp, obstacle_debris.cpp)

    // One collision step: damage animation, deformation, shape height,
    // hiding, timed removal, spin and drag, the ground and the light.
    void Update(float dt) override;
    // Server side only, with a description: the damage sound, the life lost
    // (death when none is left, unless the description's life is 0 or
    // less) and the hide life lost. The amount, or 0 when nothing was taken.
    float TakeDamage(float amount, DamageType kind) override;
    // A hit travelling along direction: debris knocked off on the side the
    // hit came from, then TakeDamage.
    float Damage(float amount, DamageType kind, const Vec3& direction) override;
    // Life up by amount, at most the description's life.
    float Heal(float amount) override;
    // Marks the shape dead and makes the death debris; nothing without a
    // shape or once dead.
    void Die();
    // One debris piece of entry i at (x, y), launched along direction at
    // speedFactor times the entry's speed; false when none could be made.
    bool SpawnDebris(int i, float x, float y, const Vec3& direction, float speedFactor);
    // One step of hiding: shrink at 1600 area units a second down to 0.2,
    // stay hidden for the hide time, grow back at the same rate.
    void UpdateHiding(float dt);
    // The shape's bounding extent in x and y (2 × radius for a circle).
    float ShapeWidth() const;
    float ShapeDepth() const;
    // Width times depth, which hiding shrinks and grows; at most the largest
    // float, so that the area hiding keeps can be saved and read again.
    float ShapeArea() const;

    // ---- the record (obstacle_record.cpp)

    // Writes the record; false at once when the world object or reference
    // record fails.
    bool Save(std::ostream& out) const override;
    // Reads a record into this new obstacle (set up from the description it
    // names); false on an unknown description, a short or hostile record,
    // a failing part or a non-zero end byte. A record saved while hiding
    // comes back hidden or growing, as it was.
    bool Load(std::istream& in) override;

    // ---- parts

    // A new CObstacleNetView bound to this obstacle (obstacle_net_view.cpp).
    std::unique_ptr<CViewBase> MakeView() override;
    // Its renderable part, which the scene renderer's lists hold.
    CRenderable& RenderPart() { return m_renderable; }
    // What the renderable part asks: the model placed at the shape
    // (obstacle_draw.cpp); a fixed obstacle (base below 0) is drawn 100
    // higher, on the ground.
    void Draw(CRenderState* state);
    // Draws the instance with state and, for a selected obstacle outside an
    // additive pass, once more as the editor's highlight: additive,
    // untextured, no ambient light, emission (0.3, 0.2, 0.2).
    static void DrawModel(CRenderable& instance, const CRenderState& state, bool selected);
    void DrawOutline(float eyeX, float eyeY, float eyeZ);
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded);
    const float* ComputeWorldMatrix(float* scratch);
    void ComputeLocalBounds(Vec3* min, Vec3* max);
    bool HitSegment(const Vec3* start, const Vec3* end);
    // CWorldObject: the friction response, then collision damage.
    void OnCollide(CCollisionShape* other) override;
    // The drawable slot: the model drawn on its own under the world matrix,
    // outside the scene renderer.
    void Draw() override;
    // Its pushable part, which the pushing effects move and deform.
    CPushable& PushPart() { return m_pushable; }
    // CBodyOwner, what the pushable part asks (obstacle_push.cpp): a movable
    // obstacle's body is pushed towards (toX, toY) by at most force / mass ×
    // dt of velocity a push; a push that had to be held to that also turns
    // it. A fixed obstacle, one without a body and a dt of 0 or less ignore
    // pushes.
    void Push(float fromX, float fromY, float toX, float toY, float force, float dt) override;
    // Its damage part, which damage and collisions find from its shape.
    CDamageProps& DamagePart() { return m_damageProps; }
    // Its saved links: each link end points back at this list.
    CObjectRefList& Links() { return m_links; }
    // Its ground contact, which its terrain's list holds on the ground.
    CTerrainContact& Contact() { return m_contact; }
    // The collision properties: the description's values, 0 without one.
    float GetHardness() const override;
    float GetDamageIgnore() const override;
    float GetDamageCap() const override;
    // CWorldObstacle
    CWorldObject& WorldObject() override { return *this; }
    WorldBody BodyParts() override {
        return {.contact = &m_contact,
                .shape = CWorldObject::shape,
                .renderable = &m_renderable,
                .emitter = emitter.get(),
                .pushable = &m_pushable,
                .viewable = &m_view};
    }
    std::string DescName() const override;
    const std::string& TypeName() const override { return typeName; }
    // The collision outline, untextured, one pixel wide; its alpha is the
    // fade of timed removal.
    void DrawOutline() override;
    // Its height from the terrain under it, as HoldOnGround keeps it: a
    // fixed obstacle's collision base 100 below the ground, a movable one
    // on it.
    void StandOnGround() override;

    // ---- members, in the obstacle's order

    CModelInstance model;
    std::uint8_t selected = 0; // set by the level editor
    std::string typeName;  // what the obs_* commands select by
    float life = 0.0f;
    float lifetimeLeft = 0.0f;
    bool lifetimeActive = false;
    float hideLife = 0.0f;
    float hideLifeInitial = 0.0f; // hiding is off unless above 0
    float hideArea = 0.0f;        // the shape's area when hiding began
    std::uint32_t savedIgnoreMask = 0;
    float hiddenTime = 0.0f;
    float hideTime = 0.0f;
    std::int32_t hideState = kHideVisible;
    std::unique_ptr<CLightSpriteEmitter> emitter; // a light hoarder's

private:
    // Step 1 of Update: the damage animation towards the lost share of life.
    void AdvanceDamageAnimation(float dt);
    // Steps 9 and 10 of Update: the ground (a fixed obstacle is set on it
    // again once moved) and the light.
    void HoldOnGround(float dt, bool moved);
    void PlaceLight();
    // True, with the matrix and boxes marked stale, when the shape's place,
    // base height or the turn changed since the last call.
    bool TrackPlacement();
    // Marks the renderable's matrix and boxes stale, drawn from arrays.
    void MarkPlacementChanged();
    // A hidden or half-grown obstacle read from a record resumes hiding.
    void ResumeHiding(float storedHiddenTime, std::uint32_t loadedIgnoreMask);

    CTerrainContact m_contact; // its ground contact, in its terrain's list
    CBodyView m_view{*this}; // its replication view, which asks the obstacle for its view
    const CObstacleDesc* m_desc = nullptr;
    CDamageProps m_damageProps{*this}; // asks this obstacle
    CObjectRefList m_links; // its saved links, in its record
    TBodyRenderable<CObstacle> m_renderable{*this, model}; // shows the model, asks this obstacle
    CBodyPushable m_pushable{*this, model, m_renderable, &m_damageProps}; // shows the model, asks this obstacle
    // x, y, base height and rotation when last placed; none at first.
    float m_placement[4] = {kNoPlace, kNoPlace, kNoPlace, kNoPlace};
    static constexpr float kNoPlace = std::numeric_limits<float>::quiet_NaN();
};
