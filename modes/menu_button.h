// The buttons of the front-end screens: text buttons that know the
// application and do exactly one thing to its mode stack when clicked, push
// a newly made mode or pop the top one. Each member of the family is its own
// class overriding OnClick; the pushing members belong to the screens that
// show them. The owning mode makes its buttons, gives each the application
// (a mode reaches the stack through ModeStackOf, shell/mode_stack.h) and adds
// them to its widget root while it is entered.
#pragma once

#include "shell/gui/button.h"

class CApplication;
class CGameMode;

class CMenuButton : public CTextButton {
public:
    CApplication* application = nullptr;

protected:
    // Offers a newly made mode to be pushed after this frame's update; a
    // mode already pending in its place is deleted, never entered. Nothing
    // for null (the mode could not be made); a mode no stack takes is deleted.
    void PushAction(CGameMode* created);
    // Asks for the top mode to be popped, deleting a pending mode; nothing
    // on an empty stack. Popping the last mode ends the program.
    void PopAction();
};

// "Quit" in the main menu, "Back" on the other front-end screens.
class CBackButton : public CMenuButton {
public:
    void OnClick() override { PopAction(); }
};
