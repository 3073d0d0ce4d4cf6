// The effect objects' script commands:
//
// explosion_make(x, y, max radius, duration, damage [, quiet [, stun time
// [, faction [, first particle [, second particle]]]]]): an explosion at
// (x, y) in the action world; unless quiet it shakes the camera. With
// exactly nine arguments the second particle stays "dust_01".
//
// vortex_make(x, y, radius, radial strength, swirl strength, lift, balance,
// life [, particle name]): a vortex at (x, y) fading over the last four
// fifths of its life; an empty particle name means no swirls and bursts.
//
// push_circle_make(x, y, radius, push x, push y, push z [, no swirl]): a
// push circle of that radius at (x, y) on the ground, pushing along (push x,
// push y) with the vertical kick push z; a seventh argument other than 0
// leaves no paint swirl. A radius that is not finite or not above 0 makes no
// circle and answers 0.
//
// Each answers 1.0; a wrong argument, no action world or a world that makes
// no such object is reported and answers -1.
#include "objects/effects/explosion.h"
#include "objects/effects/push_circle.h"
#include "objects/effects/vortex.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "world/faction_file.h"
#include "world/kest_world.h"

#include <cmath>
#include <string>

namespace {

template <typename T>
T* CreateInWorld(CKestWorld& world, const ClassId& id, const char* command, const char* what) {
    if (!RoomForWorldObject(world.Entities().size(), command)) return nullptr;
    auto* made = dynamic_cast<T*>(world.CreateObject(id));
    if (!made) ReportScriptError(std::string("QEL ") + command + ": Error Creating " + what + " Object.");
    return made;
}

int ExplosionMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kNum, kNum, kNum, kNum, kNum, kNum, kNum, kStr, kStr, kStr};
    if (CheckScriptArgs(ctx, "explosion_make", 5, 10, kinds) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "explosion_make", MissingWorld::Action);
    if (!world) return -1;
    auto* blast = CreateInWorld<CExplosion>(*world, kExplosionClassId, "explosion_make", "Explosion");
    if (!blast) return -1;

    const auto& a = ctx->args;
    auto number = [&a](std::size_t i) { return static_cast<float>(a[i].AsNumber()); };
    blast->SetPosition(number(0), number(1));
    blast->maxRadius = CExplosion::HeldMaxRadius(number(2));
    blast->duration = number(3);
    blast->damage = number(4);
    if (a.size() > 5) blast->quiet = a[5].AsNumber() != 0.0;
    if (a.size() > 6) blast->stunTime = number(6);
    if (a.size() > 7) blast->factionMask = GetFactionBits(a[7].AsString());
    if (a.size() == 9) {
        blast->firstParticle = a[8].AsString();
        blast->secondParticle = "dust_01";
    } else if (a.size() == 10) {
        blast->firstParticle = a[8].AsString();
        blast->secondParticle = a[9].AsString();
    }
    if (!blast->quiet) world->ShakeCamera(blast->maxRadius * 0.15f, 1.0f);
    ctx->result.SetNumber(1.0);
    return 1;
}

int VortexMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kStr};
    if (CheckScriptArgs(ctx, "vortex_make", 8, 9, kinds) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "vortex_make", MissingWorld::Action);
    if (!world) return -1;
    auto* vortex = CreateInWorld<CVortex>(*world, kVortexClassId, "vortex_make", "Vortex");
    if (!vortex) return -1;

    const auto& a = ctx->args;
    auto number = [&a](std::size_t i) { return static_cast<float>(a[i].AsNumber()); };
    vortex->SetPosition(number(0), number(1));
    vortex->SetRadius(number(2));
    vortex->radialStrength = number(3);
    vortex->swirlStrength = number(4);
    vortex->lift = number(5);
    vortex->balance = number(6);
    vortex->life = number(7);
    vortex->fadeTime = 0.8f * vortex->life;
    if (a.size() > 8) {
        if (a[8].AsString().empty()) vortex->noVisuals = true;
        else vortex->particleName = a[8].AsString();
    }
    ctx->result.SetNumber(1.0);
    return 1;
}

int PushCircleMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kNum, kNum, kNum, kNum, kNum, kNum, kNum};
    if (CheckScriptArgs(ctx, "push_circle_make", 6, 7, kinds) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "push_circle_make", MissingWorld::Action);
    if (!world) return -1;
    const auto& a = ctx->args;
    auto number = [&a](std::size_t i) { return static_cast<float>(a[i].AsNumber()); };
    const float radius = number(2);
    if (!(radius > 0.0f && std::isfinite(radius))) {
        ctx->result.SetNumber(0.0);
        return 1;
    }
    auto* circle = CreateInWorld<CPushCircle>(*world, kPushCircleClassId, "push_circle_make", "Push Circle");
    if (!circle) return -1;

    const float x = number(0), y = number(1);
    const bool noSwirl = a.size() > 6 && a[6].AsNumber() != 0.0;
    circle->SetUpStrike({x, y, world->GroundHeight(x, y)}, 2.0f * radius, {number(3), number(4), number(5)},
                        nullptr, noSwirl);
    ctx->result.SetNumber(1.0);
    return 1;
}

const ScriptCommandFamily s_effectCommands{
    {ExplosionMake, "explosion_make"},
    {VortexMake, "vortex_make"},
    {PushCircleMake, "push_circle_make"},
};

} // namespace
