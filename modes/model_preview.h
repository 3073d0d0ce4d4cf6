// The character screen's item preview: a framed window whose one widget
// fills its client area and shows the 3D model of the item set on it, in the
// same small 3D view as the character view (modes/internal/model_viewport.h),
// tinted with the item's colour and drawn with its texture. The model is
// requested from the model library when first drawn and stays loaded; the
// widget's own instance stays attached to it until another model shows. A
// model whose file failed stays in the library empty and draws nothing. While
// the mouse is over the preview, the item's description fills the screen's
// text box.
//
// Ownership: the window holds the widget by value and links it into its
// client area for its whole life. The item and the text box are the
// screen's; whoever sets the item clears it before the item goes (the
// inventory, when it rebuilds its list). Window thread only.
#pragma once

#include "scene/model_instance.h"
#include "shell/gui/gui_window.h"
#include "shell/gui/widget.h"

class CItemDesc;
class CTextBoxWindow;

class CModelPreviewWidget : public CWidget, public CMouseTarget {
public:
    explicit CModelPreviewWidget(CTextBoxWindow* textBox);

    // The item's model, or nothing without an item, a model name or a model.
    void Draw() override;
    void Update(float) override {}
    // True strictly inside the widget.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    // Each frame the mouse is over the widget: the item's description into
    // the text box.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    CWidget* GetWidget() override { return this; }

    CTextBoxWindow* textBox; // not owned; may be null
    CItemDesc* item = nullptr; // not owned; null shows nothing

private:
    CModelInstance instance; // attached to the shown item's model while drawn
};

class CModelPreviewPanel : public CGuiWindow {
public:
    explicit CModelPreviewPanel(CTextBoxWindow* textBox);
    ~CModelPreviewPanel() override;

    // The window's update, then the preview fills the client area.
    void Update(float dt) override;

    CModelPreviewWidget preview;
};
