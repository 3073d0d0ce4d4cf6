// The general entry of a character file: its keys and what they set.
#include "characters/character.h"

#include "render/texture_manager.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "scene/scene_renderer.h"
#include "script/ded_parser.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "terrain/surface_sounds.h"

#include <memory>

namespace {

// The model of that name from the library, loaded on first use; null when
// its file fails (after the loader's box). Names reach the loader through
// the path gate.
CModelDesc* LoadModel(const std::string& name) {
    ModelLibrary::Request(name);
    ModelLibrary::LoadRequested();
    // The library keeps its names with A to Z lowered.
    return ModelLibrary::Find(CDedParser::LowerEntryName(name));
}

} // namespace

bool CCharacter::ParseNpcGeneral(std::istream& in, const std::string& sourceName) {
    std::string faction, enemyFaction, modelFile, textureName, grasperName;
    float rad = 1.0f, mass = 1.0f, elasticity = 1.0f, dragValue = 1.0f, friction = 8.0f, modelScale = 1.0f;
    std::int32_t modelColour = 0;
    std::int32_t smoosh = 0; // absent: the burst

    CScriptInstance script;
    script.SetSourceName(sourceName);
    PropertyBinder& keys = script.Properties();
    keys.BindString("name", &m_name);
    keys.BindString("faction", &faction);
    keys.BindString("enemy_faction", &enemyFaction);
    keys.BindFloat("rad", &rad);
    keys.BindFloat("mass", &mass);
    keys.BindFloat("elasticity", &elasticity);
    keys.BindFloat("drag", &dragValue);
    keys.BindFloat("friction", &friction);
    keys.BindFloat("hardness", &m_vitals.hardnessValue);
    keys.BindFloat("col_dam_ignore", &m_vitals.damageIgnore);
    keys.BindFloat("col_dam_cap", &m_vitals.damageCap);
    keys.Bind("roll", &m_profile.roll, PROP_UINT32);
    keys.BindString("model", &modelFile);
    keys.BindFloat("model_rot", &m_profile.modelRotation);
    keys.BindFloat("model_scale", &modelScale);
    keys.Bind("model_col", &modelColour, PROP_INT32);
    keys.BindString("tex", &textureName);
    keys.BindString("grasper_model", &grasperName);
    keys.BindFloat("bleed_rate", &m_vitals.bleedRate);
    keys.BindStringList("dam_part_vec", &m_vitals.damageParticles);
    keys.BindStringList("leak_decal_vec", &m_vitals.leakDecals);
    keys.Bind("smoosh", &smoosh, PROP_INT32);
    keys.BindStringList("cc_sound_vec", &m_combatSensor.sounds);
    keys.BindString("level_sound", &m_profile.levelSound);
    keys.BindString("level_part", &m_profile.levelParticles);
    // add_move_sounds, add_impact_sounds and `stride` act on this character's contact.
    script.Binders().push_back(std::make_unique<CTerrainContactBinder>(&m_contact));
    if (!script.Run(in) || script.LastRunFailed()) return false;

    if (!IsPlayer()) AddCategoryFlags(kCategoryNonPlayer);
    m_factions.SetFaction(faction); // an unknown name leaves the set as it was
    m_combatSensor.enemyMask = GetFactionBits(enemyFaction);

    ScaleBody(rad / (0.5f * GetSize()));
    MakeRigidBody();
    SetMass(mass);
    SetElasticity(elasticity);
    drag = dragValue;
    staticFriction = kineticFriction = friction;

    if (!modelFile.empty()) {
        m_modelName = modelFile;
        if (CModelDesc* desc = LoadModel(modelFile); desc && desc->Attach(&m_model)) {
            m_renderable.castsShadow = m_model.castsShadow;
            m_renderable.mutualShadows = m_model.mutualShadows;
        }
        m_model.SetScale(modelScale);
        if (modelColour != 0) {
            m_colourOverride = 1;
            m_overrideColour.SetPackedRGB(static_cast<std::uint32_t>(modelColour));
        }
    }
    if (!textureName.empty()) {
        const std::string* folder = GetGlobalVarString("path_texture");
        m_texture = GetTextureFromData(folder ? *folder : std::string(), textureName);
    }
    if (!grasperName.empty()) {
        if (CModelDesc* desc = LoadModel(grasperName)) desc->Attach(&m_brush.grasper);
        if (SceneRenderer* renderer = m_renderable.Owner()) renderer->AddRenderable(&m_brush.grasper);
    }
    m_vitals.deathMode = smoosh != 0 ? 1 : 3;
    return true;
}
