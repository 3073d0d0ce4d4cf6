// A 22 x 22 box with a cross, bound to the caller's flag: each left release
// over it toggles it and writes the flag, and every update shows the flag
// again, so a caller's change appears at the next frame.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/widget.h"

class CCheckBox : public CWidget, public CMouseTarget {
public:
    static constexpr int kUnchecked = 0;
    static constexpr int kChecked = 2;

    CCheckBox();

    // Inside or on the edge of the box.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    CWidget* GetWidget() override { return this; }
    void Update(float dt) override;
    void Draw() override;

    int state = kUnchecked;
    bool* flag = nullptr;
    bool hover = false;
    ColorRGBA faceColor{0.7f, 0.7f, 0.9f};
    ColorRGBA borderColor{0.5f, 0.5f, 0.5f};
    ColorRGBA checkColor;
};
