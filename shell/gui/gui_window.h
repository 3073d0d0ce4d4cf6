// The framed panel of the toolkit: an optional 2-pixel frame, an optional
// 20-pixel title bar that drags the window, a background with a slight
// gradient, a client area holding the caller's widgets, and scroll bars that
// attach themselves while the declared content is larger than the client
// area. The window's own lists hold only its scroll bars; AddChild and the
// other owner operations go to the client container, which the window draws
// shifted by the scroll offsets.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/slider.h"
#include "shell/gui/widget_container.h"

#include <string>

class CGuiWindow : public CWidgetContainer {
public:
    static constexpr float kTitleBarHeight = 20.0f;
    static constexpr float kScrollBarThickness = 10.0f;

    CGuiWindow();
    // Widgets the caller added must have been removed first.
    ~CGuiWindow() override;

    void SetTitle(const char* text);
    const char* Title() const { return m_hasTitle ? m_title.c_str() : nullptr; }

    // The client area's top edge: 20 with a title bar, else the frame inset.
    float GetTopInset() const;
    // The client area's right and bottom edges (the left and top insets are
    // not subtracted).
    float GetClientWidth() const;
    float GetClientHeight() const;
    float FrameInset() const { return framed ? 2.0f : 0.0f; }

    bool HorizontalBarAttached() const { return m_hBar.Container() == this; }
    bool VerticalBarAttached() const { return m_vBar.Container() == this; }
    CSlider& HorizontalBar() { return m_hBar; }
    CSlider& VerticalBar() { return m_vBar; }
    CWidgetContainer& Client() { return m_client; }

    void AddChild(CWidget* child) override { m_client.AddChild(child); }
    void RemoveChild(CWidget* child) override { m_client.RemoveChild(child); }
    void BringToFront(CWidget* child) override { m_client.BringToFront(child); }
    void SendToBack(CWidget* child) override { m_client.SendToBack(child); }
    bool Contains(CWidget* widget) override { return m_client.Contains(widget); }

    // The scroll bars first, then (unless the client is clipped and the
    // pointer is off the window) the client; the window itself swallows
    // the mouse wherever the pointer lies over it.
    bool DispatchMouse(const MouseState& mouse, float ox, float oy);
    bool HitTest(const MouseState& mouse, float ox, float oy) override { return DispatchMouse(mouse, ox, oy); }
    // The title-bar drag.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    void Draw() override;
    void Update(float dt) override;

    ColorRGBA backgroundColor{1.0f, 1.0f, 1.0f};
    ColorRGBA frameColor{0.7f, 0.7f, 0.7f};
    ColorRGBA titleColor;
    bool framed = true;
    bool filled = true;
    bool hasTitleBar = true;
    bool draggable = true;
    bool dragging = false;
    bool clipClient = false;
    float contentWidth = -1.0f;
    float contentHeight = -1.0f;
    double hScroll = 0.0;
    double vScroll = 0.0;

private:
    void DrawTitle() const;
    void LayOutScrollBars();

    std::string m_title;
    bool m_hasTitle = false;
    CSlider m_hBar;
    CSlider m_vBar;
    CWidgetContainer m_client;
};
