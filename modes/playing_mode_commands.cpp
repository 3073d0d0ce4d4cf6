// The playing-mode script commands. Each acts on the current playing mode
// (the last of PlayingModeList) and, where it needs a world, on the action
// world; every failed check reports "QEL <command>..." and answers -1 with
// nothing changed. Level names from scripts become paths under the save
// folder and the level folder, so a name the path resolver refuses is
// reported as an invalid level name.
#include "characters/character.h"
#include "modes/hud_stats.h"
#include "modes/playing_mode_list.h"
#include "physics/world_object.h"
#include "platform/paths.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "shell/file_handler.h"
#include "shell/mode_stack.h"
#include "world/kest_world.h"
#include "world/world_character.h"

#include <cstdint>
#include <string>

std::vector<CPlayingModeLink*>& PlayingModeList() {
    static std::vector<CPlayingModeLink*> list;
    return list;
}

CPlayingModeLink* CurrentPlayingMode() {
    const std::vector<CPlayingModeLink*>& list = PlayingModeList();
    return list.empty() ? nullptr : list.back();
}

void LeavePlayingModeList(CPlayingModeLink* mode) {
    std::vector<CPlayingModeLink*>& list = PlayingModeList();
    while (!list.empty() && list.back() != mode) list.pop_back();
    if (!list.empty()) list.pop_back();
}

namespace {

bool Fail(const std::string& message) {
    ReportScriptError(message);
    return false;
}

// The current playing mode, or null after the command's message.
CPlayingModeLink* RequireMode(const std::string& command) {
    CPlayingModeLink* mode = CurrentPlayingMode();
    if (!mode) Fail("QEL " + command + ": No Playing Game Mode Specified.");
    return mode;
}

CKestWorld* RequireWorld(const ScriptCallContext* ctx, const std::string& command) {
    return RequireActionWorld(CallWorld(ctx), command, MissingWorld::Kest);
}

// The level file of the name in folder; false after the message when the
// name is refused.
bool LevelPath(const std::string& command, const std::string& folder, const std::string& level, std::string& path) {
    if (ResolvePath(folder, level, path)) {
        path += ".lvl";
        return true;
    }
    return Fail("QEL " + command + ": Invalid Level Name.");
}

int MovePlayer(ScriptCallContext* ctx, const std::string& command, bool wipe) {
    static const std::uint32_t kinds[] = {SK_STRING, SK_NUMBER, SK_NUMBER};
    if (CheckScriptArgs(ctx, command, 3, 3, kinds) < 0) return -1;
    CPlayingModeLink* mode = RequireMode(command);
    if (!mode) return -1;
    CKestWorld* world = RequireWorld(ctx, command);
    if (!world) return -1;
    CWorldCharacter* player = world->FindCharacter("player");
    if (!player) return Fail("QEL " + command + ": No Player Character Specified."), -1;
    const std::string level = ctx->args[0].AsString();
    std::string path;
    if (!LevelPath(command, mode->SaveFolder(), level, path)) return -1;

    CWorldObject& body = player->WorldObject();
    if (level != world->LevelName() || wipe) {
        // The player leaves the collision queries until the next level takes it.
        body.SetCollides(false);
        world->RequestLevelChange(level, mode->SaveFolder(), wipe);
    }
    body.SetPosition(static_cast<float>(ctx->args[1].AsNumber()), static_cast<float>(ctx->args[2].AsNumber()));
    body.SetZ(0.0f);
    // Set down somewhere else, the player does not walk on towards where a
    // click sent it before (nor carry that walk into another level).
    if (auto* character = dynamic_cast<CCharacter*>(player)) character->Halt();
    ctx->result.SetNumber(1.0);
    return 1;
}

int TeleportPlayer(ScriptCallContext* ctx) { return MovePlayer(ctx, "teleport_player", false); }
int Repaint(ScriptCallContext* ctx) { return MovePlayer(ctx, "repaint", true); }

int SaveOrLoad(ScriptCallContext* ctx, const std::string& command, bool save) {
    if (!ctx->args.empty()) return Fail("QEL " + command + ": Requires 0 Args."), -1;
    CPlayingModeLink* mode = RequireMode(command);
    if (!mode) return -1;
    CKestWorld* world = RequireWorld(ctx, command);
    if (!world) return -1;
    if (save) {
        // A failed save tells the player once; the script learns it from 0.
        std::string fault;
        const bool saved = world->WriteSaveGame(mode->SaveFolder(), "", &fault);
        if (!saved) world->ReportSaveFailure(mode->SaveFolder(), fault);
        ctx->result.SetNumber(saved ? 1.0 : 0.0);
    } else {
        mode->RequestLoad();
        ctx->result.SetNumber(1.0);
    }
    return 1;
}

int GameSave(ScriptCallContext* ctx) { return SaveOrLoad(ctx, "game_save", true); }
int GameLoad(ScriptCallContext* ctx) { return SaveOrLoad(ctx, "game_load", false); }

int GameQuit(ScriptCallContext* ctx) {
    if (!ctx->args.empty()) return Fail("QEL game_quit: Requires 0 Args."), -1;
    CPlayingModeLink* mode = CurrentPlayingMode();
    if (!mode) return Fail("QEL game_quit: No Playing Game Mode Specified."), -1;
    // The stack pops after this frame's update; RequestPop does nothing on
    // an empty stack.
    if (CModeStack* stack = ModeStackOf(mode->Application())) stack->RequestPop();
    ctx->result.SetNumber(1.0);
    return 1;
}

// Saves the game and, once it is saved, ends the program after this frame
// (exit code 0; the modes leave as at any end). A failed save tells the
// player as game_save does, answers 0, and the game plays on.
int GameExit(ScriptCallContext* ctx) {
    if (!ctx->args.empty()) return Fail("QEL game_exit: Requires 0 Args."), -1;
    CPlayingModeLink* mode = RequireMode("game_exit");
    if (!mode) return -1;
    CKestWorld* world = RequireWorld(ctx, "game_exit");
    if (!world) return -1;
    std::string fault;
    const bool saved = world->WriteSaveGame(mode->SaveFolder(), "", &fault);
    if (saved) RequestQuit();
    else world->ReportSaveFailure(mode->SaveFolder(), fault);
    ctx->result.SetNumber(saved ? 1.0 : 0.0);
    return 1;
}

int GameResetLevel(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {SK_STRING};
    if (CheckScriptArgs(ctx, "game_reset_level", 1, 1, kinds) < 0) return -1;
    CPlayingModeLink* mode = CurrentPlayingMode();
    if (!mode) return Fail("QEL game_reset_level: No Playing Game Mode Specified."), -1;
    std::string path;
    if (!LevelPath("game_reset_level", mode->SaveFolder(), ctx->args[0].AsString(), path)) return -1;
    // A new game that has not saved yet has no level there: what lies there
    // is an earlier game's, kept whole until the new game's first save.
    const CKestWorld* world = CallWorld(ctx);
    const bool ours = !world || world->HasSaveIn(mode->SaveFolder());
    ctx->result.SetNumber(ours && CFileHandler::DeleteFile(path) ? 1.0 : 0.0);
    return 1;
}

int HudSetVisible(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {SK_NUMBER};
    if (CheckScriptArgs(ctx, "HUD_set_visible", 1, 1, kinds) < 0) return -1;
    CPlayingModeLink* mode = CurrentPlayingMode();
    if (!mode) return Fail("QEL HUD_set_visible: No Playing Game Mode Specified."), -1;
    mode->Hud().visible = ctx->args[0].AsNumber() != 0.0;
    ctx->result.SetNumber(1.0);
    return 1;
}

const ScriptCommandFamily s_playingModeCommands{
    {TeleportPlayer, "teleport_player"},
    {Repaint, "repaint"},
    {GameSave, "game_save"},
    {GameLoad, "game_load"},
    {GameQuit, "game_quit"},
    {GameExit, "game_exit"},
    {GameResetLevel, "game_reset_level"},
    {HudSetVisible, "HUD_set_visible"},
};

} // namespace
