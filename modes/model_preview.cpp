/*
 * Passes the item's description to the text box under the mouse and keeps the preview fitted to
 * its window.
 */
#include "modes/model_preview.h"

#include "items/item_desc.h"
#include "modes/character_view.h"
#include "shell/gui/text_box_window.h"

CModelPreviewWidget::CModelPreviewWidget(CTextBoxWindow* box) : textBox(box) { AcceptMouse(this); }

bool CModelPreviewWidget::HitTest(const MouseState& mouse, float ox, float oy) {
    return StrictlyInside(*this, mouse, ox, oy);
}

void CModelPreviewWidget::OnMouse(const MouseState&, float, float) {
    if (!item || !textBox) return;
    textBox->text = item->desc;
    textBox->Reflow();
}

CModelPreviewPanel::CModelPreviewPanel(CTextBoxWindow* textBox) : preview(textBox) {
    AddChild(&preview);
    preview.x = 0.0f;
    preview.y = 0.0f;
}

// Unlinks the preview while it still exists: members are destroyed before the base window, which
// would otherwise hold a dangling child.
CModelPreviewPanel::~CModelPreviewPanel() { RemoveChild(&preview); }

void CModelPreviewPanel::Update(float dt) {
    CGuiWindow::Update(dt);
    // Runs after the base update, so it uses this frame's client area.
    FitToClientArea(*this, preview);
}
