// The light_* script commands: scripts make, find, move, recolour and remove
// the light objects of the action world by name. Each checks its arguments,
// then that there is an action world ("QEL <command>: No Kest World
// Specified."), and answers -1 after either message; otherwise it acts on
// every light of the name, in list order, and answers their count (0 when
// none bears the name). Numbers are stored as 32-bit floats.
#include "objects/lights/light_object.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "world/kest_world.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A name then Numbers, for every command.
constexpr std::uint32_t kNameThenNumbers[] = {kStr, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum};

// The base height of a light light_make places; its light stands above it.
constexpr float kMadeBaseHeight = 4.0f;

// Checks the count (all but the name Numbers) and the action world; null
// after the message either check shows.
CKestWorld* CheckLights(const ScriptCallContext* ctx, const char* command, int minArgs, int maxArgs) {
    if (CheckScriptArgs(ctx, command, minArgs, maxArgs, kNameThenNumbers) < 0) return nullptr;
    return RequireActionWorld(CallWorld(ctx), command, MissingWorld::Kest);
}

float Arg(const ScriptCallContext* ctx, std::size_t i) { return static_cast<float>(ctx->args[i].AsNumber()); }

// The common shape of the commands on named lights: check, apply to each
// light named by the first argument, answer the count.
int ForEachNamed(ScriptCallContext* ctx, const char* command, int argCount,
                 const std::function<void(CLightObject&)>& apply) {
    CKestWorld* world = CheckLights(ctx, command, argCount, argCount);
    if (!world) return -1;
    std::vector<CLightObject*> lights;
    FindLights(world, ctx->args[0].AsString(), lights);
    for (CLightObject* light : lights) apply(*light);
    ctx->result.SetNumber(static_cast<double>(lights.size()));
    return 1;
}

int LightTotal(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_total", 1, [](CLightObject&) {});
}

// The mean of one coordinate of the named lights' base positions; 0 when
// none bears the name.
int MeanLightCoordinate(ScriptCallContext* ctx, const char* command, float Vec3::*coordinate) {
    double sum = 0.0;
    int count = 0;
    if (ForEachNamed(ctx, command, 1, [&](CLightObject& light) {
            sum += light.emitter.position.*coordinate;
            ++count;
        }) < 0)
        return -1;
    ctx->result.SetNumber(count ? sum / count : 0.0);
    return 1;
}

int LightGetX(ScriptCallContext* ctx) { return MeanLightCoordinate(ctx, "light_get_x", &Vec3::x); }
int LightGetY(ScriptCallContext* ctx) { return MeanLightCoordinate(ctx, "light_get_y", &Vec3::y); }

int LightMove(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_move", 3, [ctx](CLightObject& light) {
        light.emitter.position.x += Arg(ctx, 1);
        light.emitter.position.y += Arg(ctx, 2);
    });
}

int LightMoveTo(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_move_to", 3, [ctx](CLightObject& light) {
        light.emitter.position.x = Arg(ctx, 1);
        light.emitter.position.y = Arg(ctx, 2);
    });
}

int LightHeight(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_height", 2, [ctx](CLightObject& light) {
        light.emitter.offset = Arg(ctx, 1) - light.emitter.position.z;
    });
}

int LightRange(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_range", 2, [ctx](CLightObject& light) { light.emitter.range = Arg(ctx, 1); });
}

int LightSoft(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_soft", 2,
                        [ctx](CLightObject& light) { light.emitter.light.spotExponent = Arg(ctx, 1); });
}

int LightSpot(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_spot", 2,
                        [ctx](CLightObject& light) { light.emitter.light.isSpot = ctx->args[1].AsNumber() != 0.0; });
}

int LightShadows(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_shadows", 2, [ctx](CLightObject& light) {
        light.emitter.light.castsShadows = ctx->args[1].AsNumber() != 0.0;
    });
}

void SetColour(CLight& light, float r, float g, float b) {
    light.diffuse.Set(r, g, b, 1.0f);
    light.specular.Set(1.0f, 1.0f, 1.0f, 1.0f);
}

int LightColor(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_color", 4, [ctx](CLightObject& light) {
        SetColour(light.emitter.light, Arg(ctx, 1), Arg(ctx, 2), Arg(ctx, 3));
    });
}

// light_make(name, x, y, height, r, g, b, spot[, range, softness]): one new
// light at full level, its base at height kMadeBaseHeight. A spot light needs
// range and softness; without them the light stays, made as far as that.
int LightMake(ScriptCallContext* ctx) {
    CKestWorld* world = CheckLights(ctx, "light_make", 8, 10);
    if (!world || !RoomForWorldObject(world->Entities().size(), "light_make")) return -1;
    auto* light = dynamic_cast<CLightObject*>(world->CreateObject(kLightObjectClassId));
    if (!light) {
        ctx->result.SetNumber(0.0);
        return 1;
    }
    CLightSpriteEmitter& emitter = light->emitter;
    light->name = ctx->args[0].AsString();
    emitter.position.Set(Arg(ctx, 1), Arg(ctx, 2), kMadeBaseHeight);
    emitter.maximum = 100.0f;
    emitter.SetLevel(100.0f);
    emitter.offset = Arg(ctx, 3) - kMadeBaseHeight;
    SetColour(emitter.light, Arg(ctx, 4), Arg(ctx, 5), Arg(ctx, 6));
    emitter.light.isSpot = ctx->args[7].AsNumber() != 0.0;
    if (emitter.light.isSpot) {
        if (ctx->args.size() != 10) {
            ReportScriptError("QEL light_make: Requires Exactly 10 Args For Spot Lights.");
            return -1;
        }
        emitter.range = Arg(ctx, 8);
        emitter.light.spotExponent = Arg(ctx, 9);
    }
    ctx->result.SetNumber(1.0);
    return 1;
}

// Deleted at once: a later command of the same script no longer finds them.
int LightKill(ScriptCallContext* ctx) {
    return ForEachNamed(ctx, "light_kill", 1, [ctx](CLightObject& light) { CallWorld(ctx)->DeleteEntity(&light); });
}

const ScriptCommandFamily s_lightCommands{
    {LightTotal, "light_total"},
    {LightGetX, "light_get_x"},
    {LightGetY, "light_get_y"},
    {LightMove, "light_move"},
    {LightMoveTo, "light_move_to"},
    {LightHeight, "light_height"},
    {LightRange, "light_range"},
    {LightSoft, "light_soft"},
    {LightSpot, "light_spot"},
    {LightShadows, "light_shadows"},
    {LightColor, "light_color"},
    {LightMake, "light_make"},
    {LightKill, "light_kill"},
};

} // namespace
