// A character's skills made for it, its move scaling, particles and leak
// decals.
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

// ---- skills

bool CCharacter::SetSkill(int index, const std::string& descName) {
    // Emptying the slot first checks the index and ends the old skill's modifiers before
    // CreateSkill runs. An unknown description name therefore leaves the slot empty: false does
    // not mean the old skill is still there.
    if (!m_kit.PutSkill(index, nullptr)) return false;
    if (CSkillDesc* desc = FindSkillDesc(descName))
        m_kit.PutSkill(index, std::unique_ptr<CSkill>(desc->CreateSkill(this)));
    return m_kit.SkillAt(index) != nullptr;
}

// ---- movement and effects

void CCharacter::Halt() {
    m_steering.mode = SteeringState::kMoveDirection;
    m_steering.move = Vec2{0.0f, 0.0f};
    // Clearing the steering alone would leave the body gliding on with the velocity it already
    // has.
    if (CRigidBody* body = Body()) body->velocity = Vec2{0.0f, 0.0f};
}

void CCharacter::ScaleMoveBySpeed(Vec2& move) {
    const float speed = static_cast<float>(m_attributes.Get("speed").Value());
    CRigidBody* body = Body();
    const float mass = body ? body->mass : -1.0f;
    // The move ends up as a force, so the factor of mass makes the acceleration the same for light
    // and heavy bodies. With speed 10 and mass 2, a move of 1 becomes 20, or 6.66 when airborne.
    move.x *= speed * mass;
    move.y *= speed * mass;
    if (body && body->airborne) {
        move.x *= 0.333f;
        move.y *= 0.333f;
    }
    if (auto* ground = dynamic_cast<CTerrain*>(m_contact.owner)) {
        // The cast drops the fraction: x 7.5 with cells 2 wide is column 3. A land type that is
        // not found leaves the factor at 1.
        const int col = static_cast<int>(GetX() / ground->CellSizeX());
        const int row = static_cast<int>(GetY() / ground->CellSizeY());
        float factor = 1.0f;
        if (const CLandType* land = LandTypeAt(ground->GetLandTypeAt(col, row))) factor = land->speed * land->traction;
        move.x *= factor;
        move.y *= factor;
    }
    if (body) {
        // Added to the force, not assigned, so what else pushes the body this step is kept. The
        // caller also gets the scaled move back through the reference.
        body->force.x += move.x;
        body->force.y += move.y;
    }
}

CParticleHandle CCharacter::EmitParticles(const std::string& particleName) {
    CKestWorld* world = GetWorld();
    CParticleHandle handle = world ? world->MakeParticle(particleName) : CParticleHandle();

    Vec3 point;
    const std::vector<Vec3>& vertices = m_model.vertices.positions;
    // The vertex draw is made with or without vertices, so the draws stay in step.
    const auto pick = static_cast<std::size_t>(KestRand());
    if (!vertices.empty()) {
        const std::size_t index = pick % vertices.size();
        float scratch[16];
        Matrix4 world4;
        const float* m = ComputeWorldMatrix(scratch);
        for (int i = 0; i < 16; ++i) world4[i] = m[i];
        // Vertices are in model space; the world matrix carries heading or roll, so particles
        // leave the model as it is drawn.
        TransformPoint(point, world4, vertices[index]);
    } else {
        // No model to emit from: the middle of the shape's height.
        const float h = shape ? shape->height : 0.0f;
        point = {GetX(), GetY(), GetZ() + (h > 0.0f ? h * 0.5f : 0.0f)};
    }
    // Each axis is shifted on its own around the point: a draw of 250 gives (0.5 - 0.25) * 0.25 =
    // 0.0625.
    point.x += (0.5f - static_cast<float>(KestRandUpTo(1000)) * 0.001f) * 0.25f;
    point.y += (0.5f - static_cast<float>(KestRandUpTo(1000)) * 0.001f) * 0.25f;
    point.z += (0.5f - static_cast<float>(KestRandUpTo(1000)) * 0.001f) * 0.25f;
    // Drawn before the handle is tested, so a missing particle uses up as many random numbers as a
    // made one.
    const int r = KestRandUpTo(1000);
    if (CParticle* particle = handle.Particle()) {
        particle->SetPosition(point);
        particle->spin = (0.5f - static_cast<float>(r) * 0.001f) * 30.0f;
    }
    return handle;
}

CGroundDecal* CCharacter::MakeLeakDecal(const std::string& textureName, float width, float height) {
    const float w = shape ? GetSize() : 0.0f;
    // A draw of 500 with size 2 puts the decal 0.6 from the centre. Without a shape the size is 0
    // and it lies right at the character's position.
    const float distance = static_cast<float>(KestRandUpTo(1000)) * 0.6f * w * 0.001f;
    auto decal = std::make_unique<CGroundDecal>();
    const std::string* folder = GetGlobalVarString("path_texture");
    decal->texture = GetTextureFromData(folder ? *folder : std::string(), textureName);
    decal->size = {width, height};
    decal->color = ColorRGBA{1.0f, 1.0f, 1.0f};
    decal->additive = false;
    decal->shine = -0.25f;
    const float angle = static_cast<float>(KestRandUpTo(359)) * kDegreesToRadiansF;
    decal->rotation = static_cast<float>(KestRandUpTo(359)) * kDegreesToRadiansF;
    decal->position = {GetX() + distance * std::cos(angle), GetY() + distance * std::sin(angle)};
    // Taken before the move below empties decal. The queue then owns the object, so the caller
    // must not delete it; without a world the decal is deleted here and null returned.
    CGroundDecal* made = decal.get();
    CKestWorld* world = GetWorld();
    if (!world) return nullptr;
    world->QueuePaint(std::move(decal));
    return made;
}
