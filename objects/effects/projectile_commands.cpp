// projectile_make(x, y, z, vx, vy, vz, ax, ay, az, damage [, trail [, impact]]):
// a projectile of the action world at (x, y, z) with that velocity,
// acceleration and damage, its life the default 7 s. The trail particle is
// the eleventh argument ("laser_01" without it), the impact particle the
// twelfth ("fire_01" without it). Answers 1.0. Made by a script running for
// a character the player does not see (HoldsFire, characters/controller.h),
// no projectile is made and the answer is 0: a foe's script cannot leave its
// shot out by an `if`, which runs both ways. A wrong call, no action world
// or a world that makes no projectile is reported and answers -1.
#include "objects/effects/projectile.h"

#include "characters/controller.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "world/kest_world.h"

namespace {

constexpr std::uint32_t kProjectileMakeArgs[] = {SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER,
                                                 SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_STRING, SK_STRING};

int ProjectileMake(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "projectile_make", 10, 12, kProjectileMakeArgs) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "projectile_make", MissingWorld::Action);
    if (!world || !RoomForWorldObject(world->Entities().size(), "projectile_make")) return -1;
    if (g_ThisCharacter && HoldsFire(*g_ThisCharacter)) {
        ctx->result.SetNumber(0.0);
        return 1;
    }
    auto* projectile = dynamic_cast<CProjectile*>(world->CreateObject(kProjectileClassId));
    if (!projectile) {
        ReportScriptError("QEL projectile_make: Error Creating Projectile Object.");
        return -1;
    }
    const auto number = [ctx](std::size_t i) { return static_cast<float>(ctx->args[i].AsNumber()); };
    ProjectileLaunch launch;
    launch.position = {number(0), number(1), number(2)};
    launch.velocity = {number(3), number(4), number(5)};
    launch.acceleration = {number(6), number(7), number(8)};
    launch.damage = number(9);
    if (ctx->args.size() > 10) launch.trailParticle = ctx->args[10].AsString();
    if (ctx->args.size() > 11) launch.impactParticle = ctx->args[11].AsString();
    projectile->Launch(launch);
    ctx->result.SetNumber(1.0);
    return 1;
}

const ScriptCommandFamily s_projectileCommands{
    {ProjectileMake, "projectile_make"},
};

} // namespace
