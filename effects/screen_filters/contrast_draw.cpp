// "contrast": the window replaced, at opacity strength, by a grey image of
// its colour sum, spread by contrast (1..3) and brightened by bias (-1..1),
// through a copy of the window in a 1024 x 1024 work texture and two
// combine stages. The keys are clamped, and stored back clamped, at every
// draw. Nothing without two texture units.
#include "effects/screen_fx.h"

#include "effects/internal/screen_filter_draw.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <algorithm>

namespace {

class CContrastFX : public CScreenFX {
public:
    void Draw(float s) override {
        if (s <= 0.0f || !screenfx::TwoTextureUnits()) return;
        if (!WorkTexture(0)) MakeWorkTextures(1024, true);
        CTexture* t = WorkTexture(0);
        if (!t) return;
        const float w = static_cast<float>(screenfx::WindowWidth());
        const float h = static_cast<float>(screenfx::WindowHeight());
        const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
        const float fw = std::min(tw, w) / tw;
        const float fh = h * fw / w;
        if (fw > 1.0f || fh > 1.0f) return;

        m_contrast = std::clamp(m_contrast, 1.0f, 3.0f);
        m_bias = std::clamp(m_bias, -1.0f, 1.0f);
        const float k1 = 0.5f * m_bias + 0.5f / m_contrast;
        const float k2 = m_contrast / 6.0f + 0.5f;

        glEnable(GL_TEXTURE_2D);
        screenfx::SetCopyOptions(false, false);
        screenfx::CopyWindow(t, static_cast<int>(fw * tw), static_cast<int>(fh * th));

        // Unit 0: k1 + (1 - k1) × texel.
        const float env[] = {1.0f, 1.0f, 1.0f, k1};
        BindTexture(t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
        screenfx::CombineRGB(GL_INTERPOLATE_ARB, {GL_CONSTANT_ARB}, {GL_TEXTURE}, {GL_CONSTANT_ARB, GL_SRC_ALPHA});
        // Unit 1: 4 × Σ (k2 - 0.5)(previous - 0.5), one grey for all channels.
        screenfx::SecondUnitStage(t, GL_DOT3_RGB_ARB, {GL_PRIMARY_COLOR_ARB}, {GL_PREVIOUS_ARB});

        if (s < 1.0f) screenfx::NormalBlending();
        else glDisable(GL_BLEND);
        glColor4f(k2, k2, k2, s);
        screenfx::ScreenSpace();
        screenfx::FullScreenQuad(fw, fh);
        glEnable(GL_BLEND);
        screenfx::RestoreUnits();
    }

protected:
    void ListKeys(CScreenFXKeys& keys) override {
        keys.AddFloat("contrast", &m_contrast);
        keys.AddFloat("bias", &m_bias);
    }

private:
    float m_contrast = 1.0f;
    float m_bias = 0.0f;
};

const TScreenFXRegistrar<CContrastFX> s_contrast("contrast");

} // namespace
