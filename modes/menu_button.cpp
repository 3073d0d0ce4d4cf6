/*
 * Turns clicks into push and pop requests on the application's mode stack; a mode is owned here
 * until RequestPush takes it.
 */
#include "modes/menu_button.h"

#include "shell/game_mode.h"
#include "shell/mode_stack.h"

void CMenuButton::PushAction(CGameMode* created) {
    if (!created) return;
    CModeStack* stack = ModeStackOf(application);
    if (!stack) {
        delete created;
        return;
    }
    stack->RequestPush(created);
}

void CMenuButton::PopAction() {
    if (CModeStack* stack = ModeStackOf(application)) stack->RequestPop();
}
