/*
 * Moves a character as its script sequences tell it. Update first runs the sequences, whose
 * commands set goals in the shared motion state, then turns those goals into a push, a torque and
 * animation countdowns. CanStep closes the loop: it holds the script until the walk, the turn and
 * the animations are done. The commands are free functions and find their controller through
 * g_current, which must therefore be set while a script runs. The motion state can be saved and
 * loaded in the middle of a movement.
 */
#include "controllers/internal/script_controller.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "platform/binstream.h"
#include "script/current_object.h"
#include "script/script_instance.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

const TControllerRegistrar<CScriptController> s_script("script");

// Not owned. BindCommands sets it as well, and the destructor clears it so that no command reaches
// a controller that is gone.
CScriptController* g_current = nullptr;

// Farther than this the character walks at full speed.
constexpr float kSlowingDistance = 3.0f;
// Squared distance to the target within which a walk is done.
constexpr float kArrivedSquared = 0.15f;
// How near a goal heading counts as reached.
constexpr float kHeadingReached = 0.05f;
// Timer index, time left.
constexpr std::size_t kTimerBytes = 8;

} // namespace

CScriptController*& CurrentScriptController() { return g_current; }

// ---- the motion state

bool ScriptMotionState::Save(std::ostream& out) const {
    // Load reads in this same order. Each write stands before "&& ok", so a failure is remembered
    // but the later writes are still tried.
    bool ok = CSequenceWaitState::Save(out);
    for (float v : {target.x, target.y, speed, turnValue, lastHeading, turnSpeed}) ok = bin::WriteF32(out, v) && ok;
    ok = bin::WriteI32(out, turnMode) && ok;
    ok = bin::WriteI32(out, static_cast<std::int32_t>(timers.size())) && ok;
    for (const AnimationTimer& t : timers) {
        ok = bin::WriteI32(out, t.index) && ok;
        ok = bin::WriteF32(out, t.timeLeft) && ok;
    }
    return ok;
}

// Reads into locals and assigns only after the last check, so a failed load leaves the state as it
// was.
bool ScriptMotionState::Load(std::istream& in) {
    CSequenceWaitState wait;
    float values[6];
    std::int32_t mode = 0, count = 0;
    if (!wait.Load(in)) return false;
    for (float& v : values)
        if (!bin::ReadF32(in, v) || !std::isfinite(v)) return false;
    if (!bin::ReadI32(in, mode) || mode < kTurnToHeading || mode > kFaceWalk) return false;
    // The count is checked before the vector is sized, so a damaged one cannot ask for a huge
    // allocation: with 20 bytes left, at most 2 timers pass.
    if (!bin::ReadI32(in, count) || count < 0 || static_cast<std::uint32_t>(count) > kMostTimers ||
        static_cast<std::size_t>(count) > bin::BytesLeft(in) / kTimerBytes)
        return false;
    std::vector<AnimationTimer> read(static_cast<std::size_t>(count));
    for (AnimationTimer& t : read)
        // A timer of an animation played at speed 0 never runs out: its time is infinite.
        if (!bin::ReadI32(in, t.index) || !bin::ReadF32(in, t.timeLeft) || std::isnan(t.timeLeft)) return false;
    remaining = wait.remaining;
    // The wait state's mode; the local of the same name is the turn mode.
    this->mode = wait.mode;
    target = {values[0], values[1]};
    speed = values[2];
    turnValue = values[3];
    lastHeading = values[4];
    turnSpeed = values[5];
    turnMode = mode;
    timers.swap(read);
    return true;
}

void ScriptMotionState::Reset() {
    CSequenceWaitState::Reset();
    // The owner's own position as target makes the walk count as done, so a reset does not hold
    // the script.
    target = owner->GetPosition2D();
    speed = 1.0f;
    turnSpeed = 1.0f;
    turnMode = kFaceWalk;
    timers.clear();
}

// ---- the controller

CScriptController::CScriptController(CCharacter* character)
    : CController(character), CSequenceRunner(&m_motion), m_motion(character) {}

CScriptController::~CScriptController() {
    if (g_current == this) g_current = nullptr;
}

bool CScriptController::ParseParameters(const std::string& text, const std::string& source) {
    const TScopedCurrentObject<CScriptController> current(g_current, this);
    return LoadSequences(text, source);
}

bool CScriptController::SaveState(std::ostream& out) const { return CSequenceRunner::SaveState(out); }

bool CScriptController::LoadState(std::istream& in) { return CSequenceRunner::LoadState(in); }

// BindCommands must call the base version by its qualified name: a plain call would come back here
// and recurse without end.
void CScriptController::RegisterThisCommands(CScriptInstance& instance) { BindCommands(instance); }

void CScriptController::BindCommands(CommandTable& table) {
    // Operations run in a script instance of their own; the this_* commands
    // need it for their binder.
    if (auto* instance = dynamic_cast<CScriptInstance*>(&table)) CController::RegisterThisCommands(*instance);
    CSequenceRunner::BindCommands(table);
    g_current = this;
    RegisterMotionCommands(table);
}

int CScriptController::CanStep() const {
    const int runner = CSequenceRunner::CanStep();
    if (runner != 0) return runner;
    const Vec2 offset = m_motion.target - owner->GetPosition2D();
    if (offset.Dot(offset) > kArrivedSquared) return -1;
    // Written as a negated "less than" so that a heading that is not a number counts as not
    // reached.
    if (m_motion.turnMode == ScriptMotionState::kTurnToHeading &&
        !(std::fabs(m_motion.turnValue - owner->rotation) < kHeadingReached))
        return -1;
    if (m_motion.turnMode == ScriptMotionState::kTurnBy && m_motion.turnValue != 0.0f) return -1;
    return m_motion.timers.empty() ? 1 : -1;
}

void CScriptController::Update(float dt) {
    {
        const TScopedCurrentObject<CScriptController> current(g_current, this);
        Run(dt);
    }
    Vec2 offset = m_motion.target - owner->GetPosition2D();
    // Walk shortens offset to at most 3, but Turn needs the full distance: 3 would give a facing
    // factor of 0.75 where 3.5 and beyond must give 1.
    const Vec2 whole = offset;
    Walk(offset);
    Turn(whole);
    CountAnimations(dt);
}

void CScriptController::Walk(Vec2& offset) {
    const float length = std::sqrt(offset.Dot(offset));
    if (length > kSlowingDistance) offset = offset.Scaled(kSlowingDistance / length);
    // Beyond 3 the push has the length of speed, nearer it shrinks with the distance: at speed 2
    // it is 2 from 9 away and 1 from 1.5 away.
    Vec2 push = offset.Scaled(m_motion.speed / kSlowingDistance);
    owner->ScaleMoveBySpeed(push);
}

void CScriptController::Turn(const Vec2& offset) {
    ScriptMotionState& m = m_motion;
    const float rotation = owner->rotation;
    float r = 0.0f;
    switch (m.turnMode) {
    case ScriptMotionState::kTurnToHeading:
        // Not wrapped: a goal across 0 from the rotation is reached the long way.
        r = m.turnValue - rotation;
        break;
    case ScriptMotionState::kTurnBy: {
        if (m.turnValue > 0.0f) r = rotation + m.turnValue > 2.0f ? 3.0f : 1.5f;
        if (m.turnValue < 0.0f) r = rotation + m.turnValue < -2.0f ? -3.0f : -1.5f;
        // What was turned since the last frame, across the wrap at 2π.
        float change;
        // The sign of the turn decides which jump counts as a wrap. Turning up from 6.2 to 0.1
        // gives about 0.18, turning down from 0.1 to 6.2 about -0.18.
        if (m.turnValue > 0.0f)
            change = m.lastHeading > rotation ? kTwoPiF - m.lastHeading + rotation : rotation - m.lastHeading;
        else
            change = m.lastHeading >= rotation ? rotation - m.lastHeading : rotation - kTwoPiF - m.lastHeading;
        m.turnValue -= change;
        // With 0.5 left and 0.6 turned, -0.1 remains and becomes 0, the exact value CanStep waits
        // for.
        if (change * m.turnValue < 0.0f) m.turnValue = 0.0f; // overshot
        m.lastHeading = rotation;
        break;
    }
    default: {
        // Face the walking direction, the less the nearer the target:
        // nothing within 1.5 of it, fully beyond 3.5.
        const float f = std::clamp((std::sqrt(offset.Dot(offset)) - 1.5f) / 2.0f, 0.0f, 1.0f);
        r = (offset.Heading() - rotation) * f;
        // Brings r to within half a turn either way in one step: 5.8 gives floor(1.42) = 1 and
        // becomes about -0.48.
        r -= kTwoPiF * std::floor((r + kPiRoughF) / kTwoPiF);
        break;
    }
    }
    r = std::clamp(r, -kPiRoughF, kPiRoughF);
    owner->torque += m.turnSpeed * static_cast<float>(owner->Attributes().Get("rot_speed").Value()) * r;
}

// The time is tested before it is lowered, so a timer that runs out in one Update is removed in
// the next and holds the script until then.
void CScriptController::CountAnimations(float dt) {
    std::vector<ScriptMotionState::AnimationTimer>& timers = m_motion.timers;
    for (std::size_t i = 0; i < timers.size();) {
        if (timers[i].timeLeft > 0.0f) {
            timers[i].timeLeft -= dt;
            ++i;
            continue;
        }
        if (timers[i].index != -1) owner->Model().SetAnimationWeight(timers[i].index, 0.0f, 0.0f);
        // The last timer takes the freed place, and i stays so that it is looked at too. The order
        // of timers is not kept.
        timers[i] = timers.back();
        timers.pop_back();
    }
}
