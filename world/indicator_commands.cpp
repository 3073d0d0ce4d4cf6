// indicator_pos_make, indicator_char_make and indicator_kill, acting on the
// action world's indicator list.
#include "render/texture_manager.h"
#include "script/command_family.h"
#include "script/global_var.h"
#include "script/qel_command_table.h"
#include "world/indicators.h"
#include "world/internal/script_colour.h"
#include "world/kest_world.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

CKestWorld* RequireIndicatorWorld(const ScriptCallContext* ctx, const char* command) {
    return RequireActionWorld(CallWorld(ctx), command, MissingWorld::Action);
}

float Number(const std::vector<ScriptValue>& a, std::size_t i) { return static_cast<float>(a[i].AsNumber()); }

// A packed colour (red in the low byte, the top byte unused) and its alpha.
ColorRGBA Colour(double packed, double alpha) {
    ColorRGBA colour;
    colour.SetPackedRGB(PackedColourFromScript(packed));
    colour.a = static_cast<float>(alpha);
    return colour;
}

// The optional last argument: a file under path_texture, through the path
// gate; none when it is missing, empty or refused.
CTexture* Icon(const std::vector<ScriptValue>& a, std::size_t at) {
    if (a.size() <= at || a[at].AsString().empty()) return nullptr;
    const std::string* folder = GetGlobalVarString("path_texture");
    return folder ? GetTextureFromData(*folder, a[at].AsString()) : nullptr;
}

// name, fade-in time, bob height, position x y z, packed colour, alpha, edge
// flag, size, [icon file].
int IndicatorPosMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kStr};
    if (CheckScriptArgs(ctx, "indicator_pos_make", 10, 11, kinds) < 0 || !RequireIndicatorWorld(ctx, "indicator_pos_make"))
        return -1;
    const std::vector<ScriptValue>& a = ctx->args;
    const bool made = CallWorld(ctx)->Indicators().MakePositionIndicator(
        a[0].AsString(), Number(a, 1), Number(a, 2), {Number(a, 3), Number(a, 4), Number(a, 5)},
        Colour(a[6].AsNumber(), a[7].AsNumber()), a[8].AsNumber() != 0.0, Number(a, 9), Icon(a, 10));
    ctx->result.SetNumber(made ? 1.0 : 0.0);
    return 1;
}

// name, fade-in time, bob height, character name, health flag, packed
// colour, alpha, edge flag, size, [icon file].
int IndicatorCharMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum, kNum, kStr, kNum, kNum, kNum, kNum, kNum, kStr};
    if (CheckScriptArgs(ctx, "indicator_char_make", 9, 10, kinds) < 0 || !RequireIndicatorWorld(ctx, "indicator_char_make"))
        return -1;
    const std::vector<ScriptValue>& a = ctx->args;
    const bool made = CallWorld(ctx)->Indicators().MakeCharacterIndicator(
        a[0].AsString(), Number(a, 1), Number(a, 2), a[3].AsString(), a[4].AsNumber() != 0.0,
        Colour(a[5].AsNumber(), a[6].AsNumber()), a[7].AsNumber() != 0.0, Number(a, 8), Icon(a, 9));
    ctx->result.SetNumber(made ? 1.0 : 0.0);
    return 1;
}

int IndicatorKill(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum};
    if (CheckScriptArgs(ctx, "indicator_kill", 2, 2, kinds) < 0 || !RequireIndicatorWorld(ctx, "indicator_kill"))
        return -1;
    const bool killed = CallWorld(ctx)->Indicators().Kill(ctx->args[0].AsString(), Number(ctx->args, 1));
    ctx->result.SetNumber(killed ? 1.0 : 0.0);
    return 1;
}

const ScriptCommandFamily s_indicatorCommands{
    {IndicatorPosMake, "indicator_pos_make"},
    {IndicatorCharMake, "indicator_char_make"},
    {IndicatorKill, "indicator_kill"},
};

} // namespace
