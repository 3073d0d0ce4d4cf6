// The steering record's two operations: the player's keys and pointer read
// into the record, and the record turned into a push on the body and a turn.
// The human controller runs both every frame; the jumper runs them between
// hops when the player steers it.
#include "characters/character.h"

#include "camera/camera_controller.h"
#include "core/math_constants.h"
#include "core/vector.h"
#include "platform/keys.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNearZero = 0.00001f;
constexpr float kArrived = 0.5f; // a walk to a point ends this near it

// Held by a puller: its keys do not move it and it does not turn.
bool Held(const CCharacter& character) { return character.PushPart().link.owner != nullptr; }

} // namespace

float WrapTurn(float delta) {
    while (delta > kPiRoughF) delta -= kTwoPiRoughF;
    while (delta < -kPiRoughF) delta += kTwoPiRoughF;
    return delta;
}

bool NearZero(const Vec2& v) {
    return v.x > -kNearZero && v.x < kNearZero && v.y > -kNearZero && v.y < kNearZero;
}

void SteeringState::ReadPlayerInput(CCharacter& character, const KeyboardState& keyboard, const MouseState& mouse) {
    const bool left = keyboard.Held('A') || keyboard.Held(VK_LEFT);
    const bool right = keyboard.Held('D') || keyboard.Held(VK_RIGHT);
    const bool up = keyboard.Held('W') || keyboard.Held(VK_UP);
    const bool down = keyboard.Held('S') || keyboard.Held(VK_DOWN);

    // The ground point under the pointer, kept on the terrain: the view ray
    // meets the level of the ground under the character (a level's flat
    // ground need not lie at height 0). Without a world there is no camera,
    // and before the first view the ray is undefined: the point stays where
    // it was.
    Vec2 point = character.Profile().aimPoint;
    if (CKestWorld* world = character.GetWorld()) {
        const CTerrain& ground = world->Terrain();
        const float level = world->GroundHeight(character.GetX(), character.GetY());
        const Vec2 ray = world->ScreenToWorldRay(mouse.x, mouse.y, level);
        if (std::isfinite(ray.x) && std::isfinite(ray.y)) {
            point.x = std::clamp(ray.x, 0.0f, static_cast<float>(ground.Width()) * ground.CellSizeX());
            point.y = std::clamp(ray.y, 0.0f, static_cast<float>(ground.Height()) * ground.CellSizeY());
        }
    }
    character.Profile().aimPoint = point;

    // A fresh right click starts a walk to the pointer; holding the button
    // keeps the target on the pointer.
    if (mouse.right && (mode == kWalkToPoint || !mouse.prevRight)) {
        mode = kWalkToPoint;
        move = point;
    }
    if (mode == kWalkToPoint) {
        const float dx = move.x - character.GetX();
        const float dy = move.y - character.GetY();
        if (dx * dx + dy * dy < kArrived * kArrived) {
            mode = kMoveDirection;
            move = {0.0f, 0.0f};
        }
    }
    if (!Held(character)) {
        // Relative to the ground, not to the facing; opposite keys cancel.
        const Vec2 keys{(left ? -1.0f : 0.0f) + (right ? 1.0f : 0.0f), (up ? -1.0f : 0.0f) + (down ? 1.0f : 0.0f)};
        if (!NearZero(keys)) {
            mode = kMoveDirection; // a key cancels a walk to a point
            move = keys;
        } else if (mode == kMoveDirection) {
            move = keys; // no key: stop
        }
    }
    lookMode = kLookAtPoint;
    lookPoint = point;
    speedFactor = 1.0f;
    turnFactor = 1.0f;
}

void SteeringState::Drive(CCharacter& character) {
    const Vec2 at{character.GetX(), character.GetY()};
    Vec2 wanted;
    if (mode == kMoveDirection) wanted = move;
    if (mode == kWalkToPoint) wanted = move - at;
    if (!NearZero(wanted)) {
        Vec2 push = NormalizedOrUp(wanted).Scaled(speedFactor);
        character.ScaleMoveBySpeed(push);
    }
    if (lookMode != kNoTurn && !Held(character)) {
        // A spring towards the wanted heading; the body's angular drag damps it.
        const float delta = WrapTurn((lookPoint - at).Heading() - character.rotation);
        character.torque += delta * static_cast<float>(character.Attributes().Get("rot_speed").Value()) * turnFactor;
    }
}
