/*
 * Turns its character into a ball that rolls at constant speed for a set time, leaving a goo decal
 * on the ground at each update made in a world. Launch saves the owner's physical and damage
 * values, replaces them and sets the ball off; the destructor puts them back. In between, each
 * update blocks ordinary steering, lets the pointer bend the path if the player controls the ball,
 * and resets the speed to the impulse. When the time runs out the ball stops and the pop is
 * queued.
 */
#include "controllers/internal/pinball_controller.h"

#include "camera/camera_controller.h"
#include "characters/character.h"
#include "core/math_constants.h"
#include "core/vector.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "shell/mouse.h"
#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const TControllerRegistrar<CPinballController> s_pinball("pinball");

// The pointer's pull turns the ball by at most this many degrees' worth.
constexpr float kWidestCurve = 60.0f;

} // namespace

CPinballController::~CPinballController() {
    // Without a launch, as after a failed parameter run, nothing was saved and the owner must keep
    // its present values.
    if (!m_started) return;
    if (CRigidBody* body = owner->Body()) {
        owner->SetMass(savedMass); // a body made since the start keeps its own
        if (savedRestitution >= 0.0f) body->restitution = savedRestitution;
    }
    owner->staticFriction = savedStaticFriction;
    owner->kineticFriction = savedKineticFriction;
    owner->Vitals().hardnessValue = savedHardness;
    owner->Vitals().damageCap = savedDamageCap;
}

bool CPinballController::ParseParameters(const std::string& text, const std::string&) {
    CScriptInstance instance;
    RegisterThisCommands(instance);
    // A point in the world, not a direction: Launch subtracts the owner's position from it.
    Vec2 towards;
    float mass = 70.0f;
    float hardness = 1.0f;
    instance.BindFloatProperty(&towards.x, "x");
    instance.BindFloatProperty(&towards.y, "y");
    instance.BindFloatProperty(&mass, "mass");
    instance.BindFloatProperty(&hardness, "hardness");
    instance.BindFloatProperty(&impulse, "impulse");
    instance.BindFloatProperty(&steering, "steering");
    instance.BindFloatProperty(&time, "time");
    instance.BindIntProperty(&player, "player");
    instance.BindStringProperty(&particle, "particle");
    if (!RunParameterText(instance, text)) return false;
    Launch(towards, mass, hardness);
    return true;
}

void CPinballController::Launch(const Vec2& towards, float mass, float hardness) {
    CRigidBody* body = owner->Body();
    savedMass = body ? body->mass : -1.0f;
    // -1 marks that there was no body at the start; the destructor then leaves the restitution
    // alone.
    savedRestitution = body ? body->restitution : -1.0f;
    savedStaticFriction = owner->staticFriction;
    savedKineticFriction = owner->kineticFriction;
    savedHardness = owner->Vitals().hardnessValue;
    savedDamageCap = owner->Vitals().damageCap;
    // Set only once every old value is stored, since it allows the destructor to write them back.
    m_started = true;

    owner->SetMass(mass);
    if (body) body->restitution = kRestitution;
    owner->staticFriction = owner->kineticFriction = 0.0f;
    owner->Vitals().hardnessValue = hardness;
    owner->Vitals().damageCap = 0.0f;
    // At its own position the ball sets off along +y.
    if (body) body->velocity = NormalizedOrUp(towards - owner->GetPosition2D()).Scaled(impulse);
}

// Uses the global mouse; the overload works from whatever mouse state it is handed.
void CPinballController::Update(float dt) { Update(dt, g_Mouse); }

void CPinballController::Update(float dt, const MouseState& mouse) {
    // Nothing else moves or turns the ball.
    SteeringState& record = owner->Steering();
    record.mode = SteeringState::kMoveDirection;
    record.move = {0.0f, 0.0f};
    record.lookMode = SteeringState::kNoTurn;

    if (player != 0) Curve(mouse);
    CRigidBody* body = owner->Body();
    // Only the direction survives from the last frame: whatever collisions or the curve's force
    // did to the speed, it is the impulse again. A ball at rest sets off along +y.
    if (body) body->velocity = NormalizedOrUp(body->velocity).Scaled(impulse);
    if (!particle.empty()) owner->EmitParticles(particle);
    LeaveGoo();

    time -= dt;
    if (time <= 0.0f) {
        // Has to follow the speed reset above, which would set a stopped ball moving again.
        if (body) body->velocity = {0.0f, 0.0f};
        owner->QueuePopControl();
    }
}

// Pushes the ball sideways towards the pointer, harder the further its course is off, up to a
// limit. It adds only a force; the velocity is left to the physics and to the speed reset in
// Update.
void CPinballController::Curve(const MouseState& mouse) {
    // The pointer's ground point, unclamped, on the level of the ground
    // under the ball as the player's steering reads it; an undefined ray
    // (no view yet) keeps the last point.
    if (CKestWorld* world = owner->GetWorld()) {
        const Vec2 ray = world->ScreenToWorldRay(
            mouse.x, mouse.y, world->GroundHeight(owner->GetX(), owner->GetY()));
        if (std::isfinite(ray.x) && std::isfinite(ray.y)) owner->Profile().aimPoint = ray;
    }
    CRigidBody* body = owner->Body();
    if (!body) return;
    const Vec2 v = body->velocity;
    float bend = (owner->Profile().aimPoint - owner->GetPosition2D()).Heading() * kRadiansToDegreesRoughF -
                 v.Heading() * kRadiansToDegreesRoughF;
    // Takes the shorter way round: headings of 170 and -170 degrees differ by 340, which becomes
    // -20.
    if (bend < -180.0f) {
        bend += 360.0f;
    } else if (bend > 180.0f) {
        bend -= 360.0f;
    }
    // From 60 degrees off course the pull is at its full strength; a bend of -20 gives a third of
    // it, to the other side.
    bend = std::clamp(bend, -kWidestCurve, kWidestCurve);
    Vec2 side = v;
    side.Rotate(-90.0f * kDegreesToRadiansF);
    // Unit length, so the ball's speed has no part in the strength of the pull.
    side = NormalizedOrUp(side);
    // The factor of mass cancels in the acceleration, so heavy and light balls curve alike. With
    // steering 50 and mass 70 the greatest force is 50 * 1 * 70 = 3500.
    body->force.Add(side.Scaled(steering * (bend / kWidestCurve) * body->mass));
}

void CPinballController::LeaveGoo() {
    CKestWorld* world = owner->GetWorld();
    if (!world) return;
    // The first draw gives the size, the second the rotation (in radians,
    // as it comes).
    const float s = static_cast<float>(KestRand() % 500 + 500) * 0.001f;
    const float rotation = static_cast<float>(KestRand() % 360);
    // Looked up once a ball: a missing texture is reported once, not every frame.
    if (!m_gooLooked) {
        // An unset path_texture counts as an empty folder name.
        const std::string* folder = GetGlobalVarString("path_texture");
        m_gooTexture = GetTextureFromData(folder ? *folder : std::string(), kGooTexture);
        // Kept apart from the texture itself, so that a failed lookup also counts as done.
        m_gooLooked = true;
    }
    auto goo = std::make_unique<CGroundDecal>();
    goo->texture = m_gooTexture;
    goo->position = owner->GetPosition2D();
    goo->size = {kGooSize * s, kGooSize * s};
    goo->rotation = rotation;
    goo->color = ColorRGBA{1.0f, 1.0f, 1.0f};
    goo->additive = false;
    goo->shine = 1.0f;
    // The world takes over the decal; goo is empty afterwards.
    world->QueuePaint(std::move(goo));
}
