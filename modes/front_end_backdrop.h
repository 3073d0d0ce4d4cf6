// The animated background of the front-end menus, one for the whole program,
// kept by the application and reached by the menu modes through their owner.
//
// Stand-in until the front end exists: it holds and draws nothing. It is
// built before any window exists, so it must never need one.
#pragma once

class CFrontEndBackdrop {
public:
    CFrontEndBackdrop() = default;
    ~CFrontEndBackdrop() = default;
    CFrontEndBackdrop(const CFrontEndBackdrop&) = delete;
    CFrontEndBackdrop& operator=(const CFrontEndBackdrop&) = delete;
};
