// "letter box": bars of a packed colour over the top and the bottom of the
// window, each size × the window height high and at most half of it,
// reaching one pixel past the window's edges, at opacity strength.
#include "effects/screen_fx.h"

#include "core/color_rgba.h"
#include "effects/internal/screen_filter_draw.h"

#include <algorithm>

namespace {

class CLetterBoxFX : public CScreenFX {
public:
    void Draw(float s) override {
        if (s <= 0.0f) return;
        const float w = static_cast<float>(screenfx::WindowWidth());
        const float h = static_cast<float>(screenfx::WindowHeight());
        ColorRGBA c;
        c.SetPackedRGB(static_cast<std::uint32_t>(m_color));
        float bar = h * m_size;
        float bottom = h - bar;
        if (bar > bottom) bar = bottom = 0.5f * h;
        glDisable(GL_TEXTURE_2D);
        screenfx::NormalBlending();
        glColor4f(c.r, c.g, c.b, s);
        screenfx::PixelSpace();
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, bar);
        glVertex2f(w + 1.0f, bar);
        glVertex2f(w + 1.0f, -1.0f);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(-1.0f, h + 1.0f);
        glVertex2f(w + 1.0f, h + 1.0f);
        glVertex2f(w + 1.0f, bottom);
        glVertex2f(-1.0f, bottom);
        glEnd();
        glEnable(GL_TEXTURE_2D);
    }

    // Each bar is size × the height, at most half of it, while it shows.
    float BarShare() const override { return strength > 0.0f ? std::clamp(m_size, 0.0f, 0.5f) : 0.0f; }

protected:
    void ListKeys(CScreenFXKeys& keys) override {
        keys.AddInt("color", &m_color);
        keys.AddFloat("size", &m_size);
    }

private:
    kest_long m_color = 0; // black
    float m_size = 0.1f;
};

const TScreenFXRegistrar<CLetterBoxFX> s_letterBox("letter box");

} // namespace
