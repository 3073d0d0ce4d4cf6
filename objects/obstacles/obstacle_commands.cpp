// The obs_* script commands: scripts count, find, move, turn, make and
// remove the obstacles of the action world, selected by type name (byte for
// byte, in the world's list order). Each checks its arguments and the
// action world, shows the first fault ("QEL <command>: ...") and answers
// -1; otherwise it answers a Number. Degrees turn an obstacle's model
// counter-clockwise seen from above for obs_make, clockwise for obs_rotate
// and obs_rotate_to (their angles are negated), and obs_rotate turns a
// group about its mean centre.
#include "core/math_constants.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_desc.h"
#include "physics/collision_shape.h"
#include "physics/rigid_body.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Fault(const char* command, const std::string& what) { ReportScriptError(std::string("QEL ") + command + ": " + what); }

// Exactly `count` arguments, the first a string and the rest Numbers, and an
// action world; null after the fault's message.
CKestWorld* Check(const ScriptCallContext* ctx, const char* command, std::size_t count) {
    constexpr std::uint32_t kMasks[] = {SK_STRING, SK_NUMBER, SK_NUMBER};
    const int n = static_cast<int>(count);
    if (CheckScriptArgs(ctx, command, n, n, kMasks) < 0) return nullptr;
    return RequireActionWorld(CallWorld(ctx), command, MissingWorld::Kest);
}

float NumberArg(const ScriptCallContext* ctx, std::size_t i) { return static_cast<float>(ctx->args[i].AsNumber()); }

// The checked world's obstacles of the type name in argument 1.
std::vector<CWorldObstacle*> Selected(CKestWorld& world, const ScriptCallContext* ctx) {
    std::vector<CWorldObstacle*> found;
    world.FindObstaclesByType(found, ctx->args[0].AsString());
    return found;
}

int Answer(ScriptCallContext* ctx, double value) {
    ctx->result.SetNumber(value);
    return 1;
}

int ObsTotal(ScriptCallContext* ctx) {
    CKestWorld* world = Check(ctx, "obs_total", 1);
    return world ? Answer(ctx, static_cast<double>(Selected(*world, ctx).size())) : -1;
}

// The mean of one coordinate of the shape centres; 0 when none bears the
// name.
int MeanCoordinate(ScriptCallContext* ctx, const char* command, float Vec2::*coordinate) {
    CKestWorld* world = Check(ctx, command, 1);
    if (!world) return -1;
    const std::vector<CWorldObstacle*> found = Selected(*world, ctx);
    float sum = 0.0f;
    for (CWorldObstacle* o : found) sum += o->WorldObject().GetPosition2D().*coordinate;
    return Answer(ctx, found.empty() ? 0.0 : static_cast<double>(sum / static_cast<float>(found.size())));
}

int ObsGetX(ScriptCallContext* ctx) { return MeanCoordinate(ctx, "obs_get_x", &Vec2::x); }
int ObsGetY(ScriptCallContext* ctx) { return MeanCoordinate(ctx, "obs_get_y", &Vec2::y); }

int ObsMove(ScriptCallContext* ctx) {
    CKestWorld* world = Check(ctx, "obs_move", 3);
    if (!world) return -1;
    const std::vector<CWorldObstacle*> found = Selected(*world, ctx);
    for (CWorldObstacle* o : found) {
        CWorldObject& body = o->WorldObject();
        body.SetPosition(body.GetX() + NumberArg(ctx, 1), body.GetY() + NumberArg(ctx, 2));
    }
    return Answer(ctx, static_cast<double>(found.size()));
}

int ObsMoveTo(ScriptCallContext* ctx) {
    CKestWorld* world = Check(ctx, "obs_move_to", 3);
    if (!world) return -1;
    const std::vector<CWorldObstacle*> found = Selected(*world, ctx);
    for (CWorldObstacle* o : found) o->WorldObject().SetPosition(NumberArg(ctx, 1), NumberArg(ctx, 2));
    return Answer(ctx, static_cast<double>(found.size()));
}

int ObsRotateTo(ScriptCallContext* ctx) {
    CKestWorld* world = Check(ctx, "obs_rotate_to", 2);
    if (!world) return -1;
    const float a = NumberArg(ctx, 1) * -kDegreesToRadiansShortF;
    const std::vector<CWorldObstacle*> found = Selected(*world, ctx);
    for (CWorldObstacle* o : found) o->WorldObject().Rotate(a - o->WorldObject().rotation);
    return Answer(ctx, static_cast<double>(found.size()));
}

// Each turns by the angle, and the group's centres turn the other way about
// their mean, so that the group turns as one body.
int ObsRotate(ScriptCallContext* ctx) {
    CKestWorld* world = Check(ctx, "obs_rotate", 2);
    if (!world) return -1;
    const float a = NumberArg(ctx, 1) * -kDegreesToRadiansShortF;
    const float theta = -a;
    const std::vector<CWorldObstacle*> found = Selected(*world, ctx);
    if (found.empty()) return Answer(ctx, 0.0);
    float cx = 0.0f, cy = 0.0f;
    for (CWorldObstacle* o : found) {
        cx += o->WorldObject().GetX();
        cy += o->WorldObject().GetY();
    }
    cx /= static_cast<float>(found.size());
    cy /= static_cast<float>(found.size());
    const float c = std::cos(theta), s = std::sin(theta);
    for (CWorldObstacle* o : found) {
        CWorldObject& body = o->WorldObject();
        body.Rotate(a); // the rotation wrapped into [0, 2π), a polygon's points turned with it
        const float dx = body.GetX() - cx, dy = body.GetY() - cy;
        body.SetPosition(cx + dx * c - dy * s, cy + dx * s + dy * c);
    }
    return Answer(ctx, static_cast<double>(found.size()));
}

// obs_make(description, type name, x, y, z, degrees[, life fraction[,
// lifetime[, vx, vy, vz[, spin]]]]): 1 when made, 0 when the world made none.
int ObsMake(ScriptCallContext* ctx) {
    constexpr std::uint32_t kMasks[] = {SK_STRING, SK_STRING, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER,
                                        SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER};
    if (CheckScriptArgs(ctx, "obs_make", 6, 12, kMasks) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "obs_make", MissingWorld::Kest);
    if (!world || !RoomForWorldObject(world->Obstacles().size(), "obs_make")) return -1;
    const std::string descName = ctx->args[0].AsString();
    const CObstacleDesc* desc = ObstacleDescRegistry::Find(descName);
    if (!desc) {
        Fault("obs_make", "Unknown Obstacle Type: " + descName);
        return -1;
    }
    const float x = NumberArg(ctx, 2), y = NumberArg(ctx, 3);
    auto* made = dynamic_cast<CObstacle*>(world->MakeObstacle(x, y, desc->index));
    if (!made) return Answer(ctx, 0.0);
    made->SetTypeName(ctx->args[1].AsString());

    // On the ground when asked for below it, else left to fall.
    made->SetMoved(true);
    const float ground = world->GroundHeight(x, y);
    const float z = NumberArg(ctx, 4);
    if (made->shape) made->shape->z = ground >= z ? ground : z;
    if (ground < z)
        if (CRigidBody* body = made->Body()) body->airborne = true;
    made->Rotate(NumberArg(ctx, 5) * kDegreesToRadiansShortF - made->rotation);

    const std::size_t n = ctx->args.size();
    if (n >= 7) made->life = std::min(NumberArg(ctx, 6) * desc->life, made->GetMaxLife());
    if (n >= 8 && NumberArg(ctx, 7) > 0.0f) {
        made->lifetimeLeft = NumberArg(ctx, 7);
        made->lifetimeActive = true;
    }
    // With 9 or 10 arguments the velocities are checked but not used.
    if (n >= 11)
        if (CRigidBody* body = made->Body()) {
            body->velocity = {NumberArg(ctx, 8), NumberArg(ctx, 9)};
            body->verticalVelocity = NumberArg(ctx, 10);
        }
    if (n >= 12) made->spin = NumberArg(ctx, 11) * kDegreesToRadiansShortF;
    return Answer(ctx, 1.0);
}

// Marked dead, they leave at the end of the next collision step, without
// debris or sound.
int ObsKill(ScriptCallContext* ctx) {
    CKestWorld* world = Check(ctx, "obs_kill", 1);
    if (!world) return -1;
    const std::vector<CWorldObstacle*> found = Selected(*world, ctx);
    for (CWorldObstacle* o : found) {
        CWorldObject& body = o->WorldObject();
        body.dead = true;
        if (body.shape) body.shape->dead = true;
    }
    return Answer(ctx, static_cast<double>(found.size()));
}

const ScriptCommandFamily s_obstacleCommands{
    {ObsTotal, "obs_total"},
    {ObsGetX, "obs_get_x"},
    {ObsGetY, "obs_get_y"},
    {ObsMove, "obs_move"},
    {ObsMoveTo, "obs_move_to"},
    {ObsRotate, "obs_rotate"},
    {ObsRotateTo, "obs_rotate_to"},
    {ObsMake, "obs_make"},
    {ObsKill, "obs_kill"},
};

} // namespace
