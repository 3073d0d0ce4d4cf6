/*
 * Turns queued land type names into loaded land types and answers lookups by name or by cell
 * index. A name is lower-cased and queued unless it is already known; LoadLandType then drains the
 * queue, parsing one data file per name and appending the result to the shared list. Parsing binds
 * file keys to fields, runs the file, then converts colours and fetches textures. Loading has to
 * follow queuing, since lookups see only the list and not the queue.
 */
#include "terrain/land_type.h"

#include "platform/random.h"
#include "render/resource_list.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"
#include "shell/file_handler.h"
#include "terrain/internal/texture_folder.h"

#include <cstdint>

// Held by pointer, so a CLandType stays at its address while the list grows; entries must not be
// reordered, as position is the index.
std::vector<std::unique_ptr<CLandType>> g_LandTypeList;
std::vector<std::string> g_PendingLandTypeNames;

namespace {

// The red, green and blue bytes of a colorRGB value, each / 255, alpha 1.
ColorRGBA FromColorRGB(kest_long packed) { return ColorRGBA().SetPackedRGB(static_cast<std::uint32_t>(packed)); }

// Loads the named textures from the texture folder into out, in order. A
// name that does not load is left out after its message, so the textures
// that did load keep their file order with no gaps.
void LoadTextures(const std::vector<std::string>& names, const std::string& landType,
                  std::vector<CTexture*>& out) {
    // Cleared before the empty check, so an empty name list still drops earlier textures. The
    // folder is looked up only when there is something to load.
    out.clear();
    if (names.empty()) return;
    const std::string folder = TextureFolder();
    for (const std::string& name : names) {
        if (CTexture* texture = GetTextureFromData(folder, name))
            out.push_back(texture);
        else
            ReportScriptError("Couldn't load " + name + " texture in " + landType + ".qel.");
    }
}

} // namespace

std::string TextureFolder() {
    // A missing folder variable is reported by the table and counts as no prefix.
    const std::string* folder = GetGlobalVarString("path_texture");
    return folder ? *folder : std::string();
}

bool CLandType::ParseLandTypeFile(const std::string& landTypeName) {
    // Set before the file runs, so a land type whose file fails can still be found by name and is
    // not queued again.
    name = landTypeName;

    // These four need converting or loading after the run, so they go through locals; a failed run
    // returns before the colour and texture fields are touched.
    std::vector<kest_long> colorValues;
    kest_long footprintValue = 0;
    std::vector<std::string> textureNames;
    std::vector<std::string> specTextureNames;

    PropertyBinder binder;
    binder.BindIntList("colors", &colorValues);
    binder.BindInt("footprint_color", &footprintValue);
    binder.BindStringList("textures", &textureNames);
    binder.BindStringList("spec_textures", &specTextureNames);
    binder.BindStringList("particles", &particles);
    binder.BindFloatList("spec_intensities", &spec_intensities);
    binder.BindFloat("height_offset", &height_offset);
    binder.BindFloat("min_rad", &min_rad);
    binder.BindFloat("max_rad", &max_rad);
    binder.BindInt("random_rotation", &random_rotation);
    binder.BindFloat("jitter", &jitter);
    binder.BindInt("footprints", &footprints);
    binder.BindFloat("footprint_opacity", &footprint_opacity);
    binder.BindString("sound_class", &sound_class);
    binder.BindFloat("master_volume", &master_volume);
    binder.BindFloat("speed", &speed);
    binder.BindFloat("traction", &traction);
    binder.BindFloat("grav_mult", &grav_mult);
    binder.BindFloat("damage", &damage);
    binder.BindFloat("hardness", &hardness);
    binder.BindFloat("absorbency", &absorbency);
    binder.BindFloat("dig_mult", &dig_mult);
    binder.BindFloat("temperature", &temperature);
    binder.BindInt("paintable", &paintable);

    // A file with an error part way keeps what ran before the error.
    if (!RunDataFile("path_land_type", name, binder)) return false;

    colors.clear();
    colors.reserve(colorValues.size());
    for (kest_long value : colorValues) colors.push_back(FromColorRGB(value));

    const ColorRGBA footprint = FromColorRGB(footprintValue);
    footprintColor[0] = footprint.r;
    footprintColor[1] = footprint.g;
    footprintColor[2] = footprint.b;

    LoadTextures(textureNames, name, textures);
    LoadTextures(specTextureNames, name, spec_textures);
    return true;
}

void CLandType::GetLandTypeTextureNames(ResourceList& list) const {
    for (const CTexture* texture : textures) list.Add("texture", StripDirectory(texture->name));
}

bool LoadLandTypeIfNeeded(std::string name) {
    // Lower-casing comes first because both checks below compare exact bytes: "Grass" becomes
    // "grass" and matches an earlier "grass".
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    for (const std::string& pending : g_PendingLandTypeNames)
        if (pending == name) return false;
    if (FindLandType(name)) return false;
    g_PendingLandTypeNames.push_back(std::move(name));
    return true;
}

void LoadLandType() {
    while (!g_PendingLandTypeNames.empty()) {
        // Taken out before the pop destroys the queue's string. With a, b, c queued and an empty
        // list, c gets index 0, b 1 and a 2.
        const std::string name = std::move(g_PendingLandTypeNames.back());
        g_PendingLandTypeNames.pop_back();
        auto landType = std::make_unique<CLandType>();
        landType->ParseLandTypeFile(name); // a land type whose file failed joins all the same
        // The size before the append is the position the new entry takes.
        landType->index = static_cast<kest_long>(g_LandTypeList.size());
        g_LandTypeList.push_back(std::move(landType));
    }
}

std::string CLandType::RandomParticle() const {
    // Also keeps the remainder below from dividing by zero. With 3 particles, a draw of 7 picks
    // entry 7 % 3 = 1.
    if (particles.empty()) return std::string();
    return particles[static_cast<std::size_t>(KestRand()) % particles.size()];
}

CLandType* FindLandType(const std::string& name) {
    for (const auto& landType : g_LandTypeList)
        if (landType->name == name) return landType.get();
    return nullptr;
}

CLandType* LandTypeAt(std::uint32_t index) {
    // 0xFFFF is tested by itself, so it means none however long the list is. With 3 entries, index
    // 2 gives the last and 3 gives null.
    if (index == 0xFFFFu || index >= g_LandTypeList.size()) return nullptr;
    return g_LandTypeList[index].get();
}

// Pointers obtained earlier from FindLandType or LandTypeAt dangle after this.
void ClearLandTypes() { g_LandTypeList.clear(); }
