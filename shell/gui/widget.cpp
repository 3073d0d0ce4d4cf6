/*
 * Ties each widget to its own draw node and finds screen positions by recursing up the parent
 * chain.
 */
#include "shell/gui/widget.h"

#include "shell/gui/widget_container.h"

CWidget::CWidget() { links.draw.payload = this; }

CWidget::~CWidget() {
    if (container) container->Unlink(this, false);
}

float CWidget::GetScreenX(float px) const { return parent ? parent->GetScreenX(px + x) : px + x; }

float CWidget::GetScreenY(float py) const { return parent ? parent->GetScreenY(py + y) : py + y; }
