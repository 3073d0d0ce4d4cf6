// The land_changer_make script command: a land changer in the action world,
// placed and shaped by its eleven numbers.
#include "core/trunc.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "world/kest_world.h"
#include "world/land_changer.h"

#include <algorithm>
#include <cstdint>

namespace {

// land_changer_make(x, y, radius a, radius b, raise, additive, height a,
// height b, ignore dig, smooth, duration): the smaller radius is the inner
// one and the smaller height the low one; a duration of 0 or less makes the
// changer instant. Answers 1.
int LandChangerMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[11] = {SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER,
                                            SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER};
    if (CheckScriptArgs(ctx, "land_changer_make", 11, 11, kinds) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "land_changer_make", MissingWorld::Action);
    if (!world) return -1;
    auto* changer = static_cast<CLandChanger*>(world->CreateObject(kLandChangerClassId));
    if (!changer) {
        ReportScriptError("QEL land_changer_make: Error Creating Land Changer Object.");
        return -1;
    }
    const auto number = [ctx](int i) { return ctx->args[static_cast<std::size_t>(i)].AsNumber(); };
    changer->x = static_cast<float>(number(0));
    changer->y = static_cast<float>(number(1));
    const int a = TruncToInt(number(2));
    const int b = TruncToInt(number(3));
    changer->innerRadius = std::min(a, b);
    changer->radius = std::max(a, b);
    changer->HoldRadii(&world->Terrain());
    changer->raise = number(4) != 0.0;
    changer->additive = number(5) != 0.0;
    const float lowOrHigh = static_cast<float>(number(6));
    const float highOrLow = static_cast<float>(number(7));
    changer->lowHeight = std::min(lowOrHigh, highOrLow);
    changer->highHeight = std::max(lowOrHigh, highOrLow);
    changer->ignoreDig = number(8) != 0.0;
    changer->smooth = static_cast<float>(number(9));
    if (number(10) > 0.0) changer->duration = static_cast<float>(number(10));
    else changer->instant = true;
    changer->falloffBlend = 1.0f;
    ctx->result.SetNumber(1.0);
    return 1;
}

const ScriptCommandFamily s_landChangerCommands{
    {LandChangerMake, "land_changer_make"},
};

} // namespace
