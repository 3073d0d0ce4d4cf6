#include "world/floating_text.h"

#include <algorithm>

float FloatingText::Fade() const {
    float fade = 1.0f;
    const float age = lifetime - timeLeft;
    if (age < fadeIn) fade = age / fadeIn;
    if (timeLeft < fadeOut) fade = timeLeft / fadeOut;
    return fade;
}

bool FloatingText::Place(const Matrix4& m, float screenW, float screenH, float bar) {
    float sx = position.x, sy = position.y;
    depth = position.z;
    if (world) {
        const float cx = m[0] * position.x + m[4] * position.y + m[8] * position.z + m[12];
        const float cy = m[1] * position.x + m[5] * position.y + m[9] * position.z + m[13];
        const float cz = m[2] * position.x + m[6] * position.y + m[10] * position.z + m[14];
        const float cw = m[3] * position.x + m[7] * position.y + m[11] * position.z + m[15];
        // Behind the eye the division would mirror the point onto the screen.
        if (!(cw > 0.0f)) return false;
        sx = (cx / cw + 1.0f) * 0.5f * screenW;
        sy = screenH - (cy / cw + 1.0f) * 0.5f * screenH;
        depth = cz / cw;
    }
    // A point that is no number lies nowhere (and could not be sorted).
    if (depth != depth) return false;
    if (!(sx + halfWidth >= 0.0f && sx - halfWidth <= screenW && sy + halfHeight >= 0.0f &&
          sy - halfHeight <= screenH))
        return false;
    drawX = world ? sx - halfWidth : sx;
    drawY = world ? sy - halfHeight : sy;
    // A world text reaching past the window's edge stands just inside it,
    // whole: one that rises from where a stroke was painted near the top, or
    // a place's words at a point beside the window, showed cut off.
    const float lowest = screenH - bar - 2.0f * halfHeight;
    if ((bar > 0.0f || world) && lowest >= bar) drawY = std::clamp(drawY, bar, lowest);
    if (world && screenW >= 2.0f * halfWidth) drawX = std::clamp(drawX, 0.0f, screenW - 2.0f * halfWidth);
    return true;
}

void CFloatingTextList::Add(const FloatingText& text) {
    if (text.text.empty()) return;
    if (text.world)
        for (FloatingText& shown : m_texts) {
            if (!shown.world || shown.text != text.text || !(shown.origin == text.position)) continue;
            const float age = std::max(shown.lifetime - shown.timeLeft, shown.fadeIn);
            shown.timeLeft = text.lifetime;
            shown.lifetime = age + text.lifetime;
            return;
        }
    FloatingText t = text;
    t.origin = t.position;
    t.shift = 0.0f;
    t.drawX = 0.0f;
    t.drawY = 0.0f;
    t.depth = 0.0f;
    t.timeLeft = t.lifetime;
    t.halfWidth = (static_cast<float>(t.text.size() - 1) * 13.5f / 24.0f + 1.0f) * t.size / 2.0f;
    t.halfHeight = t.size / 2.0f;
    m_texts.push_back(std::move(t));
}

void CFloatingTextList::Update(float dt) {
    for (FloatingText& t : m_texts) {
        t.position = t.position + t.velocity * dt;
        t.timeLeft -= dt;
    }
    m_texts.erase(std::remove_if(m_texts.begin(), m_texts.end(),
                                 [](const FloatingText& t) { return !(t.timeLeft > 0.0f); }),
                  m_texts.end());
}

namespace {

bool Overlap(const FloatingText& a, const FloatingText& b) {
    return a.drawX < b.drawX + 2.0f * b.halfWidth && b.drawX < a.drawX + 2.0f * a.halfWidth &&
           a.drawY < b.drawY + 2.0f * b.halfHeight && b.drawY < a.drawY + 2.0f * a.halfHeight;
}

bool Clear(const FloatingText& t, const std::vector<FloatingText*>& others) {
    for (const FloatingText* o : others)
        if (Overlap(t, *o)) return false;
    return true;
}

// Moves a placed world text to its shift, or the nearest clear one that
// stays between the bars of `bar` rows at the screen's top and bottom.
void Stagger(FloatingText& t, const std::vector<FloatingText*>& others, float screenH, float bar) {
    const float put = t.drawY;
    const auto inBand = [&] { return t.drawY >= bar && t.drawY + 2.0f * t.halfHeight <= screenH - bar; };
    t.drawY = put + t.shift;
    if (inBand() && Clear(t, others)) return;
    const float line = 2.0f * t.halfHeight + 2.0f;
    for (int i = 0; i <= 8; ++i) {
        const float shift = i == 0 ? 0.0f : (i % 2 ? -1.0f : 1.0f) * static_cast<float>((i + 1) / 2) * line;
        t.drawY = put + shift;
        if (!inBand()) continue;
        if (Clear(t, others)) {
            t.shift = shift;
            return;
        }
    }
    t.shift = 0.0f;
    t.drawY = put;
}

} // namespace

std::vector<FloatingText*> CFloatingTextList::Visible(const Matrix4& m, float screenW, float screenH) {
    std::vector<FloatingText*> shown;
    const float bar = BarRows(screenH);
    for (FloatingText& t : m_texts)
        if (!t.world && t.Place(m, screenW, screenH, bar)) shown.push_back(&t);
    for (FloatingText& t : m_texts)
        if (t.world && t.Place(m, screenW, screenH, bar)) {
            Stagger(t, shown, screenH, bar);
            shown.push_back(&t);
        }
    std::sort(shown.begin(), shown.end(), [](const FloatingText* a, const FloatingText* b) { return a->depth < b->depth; });
    return shown;
}
