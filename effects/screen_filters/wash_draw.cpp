// "wash": the window tinted with a packed colour at opacity strength, its
// top-left corner lighter and its bottom-right corner darker by variance,
// blended normally or added.
#include "effects/screen_fx.h"

#include "core/color_rgba.h"
#include "effects/internal/screen_filter_draw.h"

namespace {

class CWashFX : public CScreenFX {
public:
    void Draw(float s) override {
        if (s <= 0.0f) return;
        screenfx::ScreenSpace();
        ColorRGBA c;
        c.SetPackedRGB(static_cast<std::uint32_t>(m_color));
        const float v = m_variance;
        if (m_additive) screenfx::AdditiveBlending();
        else screenfx::NormalBlending();
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glColor4f(c.r, c.g, c.b, s);
        glVertex2f(0.0f, 1.0f);
        glColor4f(c.r - v, c.g - v, c.b - v, s);
        glVertex2f(1.0f, 1.0f);
        glColor4f(c.r, c.g, c.b, s);
        glVertex2f(1.0f, 0.0f);
        glColor4f(c.r + v, c.g + v, c.b + v, s);
        glVertex2f(0.0f, 0.0f);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        if (m_additive) screenfx::NormalBlending();
    }

protected:
    void ListKeys(CScreenFXKeys& keys) override {
        keys.AddInt("color", &m_color);
        keys.AddFloat("variance", &m_variance);
        keys.AddInt("additive", &m_additive);
    }

private:
    kest_long m_color = 0;
    float m_variance = 0.0f;
    kest_long m_additive = 0;
};

const TScreenFXRegistrar<CWashFX> s_wash("wash");

} // namespace
