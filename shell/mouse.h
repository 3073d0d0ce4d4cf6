// The mouse, read by state. The window procedure writes the position and the
// button flags as messages arrive between frames; once a frame the frame loop
// rolls the record over, so a button is newly pressed in the one frame where
// it is held and was not held at the roll-over before.
#pragma once

#include <cstdint>

struct MouseState {
    // Copies the current position and buttons into the previous ones and
    // clears the double-click flags. dt is not used.
    void RollOver(float dt);

    bool LeftPressed() const { return left && !prevLeft; }
    bool LeftReleased() const { return !left && prevLeft; }
    bool MiddlePressed() const { return middle && !prevMiddle; }
    bool MiddleReleased() const { return !middle && prevMiddle; }
    bool RightPressed() const { return right && !prevRight; }
    bool RightReleased() const { return !right && prevRight; }

    int x = 0;     // client position of the last mouse-move message
    int y = 0;     // (left of or above the client area it is negative)
    int prevX = 0; // position at the last roll-over
    int prevY = 0;
    std::uint8_t left = 0; // held from a button-down message to its button-up
    std::uint8_t middle = 0;
    std::uint8_t right = 0;
    std::uint8_t prevLeft = 0; // held at the last roll-over
    std::uint8_t prevMiddle = 0;
    std::uint8_t prevRight = 0;
    std::uint8_t leftDouble = 0; // a double-click message came since the last roll-over
    std::uint8_t middleDouble = 0;
    std::uint8_t rightDouble = 0;
};

extern MouseState g_Mouse;
