/*
 * Shoves its owner in a fresh random direction on each update until the parsed time runs out, then
 * queues its own removal from the character.
 */
#include "controllers/internal/controller_kinds.h"

#include "characters/character.h"
#include "core/vector.h"
#include "platform/random.h"
#include "script/script_instance.h"

namespace {

const TControllerRegistrar<CStunController> s_stun("stun");

} // namespace

bool CStunController::ParseParameters(const std::string& text, const std::string&) {
    CScriptInstance instance;
    RegisterThisCommands(instance);
    instance.BindFloatProperty(&time, "time");
    return RunParameterText(instance, text);
}

void CStunController::Update(float dt) {
    // Two draws, x first; each -500..500.
    const int x = KestRand() % 1001 - 500;
    const int y = KestRand() % 1001 - 500;
    Vec2 push = NormalizedOrUp({static_cast<float>(x), static_cast<float>(y)});
    owner->ScaleMoveBySpeed(push);
    // Time is taken off after the push, so even a time of 0 gives one shove before the pop.
    time -= dt;
    if (time <= 0.0f) owner->QueuePopControl();
}
