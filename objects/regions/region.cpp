// The region as an entity and a shape: construction, the record, the
// polygon and body, and what the player's interaction sees of it.
#include "objects/regions/region.h"

#include "effects/particle_system.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

namespace {

const TClassRegistrar<CRegion> s_regionClass(kRegionClassId);

// Bytes of one vertex in the record: x, y and the selected flag.
constexpr std::size_t kVertexBytes = 9;
constexpr float kSolidMass = 1e11f;

// The region owning a shape that carries the region bit, or null.
CRegion* RegionFromShape(CCollisionShape* shape) {
    if (!shape || !(shape->categoryFlags & kCategoryRegion)) return nullptr;
    return dynamic_cast<CRegion*>(WorldObjectOwning(shape));
}

// A fraction 0..1 in steps of 0.001 from the project's random source.
float RandomFraction() { return static_cast<float>(KestRand() % 1001) * 0.001f; }

} // namespace

void CRegionShape::Update(float dt) {
    CWorldObject::Update(dt);
    UpdateTriggers(dt);
}

CRegion::CRegion() {
    classId = GetClass(&kRegionClassId)->Id();
    RegisterInteractableCaster<CRegion, RegionFromShape>();
    SetCategoryFlags(kRegionCategory);
    ignoreMask = 0;
    movable = false;
    MakePolygon({-1000.0f, -1001.0f}, {{-1000.0f, -1000.0f}, {-1001.0f, -1000.0f}, {-1000.0f, -1001.0f}});
}

// The polygon leaves with the world object part (a shape still in a
// collision world is left for it to delete), then the entity leaves the
// region list and the entity list.
CRegion::~CRegion() = default;

CClassRegistration* CRegion::GetClass(const ClassId* id) { return ClassRegistrationOf<CRegion>(id); }

bool CRegion::Init(CKestWorld* world) { return JoinTypeList(world); }

WorldBody CRegion::BodyParts() { return {.contact = this, .shape = shape}; }

bool CRegion::Save(std::ostream& out) const {
    if (vertices.size() > std::numeric_limits<std::uint16_t>::max()) return false;
    bin::WriteU16(out, static_cast<std::uint16_t>(vertices.size()));
    bin::WriteU8(out, 0);
    bin::WriteU8(out, Body() ? 1 : 0);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        bin::WriteF32(out, vertices[i].x);
        bin::WriteF32(out, vertices[i].y);
        bin::WriteU8(out, i < selected.size() ? selected[i] : 0);
    }
    return bin::WriteString(out, fileName);
}

bool CRegion::Load(std::istream& in) {
    std::uint16_t count = 0;
    std::uint8_t reserved = 0, solid = 0;
    if (!bin::ReadU16(in, count) || !bin::ReadU8(in, reserved) || !bin::ReadU8(in, solid)) return false;
    // The solid byte is a flag: written back, any other value would be 1.
    if (solid > 1) return false;
    // The whole record is read before anything changes: a short one cannot
    // leave garbage vertices behind.
    if (count > bin::BytesLeft(in) / kVertexBytes) return false;
    std::vector<Vec2> points(count);
    std::vector<std::uint8_t> flags(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!bin::ReadF32(in, points[i].x) || !bin::ReadF32(in, points[i].y) || !bin::ReadU8(in, flags[i]))
            return false;
    std::string name;
    if (!bin::ReadString(in, name, kMaxPathName)) return false;

    if (solid) ResetBody();
    vertices = std::move(points);
    selected = std::move(flags);
    selectedCount = static_cast<std::int32_t>(std::count(selected.begin(), selected.end(), 1));
    closed = 1;
    RebuildPolygon();
    if (name.empty()) {
        fileName.clear();
        return true;
    }
    return LoadRegionFile(name);
}

void CRegion::SetVertices(const std::vector<Vec2>& points) {
    vertices = points;
    selected.assign(points.size(), 0);
    selectedCount = 0;
    closed = 1;
    RebuildPolygon();
}

void CRegion::RebuildPolygon() {
    if (vertices.size() < 3) return;
    // Marked moved, so a polygon already filed in the collision world's
    // quadtree is filed again where it now lies.
    if (SetPolygonPoints(vertices.back(), vertices)) SetMoved(true);
}

void CRegion::ResetBody() {
    MakeRigidBody();
    CRigidBody* body = Body();
    if (!body) return;
    body->mass = kSolidMass;
    body->restitution = 0.0f;
    drag = 5.0f;
    staticFriction = 0.0f;
    kineticFriction = 0.0f;
    // A polygon still waiting to join its world takes the body with it.
    if (CCollisionWorld* w = shape->world) {
        const auto& pending = w->Pending();
        if (std::find(pending.begin(), pending.end(), shape) == pending.end()) w->AddBody(shape);
    }
}

Vec2 CRegion::GetCentroid() const {
    if (vertices.empty()) return {0.0f, 0.0f};
    Vec2 sum{0.0f, 0.0f};
    for (const Vec2& v : vertices) {
        sum.x += v.x;
        sum.y += v.y;
    }
    const float inverse = 1.0f / static_cast<float>(vertices.size());
    return {sum.x * inverse, sum.y * inverse};
}

float CRegion::DistanceTo(float x, float y, float) {
    const Vec2 reference = GetPosition2D();
    const float dx = x - reference.x, dy = y - reference.y;
    return std::sqrt(dx * dx + dy * dy) - 0.5f * GetSize();
}

void CRegion::Highlight(float strength) {
    if (examineActions.empty()) return;
    if (static_cast<float>(KestRand() % 1000) * 0.001f >= strength) return;
    CKestWorld* world = World();
    const CWorldObjectPolygon* polygon = PolygonShape();
    if (!world || !polygon) return;
    const float width = polygon->maxX - polygon->minX;
    const float height = polygon->maxY - polygon->minY;
    for (int sparkle = 0; sparkle < 3; ++sparkle) {
        CParticleHandle handle = world->MakeParticle("sparkle_01");
        float x = 0.0f, y = 0.0f;
        bool inside = false;
        for (int tries = 0; tries < 102 && !inside; ++tries) {
            y = RandomFraction() * height + polygon->minY;
            x = RandomFraction() * width + polygon->minX;
            inside = ContainsPoint(x, y);
        }
        if (!inside) return; // the handle lets go of its particle
        // 1 to 2 above the ground under the point: a level's ground lies
        // well above 0 (20 on a new level), where sparkles would never show.
        if (CParticle* particle = handle.Particle()) {
            particle->SetPosition({x, y, world->GroundHeight(x, y) + 1.0f + RandomFraction()});
            particle->spin = (0.5f - RandomFraction()) * 30.0f;
        }
    }
}

bool CRegion::Interact() { return !examineActions.empty() && FireActions(examineActions); }
