// The targeting helpers: the nearest living member of a faction and the
// point where a moving character can be met (what the behaviour controllers
// aim with), and the sight test of this_sees_char.
#include "characters/character.h"
#include "characters/internal/this_binding.h"

#include "core/math_constants.h"
#include "physics/rigid_body.h"
#include "scene/scene_renderer.h"
#include "shell/screen.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

namespace {


// The centre at half the height; a character without a shape counts as
// standing at the origin with height -1.
Vec3 MiddleOf(const CCharacter& c) {
    if (!c.shape) return {0.0f, 0.0f, -0.5f};
    return {c.GetX(), c.GetY(), c.shape->z + 0.5f * c.shape->height};
}

// The character behind a member of a world's list; the exact type is
// checked first, which costs far less than the cast, since a world's
// characters are all made by this folder's factory.
CCharacter* AsCharacter(CWorldCharacter* member) {
    if (member && typeid(*member) == typeid(CCharacter)) return static_cast<CCharacter*>(member);
    return dynamic_cast<CCharacter*>(member);
}

// The shape's centre, read in place for a circle.
Vec2 CentreOf(const CCharacter& c) {
    if (c.shape && c.kind == kShapeCircle) {
        const auto* circle = static_cast<const CCollisionCircle*>(c.shape);
        return {circle->x, circle->y};
    }
    return c.GetPosition2D();
}

// Into [-180, 180).
float WrapDegrees(float a) { return a - std::floor((a + 180.0f) / 360.0f) * 360.0f; }

// How far inside the window's edge a shooter must show to fire, as a share
// of the window's height: a shot flies a few tenths of a second, over which
// the camera following the hero moves on, and where the shot came from must
// still show when it lands.
constexpr float kFireInsetShare = 0.06f;

} // namespace

bool HoldsFire(const CCharacter& character) {
    const CKestWorld* world = character.GetWorld();
    if (!world || character.IsPlayer()) return false;
    return world->OutOfView(MiddleOf(character), kFireInsetShare * static_cast<float>(GetScreenHeight()));
}

CCharacter* CController::FindNearestFactionTarget(std::uint32_t mask, const CCharacter* excluded) const {
    CKestWorld* world = owner ? owner->GetWorld() : nullptr;
    // A mask of 0 includes nothing (CFactionSet::IncludesAll).
    if (!world || mask == 0) return nullptr;
    const auto bits = static_cast<std::int32_t>(mask);
    const Vec2 from = CentreOf(*owner);
    float best = std::numeric_limits<float>::max();
    CCharacter* found = nullptr;
    // Every controller asks once a frame: the test of each member is kept to
    // reads of the member itself (IncludesAll's test, the centre).
    for (CWorldCharacter* member : world->Characters()) {
        CCharacter* c = AsCharacter(member);
        if (!c || (c->FactionPart().bits & bits) != bits || c == excluded) continue;
        const Vec2 at = CentreOf(*c);
        const float dx = at.x - from.x, dy = at.y - from.y;
        const float score = dx * dx + dy * dy;
        // Health only for one that would win: reading it costs a look-up by
        // name, and the distance decides first either way.
        if (score > best) continue;
        if (!(c->HealthValue() - c->HurtTotal() > 0.0)) continue;
        best = score;
        found = c;
    }
    return found;
}

Vec2 CController::PredictIntercept(const CCharacter& target, const Vec2& from, float speed) {
    const CRigidBody* body = target.Body();
    const Vec2 v = body ? body->velocity : Vec2{};
    const float targetSpeed = std::sqrt(v.Dot(v));
    if (targetSpeed + 0.1f > speed) speed = targetSpeed + 0.1f;
    const Vec2 t = target.GetPosition2D();
    const Vec2 offset = t - from;
    const float a = v.Dot(v) - speed * speed;
    const float b = 2.0f * v.Dot(offset);
    const float c = offset.Dot(offset);
    const float disc = b * b - 4.0f * a * c;
    float time = 0.0f;
    if (disc > 0.0f) {
        const float root = std::sqrt(disc);
        time = std::max((-b + root) / (2.0f * a), (-b - root) / (2.0f * a));
    }
    return t + v.Scaled(time);
}

double DistanceToSeenCharacter(CCharacter& viewer, CKestWorld& world, const std::string& name, float minDegrees,
                               float maxDegrees) {
    std::vector<CWorldCharacter*> candidates;
    world.FindCharacters(candidates, name);
    float lowest = WrapDegrees(minDegrees), highest = WrapDegrees(maxDegrees);
    if (lowest > highest) std::swap(lowest, highest);

    const Vec3 eye = MiddleOf(viewer);
    SceneRenderer* scene = viewer.RenderPart().Owner();
    std::vector<CRenderable*> ignore{&viewer.RenderPart()};
    double result = -1.0;
    for (CWorldCharacter* member : candidates) {
        auto* c = dynamic_cast<CCharacter*>(member);
        if (!c) continue;
        const Vec3 d = MiddleOf(*c) - eye;
        const float distance = std::sqrt(d.Dot(d));
        // One at exactly the best distance is still tested.
        if (result >= 0.0 && distance > result) continue;
        Vec2 v{d.x, d.y};
        v.Rotate(viewer.rotation);
        float bearing = v.Heading() * kRadiansToDegreesShortF;
        if (bearing > 180.0f) bearing -= 360.0f;
        if (bearing < lowest || bearing > highest) continue;
        // Without a scene renderer nothing can stand in the way.
        ignore.push_back(&c->RenderPart());
        const Vec3 to = eye + d;
        const bool clear = !scene || scene->PickAlongSegment(eye.x, eye.y, eye.z, to.x, to.y, to.z, ignore);
        ignore.pop_back();
        if (clear) result = distance;
    }
    return result;
}
