// The screenFX_* script commands: each checks its arguments, finds the
// action world's screen-effect manager and answers 1 when the manager's
// operation succeeded, 0 when it did not.
#include "effects/screen_fx_manager.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"

#include <cstdint>
#include <string>

namespace {

// The manager, or null after the command's "No Action World" message.
CScreenFXManager* RequireManager(const ScriptCallContext* ctx, const char* command) {
    return RequireActionWorld(WorldScreenEffects(ctx->world), command, MissingWorld::Action);
}

// An operation the manager turns down is still a completed call: the script gets 0 and the handler
// returns 1. The handlers keep -1 for failed argument checks and a missing manager.
int Answer(ScriptCallContext* ctx, bool done) {
    ctx->result.SetNumber(done ? 1.0 : 0.0);
    return 1;
}

int ScreenFXFade(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum, kNum};
    // Exactly three arguments, with one entry in kinds for each position. The check comes first
    // because the args indexing below relies on it.
    if (CheckScriptArgs(ctx, "screenFX_fade", 3, 3, kinds) < 0) return -1;
    CScreenFXManager* manager = RequireManager(ctx, "screenFX_fade");
    if (!manager) return -1;
    return Answer(ctx, manager->SetFade(ctx->args[0].AsString(), static_cast<float>(ctx->args[1].AsNumber()),
                                        static_cast<float>(ctx->args[2].AsNumber())));
}

int ScreenFXMove(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum};
    if (CheckScriptArgs(ctx, "screenFX_move", 2, 2, kinds) < 0) return -1;
    CScreenFXManager* manager = RequireManager(ctx, "screenFX_move");
    if (!manager) return -1;
    // Any number other than 0 counts as true, so 1, -1 and 0.5 all pass the same flag to
    // MoveEffect.
    return Answer(ctx, manager->MoveEffect(ctx->args[0].AsString(), ctx->args[1].AsNumber() != 0.0));
}

int ScreenFXMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kStr, kStr};
    // Two or three arguments are accepted, and kinds covers the optional third as well.
    if (CheckScriptArgs(ctx, "screenFX_make", 2, 3, kinds) < 0) return -1;
    CScreenFXManager* manager = RequireManager(ctx, "screenFX_make");
    if (!manager) return -1;
    // The size test keeps args[2] from being read in a two-argument call. Leaving the parameters
    // out is the same to MakeEffect as passing an empty string.
    const std::string parameters = ctx->args.size() > 2 ? ctx->args[2].AsString() : std::string();
    return Answer(ctx, manager->MakeEffect(ctx->args[0].AsString(), ctx->args[1].AsString(), parameters));
}

int ScreenFXKill(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum};
    if (CheckScriptArgs(ctx, "screenFX_kill", 2, 2, kinds) < 0) return -1;
    CScreenFXManager* manager = RequireManager(ctx, "screenFX_kill");
    if (!manager) return -1;
    return Answer(ctx, manager->KillEffect(ctx->args[0].AsString(), static_cast<float>(ctx->args[1].AsNumber())));
}

// Each handler also passes its command name to CheckScriptArgs and RequireManager, so renaming a
// command means changing the name here and in both of those calls.
const ScriptCommandFamily s_screenFXCommands{
    {ScreenFXFade, "screenFX_fade"},
    {ScreenFXMove, "screenFX_move"},
    {ScreenFXMake, "screenFX_make"},
    {ScreenFXKill, "screenFX_kill"},
};

} // namespace
