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
        if (!ReadyWorkTextures(1024, true)) return;
        CTexture* t = WorkTexture(0);
        const float w = static_cast<float>(screenfx::WindowWidth());
        const float h = static_cast<float>(screenfx::WindowHeight());
        const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
        const float fw = std::min(tw, w) / tw;
        const float fh = h * fw / w;
        if (fw > 1.0f || fh > 1.0f) return;

        const auto [k1, k2] = screenfx::HoldContrast(m_contrast, m_bias);

        glEnable(GL_TEXTURE_2D);
        screenfx::SetCopyOptions(false, false);
        screenfx::CopyWindow(t, static_cast<int>(fw * tw), static_cast<int>(fh * th));

        // Unit 0: k1 + (1 - k1) × texel.
        BindTexture(t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        screenfx::InterpolateFromConstant(k1);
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
