// The widget base and the small interfaces that say what a widget can do:
// be drawn and stepped (every widget), take the mouse, take keyboard focus,
// hold children. Coordinates are pixels, y downwards, relative to the
// drawing origin of the widget's parent.
//
// A widget owns the three list nodes through which a container links it:
// the draw node (always), the mouse node (only for widgets that take the
// mouse) and the focus node (only for widgets that take focus). A container
// only links the nodes; whoever made a widget owns it.
#pragma once

#include "core/cursor_list.h"
#include "core/drawable.h"
#include "core/updatable.h"
#include "shell/mouse.h"

class CWidget;
class CWidgetContainer;

class CMouseTarget {
public:
    CMouseTarget() = default;
    virtual ~CMouseTarget() = default;
    // (ox, oy) is the screen position of the origin of the frame in which
    // the receiver's own x and y are measured.
    virtual bool HitTest(const MouseState& mouse, float ox, float oy) = 0;
    virtual void OnMouse(const MouseState& mouse, float ox, float oy) = 0;
    virtual CWidget* GetWidget() = 0;
};

class CFocusTarget {
public:
    CFocusTarget() = default;
    virtual ~CFocusTarget() = default;
    virtual bool GainFocus() = 0;
    virtual bool LoseFocus() = 0;
    virtual CWidget* GetWidget() = 0;
};

class CWidgetOwner {
public:
    CWidgetOwner() = default;
    virtual ~CWidgetOwner() = default;
    virtual void AddChild(CWidget* child) = 0;
    virtual void RemoveChild(CWidget* child) = 0;
    virtual void BringToFront(CWidget* child) = 0;
    virtual void SendToBack(CWidget* child) = 0;
    virtual CWidget* GetWidget() = 0;
};

using DrawNode = CursorNode<CWidget>;
using MouseNode = CursorNode<CMouseTarget>;
using FocusNode = CursorNode<CFocusTarget>;

// The widget's three nodes. A mouse or focus node whose payload is null does
// not exist: it is never linked into a list.
struct WidgetLinks {
    DrawNode draw;
    MouseNode mouse;
    FocusNode focus;
};

class CWidget : public CDrawable, public CUpdatable {
public:
    CWidget();
    // A widget still linked in a container unlinks itself first, so no list
    // keeps a node that is gone (it gets no LoseFocus: it is half destroyed).
    ~CWidget() override;
    CWidget(const CWidget&) = delete;
    CWidget& operator=(const CWidget&) = delete;

    float GetDepth() const override { return 0.0f; }

    // The screen position of a point given in this widget's own frame: the
    // point plus the position of the widget and of every ancestor.
    float GetScreenX(float px) const;
    float GetScreenY(float py) const;

    const WidgetLinks& Links() const { return links; }
    // The container whose lists link this widget, null when none.
    CWidgetContainer* Container() const { return container; }

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // The widget whose frame this one is positioned in: the container it was
    // added to, or for parts drawn by their owner (a window's client area, a
    // list's scroll bars) the owner itself. Null when none.
    CWidget* parent = nullptr;

protected:
    // For constructors of widgets that take the mouse or focus.
    void AcceptMouse(CMouseTarget* target) { links.mouse.payload = target; }
    void AcceptFocus(CFocusTarget* target) { links.focus.payload = target; }

private:
    friend class CWidgetContainer;
    WidgetLinks links;
    CWidgetContainer* container = nullptr;
};
