#include "shell/gui/gui_root.h"

#include "platform/gl.h"
#include "shell/screen.h"

#include <algorithm>

CGuiRoot g_GuiRoot;

void CGuiRoot::PushClipRect(int left, int right, int top, int bottom) {
    const int h = GetScreenHeight();
    ClipRect r{left, right, h - top, h - bottom};
    if (m_clips.empty()) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        const ClipRect& outer = m_clips.back();
        r.left = std::max(r.left, outer.left);
        r.right = std::min(r.right, outer.right);
        r.top = std::min(r.top, outer.top);
        r.bottom = std::max(r.bottom, outer.bottom);
    }
    // Rectangles that do not overlap leave a negative size, which GL refuses
    // for a scissor box (and would then draw unclipped): keep an empty box.
    r.right = std::max(r.right, r.left);
    r.top = std::max(r.top, r.bottom);
    m_clips.push_back(r);
    ApplyTop();
}

void CGuiRoot::PopClipRect() {
    if (m_clips.empty()) return;
    m_clips.pop_back();
    if (m_clips.empty()) glDisable(GL_SCISSOR_TEST);
    else ApplyTop();
}

void CGuiRoot::ApplyTop() const {
    const ClipRect& r = m_clips.back();
    glScissor(r.left, r.bottom, r.right - r.left, r.top - r.bottom);
}
