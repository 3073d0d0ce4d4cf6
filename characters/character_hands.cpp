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

    const std::size_t queued = m_brush.Commands().size();
    const std::size_t stacked = m_brush.Poses().size();
    const std::size_t n = queued + stacked;
    if (m_active) {
        if (mouse.left) {
            // Paint over the idle pose, or in place of a second pose.
            if (n == 1)
                m_brush.Queue(HandCommand::Push, new CPaintingPose, kPoseBlendRate);
            else if (n == 2 && m_brush.CurrentPoseName() != "painting")
                m_brush.Queue(HandCommand::Replace, new CPaintingPose, kPoseBlendRate);
        } else if (!mouse.middle && !mouse.right) {
            if (stacked > 1 && queued == 0 && !HoldsItsPose(m_brush.CurrentPoseName()))
                m_brush.Queue(HandCommand::Pop, nullptr, kPoseBlendRate);
        }
    }

    m_brush.heightApproachSpeed = kHeightApproachSpeed;
    m_brush.hoverHeight = kHoverHeight;
    m_brush.SetTarget(m_profile.aimPoint.x, m_profile.aimPoint.y);

    // "pull" and "punch" are read (so they exist from the first frame) but
    // steer nothing.
    m_attributes.Get("pull").Value();
    m_attributes.Get("punch").Value();
    CGrasperModel& grasper = m_brush.grasper;
    grasper.paintMax = StatValue(m_attributes, "paint max");
    grasper.paintRefillLevel = StatValue(m_attributes, "paint refill level");
    grasper.paintRefillRate = StatValue(m_attributes, "paint refill rate");
    m_brush.paintRate = StatValue(m_attributes, "paint rate");

    const Vec3& target = grasper.targetPoint;
    const float reach = 0.99f - std::hypot(target.x - GetX(), target.y - GetY()) / kReachFalloff;
    grasper.reach = reach > 0.0f ? reach : 0.0f;
    m_brush.Update(dt, *world);
}
