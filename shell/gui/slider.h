// A horizontal or vertical bar with a thumb, bound to the caller's double:
// the value slider of dialogs and the scroll bar of windows and lists.
// Without a bound value it draws only its track and ignores the mouse.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/widget.h"

#include <cstdint>

class CSlider : public CWidget, public CMouseTarget {
public:
    CSlider();

    // True while a drag holds the slider (even with the pointer off it),
    // otherwise when the pointer lies in [0, width) x [0, height).
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    CWidget* GetWidget() override { return this; }
    void Update(float dt) override;
    void Draw() override;

    // Length along the slider: width when horizontal, height otherwise.
    float Length() const { return horizontal ? width : height; }
    // Thumb length over the slider's length (0 for a slider of no length).
    float ThumbFraction() const;
    // Where the bound value stands in the range, 0 for an empty range.
    double Position() const;
    // A slider whose range is empty or whose thumb fills the whole track
    // has nowhere to move: the pointer cannot change its value.
    bool CanMove() const;

    // Pixels from the point to the thumb's far end, -1 off the thumb.
    float GrabAt(float lx, float ly) const;
    void DragTo(float lx, float ly);

    double* value = nullptr;
    double minimum = 0.0;
    double maximum = 1.0;
    float thumbLength = 10.0f;
    bool horizontal = true;
    float grabOffset = -1.0f;
    std::int8_t hold = 0; // frames the button still counts as held; 2 while dragging

    ColorRGBA trackColor;
    ColorRGBA thumbColor;
    ColorRGBA grabbedColor;
    ColorRGBA heldColor;
};
