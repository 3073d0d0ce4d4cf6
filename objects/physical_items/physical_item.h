// Physical items: an item lying in a world. A small rigid circle on the
// ground plane that other bodies push and hit, drawn with the model of its
// item description (items/item_desc.h), tinted by the description's
// colour, optionally textured, darkening and fading out at the end of a
// limited lifetime, and lit by its own light-sprite emitter. The living
// "player" picks it up by touching it: the description's on_pick_up script
// runs, a copy of the description joins the player's carried items and the
// item leaves the world. Damage runs its on_damage script; pushes move and
// spin it; the player's interaction detector makes it sparkle.
//
// The world makes items by class id (CKestWorld::CreateObject) and item_make
// (item_commands.cpp) or a dying obstacle sets them up from a description
// (ApplyDesc) and places them. The item lives here, in objects/, above
// characters/, because picking up reaches the character; the description it
// copies lives below characters/, which carry copies of it.
//
// Record (after the class id, little-endian): the world object's record, the
// reference list's, the description's (file name, runner state, zero byte),
// the age (32-bit float), the emitter's record with its light, one zero byte.
// Loading reads the item file again and sets the item up from it.
//
// Ownership: the world owns its items (its entity list) until the item's
// shape is flagged dead: the collision world then removes the shape at the
// end of its step and the removal deletes the item (deleteWhenRemoved). The
// item owns its model instance, its emitter and its copy of the
// description; the texture is the texture library's. The destructor leaves
// every list (type list, entity list, terrain, collision world, scene
// renderer, light sprites, pushables). Window thread only.
#pragma once

#include "characters/casters.h"
#include "effects/light_sprites.h"
#include "items/item_desc.h"
#include "physics/category_bits.h"
#include "physics/damage_receiver.h"
#include "physics/object_ref.h"
#include "physics/world_object.h"
#include "scene/body_renderable.h"
#include "scene/model_instance.h"
#include "scene/pushable.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>

class CTexture;

// Category bits of every item's shape, and what it ignores; player_only
// adds kCategoryNonPlayer, which every non-player character carries.
constexpr std::uint32_t kItemCategory =
    kCategoryMatter | kCategoryDamageable | kCategoryInteractable | kCategoryCollisionDamage | kCategoryItem;
constexpr std::uint32_t kItemIgnoreMask = kCategorySensing;

// The world object part with its per-step update renamed: the entity part
// has an Update of the same signature that the world calls once a frame and
// that does nothing for an item, while this one runs once per collision
// step.
class CItemBody : public CWorldObject {
public:
    void Update(float dt) final { StepBody(dt); }

protected:
    virtual void StepBody(float dt) = 0;
};

class CPhysicalItem : public CWorldEntity,
                      public CItemBody {
public:
    // A circle of radius 0.1 at (-200, -200) with a body, the item's bits
    // and mask, the emitter (maximum 100, level 0, glow level 1). The first
    // construction registers the item's body, collision-property and
    // interactable casters.
    CPhysicalItem();
    ~CPhysicalItem() override;

    // The item type's registration, made by the first call (the static
    // registrar's, before the program entry).
    static CClassRegistration* GetClass(const ClassId* id = nullptr);
    // The item owning the shape (a circle or polygon carrying kCategoryItem), or null.
    static CPhysicalItem* FromBody(CCollisionShape* shape);

    // ---- the entity

    WorldBody BodyParts() override;
    // Joins world's item list, leaving any other list first; false when the
    // world has no item list or the item is already in it.
    bool Init(CKestWorld* world) override;
    // The record; false as soon as a part's record fails.
    bool Save(std::ostream& out) const override;
    // Reads the record and sets the item up from the item file it names,
    // lying on the ground of the terrain it is linked to; false on a failed
    // part, an item file that no longer reads or an end byte other than 0.
    bool Load(std::istream& in) override;

    // Sets the item up from a copy of desc: model, texture, radius (the
    // shape scaled to rad), body values, player_only and attracted. It does
    // not place the item.
    void ApplyDesc(const CItemDesc& desc);

    // ---- drawing (physical_item_draw.cpp)

    // Its renderable part, which the scene renderer's lists hold.
    CRenderable& RenderPart() { return m_renderable; }
    // What the renderable part asks: the model tinted by the colour and the
    // lifetime's fade, with the item's texture in place of the model's.
    void Draw(CRenderState* state);
    void DrawOutline(float eyeX, float eyeY, float eyeZ) { model.DrawOutline(eyeX, eyeY, eyeZ); }
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) {
        model.DrawShadowVolume(lx, ly, lz, noCapsNeeded);
    }
    // At the shape's centre and base height, turned by the rotation.
    const float* ComputeWorldMatrix(float* scratch);
    void ComputeLocalBounds(Vec3* min, Vec3* max) { model.ComputeLocalBounds(min, max); }
    bool HitSegment(const Vec3* start, const Vec3* end) { return model.HitSegment(start, end); }
    // The world object's drawable: the model under the world matrix with a
    // plain render state.
    void Draw() override { DrawStandalone(); }
    void DrawStandalone();
    // The diffuse colour the draw uses at the present age: the colour,
    // darkened to black between half and three quarters of the lifetime,
    // then fading out.
    ColorRGBA FadeColor() const;

    // ---- the step and contacts (physical_item_update.cpp)

    // Touch and collision both end with the pick-up test; a collision deals
    // collision damage first.
    void OnTouch(CCollisionShape* other) override;
    void OnCollide(CCollisionShape* other) override;
    // The pick-up: only the living character named "player" takes the item.
    void HandleContact(CCollisionShape* other);

    // Its pushable part, which the pushing effects move and deform.
    CPushable& PushPart() { return m_pushable; }
    // CBodyOwner, what the pushable part asks: the push moves and spins it.
    void Push(float fromX, float fromY, float toX, float toY, float force, float dt) override;
    // Its damage part, which damage and collisions find from its shape.
    CDamageProps& DamagePart() { return m_damageProps; }
    // Its saved links: each link end points back at this list.
    CObjectRefList& Links() { return m_links; }
    // What its damage part asks: only the on_damage script reacts; an item
    // has no health.
    float TakeDamage(float amount, DamageType kind) override;
    float Heal(float) override { return 0.0f; }
    // The collision properties.
    float GetHardness() const override { return desc.hardness; }
    float GetDamageIgnore() const override { return 10.0f; }
    float GetDamageCap() const override { return 500.0f; }
    // Its interaction part: the player's interaction detector finds it from
    // the item's shape and asks the item through it.
    CInteractable& InteractPart() { return m_interact; }
    // CBodyOwner, what the interaction part asks
    float DistanceTo(float x, float y, float z) override;
    // With the chance, three sparkles on the model's vertices; none for a
    // model without vertices.
    void Highlight(float chance) override;
    bool Interact() override { return false; }

    // Marks the world object and its shape dead: the collision world
    // removes the shape at the end of its step, which deletes the item.
    void Kill();
    bool Killed() const { return CItemBody::dead; }

    CItemDesc desc;
    float age = 0.0f; // seconds
    CModelInstance model;
    CTexture* texture = nullptr; // the texture library's; none draws the model's own
    CLightSpriteEmitter emitter;

protected:
    // The collision world's per-step update: traction, the body step, the
    // ground contact, animation and deformation, the shape's height, the
    // kill flag and the lifetime.
    void StepBody(float dt) override;

private:
    Matrix4 m_worldMatrix;
    CDamageProps m_damageProps{*this}; // asks this item
    CObjectRefList m_links; // its saved links, in its record
    CInteractPart m_interact{*this}; // asks this item
    TBodyRenderable<CPhysicalItem> m_renderable{*this, model}; // shows the model, asks this item
    CBodyPushable m_pushable{*this, model, m_renderable, &m_damageProps}; // shows the model, asks this item
};

// The world's list of items (made on first use), or null without a world.
TObjectList* GetWorldItemList(CKestWorld* world);

// A new item of world set up from desc, lying on the ground plane at
// (x, y); null when the world makes no item.
CPhysicalItem* MakePhysicalItem(CKestWorld& world, const CItemDesc& desc, float x, float y);
