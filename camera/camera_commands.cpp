// The camera_* script commands: level, event and character scripts direct
// the action world's camera with them: its modes, timed keys on its tracks,
// a shake, whom it follows and how it chases, a snap and a reset. Every
// check runs before the first change, so a refused call leaves the camera
// as it was; a call that succeeds answers a Number.
#include "camera/camera_controller.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

// The camera, or null after the command's "No Action World" message.
CCameraController* RequireCamera(const ScriptCallContext* ctx, const std::string& command) {
    return RequireActionWorld(WorldCamera(ctx->world), command, MissingWorld::Action);
}

// A fixed count of arguments of the given kinds, then the camera.
CCameraController* CheckFixed(ScriptCallContext* ctx, const std::string& command, int count,
                              const std::uint32_t* kinds) {
    if (CheckScriptArgs(ctx, command, count, count, kinds) < 0) return nullptr;
    return RequireCamera(ctx, command);
}

int Answer(ScriptCallContext* ctx, double value) {
    ctx->result.SetNumber(value);
    return 1;
}

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The mode of the lower-cased argument among names (first match, counted
// from first), or -1 after the command's message.
int ModeOf(ScriptCallContext* ctx, const std::string& command, std::initializer_list<const char*> names, int first) {
    const std::string name = Lowered(ctx->args[0].AsString());
    int mode = first;
    for (const char* candidate : names) {
        if (name == candidate) return mode;
        ++mode;
    }
    ReportScriptError("QEL " + command + ": Unrecognized Mode Name: " + name);
    return -1;
}

int SetPosMode(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr};
    CCameraController* camera = CheckFixed(ctx, "camera_set_pos_mode", 1, kinds);
    if (!camera) return -1;
    const int mode = ModeOf(ctx, "camera_set_pos_mode", {"follow", "free"}, CCameraController::kPositionFollow);
    if (mode < 0) return -1;
    camera->positionMode = mode;
    camera->arrived = 0;
    return Answer(ctx, mode);
}

int SetLookMode(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr};
    CCameraController* camera = CheckFixed(ctx, "camera_set_look_mode", 1, kinds);
    if (!camera) return -1;
    const int mode =
        ModeOf(ctx, "camera_set_look_mode", {"follow", "relative", "absolute"}, CCameraController::kLookFollow);
    if (mode < 0) return -1;
    camera->lookMode = mode;
    if (mode == CCameraController::kLookFollow) camera->absoluteLook.Clear();
    return Answer(ctx, mode);
}

// Key groups: a positive multiple of the group size, all Numbers, then the
// camera.
CCameraController* CheckGroups(ScriptCallContext* ctx, const std::string& command, std::size_t group) {
    const std::size_t n = ctx->args.size();
    if (n == 0 || n % group != 0) {
        ReportScriptError("QEL " + command + ": Requires Positive Multiples Of " + std::to_string(group) +
                          " Arguments.");
        return nullptr;
    }
    for (const ScriptValue& arg : ctx->args)
        if (arg.Kind() != SK_NUMBER) {
            ReportScriptError("QEL " + command + ": All Args Must Be Numbers");
            return nullptr;
        }
    return RequireCamera(ctx, command);
}

float Arg(const ScriptCallContext* ctx, std::size_t i) { return static_cast<float>(ctx->args[i].AsNumber()); }

Vec3 ArgVec3(const ScriptCallContext* ctx, std::size_t i) { return {Arg(ctx, i), Arg(ctx, i + 1), Arg(ctx, i + 2)}; }

float ArgValue(const ScriptCallContext* ctx, std::size_t i, float) { return Arg(ctx, i); }
Vec3 ArgValue(const ScriptCallContext* ctx, std::size_t i, const Vec3&) { return ArgVec3(ctx, i); }

// The track restarts from its present value with its present slope, then
// takes a key per group (a group earlier than the key before it is
// skipped); the answer is the last argument.
template <typename Track>
int SetKeys(ScriptCallContext* ctx, const char* command, Track CCameraController::*member, std::size_t group) {
    CCameraController* camera = CheckGroups(ctx, command, group);
    if (!camera) return -1;
    Track& track = camera->*member;
    const auto value = track.Evaluate();
    const auto slope = track.Slope();
    track.Clear();
    track.AddKey(value, 0.0f);
    for (std::size_t i = 0; i < ctx->args.size(); i += group)
        track.AddKey(ArgValue(ctx, i, value), Arg(ctx, i + group - 1));
    if (!track.tangents.empty()) track.tangents[0] = slope;
    return Answer(ctx, ctx->args.back().AsNumber());
}

int SetTilt(ScriptCallContext* ctx) { return SetKeys(ctx, "camera_set_tilt", &CCameraController::tilt, 2); }
int SetViewHeight(ScriptCallContext* ctx) {
    return SetKeys(ctx, "camera_set_view_height", &CCameraController::viewHeight, 2);
}
int SetFov(ScriptCallContext* ctx) { return SetKeys(ctx, "camera_set_fov", &CCameraController::fieldOfView, 2); }
int SetPos(ScriptCallContext* ctx) { return SetKeys(ctx, "camera_set_pos", &CCameraController::eye, 4); }
int SetRelLook(ScriptCallContext* ctx) {
    return SetKeys(ctx, "camera_set_rel_look", &CCameraController::relativeLook, 4);
}
int SetAbsLook(ScriptCallContext* ctx) {
    return SetKeys(ctx, "camera_set_abs_look", &CCameraController::absoluteLook, 4);
}

int ShakeCamera(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kNum, kNum};
    CCameraController* camera = CheckFixed(ctx, "camera_shake", 2, kinds);
    if (!camera) return -1;
    camera->Shake(Arg(ctx, 0), Arg(ctx, 1));
    return Answer(ctx, ctx->args[0].AsNumber());
}

// camera_set_follow_char, camera_set_accel and camera_set_drag: one body.
enum class Setting { FollowChar, Accel, Drag };

template <Setting kSetting>
int SetSetting(ScriptCallContext* ctx) {
    static const char* const names[] = {"camera_set_follow_char", "camera_set_accel", "camera_set_drag"};
    const char* command = names[static_cast<int>(kSetting)];
    static const std::uint32_t kinds[] = {kSetting == Setting::FollowChar ? kStr : kNum};
    CCameraController* camera = CheckFixed(ctx, command, 1, kinds);
    if (!camera) return -1;
    if (kSetting == Setting::FollowChar) {
        camera->SetFollowName(ctx->args[0].AsString());
        return Answer(ctx, 0.0);
    }
    (kSetting == Setting::Accel ? camera->accel : camera->drag) = Arg(ctx, 0);
    return Answer(ctx, ctx->args[0].AsNumber());
}

int SnapToChar(ScriptCallContext* ctx) {
    CCameraController* camera = CheckFixed(ctx, "camera_snap_to_char", 0, nullptr);
    if (!camera) return -1;
    camera->SnapToCharacter();
    return Answer(ctx, 0.0);
}

int ResetCamera(ScriptCallContext* ctx) {
    CCameraController* camera = CheckFixed(ctx, "camera_reset", 0, nullptr);
    if (!camera) return -1;
    camera->Reset();
    return Answer(ctx, 0.0);
}

const ScriptCommandFamily s_cameraCommands{
    {SetPosMode, "camera_set_pos_mode"},
    {SetLookMode, "camera_set_look_mode"},
    {SetTilt, "camera_set_tilt"},
    {SetViewHeight, "camera_set_view_height"},
    {SetFov, "camera_set_fov"},
    {SetPos, "camera_set_pos"},
    {SetRelLook, "camera_set_rel_look"},
    {SetAbsLook, "camera_set_abs_look"},
    {ShakeCamera, "camera_shake"},
    {SetSetting<Setting::FollowChar>, "camera_set_follow_char"},
    {SetSetting<Setting::Accel>, "camera_set_accel"},
    {SetSetting<Setting::Drag>, "camera_set_drag"},
    {SnapToChar, "camera_snap_to_char"},
    {ResetCamera, "camera_reset"},
};

} // namespace
