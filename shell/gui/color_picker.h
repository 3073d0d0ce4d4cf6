// A colour chosen by hue, saturation and lightness. Collapsed it is a small
// swatch window in the current colour; a left release on it opens it into a
// saturation-brightness square beside a vertical hue bar, and a release of
// any mouse button outside closes it again (unless it is pinned or a drag
// is under way). The colour is kept as (hue, saturation, lightness, alpha);
// callers read it back with ColorRGBA::FromHSL.
#pragma once

#include "shell/gui/gui_window.h"

struct PickerRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Strictly inside.
    bool Holds(float px, float py) const { return px > x && px < x + width && py > y && py < y + height; }
};

class CColorPicker : public CGuiWindow {
public:
    // owner: the container the picker is brought to the front of when it
    // opens (usually the one it is added to).
    explicit CColorPicker(CWidgetContainer* owner);

    // Sizes and lays the picker out for its state; collapsed, the swatch
    // takes the current colour.
    void Refresh();

    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    void Draw() override;

    float barWidth = 20.0f;
    float margin = 8.0f;
    ColorRGBA color{1.0f, 1.0f, 1.0f}; // hue, saturation, lightness, alpha
    bool expanded = false;
    bool pinned = false;
    bool draggingColor = false;
    bool draggingHue = false;
    CWidgetContainer* owner;
    float collapsedWidth = 40.0f;
    float collapsedHeight = 40.0f;
    float expandedWidth = 282.0f;
    float expandedHeight = 250.0f;
    PickerRect hueBar;
    PickerRect square;

private:
    void DrawSquare() const;
    void DrawHueBar() const;
};
