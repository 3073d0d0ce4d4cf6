// The one screen container. Each frame the frame loop hands it the mouse,
// draws it and updates it, in that order; the top game mode's widget root is
// one of its children. It also keeps the stack of scissor rectangles with
// which windows clip their client areas, nested windows clipping to the
// intersection of all enclosing ones.
#pragma once

#include "shell/gui/widget_container.h"

#include <vector>

// In GL window coordinates (y upwards): left and right columns, top the
// upper row, bottom the lower row.
struct ClipRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class CGuiRoot : public CWidgetContainer {
public:
    CGuiRoot() = default;

    // Screen pixels with y downwards. Turns the scissor test on with the
    // first rectangle; later ones are cut to the rectangle in force. A
    // rectangle that shares nothing with it clips everything away.
    void PushClipRect(int left, int right, int top, int bottom);
    // Back to the rectangle below; the scissor test goes off with the last.
    void PopClipRect();

    int ClipDepth() const { return static_cast<int>(m_clips.size()); }
    const ClipRect* TopClip() const { return m_clips.empty() ? nullptr : &m_clips.back(); }

private:
    void ApplyTop() const;

    std::vector<ClipRect> m_clips;
};

extern CGuiRoot g_GuiRoot;
