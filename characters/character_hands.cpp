// The player's hands: the mouse buttons turned into pose changes of the
// paint brush, and the brush's per-frame inputs taken from the player.
#include "characters/character.h"

#include "shell/mouse.h"
#include "world/kest_world.h"

#include <cmath>

namespace {

// How fast a queued pose blends in, per second.
constexpr float kPoseBlendRate = 8.0f;
// The brush's hover settings while the player holds it.
constexpr float kHeightApproachSpeed = 25.0f;
constexpr float kHoverHeight = 0.333f;
// The reach falls from 0.99 by this much per unit of distance to the target.
constexpr float kReachFalloff = 30.0f;

// Poses a released button never interrupts.
bool HoldsItsPose(const std::string& pose) {
    return pose == "punching" || pose == "post punching" || pose == "hurting";
}

float StatValue(TStatTracker<CStat>& attributes, const std::string& name) {
    return static_cast<float>(attributes.Get(name).Value());
}

} // namespace

void CCharacter::UpdateHands(float dt) { UpdateHands(dt, g_Mouse); }

void CCharacter::UpdateHands(float dt, const MouseState& mouse) {
    CKestWorld* world = GetWorld();
    if (!world || !IsPlayer()) return;

    const std::size_t queued = brush.Commands().size();
    const std::size_t stacked = brush.Poses().size();
    const std::size_t n = queued + stacked;
    if (active) {
        if (mouse.left) {
            // Paint over the idle pose, or in place of a second pose.
            if (n == 1)
                brush.Queue(HandCommand::Push, new CPaintingPose, kPoseBlendRate);
            else if (n == 2 && brush.CurrentPoseName() != "painting")
                brush.Queue(HandCommand::Replace, new CPaintingPose, kPoseBlendRate);
        } else if (!mouse.middle && !mouse.right) {
            if (stacked > 1 && queued == 0 && !HoldsItsPose(brush.CurrentPoseName()))
                brush.Queue(HandCommand::Pop, nullptr, kPoseBlendRate);
        }
    }

    brush.heightApproachSpeed = kHeightApproachSpeed;
    brush.hoverHeight = kHoverHeight;
    brush.SetTarget(aimPoint.x, aimPoint.y);

    // "pull" and "punch" are read (so they exist from the first frame) but
    // steer nothing.
    attributes.Get("pull").Value();
    attributes.Get("punch").Value();
    CGrasperModel& grasper = brush.grasper;
    grasper.paintMax = StatValue(attributes, "paint max");
    grasper.paintRefillLevel = StatValue(attributes, "paint refill level");
    grasper.paintRefillRate = StatValue(attributes, "paint refill rate");
    brush.paintRate = StatValue(attributes, "paint rate");

    const Vec3& target = grasper.targetPoint;
    const float reach = 0.99f - std::hypot(target.x - GetX(), target.y - GetY()) / kReachFalloff;
    grasper.reach = reach > 0.0f ? reach : 0.0f;
    brush.Update(dt, *world);
}
