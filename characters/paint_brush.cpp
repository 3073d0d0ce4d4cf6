/*
 * Runs the brush's pose stack, its queue of pose changes and the paint level. Queued commands wait
 * until Update finds no blend running; the top pose's Leave and the new pose's Begin must then
 * both accept, or the command is dropped. An accepted command blends over several updates, tracked
 * by blendProgress, and the stack changes only when the blend completes. The pose shown moves the
 * grasper's target before the refill, the sound and the grasper's own movement run in the same
 * update. The hover helpers supply the height that the idle pose steers towards.
 */
#include "characters/paint_brush.h"

#include "platform/binstream.h"
#include "scene/pushable.h"
#include "world/kest_world.h"

#include <cmath>
#include <limits>

namespace {

ShapeRecogniser g_recogniser = nullptr;

} // namespace

ShapeRecogniser SetShapeRecogniser(ShapeRecogniser recogniser) {
    // The earlier recogniser is handed back so that a caller can reinstall it later.
    const ShapeRecogniser before = g_recogniser;
    g_recogniser = recogniser;
    return before;
}

bool CHandPose::Begin(CKestWorld&) { return true; }
bool CHandPose::Leave(CKestWorld&) { return true; }

bool CPaintingPose::Leave(CKestWorld& world) {
    // The recogniser needs the points, so it runs before they are cleared. Its score is ignored:
    // the pose can be left whether or not a spell ran, and without a recogniser the stroke is just
    // emptied.
    if (g_recogniser) g_recogniser(owner->stroke, world, owner->spells);
    owner->stroke.ClearPoints();
    return true;
}

// ---------------------------------------------------------------- brush

CPaintBrush::CPaintBrush() {
    fade.AddKey(1.0f, 0.0f);
    auto* idle = new CIdlePose();
    // The first pose goes straight onto the stack without the queue, so Update does not set its
    // owner before showing it.
    idle->owner = this;
    poses.push_back(idle);
}

CPaintBrush::~CPaintBrush() { ClearPoses(); }

// A pose being blended in still belongs to its command and joins the stack only on completion, so
// nothing is deleted twice. The stack is empty afterwards, and TopPose must not be called until a
// pose is put back.
void CPaintBrush::ClearPoses() {
    while (!commands.empty()) {
        delete commands.front().pose;
        commands.pop_front();
    }
    while (!poses.empty()) {
        delete poses.back();
        poses.pop_back();
    }
}

CHandPose* CPaintBrush::IncomingPose(const HandCommand& command) const {
    if (command.op != HandCommand::Pop) return command.pose;
    return poses.size() >= 2 ? poses[poses.size() - 2] : nullptr;
}

void CPaintBrush::DropFront() {
    delete commands.front().pose;
    commands.pop_front();
}

// The old pose goes from hold to its transition played backwards, then the incoming one from its
// transition to its hold. The weights add up to 1 for p in 0..1: at 0.125 the old hold and
// transition have 0.5 each, at 0.5 the two transitions do, at 0.875 the incoming transition and
// hold do.
void CPaintBrush::SetPoseWeights(float p, CHandPose* old, CHandPose* incoming) {
    CGrasperModel& g = grasper;
    const auto set = [&g](const std::string& animation, float weight, float time, bool place) {
        const std::int32_t index = g.FindAnimation(animation);
        g.SetAnimationWeight(index, weight, 0.0f);
        if (place) {
            g.SetAnimationTime(index, time, true);
            g.SetAnimationSpeed(index, 0.0f);
        } else {
            g.SetAnimationSpeed(index, 1.0f);
        }
    };
    if (old) {
        const float transition = p < 0.25f ? p / 0.25f : p < 0.75f ? (0.75f - p) / 0.5f : 0.0f;
        const float hold = p < 0.25f ? (0.25f - p) / 0.25f : 0.0f;
        set(old->transition, transition, 1.0f - p, true);
        set(old->hold, hold, 0.0f, false);
    }
    if (incoming) {
        const float transition = p < 0.25f ? 0.0f : p < 0.75f ? (p - 0.25f) / 0.5f : (1.0f - p) / 0.25f;
        const float hold = p < 0.75f ? 0.0f : (p - 0.75f) / 0.25f;
        set(incoming->transition, transition, p, true);
        set(incoming->hold, hold, 0.0f, false);
    }
}

void CPaintBrush::Update(float dt, CKestWorld& world) {
    CHandPose* shown = TopPose();
    // The blend under way; the weights are set before the completion test,
    // so on the completing update they may stand outside 0..1.
    if (blendProgress > 0.0f && !commands.empty()) {
        HandCommand& command = commands.front();
        blendProgress += dt * command.rate;
        CHandPose* incoming = IncomingPose(command);
        SetPoseWeights(blendProgress, TopPose(), incoming);
        shown = incoming;
        if (blendProgress > 1.0f) {
            // Replace and Pop remove the top, Replace and Push add the command's pose: on idle,
            // painting a Pop leaves idle. The command is a reference into the queue, so it is
            // popped only after its last use.
            if (command.op != HandCommand::Push) {
                delete poses.back();
                poses.pop_back();
            }
            if (command.op != HandCommand::Pop) poses.push_back(command.pose);
            commands.pop_front();
            blendProgress = 0.0f;
            shown = TopPose();
        }
    }
    // With one pose stacked only a Push applies.
    while (!commands.empty() && poses.size() < 2 && commands.front().op != HandCommand::Push) DropFront();
    if (!commands.empty() && blendProgress <= 0.0f) {
        CHandPose* incoming = IncomingPose(commands.front());
        if (!TopPose()->Leave(world)) {
            DropFront();
            shown = TopPose();
        } else {
            incoming->owner = this;
            if (!incoming->Begin(world)) {
                DropFront();
                shown = TopPose();
            } else {
                // Any value above 0 marks the blend as running, which keeps the next command from
                // starting.
                blendProgress = 0.0001f;
                shown = incoming;
            }
        }
    }
    shown->Update(dt, world);

    // The refill compares before it grows, so it may end one step above.
    CGrasperModel& g = grasper;
    // With a refill level of 0.5 and a maximum of 10, paint comes back only while the level is
    // below 5.
    if (g.paintRefillLevel * g.paintMax > g.paintLevel) {
        g.refillDelay += dt;
        if (g.refillDelay > 2.0f) g.paintLevel += dt * g.paintRefillRate;
    }

    UpdateSound(dt, world);
    g.Move(dt);
    // As a new renderable: the next draw recomputes the matrix and box.
    g.worldMatrixDirty = true;
    g.inverseWorldDirty = true;
    g.worldBoxDirty = true;
    g.warmupFrames = 2;
}

void CPaintBrush::SetTarget(float x, float y) {
    grasper.targetPoint.x = x;
    grasper.targetPoint.y = y;
    grasper.position = {x, y, grasper.targetPoint.z};
}

const std::string& CPaintBrush::CurrentPoseName() const {
    if (blendProgress > 0.0f && !commands.empty()) {
        if (const CHandPose* incoming = IncomingPose(commands.front())) return incoming->name;
    }
    return TopPose()->name;
}

bool CPaintBrush::Save(std::ostream& out) const { return bin::WriteF32(out, grasper.paintLevel); }

bool CPaintBrush::Load(std::istream& in) {
    float level = 0.0f;
    if (!bin::ReadF32(in, level)) return false;
    grasper.paintLevel = level;
    return true;
}

DownwardHit CPaintBrush::FindDownwardHit(const Vec3& start, const Vec3& direction, CKestWorld& world) {
    DownwardHit hit{std::numeric_limits<float>::max(), nullptr};
    float d = 0.0f;
    // The reach ends one float below the largest value, which is the distance reported for a miss.
    const float below = std::nextafter(std::numeric_limits<float>::max(), 0.0f);
    if (CPushable* pushable = world.FirstPushableHit(start, direction, below, nullptr, &d)) hit = {d, pushable};
    return hit;
}

float CPaintBrush::HoverHeight(CKestWorld& world) {
    const Vec3& t = grasper.targetPoint;
    const DownwardHit hit = FindDownwardHit({t.x, t.y, 200.0f}, {0.0f, 0.0f, -1.0f}, world);
    const float top = hit.object ? 200.0f - hit.distance : -100.0f;
    const float ground = world.GroundHeight(t.x, t.y);
    if (ground >= top) return ground;
    float e = top - ground;
    // Heights above 1 are squeezed towards a limit of 2.5: an object top 2 above the ground gives
    // 1.75. At exactly 1 both forms agree, so the hand does not jump.
    if (e > 1.0f) e = 1.0f + (1.0f - 1.0f / e) * 1.5f;
    return ground + e;
}

void CPaintBrush::ApproachHeight(float step, float height) {
    float& z = grasper.targetPoint.z;
    const float d = height - z;
    // A gap no larger than the step lands exactly on height, so the hand does not swing around it.
    if (std::fabs(d) > step) z += d > 0.0f ? step : -step;
    else z = height;
}
