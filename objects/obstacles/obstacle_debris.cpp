// The obstacle's debris: pieces knocked off by a directed hit, the pieces
// its death leaves, and the making of one piece (an item, a smaller
// obstacle or a particle) with its launch.
#include "effects/particle_system.h"
#include "objects/obstacles/obstacle.h"

#include "core/math_constants.h"
#include "items/item_desc.h"
#include "objects/obstacles/obstacle_desc.h"
#include "objects/physical_items/physical_item.h"
#include "physics/collision_shape.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>

namespace {

// Debris piece value i of a list, 0 past its end (a description whose
// debris lists are checked to be of one length never reaches it).
template <typename T>
T EntryOf(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : T{};
}

// low + k/1000 × (high - low).
float Between(float low, float high, int k) { return low + static_cast<float>(k) / 1000.0f * (high - low); }

// An item piece: the named item description applied to a new physical item
// at (x, y) on the ground; its world object, or null when the description
// does not load or the world makes no item.
CWorldObject* MakeItemPiece(CKestWorld& world, const std::string& name, float x, float y) {
    CItemDesc desc;
    if (!desc.LoadFile(name)) return nullptr;
    return MakePhysicalItem(world, desc, x, y);
}

} // namespace

float CObstacle::Damage(float amount, DamageType kind, const Vec3& direction) {
    Vec3 d = direction;
    d.Normalize();
    const int entries = m_desc ? static_cast<int>(m_desc->debKinds.size()) : 0;
    for (int i = 0; i < entries; ++i) {
        float remaining = amount > life ? life : amount;
        for (int pieces = 0; pieces < kMaxDebrisPerHit; ++pieces) {
            const float cost = Between(EntryOf(m_desc->debLifeLs, i), EntryOf(m_desc->debLifeHs, i), KestRand() % 1000);
            // A piece that costs nothing would be made for ever.
            if (!(remaining > cost) || !(cost > 0.0f)) break;
            Vec3 turned = d;
            turned.RotateAboutAxis(0.0f, 0.0f, 1.0f, static_cast<float>(KestRand() % 1000) / 1000.0f - 0.5f);
            // On the side the hit came from.
            const float f = -0.5f * std::min(ShapeWidth(), ShapeDepth()) * (1.0f + turned.z);
            SpawnDebris(i, GetX() + f * turned.x, GetY() + f * turned.y, -d, std::atan(0.1f * amount) / kHalfPiDebrisF);
            remaining -= cost;
        }
    }
    return TakeDamage(amount, kind);
}

void CObstacle::Die() {
    if (!shape || shape->dead) return;
    shape->dead = true;
    const int entries = m_desc ? static_cast<int>(m_desc->debKinds.size()) : 0;
    const float width = ShapeWidth(), depth = ShapeDepth();
    const float cx = GetX(), cy = GetY();
    for (int i = 0; i < entries; ++i) {
        const int count = std::clamp(static_cast<int>(EntryOf(m_desc->debDieNums, i)), 0, kMaxDebrisPerDeathEntry);
        for (int j = 0; j < count; ++j) {
            float x = cx, y = cy;
            if (j > 0) {
                const int k1 = KestRand() % 1000;
                const int k2 = KestRand() % 1000;
                x += static_cast<float>(k1 - 500) * width / 2000.0f;
                y += static_cast<float>(k2 - 500) * depth / 2000.0f;
            }
            Vec3 direction{1.0f, 0.0f, 0.0f};
            direction.RotateAboutAxis(0.0f, 0.0f, 1.0f, DegreesToRadiansF(static_cast<float>(KestRand() % 360)));
            SpawnDebris(i, x, y, direction, 0.5f);
        }
    }
}

bool CObstacle::SpawnDebris(int i, float x, float y, const Vec3& direction, float speedFactor) {
    CKestWorld* world = World();
    if (!world || !m_desc) return false;
    const std::string name = EntryOf(m_desc->debNames, i);
    const auto speed = [&] {
        return speedFactor * Between(EntryOf(m_desc->debSpeedLs, i), EntryOf(m_desc->debSpeedHs, i), KestRand() % 1001);
    };

    CWorldObject* piece = nullptr;
    switch (EntryOf(m_desc->debKinds, i)) {
    case kDebrisItem:
        piece = MakeItemPiece(*world, name, x, y);
        if (!piece) return false;
        break;
    case kDebrisObstacle: {
        const CObstacleDesc* desc = ObstacleDescRegistry::Find(name);
        CWorldObstacle* made = desc ? world->MakeObstacle(x, y, desc->index) : nullptr;
        if (!made) return false;
        const float low = EntryOf(m_desc->debTimeLs, i);
        if (low > 0.0f) {
            if (auto* obstacle = dynamic_cast<CObstacle*>(made)) {
                obstacle->lifetimeLeft = Between(low, EntryOf(m_desc->debTimeHs, i), KestRand() % 1000);
                obstacle->lifetimeActive = true;
            }
        }
        piece = &made->WorldObject();
        break;
    }
    case kDebrisParticle: {
        CParticleHandle particle = world->MakeParticle(name);
        if (!particle) return false;
        // From a point of the model's surface; a model without vertices
        // starts the particle at the shape's centre.
        Vec3 at{GetX(), GetY(), GetZ()};
        if (const std::size_t n = model.vertices.positions.size()) {
            const Vec3& local = model.vertices.positions[static_cast<std::size_t>(KestRand()) % n];
            TransformPoint(at, m_renderable.WorldMatrix(), local);
        }
        const int k1 = KestRand() % 1001;
        const int k2 = KestRand() % 1001;
        const int k3 = KestRand() % 1001;
        at += Vec3{0.5f - static_cast<float>(k3) * 0.001f, 0.5f - static_cast<float>(k2) * 0.001f,
                   0.5f - static_cast<float>(k1) * 0.001f};
        particle->SetPosition(at);
        const float s = speed();
        const int lift = KestRand() % 1001;
        particle->velocity = {direction.x * s, direction.y * s,
                              static_cast<float>(lift - 200) * 9.0f * 0.001f + s * direction.z};
        return true;
    }
    default:
        return false;
    }

    CRigidBody* body = piece->Body();
    const float mass = body ? body->mass : -1.0f;
    if (piece->shape && piece->shape->movable && mass < 20.0f) {
        const float ownHeight = shape ? shape->height : 0.0f;
        const float k = static_cast<float>(KestRand() % 501);
        piece->SetZ(GetZ() + k * (ownHeight - piece->shape->height) * 0.001f);
        piece->SetMoved(true);
        if (body) body->airborne = true;
    }
    if (body) {
        const float s = speed();
        body->velocity = {direction.x * s, direction.y * s};
        piece->Rotate(static_cast<float>(KestRand() % 629) / 100.0f - piece->rotation);
        const float sign = KestRand() % 2 == 1 ? -1.0f : 1.0f;
        const float rotMult = static_cast<float>(GlobalVars().GetNumber("obs_debris_rot_mult"));
        piece->spin = rotMult * s * sign / mass;
    }
    return true;
}
