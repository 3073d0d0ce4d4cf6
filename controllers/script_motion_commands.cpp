// The script controller's motion commands. They keep their own count
// messages ("Requires 2 Or 3 Args.", "Requires 1 Or 2 Args."), which level
// designers know from the game's error boxes, so they check their arguments
// here rather than through CheckScriptArgs.
#include "controllers/internal/script_controller.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "script/qel_command_table.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFastest = 20.0f;
constexpr float kSlowestTurn = 0.05f;

// The controller whose operation runs. The commands are bound only with one
// current; a controller that goes clears the pointer, and a command then
// fails without acting.
CScriptController* Current() { return CurrentScriptController(); }

// The first argument from `first` on that is not a Number, reported with its
// position (one digit, counted from 1); false when there is one.
bool NumbersFrom(const ScriptCallContext* ctx, const std::string& name, std::size_t first) {
    for (std::size_t i = first; i < ctx->args.size(); ++i)
        if (!ctx->args[i].Is(SK_NUMBER)) {
            ReportScriptError("QEL " + name + ": Arg " + std::string(1, static_cast<char>('0' + (i + 1) % 10)) +
                              " Must Be A Number.");
            return false;
        }
    return true;
}

// The count check of the four motion commands, then their Numbers.
bool CheckMotionArgs(const ScriptCallContext* ctx, const std::string& name, std::size_t least, std::size_t most,
                     const char* countMessage) {
    if (ctx->args.size() < least || ctx->args.size() > most) {
        ReportScriptError("QEL " + name + countMessage);
        return false;
    }
    return NumbersFrom(ctx, name, 0);
}

float Arg(const ScriptCallContext* ctx, std::size_t i, float absent) {
    return i < ctx->args.size() ? ScriptNumberToFloat(ctx->args[i].AsNumber()) : absent;
}

int Done(ScriptCallContext* ctx) {
    ctx->result.SetNumber(1.0);
    return 1;
}

// move (x, y [, speed]) and move_to (x, y [, speed]).
int Walk(ScriptCallContext* ctx, const std::string& name, bool relative) {
    if (!CheckMotionArgs(ctx, name, 2, 3, ": Requires 2 Or 3 Args.")) return -1;
    CScriptController* controller = Current();
    if (!controller) return -1;
    ScriptMotionState& m = controller->Motion();
    Vec2 target{Arg(ctx, 0, 0.0f), Arg(ctx, 1, 0.0f)};
    if (relative) target.Add(controller->owner->GetPosition2D());
    m.target = target;
    m.speed = std::min(Arg(ctx, 2, 1.0f), kFastest);
    return Done(ctx);
}

int Move(ScriptCallContext* ctx) { return Walk(ctx, "move", true); }
int MoveTo(ScriptCallContext* ctx) { return Walk(ctx, "move_to", false); }

// rotate (degrees [, speed]) and rotate_to (degrees [, speed]).
int Rotate(ScriptCallContext* ctx, const std::string& name, bool to) {
    if (!CheckMotionArgs(ctx, name, 1, 2, ": Requires 1 Or 2 Args.")) return -1;
    CScriptController* controller = Current();
    if (!controller) return -1;
    ScriptMotionState& m = controller->Motion();
    double radians = ctx->args[0].AsNumber() * kDegreesToRadiansRough;
    if (to) {
        // The goal as a rotation can stand: one outside [0, 2π) would never
        // be reached and would hold the script for ever.
        radians = std::fmod(radians, kTwoPiRough);
        if (radians < 0.0) radians += kTwoPiRough;
        if (!(radians < kTwoPiRough)) radians = 0.0; // a NaN, or a hair below 0 rounded up
        m.turnMode = ScriptMotionState::kTurnToHeading;
    } else {
        m.turnMode = ScriptMotionState::kTurnBy;
        m.lastHeading = controller->owner->rotation;
    }
    m.turnValue = ScriptNumberToFloat(radians);
    m.turnSpeed = std::clamp(Arg(ctx, 1, 1.0f), kSlowestTurn, kFastest);
    return Done(ctx);
}

int RotateBy(ScriptCallContext* ctx) { return Rotate(ctx, "rotate", false); }
int RotateTo(ScriptCallContext* ctx) { return Rotate(ctx, "rotate_to", true); }

// animate (name [, loops [, speed [, weight]]]): plays the owner's animation
// and holds the script until it has played loops times at that speed.
int Animate(ScriptCallContext* ctx) {
    if (ctx->args.empty() || ctx->args.size() > 4) {
        ReportScriptError("QEL animate: Requires 1 To 4 Args.");
        return -1;
    }
    if (!ctx->args[0].Is(SK_STRING)) {
        ReportScriptError("QEL animate: Arg 1 Must Be A String.");
        return -1;
    }
    if (!NumbersFrom(ctx, "animate", 1)) return -1;
    CScriptController* controller = Current();
    if (!controller) return -1;
    CModelInstance& model = controller->owner->Model();
    const std::string& name = ctx->args[0].AsString();
    const std::int32_t index = model.FindAnimation(name);
    if (index == -1) {
        ReportScriptError("QEL animate: Unknown Animation:\n" + name);
        return -1;
    }
    const float loops = Arg(ctx, 1, 1.0f);
    const float speed = Arg(ctx, 2, 1.0f);
    const float weight = Arg(ctx, 3, 100.0f);
    model.SetAnimationTime(index, 1.0f, true);
    const float length = model.GetAnimationTime(index, false);
    const float time = length * loops / speed;
    model.SetAnimationTime(index, 0.0f, true);
    model.SetAnimationWeight(index, weight, 0.0f);
    model.SetAnimationSpeed(index, speed);

    auto& timers = controller->Motion().timers;
    for (std::size_t i = 0; i < timers.size();) {
        if (timers[i].index != index) {
            ++i;
            continue;
        }
        timers[i] = timers.back();
        timers.pop_back();
    }
    timers.push_back({index, time});
    return Done(ctx);
}

} // namespace

void RegisterMotionCommands(CommandTable& table) {
    static const BoundScriptCommands s_motionCommands{
        {Move, "move"}, {MoveTo, "move_to"}, {RotateBy, "rotate"}, {RotateTo, "rotate_to"}, {Animate, "animate"},
    };
    table.Bind(s_motionCommands);
}
