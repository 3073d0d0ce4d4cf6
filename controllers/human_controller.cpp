#include "controllers/internal/controller_kinds.h"

#include "characters/character.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"

namespace {

const TControllerRegistrar<CHumanController> s_human("human");

} // namespace

void CHumanController::Update(float) {
    owner->Steering().ReadPlayerInput(*owner, g_Keyboard, g_Mouse);
    owner->Steering().Drive(*owner);
    // The click frame included: the skill fires while the button is held.
    if (g_Mouse.right) owner->Kit().TriggerSelectedSkill();
}
