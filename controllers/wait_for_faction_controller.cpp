/*
 * Keeps a character idle until something of a given faction comes near or, if asked, its health
 * changes, then queues the configured control on top. Parsing prepares the faction mask and the
 * squared range that the update compares with, and a random timer spaces out the target searches.
 */
#include "controllers/internal/faction_controllers.h"

#include "characters/character.h"
#include "platform/random.h"
#include "script/script_instance.h"
#include "world/faction_file.h"

namespace {

const TControllerRegistrar<CWaitForFactionController> s_waitForFaction("wait for faction");

} // namespace

CWaitForFactionController::CWaitForFactionController(CCharacter* character)
    : CController(character), healthAtStart(character->GetRemainingHealth()) {}

bool CWaitForFactionController::ParseParameters(const std::string& text, const std::string&) {
    std::string faction;
    CScriptInstance instance;
    RegisterThisCommands(instance);
    instance.BindStringProperty(&faction, "faction");
    instance.BindFloatProperty(&range, "range");
    instance.BindStringProperty(&control, "control");
    instance.BindStringProperty(&init, "init");
    instance.BindIntProperty(&file, "file");
    instance.BindIntProperty(&pushOnHurt, "push_on_hurt");
    if (!RunParameterText(instance, text)) return false;
    factionMask = static_cast<std::uint32_t>(GetFactionBits(faction));
    // Squared once here so that Update needs no root: a range of 10 becomes 100, and a target
    // offset by (6, 8, 0) is just outside, as the test is strict.
    range *= range;
    return true;
}

void CWaitForFactionController::Update(float dt) {
    if (checkTimer > 0.0f) {
        checkTimer -= dt;
        return;
    }
    const int r = KestRand() % 1001;
    // Between 0.2 and 0.5; a draw of 500 gives 0.35. The random spread keeps many waiting
    // characters from searching in the same update.
    checkTimer = 0.2f + static_cast<float>(r) * 0.3f * 0.001f;

    bool wake = false;
    // Any change of health wakes it, healing as well as harm.
    if (pushOnHurt != 0 && owner->GetRemainingHealth() != healthAtStart) {
        wake = true;
    } else if (const CCharacter* target = FindNearestFactionTarget(factionMask, owner)) {
        const float dx = target->GetX() - owner->GetX();
        const float dy = target->GetY() - owner->GetY();
        const float dz = target->GetZ() - owner->GetZ();
        wake = dx * dx + dy * dy + dz * dz < range;
    }
    // The name is not checked: the character drops a push it cannot make.
    if (wake) owner->QueuePushControl(control, init, file != 0 ? 1 : 0);
}
