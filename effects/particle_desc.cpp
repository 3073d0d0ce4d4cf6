/*
 * Loads a particle description from a script data file and stamps out particles from it. Load
 * binds script names to the fields, runs the file, then resolves the texture and unpacks the
 * colours; CreateParticle copies those values into a new particle, with random draws for angle,
 * size and life. Load should therefore succeed before particles are created from the file's
 * values.
 */
#include "effects/particle_system.h"

#include "core/math_constants.h"
#include "platform/random.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"

#include <cstdint>

namespace {

// One draw of the spread 0..1 in 1001 even steps.
float Draw() { return static_cast<float>(KestRand() % 1001) * 0.001f; }

} // namespace

// On false the name has already changed, while the texture and the colours are still the previous
// ones.
bool CParticleDesc::Load(const std::string& descName) {
    name = descName;

    // The colours travel as colorRGB values.
    kest_long ambientPacked = static_cast<kest_long>(ambient.PackedRGB());
    // Packing the present colour first means a file that leaves it unset gets the same packed
    // value back.
    kest_long emissionPacked = static_cast<kest_long>(emission.PackedRGB());
    kest_long diffusePacked = static_cast<kest_long>(diffuse.PackedRGB());

    // The binder holds addresses of fields and of the packed locals, so the locals must live until
    // the file has run.
    PropertyBinder binder;
    binder.BindInt("random_rotation", &random_rotation);
    binder.BindFloat("width", &width);
    binder.BindFloat("height", &height);
    binder.BindFloat("random_scale_factor", &random_scale_factor);
    binder.BindFloat("min_life", &min_life);
    binder.BindFloat("max_life", &max_life);
    binder.BindFloat("fade_in_time", &fade_in_time);
    binder.BindFloat("fade_out_time", &fade_out_time);
    binder.BindFloat("curvature", &curvature);
    binder.BindInt("lit", &lit);
    binder.BindInt("additive", &additive);
    binder.BindString("texture", &textureName);
    binder.BindFloat("tex_left", &tex_left);
    binder.BindFloat("tex_right", &tex_right);
    binder.BindFloat("tex_top", &tex_top);
    binder.BindFloat("tex_bottom", &tex_bottom);
    binder.BindInt("col_ambient", &ambientPacked);
    binder.BindInt("col_emission", &emissionPacked);
    binder.BindInt("col_diffuse", &diffusePacked);

    bool stoppedUnread = false;
    if (!RunDataFile("path_particle", name, binder, &stoppedUnread) || stoppedUnread) return false;

    // A missing folder variable is reported by the table and counts as no prefix.
    const std::string* textureFolder = GetGlobalVarString("path_texture");
    texture = GetTextureFromData(textureFolder ? *textureFolder : std::string(), textureName);
    // A missing texture is reported but does not fail the load; particles then receive a null
    // texture.
    if (!texture) ReportScriptError("Couldn't load " + textureName + " texture in " + name + ".qel.");

    ambient.SetPackedRGB(static_cast<std::uint32_t>(ambientPacked));
    emission.SetPackedRGB(static_cast<std::uint32_t>(emissionPacked));
    diffuse.SetPackedRGB(static_cast<std::uint32_t>(diffusePacked));
    return true;
}

CParticle* CParticleDesc::CreateParticle() {
    auto* particle = new CParticle;
    // The draw is skipped when rotation is off, so this flag also shifts which random numbers the
    // later draws receive.
    if (random_rotation != 0) particle->angle = CParticle::WrapAngle(Draw() * kTwoPiCoarseF);

    // Runs from 1 to random_scale_factor: a factor of 3 and a draw of 0.5 give 2, and a factor
    // below 1 shrinks. One scale for both sides keeps the proportions.
    const float scale = Draw() * (random_scale_factor - 1.0f) + 1.0f;
    particle->halfWidth = scale * width;
    particle->halfHeight = scale * height;
    particle->boxDirty = true;

    // A life of 1 to 3 with a draw of 0.25 gives 1.5.
    particle->life = Draw() * (max_life - min_life) + min_life;
    particle->fade_in_left = fade_in_time;

    particle->texture = texture;
    particle->uvMin = {tex_left, tex_top};
    particle->uvMax = {tex_right, tex_bottom};
    particle->lit = lit != 0;
    particle->additive = additive != 0;
    particle->ambient = ambient;
    particle->emission = emission;
    particle->diffuse = diffuse;
    // Above 1 gives 1; below 0 (or not a number) gives 0.
    particle->bulge = curvature > 1.0f ? 1.0f : (curvature >= 0.0f ? curvature : 0.0f);

    Add(&particle->descLink);
    // Comes last, so that this first small step works on filled fields and a particle already
    // linked to its description.
    particle->Update(0.001f);
    return particle;
}
