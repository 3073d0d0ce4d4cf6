/*
 * Keeps the shared mouse record and moves its current state into the previous.
 */
#include "shell/mouse.h"

MouseState g_Mouse;

void MouseState::RollOver(float) {
    prevX = x;
    prevY = y;
    prevLeft = left;
    prevMiddle = middle;
    prevRight = right;
    leftDouble = 0;
    middleDouble = 0;
    rightDouble = 0;
}
