#include "shell/draw_queue.h"

#include "platform/gl.h"

#include <algorithm>
#include <cmath>

bool DrawQueue::Add(CDrawable* item) {
    m_items.push_back(item);
    return true;
}

void DrawQueue::Clear() { m_items.clear(); }

bool DrawQueue::CompareDepth(const CDrawable* a, const CDrawable* b) { return a->GetDepth() < b->GetDepth(); }

void DrawQueue::Sort() {
    // Each depth is asked for once. Comparing live GetDepth calls breaks the
    // sort's ordering rules as soon as one depth is NaN or changes while the
    // sort runs, and std::sort may then read past the array.
    m_keyed.clear();
    for (CDrawable* item : m_items) m_keyed.emplace_back(item->GetDepth(), item);
    std::sort(m_keyed.begin(), m_keyed.end(), [](const auto& a, const auto& b) {
        const bool aNaN = std::isnan(a.first), bNaN = std::isnan(b.first);
        if (aNaN || bNaN) return !aNaN && bNaN;
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < m_items.size(); ++i) m_items[i] = m_keyed[i].second;
}

void DrawQueue::Draw() {
    glEnable(GL_TEXTURE_2D);
    for (CDrawable* item : m_items) item->Draw();
}
