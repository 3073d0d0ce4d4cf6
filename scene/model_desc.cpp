/*
 * Fills a model description from a .dam file and keeps the links between it and its instances.
 * Load opens the file, Read parses it, Adopt moves the arrays in, and BuildRuns then derives the
 * draw runs from skins and indices. Attach and Detach keep both ends of a link in step: the
 * instance's desc pointer and its entry in instances. Read detaches everything before it touches
 * the data, so no instance stays linked to frames or runs that are being replaced.
 */
#include "scene/model_desc.h"

#include "core/kest_assert.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/texture_manager.h"
#include "scene/model_instance.h"
#include "script/global_var.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace {

constexpr const char* kLoadingCaption = "MODEL LOADING ERROR";

} // namespace

CModelDesc::~CModelDesc() { DetachAll(); }

bool CModelDesc::Load(const std::string& modelName) {
    name = modelName;
    const std::string* folderVar = GetGlobalVarString("path_model");
    if (!folderVar) return false; // after the variable table's box
    const std::string folder = *folderVar;
    const std::string file = name + ".dam";
    std::string path;
    std::ifstream in;
    // A name the resolver refuses is a file that cannot be opened.
    if (ResolvePath(folder, file, path)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        ShowMessageBox("Could Not Open File:\n  " + (path.empty() ? folder + file : path), kLoadingCaption, MB_OK);
        return false;
    }
    return Read(in);
}

bool CModelDesc::Read(std::istream& in) {
    DetachAll();
    DamFile file;
    std::string fault;
    if (!ReadDamFile(in, file, fault)) {
        Clear();
        ShowMessageBox("Damaged Model File: " + name + ".dam\n  " + fault, kLoadingCaption, MB_OK);
        return false;
    }
    Adopt(std::move(file));
    return true;
}

void CModelDesc::Adopt(DamFile&& file) {
    castsShadow = file.castsShadow != 0;
    mutualShadows = file.mutualShadows != 0;
    indices = std::move(file.indices);
    edgeNeighbours = std::move(file.edgeNeighbours);
    texCoords = std::move(file.texCoords);
    // Starts every material from its defaults, so one with an empty texture path ends with no
    // texture, not with the one an earlier read put there.
    materials.assign(file.materials.size(), CModelMaterial());
    for (std::size_t i = 0; i < file.materials.size(); ++i) {
        const DamMaterial& from = file.materials[i];
        CModelMaterial& to = materials[i];
        // Texture paths come from the file: they go through the resolver,
        // and one that is refused or does not load leaves no texture after
        // the texture library's box.
        if (!from.texturePath.empty()) to.texture = GetTextureFromData(std::string(), from.texturePath);
        to.ambient = from.ambient;
        to.diffuse = from.diffuse;
        to.specular = from.specular;
        to.emissive = from.emissive;
    }
    skins = std::move(file.skins);
    frames = std::move(file.frames);
    reservedVector = file.reservedVector;
    animations = std::move(file.animations);
    // Comes after the moves above, since it reads the new skins and indices.
    BuildRuns();
}

// Leaves instances alone; Read has detached them before it gets here.
void CModelDesc::Clear() {
    castsShadow = mutualShadows = false;
    indices.clear();
    edgeNeighbours.clear();
    texCoords.clear();
    materials.clear();
    skins.clear();
    runMaterials.clear();
    runStarts.clear();
    runLowest.clear();
    runHighest.clear();
    lowestIndex = highestIndex = 0;
    runCount = 0;
    frames.clear();
    reservedVector = Vec3();
    animations.clear();
}

// Cuts each skin into runs of neighbouring triangles with one material, leaving the triangle order
// as it is. Materials 0 0 1 1 0 give runMaterials 0, 1, 0 and runStarts 0, 2, 4: a material that
// comes back opens a new run.
void CModelDesc::BuildRuns() {
    runMaterials.assign(skins.size(), {});
    runStarts.assign(skins.size(), {});
    runLowest.assign(skins.size(), {});
    runHighest.assign(skins.size(), {});
    runCount = 0;
    const std::int32_t triangles = TriangleCount();
    for (std::size_t s = 0; s < skins.size(); ++s) {
        const std::vector<std::int32_t>& skin = skins[s];
        // The file's check found a material for every triangle, and one for
        // a model without any.
        KEST_ASSERT(skin.size() >= static_cast<std::size_t>(std::max(triangles, 1)));
        // The first run is opened before the loop so that back() has an entry to compare with. A
        // model without triangles therefore still gets one empty run per skin.
        runMaterials[s].push_back(skin[0]);
        runStarts[s].push_back(0);
        // The largest value for the lowest index and 0 for the highest give way to the first
        // triangle's corners in the min and max below.
        runLowest[s].push_back(std::numeric_limits<std::uint32_t>::max());
        runHighest[s].push_back(0);
        ++runCount;
        for (std::int32_t t = 0; t < triangles; ++t) {
            const std::int32_t material = skin[static_cast<std::size_t>(t)];
            if (material != runMaterials[s].back()) {
                runMaterials[s].push_back(material);
                runStarts[s].push_back(t);
                runLowest[s].push_back(std::numeric_limits<std::uint32_t>::max());
                runHighest[s].push_back(0);
                ++runCount;
            }
            const std::uint32_t* corners = indices.data() + 3 * static_cast<std::size_t>(t);
            runLowest[s].back() = std::min({runLowest[s].back(), corners[0], corners[1], corners[2]});
            runHighest[s].back() = std::max({runHighest[s].back(), corners[0], corners[1], corners[2]});
        }
    }
    // With no indices minmax_element returns the end iterator, which must not be dereferenced.
    if (!indices.empty()) {
        const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
        lowestIndex = *low;
        highestIndex = *high;
    }
}

// Sums the run counts of the earlier skins: with 3 runs in skin 0 and 2 in skin 1, skin 2 starts
// at 5.
std::int32_t CModelDesc::FirstRunOf(std::int32_t skin) const {
    std::int32_t first = 0;
    for (std::int32_t s = 0; s < skin; ++s) first += static_cast<std::int32_t>(runStarts[static_cast<std::size_t>(s)].size());
    return first;
}

// The last run has no successor and ends at the triangle count: starts 0, 2, 4 with 5 triangles
// give ends 2, 4, 5.
std::int32_t CModelDesc::RunEnd(std::int32_t skin, std::size_t run) const {
    const std::vector<std::int32_t>& starts = runStarts[static_cast<std::size_t>(skin)];
    return run + 1 < starts.size() ? starts[run + 1] : TriangleCount();
}

bool CModelDesc::Attach(CModelInstance* instance) {
    if (!instance || instance->desc == this || frames.empty()) return false;
    // Must precede the assignment below, because Detach sets the instance's desc to null.
    if (instance->desc) instance->desc->Detach(instance);
    instance->desc = this;

    // A copy for this instance alone: scaling here and blending in Animate change it, while the
    // shared frames stay unscaled.
    instance->vertices = frames[0].vertexList;
    ScaleVec3List(instance->vertices.positions, instance->scale);
    instance->MarkGeometryChanged();

    // The entries index the animations of the description they were started on, so they cannot
    // carry over to this one.
    instance->activeAnimations.clear();
    instance->animationStates.resize(animations.size()); // entries kept keep their values
    instance->layers.assign(1, CModelLayer{0, 1.0f});

    instance->castsShadow = castsShadow;
    instance->mutualShadows = mutualShadows;
    g_DisplayListRegistry.Add(&instance->listHolder);
    instances.push_back(instance);
    return true;
}

bool CModelDesc::Detach(CModelInstance* instance) {
    const auto at = std::find(instances.begin(), instances.end(), instance);
    if (at == instances.end()) return false;
    instance->listHolder.DeleteLists();
    if (instance->listHolder.owner) instance->listHolder.owner->RemoveMember(&instance->listHolder);
    instance->desc = nullptr;
    // Erasing in place, not swapping with the last, keeps the others in order of attaching.
    instances.erase(at);
    return true;
}

// Detach erases from instances, so the loop takes the front afresh each time and holds no iterator
// across the call.
void CModelDesc::DetachAll() {
    while (!instances.empty()) Detach(instances.front());
}
