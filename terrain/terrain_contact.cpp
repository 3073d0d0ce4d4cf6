#include "terrain/terrain_contact.h"

#include "core/math_constants.h"
#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "physics/world_object.h"
#include "platform/random.h"
#include "script/script_audio.h"
#include "terrain/land_type.h"
#include "terrain/surface_sounds.h"
#include "terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

ContactParticleSource g_particleSource = nullptr;

// ((rand() % 1001) - 500) × 0.001: an even spread over -0.5..0.5.
float Spread() { return static_cast<float>(KestRand() % 1001 - 500) * 0.001f; }
// (rand() % 1001) × 0.001: 0..1.
float Unit() { return static_cast<float>(KestRand() % 1001) * 0.001f; }
// Three spreads drawn x, y, z in turn.
Vec3 SpreadVec() {
    const float x = Spread();
    const float y = Spread();
    const float z = Spread();
    return {x, y, z};
}


// The cell holding (x, y), as the terrain's queries find it.
struct Cell {
    int col;
    int row;
};
Cell CellUnder(const CTerrain& t, float x, float y) { return {t.ColumnOf(x), t.RowOf(y)}; }

// Pushes water from the object's cell into its wet neighbours (tested in
// the order -x, +x, -y, +y).
void DisplaceWater(CTerrain& t, float x, float y, float dt, float depth, float m, float vzAbs,
                   float speed) {
    float d = -0.00075f * m * (vzAbs + speed);
    if (d < -0.8f) d = -0.8f;
    const float amount = dt * depth * 9700.0f * 9700.0f / 10000.0f * d;
    const Cell here = CellUnder(t, x, y);
    t.AddWater(here.col, here.row, amount);
    const float sx = t.CellSizeX(), sy = t.CellSizeY();
    const float points[4][2] = {{x - sx, y}, {x + sx, y}, {x, y - sy}, {x, y + sy}};
    bool wet[4];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        wet[i] = t.GetWaterDepth(points[i][0], points[i][1]) > 0.0f;
        if (wet[i]) ++k;
    }
    if (k == 0) return;
    for (int i = 0; i < 4; ++i) {
        if (!wet[i]) continue;
        const Cell c = CellUnder(t, points[i][0], points[i][1]);
        t.AddWater(c.col, c.row, -amount / static_cast<float>(k));
    }
}

// Grit and spray thrown up where the surface cuts the object.
void ThrowSplash(const CTerrain& t, const Vec3& p, float width, float vz, float surface, float g) {
    const int count = static_cast<int>(std::fabs(vz) / 1.0f);
    const Vec3 waterNormal = t.WaterNormalAt(p.x, p.y);
    for (int i = 0; i < count; ++i) {
        CContactParticles* particles = CurrentContactParticles();
        if (!particles) break;
        particles->Make("rock_dust_01", [&] {
            ContactParticle v;
            const float offset = Spread() * 2.65f * width;
            const float angle = static_cast<float>(KestRand() % 360) * kDegreesToRadiansF;
            v.position = p.PlusXYZ(offset * std::cos(angle), offset * std::sin(angle), 0.0f);
            const float tz = Unit();
            v.position.z = tz * p.z + (1.0f - tz) * surface;
            const float wx = Spread();
            const float wy = Spread();
            const float wz = static_cast<float>(KestRand() % 1001 - 100) * vz * 0.001f;
            const Vec3 w = Vec3{wx, wy, wz} * 1.5f;
            v.velocity = (w + waterNormal) * (Unit() * 1.5f);
            v.setAcceleration = true;
            v.acceleration = {0.0f, 0.0f, 0.5f * g};
            v.spin = Spread() * 6.0f;
            return v;
        });
    }
}

// The splash sound of one entry into the water: louder, heavier and deeper
// entries pick later sounds of the list, never the last one played twice
// in a row when another exists.
void PlaySplash(CTerrainContact& c, const Vec3& p, float vzAbs, float m, float depth) {
    const int count = static_cast<int>(g_SplashSounds.size());
    c.inWater = true;
    const float volume = std::sqrt(vzAbs) * m * (1.0f + std::atan(depth / 20.0f)) / 250.0f;
    int i = static_cast<int>(2.05f * volume) * count + KestRand() % 3 - 1;
    i = std::clamp(i, 0, count - 1);
    if (i == c.lastSplash) {
        if (i > 0) --i;
        else if (i < count - 1) ++i;
    }
    PlayScriptSound(g_SplashSounds[static_cast<std::size_t>(i)], p, false, volume);
    c.lastSplash = i;
}

// Dust from the land type where a hard landing hits the ground.
void ThrowDust(const CLandType& land, const Vec3& p, const Vec3& n, int count) {
    for (int i = 0; i < count; ++i) {
        CContactParticles* particles = CurrentContactParticles();
        if (!particles) break;
        if (land.RandomParticle().empty()) break;
        particles->Make(land.RandomParticle(), [&] {
            ContactParticle v;
            v.position = p + SpreadVec() * 0.75f;
            const Vec3 jitter = SpreadVec() * 0.35f;
            v.velocity = (n + jitter) * (Unit() * 7.0f);
            v.spin = Spread() * 6.0f;
            return v;
        });
    }
}

// A centre off the level's ground goes back to its nearest point, and the
// body keeps no velocity out of the level, nor one that is not a number.
void KeepOnGroundArea(const CTerrain& terrain, CWorldObject& object) {
    if (!object.shape) return;
    CRigidBody* body = object.Body();
    if (body) {
        if (!std::isfinite(body->velocity.x)) body->velocity.x = 0.0f;
        if (!std::isfinite(body->velocity.y)) body->velocity.y = 0.0f;
        if (!std::isfinite(body->verticalVelocity)) body->verticalVelocity = 0.0f;
    }
    const float x = object.GetX(), y = object.GetY();
    const Vec2 on = terrain.NearestGroundPoint(x, y);
    if (on.x == x && on.y == y) return;
    object.SetPosition(on.x, on.y);
    if (body) {
        Vec2& v = body->velocity;
        if (on.x != x && (on.x > x) != (v.x > 0.0f)) v.x = 0.0f;
        if (on.y != y && (on.y > y) != (v.y > 0.0f)) v.y = 0.0f;
    }
}

// An object sunk under the ground, or at no height at all, stands on it.
void KeepAboveGround(const CTerrain& terrain, CWorldObject& object) {
    CCollisionShape* shape = object.shape;
    if (!shape) return;
    CRigidBody* body = shape->body;
    const float ground = terrain.GetHeight(object.GetX(), object.GetY());
    if (std::isfinite(shape->z) && shape->z >= ground - CTerrainContact::kDeepestBelowGround) return;
    object.SetMoved(true);
    shape->z = ground;
    if (body && body->verticalVelocity < 0.0f) body->verticalVelocity = 0.0f;
}

} // namespace

void SetContactParticleSource(ContactParticleSource source) { g_particleSource = source; }

CContactParticles* CurrentContactParticles() { return g_particleSource ? g_particleSource() : nullptr; }

void CTerrainContact::HandleContact(float dt, CWorldObject* object, CDamageReceiver* receiver,
                                    CCollisionProps* props) {
    if (!owner || !object) return;
    CTerrain& terrain = *static_cast<CTerrain*>(static_cast<THandleList<CTerrainContact>*>(owner));
    // A terrain without cells has no ground to keep anything on.
    const bool hasGround = terrain.Width() > 0 && terrain.Height() > 0;
    if (hasGround) KeepOnGroundArea(terrain, *object);
    TouchGround(dt, terrain, object, receiver, props);
    if (hasGround) KeepAboveGround(terrain, *object);
}

namespace {

// What the shape and its body hold, and the ground and water under the
// shape's centre.
struct GroundTouch {
    CCollisionShape* shape = nullptr;
    CRigidBody* body = nullptr;
    Vec3 p;             // the shape's centre
    float h = -1.0f;    // its height
    float width = 0.0f; // its width across
    Vec3 v;             // the body's velocity
    float m = -1.0f;    // its mass
    float ground = 0.0f;
    Vec3 n; // the ground's normal
    const CLandType* land = nullptr;
    float depth = 0.0f;   // of the water
    float surface = 0.0f; // the water's surface
};

GroundTouch Gather(const CTerrain& terrain, const CWorldObject& object) {
    GroundTouch t;
    t.shape = object.shape;
    t.body = t.shape ? t.shape->body : nullptr;
    if (CCollisionShape* shape = t.shape) {
        if (shape->kind == kShapeCircle) {
            const auto* circle = static_cast<const CCollisionCircle*>(shape);
            t.p = {circle->x, circle->y, shape->z};
            t.width = 2.0f * circle->radius;
        } else if (shape->kind == kShapePolygon) {
            const auto* polygon = static_cast<const CCollisionPolygon*>(shape);
            t.p = {polygon->cx, polygon->cy, shape->z};
            t.width = polygon->maxX - polygon->minX;
        } else {
            t.p.z = shape->z;
        }
        t.h = shape->height;
    }
    if (t.body) {
        t.v = {t.body->velocity.x, t.body->velocity.y, t.body->verticalVelocity};
        t.m = t.body->mass;
    }
    t.ground = terrain.GetHeight(t.p.x, t.p.y);
    // The normal of the ground as its mesh shows it: at the level's far rims,
    // where the centre is kept, the height falls to 0 across the last cell,
    // and that fall's normal would be a wall turning back every move into
    // the level.
    t.n = terrain.MeshNormalAt(t.p.x, t.p.y);
    const Cell cell = CellUnder(terrain, t.p.x, t.p.y);
    t.land = LandTypeAt(terrain.GetLandTypeAt(cell.col, cell.row));
    t.depth = terrain.GetWaterDepth(t.p.x, t.p.y);
    t.surface = t.ground + t.depth;
    return t;
}

// Water: pushed aside, and the surface band's splashes.
void TouchWater(CTerrainContact& contact, CTerrain& terrain, const GroundTouch& t, float dt) {
    const Vec3& p = t.p;
    if (!(t.depth > 0.1f && p.z - t.h < t.surface && t.surface < p.z + 2.0f * t.h)) return;
    const float vzAbs = std::fabs(t.v.z);
    DisplaceWater(terrain, p.x, p.y, dt, t.depth, t.m, vzAbs, std::sqrt(t.v.Dot(t.v)));
    if (p.z < t.surface && t.surface < p.z + t.h) {
        if (vzAbs > 5.0f) ThrowSplash(terrain, p, t.width, t.v.z, t.surface, g_PhysicsGravity);
        if (!contact.inWater && !g_SplashSounds.empty()) PlaySplash(contact, p, vzAbs, t.m, t.depth);
    } else {
        contact.inWater = false;
    }
}

// An airborne body reaching the ground: a soft landing stops it there; a
// hard one brings damage, dust, a bounce and the impact sound.
void LandOnGround(CTerrainContact& contact, GroundTouch& t, CWorldObject& object, CDamageReceiver* receiver,
                  CCollisionProps* props, float vn) {
    CRigidBody* body = t.body;
    const float nz = t.n.z;
    if (nz > 0.5f || vn >= -4.0f) {
        object.SetMoved(true);
        t.shape->z = t.ground;
    }
    if (vn >= -4.0f) { // a soft landing
        body->airborne = false;
        body->verticalVelocity = 0.0f;
        return;
    }
    if (receiver && props) {
        float damage = std::sqrt(t.land ? t.land->hardness : 1.0f) * -vn - props->GetDamageIgnore();
        if (damage > props->GetDamageCap()) damage = props->GetDamageCap();
        if (damage > 0.0f) receiver->TakeDamage(damage, kDamageConcussive);
    }
    if (t.land) ThrowDust(*t.land, t.p, t.n, 4 * static_cast<int>(std::sqrt(-vn / 4.0f)));
    const float k = -(1.25f + 0.75f * (1.0f - nz)) * vn;
    t.v += t.n * k;
    body->velocity = {t.v.x, t.v.y};
    body->verticalVelocity = t.v.z;
    PlaySurfaceSound(contact.impactSounds, t.land, t.p, std::min(-0.0115f * vn, 1.0f));
}

// Resting on the ground (or no body): held there, sliding along it, with
// the move sound once a stride.
void RestOnGround(CTerrainContact& contact, GroundTouch& t, CWorldObject& object, float gEff, float dt) {
    CRigidBody* body = t.body;
    Vec3& v = t.v;
    Vec3 n = t.n;
    v.z += 2.0f * (t.land ? t.land->grav_mult : 1.0f) * gEff * dt;
    if (object.staticFriction > 0.0f && n.z > 1.0f - 0.005f * object.staticFriction) n = {0.0f, 0.0f, 1.0f};
    const float q = n.Dot(v) / n.Dot(n);
    if (q < 0.0f) v -= n * q;
    else if (body) body->airborne = true;
    if (body) {
        body->velocity = {v.x, v.y};
        body->verticalVelocity = v.z;
    }
    object.SetMoved(true);
    if (t.shape) t.shape->z = t.ground;
    const float s = std::sqrt(v.Dot(v));
    if (s > 0.25f) contact.strideDistance += s * dt;
    else contact.strideDistance = 0.0f;
    if (contact.strideDistance > contact.stride) {
        contact.strideDistance = 0.0f;
        PlaySurfaceSound(contact.moveSounds, t.land, t.p, std::min(s * 0.2f, 1.0f));
    }
}

} // namespace

void CTerrainContact::TouchGround(float dt, CTerrain& terrain, CWorldObject* object, CDamageReceiver* receiver,
                                  CCollisionProps* props) {
    GroundTouch t = Gather(terrain, *object);
    TouchWater(*this, terrain, t, dt);

    // Gravity, a quarter of it under water.
    const float gEff = (t.depth > 0.1f && t.surface > t.p.z ? 0.25f : 1.0f) * g_PhysicsGravity;
    CRigidBody* body = t.body;
    if (body && body->airborne) body->verticalForce += gEff * t.m;

    const float vn = t.v.Dot(t.n);
    if (body && body->airborne && t.p.z < t.ground && (vn < 0.0f || t.p.z + 0.25f < t.ground)) {
        LandOnGround(*this, t, *object, receiver, props, vn);
        return;
    }
    if (body && body->airborne) {
        if (t.p.z > 60.0f && t.v.z > 0.0f) body->verticalVelocity = 0.0f;
        return;
    }
    RestOnGround(*this, t, *object, gEff, dt);
}
