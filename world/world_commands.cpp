// The world's script commands: run_event, load_event, get_land_height,
// get_water_height, particle_make and light_set_ambient, all acting on the
// action world. Each checks its arguments first, then that there is an action
// world, and only then acts; every fault is reported and answers -1, leaving
// the world as it was.
#include "effects/particle_system.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "terrain/terrain.h"
#include "world/internal/script_colour.h"
#include "world/kest_world.h"

#include <cstdint>
#include <string>

namespace {

// The action world, or null after the command's "No Kest World" message.
CKestWorld* RequireWorld(const ScriptCallContext* ctx, const std::string& command) {
    return RequireActionWorld(CallWorld(ctx), command, MissingWorld::Kest);
}

// run_event and load_event only record the request; the next world update
// starts it (a second request in one frame replaces the first).
int PendingEvent(ScriptCallContext* ctx, const std::string& command, bool fromFile) {
    if (ctx->args.size() != 1) {
        ReportScriptError("QEL " + command + ": Requires Exactly 1 Arg.");
        return -1;
    }
    if (!ctx->args[0].Is(SK_STRING)) {
        ReportScriptError("QEL " + command + ": Arg 1 Must Be A String.");
        return -1;
    }
    CKestWorld* world = RequireWorld(ctx, command);
    if (!world) return -1;
    world->SetPendingEvent(ctx->args[0].AsString(), fromFile);
    ctx->result.SetNumber(0.0);
    return 1;
}

int RunEvent(ScriptCallContext* ctx) { return PendingEvent(ctx, "run_event", false); }
int LoadEvent(ScriptCallContext* ctx) { return PendingEvent(ctx, "load_event", true); }

// The ground height for get_land_height, the water depth for the other.
int TerrainHeight(ScriptCallContext* ctx, const std::string& command) {
    static const std::uint32_t kinds[] = {kNum, kNum};
    if (CheckScriptArgs(ctx, command, 2, 2, kinds) < 0) return -1;
    CKestWorld* world = RequireWorld(ctx, command);
    if (!world) return -1;
    const float x = static_cast<float>(ctx->args[0].AsNumber());
    const float y = static_cast<float>(ctx->args[1].AsNumber());
    ctx->result.SetNumber(command == "get_land_height" ? world->GroundHeight(x, y)
                                                       : world->Terrain().GetWaterDepth(x, y));
    return 1;
}

int GetLandHeight(ScriptCallContext* ctx) { return TerrainHeight(ctx, "get_land_height"); }
int GetWaterHeight(ScriptCallContext* ctx) { return TerrainHeight(ctx, "get_water_height"); }

// name, x, y, z [, vx, vy, vz [, spin]]. Answers 1 whether or not the
// description gave a particle; the particle lives on in the world's system.
int ParticleMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum, kNum, kNum, kNum, kNum, kNum, kNum};
    if (CheckScriptArgs(ctx, "particle_make", 4, 8, kinds) < 0) return -1;
    const std::vector<ScriptValue>& a = ctx->args;
    if (a.size() == 5 || a.size() == 6) {
        ReportScriptError("QEL particle_make: Requires 4, 7, or 8 Args.");
        return -1;
    }
    CKestWorld* world = RequireWorld(ctx, "particle_make");
    if (!world) return -1;
    auto number = [&a](std::size_t i) { return static_cast<float>(a[i].AsNumber()); };
    CParticleHandle handle = world->MakeParticle(a[0].AsString());
    if (CParticle* particle = handle.Particle()) {
        particle->SetPosition({number(1), number(2), number(3)});
        if (a.size() >= 7) particle->velocity = {number(4), number(5), number(6)};
        if (a.size() == 8) particle->spin = number(7);
    }
    ctx->result.SetNumber(1.0);
    return 1;
}

// One packed number: red in the low byte, then green, blue and, unlike the
// other packed colours, alpha in the top byte. Only the world's colour
// changes; the time of day blends it into the light.
int LightSetAmbient(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kNum};
    if (CheckScriptArgs(ctx, "light_set_ambient", 1, 1, kinds) < 0) return -1;
    CKestWorld* world = RequireWorld(ctx, "light_set_ambient");
    if (!world) return -1;
    ColorRGBA ambient = world->Ambient();
    world->SetAmbient(ambient.SetPacked(PackedColourFromScript(ctx->args[0].AsNumber())));
    ctx->result.SetNumber(1.0);
    return 1;
}

// The family's registrar, before the program entry, in this order.
const ScriptCommandFamily s_worldCommands{
    {RunEvent, "run_event"},
    {LoadEvent, "load_event"},
    {GetLandHeight, "get_land_height"},
    {GetWaterHeight, "get_water_height"},
    {ParticleMake, "particle_make"},
    {LightSetAmbient, "light_set_ambient"},
};

} // namespace
