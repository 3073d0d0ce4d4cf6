// A widget that holds children and routes drawing, updating, the mouse and
// keyboard focus to them. The newest child is offered the mouse first and
// drawn last (on top); the oldest is drawn first.
//
// Focus is local to a container: at most one child holds it, a left release
// over a child that takes focus gives it, a left release over nothing (or
// the removal of the focused child) takes it away.
#pragma once

#include "shell/gui/widget.h"

#include <vector>

class CWidgetContainer : public CWidget, public CWidgetOwner, public CMouseTarget, public CFocusTarget {
public:
    CWidgetContainer();
    // Children still linked are unlinked (their parent cleared), never freed.
    ~CWidgetContainer() override;

    void AddChild(CWidget* child) override;
    void RemoveChild(CWidget* child) override;
    void BringToFront(CWidget* child) override;
    void SendToBack(CWidget* child) override;
    virtual bool Contains(CWidget* widget);

    void SetFocus(CFocusTarget* target);
    CFocusTarget* Focused() const { return focused; }

    // Offers the mouse to the children, newest first, with the offsets
    // unchanged: a plain container adds nothing of its own position.
    bool DispatchMouse(const MouseState& mouse, float ox, float oy);

    bool HitTest(const MouseState& mouse, float ox, float oy) override { return DispatchMouse(mouse, ox, oy); }
    void OnMouse(const MouseState&, float, float) override {}
    bool GainFocus() override { return true; }
    bool LoseFocus() override { return true; }
    CWidget* GetWidget() override { return this; }

    // Oldest child first, each in its own frame.
    void Draw() override;
    // Each child present when the walk starts is updated once, newest first;
    // a child removed meanwhile is skipped and one added meanwhile waits for
    // the next frame, so a child that adds or removes children cannot make
    // the walk run on for ever.
    void Update(float dt) override;

    CursorList<CWidget> drawn;
    CursorList<CMouseTarget> mouseTargets;
    CursorList<CFocusTarget> focusTargets;

private:
    friend class CWidget;
    struct UpdateWalk {
        std::vector<CWidget*> pending;
        UpdateWalk* outer = nullptr;
    };

    // Unlinks the child's nodes; with notify, a focused child gets LoseFocus.
    void Unlink(CWidget* child, bool notify);

    CFocusTarget* focused = nullptr;
    UpdateWalk* m_walk = nullptr; // innermost update walk under way
};
