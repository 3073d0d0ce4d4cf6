/*
 * Finds a widget's edges in screen coordinates through its parent, then turns them into the
 * whole-pixel rectangle that GL takes.
 */
#include "modes/internal/model_viewport.h"

#include "shell/gui/widget.h"

PanelScreenRect WidgetScreenRect(const CWidget& widget) {
    const CWidget* parent = widget.parent;
    const auto screenX = [parent](float x) { return parent ? parent->GetScreenX(x) : x; };
    const auto screenY = [parent](float y) { return parent ? parent->GetScreenY(y) : y; };
    PanelScreenRect r;
    r.left = screenX(widget.x);
    r.right = screenX(widget.x + widget.width);
    r.top = screenY(widget.y);
    r.bottom = screenY(widget.y + widget.height);
    return r;
}

PanelViewport ViewportOf(const PanelScreenRect& rect, int screenHeight) {
    PanelViewport v;
    v.x = static_cast<int>(rect.left);
    // GL counts y from the bottom of the window, so the rectangle's lower edge is flipped: with a
    // screen height of 600 and a bottom of 500, y is 100.
    v.y = static_cast<int>(static_cast<float>(screenHeight) - rect.bottom);
    v.width = static_cast<int>(rect.right - rect.left);
    v.height = static_cast<int>(rect.bottom - rect.top);
    return v;
}
