// The physical item's construction, casters, registration, set-up from a
// description and record.
#include "objects/physical_items/physical_item.h"

#include "core/math_constants.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "render/texture_manager.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace {

const TClassRegistrar<CPhysicalItem> s_physicalItemClass(kPhysicalItemClassId);

// The player's item pull draws in the items whose description asks for it.
struct AttractedCaster : CAttractedItemCaster {
    CWorldObject* FindAttracted(CCollisionShape* shape) override {
        CPhysicalItem* item = CPhysicalItem::FromBody(shape);
        return item && item->desc.attracted != 0 ? static_cast<CItemBody*>(item) : nullptr;
    }
};

// A dying character's carried items are scattered as physical items.
CWorldObject* MakeLooseItem(CKestWorld& world, const CItemDesc& desc, float x, float y) {
    CPhysicalItem* item = MakePhysicalItem(world, desc, x, y);
    return item ? static_cast<CItemBody*>(item) : nullptr;
}

const struct LooseItems {
    LooseItems() { SetLooseItemMaker(MakeLooseItem); }
} s_looseItems;

void RegisterAttractedCaster() {
    static AttractedCaster caster;
    static const bool registered = (GetAttractedItemCasterList().push_back(&caster), true);
    (void)registered;
}

// The item's damage part behind the shape, or null.
CDamageProps* ItemDamagePart(CCollisionShape* shape) {
    CPhysicalItem* item = CPhysicalItem::FromBody(shape);
    return item ? &item->DamagePart() : nullptr;
}

// The item's interaction part behind the shape, or null.
CInteractable* InteractPartOf(CCollisionShape* shape) {
    CPhysicalItem* item = CPhysicalItem::FromBody(shape);
    return item ? &item->InteractPart() : nullptr;
}

} // namespace

CPhysicalItem::CPhysicalItem() {
    classId = GetClass(&kPhysicalItemClassId)->Id();
    MakeCircle(-200.0f, -200.0f, 0.1f);
    MakeRigidBody();
    CItemBody::deleteWhenRemoved = true;
    SetCategoryFlags(kItemCategory);
    ignoreMask = kItemIgnoreMask;

    emitter.maximum = 100.0f;
    emitter.SetLevel(0.0f);
    emitter.glowLevel = 1.0f;
    emitter.ownerObject = &m_renderable;
    RegisterDamageCasters<CDamageProps, &ItemDamagePart>();
    RegisterInteractableCaster<CInteractable, &InteractPartOf>();
    RegisterAttractedCaster();
}

// The parts leave their lists in their own destructors: the emitter the
// light sprites, the model instance its description, the pushable part the
// pushable list, the world object hands a shape still in a collision world
// to that world, the renderable leaves the scene renderer and the entity
// its type list, its world's list and the terrain.
CPhysicalItem::~CPhysicalItem() = default;

CClassRegistration* CPhysicalItem::GetClass(const ClassId* id) { return ClassRegistrationOf<CPhysicalItem>(id); }

CPhysicalItem* CPhysicalItem::FromBody(CCollisionShape* shape) {
    if (!shape || !(shape->categoryFlags & kCategoryItem)) return nullptr;
    return dynamic_cast<CPhysicalItem*>(WorldObjectOwning(shape));
}

TObjectList* GetWorldItemList(CKestWorld* world) {
    return world ? world->GetTypeList(kPhysicalItemClassId) : nullptr;
}

CPhysicalItem* MakePhysicalItem(CKestWorld& world, const CItemDesc& desc, float x, float y) {
    auto* item = dynamic_cast<CPhysicalItem*>(world.CreateObject(CPhysicalItem::GetClass()->Id()));
    if (!item) return nullptr;
    item->ApplyDesc(desc);
    item->SetPosition(x, y);
    item->SetZ(0.0f);
    return item;
}

// ---- the entity

WorldBody CPhysicalItem::BodyParts() {
    return {.contact = this, .shape = shape, .renderable = &m_renderable, .emitter = &emitter, .pushable = &m_pushable};
}

bool CPhysicalItem::Init(CKestWorld* world) { return JoinTypeList(world); }

const float* CPhysicalItem::ComputeWorldMatrix(float*) {
    // What glTranslatef then glRotatef (degrees about z) make, the turn in
    // the degrees the item's rotation is drawn with.
    const float degrees = kRadiansToDegreesF * rotation;
    const float radians = DegreesToRadiansF(degrees);
    const float c = std::cos(radians), s = std::sin(radians);
    Matrix4& m = m_worldMatrix;
    m = Matrix4();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    m[10] = 1.0f;
    m[12] = GetX();
    m[13] = GetY();
    m[14] = GetZ();
    m[15] = 1.0f;
    return m.m;
}

// ---- set-up

void CPhysicalItem::ApplyDesc(const CItemDesc& source) {
    desc = source;

    if (!desc.model.empty()) {
        // The instance's vertices take the new scale at once; attaching
        // below rebuilds them at that scale from the model's first frame.
        const float rescale = model.scale != 0.0f ? desc.modelScale / model.scale : 1.0f;
        ScaleVec3List(model.vertices.positions, rescale);
        model.MarkGeometryChanged();
        model.scale = desc.modelScale;
        model.sphereMap = desc.modelSphereMap != 0;
        // The library lower-cases what it loads and finds names exactly: a
        // name with capitals finds no model.
        ModelLibrary::Request(desc.model);
        ModelLibrary::LoadRequested();
        if (CModelDesc* found = ModelLibrary::Find(desc.model)) found->Attach(&model);
        m_renderable.castsShadow = model.castsShadow;
        m_renderable.mutualShadows = model.mutualShadows;
        const std::int32_t idle = model.FindAnimation("idle");
        model.SetAnimationWeight(idle, 1.0f, 0.0f);
        model.SetAnimationSpeed(idle, 1.0f);
    }

    if (!desc.tex.empty()) {
        const std::string* folder = GetGlobalVarString("path_texture");
        texture = GetTextureFromData(folder ? *folder : std::string(), desc.tex);
    }

    // The shape takes the radius rad. A shape without size (or a broken
    // radius from a record) cannot be scaled to it and keeps its size. The
    // circle ends at rad exactly: times rad / r it may land a rounding step
    // away, and an item read back from its record would drift by a step.
    const float size = GetSize();
    const float factor = desc.rad / (0.5f * size);
    SetMoved(true);
    if (size > 0.0f && std::isfinite(factor)) {
        ScaleBody(factor);
        if (CWorldObjectCircle* circle = CircleShape()) circle->radius = desc.rad;
    }

    MakeRigidBody();
    SetMass(desc.mass);
    SetElasticity(desc.elasticity);
    drag = desc.drag;
    staticFriction = kineticFriction = desc.friction;
    if (desc.playerOnly != 0) ignoreMask |= kCategoryNonPlayer;
    if (desc.attracted != 0) {
        if (CRigidBody* body = Body()) body->solid = false;
    }
}

// ---- the record

bool CPhysicalItem::Save(std::ostream& out) const {
    if (!CWorldObject::Save(out)) return false;
    if (!m_links.Save(out)) return false;
    if (!desc.SaveState(out)) return false;
    bin::WriteF32(out, age);
    if (!emitter.Save(out)) return false;
    return bin::WriteU8(out, 0);
}

bool CPhysicalItem::Load(std::istream& in) {
    if (!CWorldObject::Load(in) || !m_links.Load(in)) return false;
    CItemDesc loaded;
    if (!loaded.LoadState(in)) return false;
    ApplyDesc(loaded);
    float readAge = 0.0f;
    if (!bin::ReadF32(in, readAge)) return false;
    age = readAge;
    if (!emitter.Load(in)) return false;
    std::uint8_t end = 1;
    if (!bin::ReadU8(in, end) || end != 0) return false;
    // The record keeps no height: the item lies on the ground under it (the
    // world's terrain, linked before the record is read), as its step keeps
    // it, even while a dialogue holds the world and steps nothing.
    if (auto* ground = dynamic_cast<CTerrain*>(CTerrainContact::owner); ground && shape) {
        SetZ(ground->GetHeight(GetX(), GetY()));
        SetMoved(true);
        m_renderable.worldMatrixDirty = m_renderable.inverseWorldDirty = m_renderable.localBoundsDirty =
            m_renderable.worldBoxDirty = true;
        emitter.position = {GetX(), GetY(), GetZ()};
    }
    return true;
}
