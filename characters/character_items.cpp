// Carried items, skill slots, and the character's move scaling, particles
// and leak decals.
#include "characters/character.h"

#include "characters/skill.h"
#include "core/math_constants.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "terrain/land_type.h"
#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <cmath>
#include <memory>

namespace {

constexpr float kDegreesToRadians = kPiF / 180.0f;

} // namespace

// ---- items

void CCharacter::AddItem(const CItemDesc& item) { inventory.push_back(item); }

int CCharacter::GiveItems(const std::string& itemName, double count) {
    // The description's own loader keeps the name inside the item folder.
    const int n = count >= 1000.0 ? 1000 : count > 0.0 ? static_cast<int>(count) : 0;
    int given = 0;
    for (int i = 0; i < n; ++i) {
        CItemDesc loaded;
        if (!loaded.LoadFile(itemName)) continue;
        AddItem(loaded);
        ++given;
    }
    return given;
}

void CCharacter::PurgeItems() {
    std::size_t i = 0;
    while (i < inventory.size()) {
        if (!inventory[i].kill) {
            ++i;
            continue;
        }
        const auto last = static_cast<std::int32_t>(inventory.size()) - 1;
        if (selectedItem == static_cast<std::int32_t>(i)) selectedItem = -1;
        if (selectedItem == last) selectedItem = static_cast<std::int32_t>(i);
        inventory.RemoveSwapLast(i);
    }
}

void CCharacter::FindItemsByName(const std::string& itemName, std::vector<CItemDesc*>& out) {
    out.clear();
    for (CItemDesc& item : inventory)
        if (item.name == itemName) out.push_back(&item);
}

void CCharacter::FillInventoryPanel(CInventoryList& panel) {
    panel.Clear();
    for (CItemDesc& item : inventory) panel.AddEntry(&item);
    panel.Layout();
}

// ---- skill slots

bool CCharacter::SetSkillSlotCount(int n) {
    if (n <= 0) return false;
    if (selectedSkill > n - 1) SelectSkill(n - 1);
    for (std::size_t i = static_cast<std::size_t>(n); i < skillSlots.size(); ++i) delete skillSlots[i];
    skillSlots.resize(static_cast<std::size_t>(n), nullptr);
    return true;
}

bool CCharacter::SelectSkill(int index) {
    if (index == selectedSkill || index < 0 || index >= static_cast<int>(skillSlots.size())) return false;
    if (selectedSkill >= 0 && selectedSkill < static_cast<int>(skillSlots.size()) && skillSlots[selectedSkill])
        skillSlots[selectedSkill]->selected = 0;
    if (CSkill* skill = skillSlots[static_cast<std::size_t>(index)]) skill->selected = 1;
    selectedSkill = index;
    return true;
}

bool CCharacter::SetSkill(int index, const std::string& descName) {
    if (index < 0 || index >= static_cast<int>(skillSlots.size())) return false;
    CSkill*& slot = skillSlots[static_cast<std::size_t>(index)];
    delete slot;
    slot = nullptr;
    if (CSkillDesc* desc = FindSkillDesc(descName)) slot = desc->CreateSkill(this);
    return slot != nullptr;
}

void CCharacter::ClearSkills() {
    for (CSkill*& skill : skillSlots) {
        delete skill;
        skill = nullptr;
    }
    selectedSkill = -1;
}

void CCharacter::TriggerSelectedSkill() {
    if (selectedSkill < 0 || selectedSkill >= static_cast<int>(skillSlots.size())) return;
    if (CSkill* skill = skillSlots[static_cast<std::size_t>(selectedSkill)]) skill->trigger = 1;
}

// ---- movement and effects

void CCharacter::ScaleMoveBySpeed(Vec2& move) {
    const float speed = static_cast<float>(attributes.Get("speed").Value());
    CRigidBody* body = Body();
    const float mass = body ? body->mass : -1.0f;
    move.x *= speed * mass;
    move.y *= speed * mass;
    if (body && body->airborne) {
        move.x *= 0.333f;
        move.y *= 0.333f;
    }
    if (auto* ground = dynamic_cast<CTerrain*>(CTerrainContact::owner)) {
        const int col = static_cast<int>(GetX() / ground->CellSizeX());
        const int row = static_cast<int>(GetY() / ground->CellSizeY());
        float factor = 1.0f;
        if (const CLandType* land = LandTypeAt(ground->GetLandTypeAt(col, row))) factor = land->speed * land->traction;
        move.x *= factor;
        move.y *= factor;
    }
    if (body) {
        body->force.x += move.x;
        body->force.y += move.y;
    }
}

CParticleHandle CCharacter::EmitParticles(const std::string& particleName) {
    CKestWorld* world = GetWorld();
    CParticleHandle handle = world ? world->MakeParticle(particleName) : CParticleHandle();

    Vec3 point;
    const std::vector<Vec3>& vertices = model.vertices.positions;
    // The vertex draw is made with or without vertices, so the draws stay in step.
    const auto pick = static_cast<std::size_t>(KestRand());
    if (!vertices.empty()) {
        const std::size_t index = pick % vertices.size();
        float scratch[16];
        Matrix4 world4;
        const float* m = ComputeWorldMatrix(scratch);
        for (int i = 0; i < 16; ++i) world4[i] = m[i];
        TransformPoint(point, world4, vertices[index]);
    } else {
        // No model to emit from: the middle of the shape's height.
        const float h = shape ? shape->height : 0.0f;
        point = {GetX(), GetY(), GetZ() + (h > 0.0f ? h * 0.5f : 0.0f)};
    }
    point.x += (0.5f - static_cast<float>(KestRandUpTo(1000)) * 0.001f) * 0.25f;
    point.y += (0.5f - static_cast<float>(KestRandUpTo(1000)) * 0.001f) * 0.25f;
    point.z += (0.5f - static_cast<float>(KestRandUpTo(1000)) * 0.001f) * 0.25f;
    const int r = KestRandUpTo(1000);
    if (CParticle* particle = handle.Particle()) {
        particle->SetPosition(point);
        particle->spin = (0.5f - static_cast<float>(r) * 0.001f) * 30.0f;
    }
    return handle;
}

CGroundDecal* CCharacter::MakeLeakDecal(const std::string& textureName, float width, float height) {
    const float w = shape ? GetSize() : 0.0f;
    const float distance = static_cast<float>(KestRandUpTo(1000)) * 0.6f * w * 0.001f;
    auto decal = std::make_unique<CGroundDecal>();
    const std::string* folder = GetGlobalVarString("path_texture");
    decal->texture = GetTextureFromData(folder ? *folder : std::string(), textureName);
    decal->size = {width, height};
    decal->color = ColorRGBA{1.0f, 1.0f, 1.0f};
    decal->additive = false;
    decal->shine = -0.25f;
    const float angle = static_cast<float>(KestRandUpTo(359)) * kDegreesToRadians;
    decal->rotation = static_cast<float>(KestRandUpTo(359)) * kDegreesToRadians;
    decal->position = {GetX() + distance * std::cos(angle), GetY() + distance * std::sin(angle)};
    CGroundDecal* made = decal.get();
    CKestWorld* world = GetWorld();
    if (!world) return nullptr;
    world->QueuePaint(std::move(decal));
    return made;
}
