/*
 * Runs one description file with its script keys tied straight to the description's fields, then
 * checks and converts what arrived. Values that need translating (the shape word, the corner
 * lists, the animation word, the model name, the debris words) land in locals first and reach
 * their fields through the step functions. The steps run in a fixed order, since later ones use
 * the model and mode that earlier ones set, and the first to answer false ends the load. The valid
 * flag is raised only after the last step, so a half-filled description can be told from a usable
 * one.
 */
#include "objects/obstacles/obstacle_desc.h"

#include "core/math_constants.h"
#include "platform/msgbox.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/model_library.h"
#include "script/ded_parser.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"

#include <cmath>

void ShowObstacleDescError(const std::string& text) {
    ShowMessageBox(text, "CObstacleDesc Error", MB_OK | MB_ICONWARNING);
}

std::string CObstacleDesc::Prefix() const { return "Obstacle Desc: " + name; }

// The name is set before anything can fail, because the messages quote it and the registry finds
// even a failed description by it. A key the file leaves out keeps the member's default, for
// example mass 1 or life 100.
bool CObstacleDesc::Load(const std::string& descName) {
    name = descName;
    valid = false;

    std::string shape;
    std::vector<float> vertX, vertY;
    // Only the animation word has a default here. A file that gives no shape gets no further than
    // BuildShape.
    std::string animType = "damage";
    std::string modelName;
    std::vector<std::string> debTypes;

    PropertyBinder binder;
    binder.BindInt("random_rot", &randomRot);
    binder.BindInt("is_physical", &isPhysical);
    binder.BindInt("is_mobile", &isMobile);
    binder.BindInt("is_light_hoarder", &isLightHoarder);
    binder.BindInt("vis_res_model_outlines", &modelOutlines);
    binder.BindInt("vis_res_model_sphere_map", &modelSphereMap);
    const std::pair<const char*, float*> floats[] = {
        {"height", &height},
        {"mass", &mass},
        {"elasticity", &elasticity},
        {"hardness", &hardness},
        {"drag", &drag},
        {"k_fric", &kFric},
        {"s_fric", &sFric},
        {"stretchiness", &stretchiness},
        {"life", &life},
        {"hide_life", &hideLife},
        {"hide_time", &hideTime},
        {"col_dam_ignore", &colDamIgnore},
        {"col_dam_cap", &colDamCap},
        {"start_light", &startLight},
        {"max_light", &maxLight},
        {"min_glow_light", &minGlowLight},
        {"light_range", &lightRange},
        {"light_attract", &lightAttract},
        {"emission_rate", &emissionRate},
        {"gfx_light_offset", &gfxLightOffset},
        {"light_softness", &lightSoftness},
        {"light_offset_x", &lightOffset.x},
        {"light_offset_y", &lightOffset.y},
        {"light_offset_z", &lightOffset.z},
        {"rad", &rad},
        {"vis_res_model_scale", &modelScale},
    };
    for (const auto& [key, field] : floats) binder.BindFloat(key, field);
    binder.BindStringList("damage_sounds", &damageSounds);
    binder.BindStringList("deb_names", &debNames);
    // These lists run in parallel: entry i of each one describes the same piece of debris as entry
    // i of deb_types and deb_names.
    const std::pair<const char*, std::vector<float>*> debrisFloats[] = {
        {"deb_time_ls", &debTimeLs},   {"deb_time_hs", &debTimeHs},   {"deb_life_ls", &debLifeLs},
        {"deb_life_hs", &debLifeHs},   {"deb_speed_ls", &debSpeedLs}, {"deb_speed_hs", &debSpeedHs},
    };
    for (const auto& [key, field] : debrisFloats) binder.BindFloatList(key, field);
    binder.BindIntList("deb_die_nums", &debDieNums);
    binder.BindString("shape", &shape);
    binder.BindFloatList("vert_x", &vertX);
    binder.BindFloatList("vert_y", &vertY);
    binder.BindString("anim_type", &animType);
    binder.BindString("vis_res_model", &modelName);
    binder.BindStringList("deb_types", &debTypes);

    // The script layer has shown why a file did not open or stopped part
    // way; a file that stopped unread fails like one that did not open.
    bool stoppedUnread = false;
    if (!RunDataFile("path_obstacle", name, binder, &stoppedUnread) || stoppedUnread) return false;

    // CheckAnimations uses the model without a null test and reads animMode, so it must stay
    // behind LinkModel and SetAnimMode. Debris is checked first, so obstacle debris it requested
    // stays queued even if a later step fails this description.
    if (!CheckDebris(debTypes)) return false;
    if (!BuildShape(std::move(shape), vertX, vertY)) return false;
    if (!LinkModel(modelName)) return false;
    if (!SetAnimMode(std::move(animType))) return false;
    CheckAnimations();
    if (!ComputePreviewScale()) return false;
    valid = true;
    return true;
}

// The number of deb_types entries is the measure for all the other lists. Two types with only one
// deb_die_nums entry fail, while a file without any debris passes, every length being 0.
bool CObstacleDesc::CheckDebris(const std::vector<std::string>& types) {
    const std::size_t n = types.size();
    const std::size_t lengths[] = {debTimeLs.size(),  debTimeHs.size(),  debLifeLs.size(),  debLifeHs.size(),
                                   debSpeedLs.size(), debSpeedHs.size(), debDieNums.size(), debNames.size()};
    for (std::size_t length : lengths)
        if (length != n) {
            ShowObstacleDescError("Debris vectors not all same length.");
            return false;
        }
    // Refilling with zeros drops kinds from an earlier load and gives an unrecognised word its 0
    // without further work.
    debKinds.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string type = CDedParser::LowerEntryName(types[i]);
        if (type == "item") {
            debKinds[i] = kDebrisItem;
        } else if (type == "particle") {
            debKinds[i] = kDebrisParticle;
        } else if (type == "obstacle") {
            debKinds[i] = kDebrisObstacle;
            // Loaded by the same run of the registry.
            ObstacleDescRegistry::Request(debNames[i]);
        } else {
            // The entry stays kind 0 and the load goes on.
            ShowObstacleDescError(Prefix() + "\nUnrecognized debris type: " + type + ".");
        }
    }
    return true;
}

// The two corner lists are paired by position: vert_x 0, 2, 0 with vert_y 0, 0, 1 gives the
// corners (0,0), (2,0) and (0,1). A circle needs nothing more here, since its radius was already
// written to rad by the binder.
bool CObstacleDesc::BuildShape(std::string shape, const std::vector<float>& vertX, const std::vector<float>& vertY) {
    shape = CDedParser::LowerEntryName(std::move(shape));
    if (shape == "polygon") {
        if (vertX.size() != vertY.size()) {
            ShowObstacleDescError(Prefix() + "\n\"vert_x\" and \"vert_y\" must be the same size.");
            return false;
        }
        shapeKind = kObstacleShapePolygon;
        // Without this, loading the same description twice would append the new corners to the old
        // ones.
        vertices.clear();
        for (std::size_t i = 0; i < vertX.size(); ++i) vertices.push_back({vertX[i], vertY[i]});
        // A polygon needs three corners; fewer would reach the collision
        // shape as a polygon it cannot be.
        if (vertices.size() < 3) {
            ShowObstacleDescError(Prefix() + "\nAre shape dimensions valid?");
            return false;
        }
        return true;
    }
    if (shape == "circle") {
        shapeKind = kObstacleShapeCircle;
        return true;
    }
    ShowObstacleDescError(Prefix() + "\n\"shape\" string not recognized: \"" + shape + "\"");
    return false;
}

bool CObstacleDesc::LinkModel(const std::string& modelName) {
    // The model is loaded at once rather than left in the queue, because the next steps need its
    // animations and its size.
    ModelLibrary::Request(modelName);
    ModelLibrary::LoadRequested();
    // Looked up as written: the library keeps names lower-cased, so only a
    // lower-case name links. A model whose file failed stays in the library
    // without frames; nothing can attach to it, so it does not link either.
    model = ModelLibrary::Find(modelName);
    if (model && model->frames.empty()) model = nullptr;
    if (!model) {
        ShowObstacleDescError(Prefix() + "\nCould not link with model: " + modelName);
        return false;
    }
    return true;
}

// The modes are bits, but one word sets just one of them, so "idle" leaves the damage bit clear.
// Whether a "damage" animation is expected depends on life instead, not on this mode.
bool CObstacleDesc::SetAnimMode(std::string animType) {
    animType = CDedParser::LowerEntryName(std::move(animType));
    if (animType == "damage") {
        animMode = kObstacleAnimDamage;
    } else if (animType == "idle") {
        animMode = kObstacleAnimIdle;
    } else {
        ShowObstacleDescError(Prefix() + "\n\"anim_type\" string not recognized.");
        return false;
    }
    return true;
}

// Needs a linked model. The tests are independent, so one description can raise several messages.
// With the default life of 100 a "damage" animation is expected, while the default hideLife of -1
// asks for no hiding animations.
void CObstacleDesc::CheckAnimations() const {
    CModelInstance probe;
    // Animations are looked up through an instance, so a temporary one is attached just for these
    // questions and detached again before it goes out of scope.
    model->Attach(&probe);
    const auto has = [&probe](const char* animation) { return probe.FindAnimation(animation) >= 0; };
    if (life > 0.0f && !has("damage"))
        ShowObstacleDescError(Prefix() + "\nModel representation requires \"damage\" animation.");
    if ((animMode & kObstacleAnimIdle) && !has("idle"))
        ShowObstacleDescError(Prefix() + "\nModel representation requires \"idle\" animation.");
    if (hideLife > 0.0f && (!has("hide") || !has("unhide")))
        ShowObstacleDescError(Prefix() + "\nModel representation requires \"hide\" and \"unhide\" animations.");
    model->Detach(&probe);
}

// The arctangent squeezes any size into the range below 1, so large models differ little in the
// preview while small ones still look small. With sizes 0.4 and 0.2, a model scale of 1 and the
// constant 2.5, v is 1, q is 0.5 and the preview scale is 0.25. At a larger size of 4, v is 10 and
// the result is about 0.88.
bool CObstacleDesc::ComputePreviewScale() {
    const Vec3 size = model ? model->reservedVector : Vec3{};
    const float e = size.x > size.y ? size.x : size.y;
    const float v = e * modelScale * previewConstant;
    const float q = std::atan(v) / kHalfPiF;
    previewScale = q * q;
    if (previewScale > 1.0f) previewScale = 1.0f;
    // Written as a negated test so that NaN fails as well as 0. DrawPreview relies on a valid
    // description having a size it can divide by.
    if (!(previewScale > 0.0f)) {
        ShowObstacleDescError(Prefix() + "\nAre shape dimensions valid?");
        return false;
    }
    return true;
}
