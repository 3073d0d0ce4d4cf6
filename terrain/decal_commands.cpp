// The decal_texture_make script command: checks its arguments, makes a
// ground decal from them and queues it on the action world's terrain.
// Texture names come from scripts, so they are resolved under the texture
// folder; a refused or missing texture leaves the decal without it.
#include "render/texture_manager.h"
#include "core/math_constants.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "terrain/internal/texture_folder.h"
#include "terrain/paint_items.h"
#include "terrain/terrain.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

const char* const kCommand = "decal_texture_make";

// The packed colour red + 256 green + 65536 blue (colorRGB's form), alpha
// always 1; the byte above blue is ignored. A number that is no 32-bit
// integer (out of range, not finite) is refused with the command's message.
bool UnpackColour(double number, ColorRGBA& colour) {
    if (!(number > -2147483649.0 && number < 4294967296.0)) {
        ReportScriptError(std::string("QEL ") + kCommand + ": Colour Out Of Range.");
        return false;
    }
    const auto c = static_cast<std::uint32_t>(static_cast<std::int64_t>(number));
    colour = ColorRGBA(static_cast<float>(c & 255u) / 255.0f, static_cast<float>((c >> 8) & 255u) / 255.0f,
                       static_cast<float>((c >> 16) & 255u) / 255.0f);
    return true;
}

int DecalTextureMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kStr};
    if (CheckScriptArgs(ctx, kCommand, 5, 10, kinds) < 0) return -1;
    CTerrain* terrain = RequireActionWorld(WorldTerrain(ctx->world), kCommand, MissingWorld::Action);
    if (!terrain) return -1;
    const std::size_t given = ctx->args.size();
    auto number = [ctx](std::size_t i) { return ctx->args[i].AsNumber(); };

    auto decal = std::make_unique<CGroundDecal>();
    if (given > 6 && !UnpackColour(number(6), decal->color)) return -1;
    const std::string folder = TextureFolder();
    if (given > 9) decal->maskTexture = GetTextureFromData(folder, ctx->args[9].AsString());
    decal->rotation = given > 5 ? static_cast<float>(number(5)) * kDegreesToRadiansRoughF : 0.0f;
    decal->shine = given > 8 ? static_cast<float>(number(8)) : 0.0f;
    decal->additive = given > 7 && number(7) != 0.0;
    decal->texture = GetTextureFromData(folder, ctx->args[0].AsString());
    decal->position = {static_cast<float>(number(1)), static_cast<float>(number(2))};
    decal->size = {static_cast<float>(number(3)), static_cast<float>(number(4))};
    terrain->QueuePaint(std::move(decal));
    ctx->result.SetNumber(1.0);
    return 1;
}

const ScriptCommandFamily s_decalCommands{
    {DecalTextureMake, kCommand},
};

} // namespace
