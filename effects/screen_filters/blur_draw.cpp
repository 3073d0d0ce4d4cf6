// "blur": a soft glow added over the window. The window is shrunk into the
// first 512 x 512 work texture by a factor growing with the square of the
// strength (1 at strength 0, the texture's width at strength 1), spread in
// sixteen offset passes over the glow kept in the second, and the glow is
// added back over the window. The glow carries over from frame to frame;
// it is not saved, so a loaded blur starts from new textures.
#include "effects/screen_fx.h"

#include "effects/internal/screen_filter_draw.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "scene/tex_fx.h"

#include <cmath>

namespace {

class CBlurFX : public CScreenFX {
public:
    void Draw(float s) override {
        if (s <= 0.0f) return;
        if (!ReadyWorkTextures(512, false)) return;
        CTexture* a = WorkTexture(0);
        CTexture* b = WorkTexture(1);
        const float aw = static_cast<float>(a->width), ah = static_cast<float>(a->height);
        const float v = 1.0f + s * s * (aw - 1.0f);

        // The window shrunk into A, made opaque.
        screenfx::SetCopyOptions(true, true);
        screenfx::CopyWindow(a, static_cast<int>(std::floor(aw / v)), static_cast<int>(std::floor(ah / v)));
        g_TexFX.BeginRender(a);
        screenfx::AlphaFill(a);
        g_TexFX.EndRender();

        // Sixteen passes of the shrunk window over B, on a 4 x 4 grid of
        // offsets; every third added, the others blended, fainter each time.
        g_TexFX.BeginRender(b);
        BindTexture(a);
        screenfx::ClampToEdge();
        glEnable(GL_TEXTURE_2D);
        const float u = std::floor(aw / v - 1.0f) / aw;
        const float t = std::floor(ah / v - 1.0f) / ah;
        for (int i = 0; i < 16; ++i) {
            if (i % 3 == 0) screenfx::AdditiveBlending();
            else screenfx::NormalBlending();
            glColor4f(1.0f, 1.0f, 1.0f, 0.3f / static_cast<float>(i + 1));
            if (v > 1.0f)
                glTranslatef(static_cast<float>(i % 4 - 1) * 0.666f * v, static_cast<float>(i / 4 - 1) * 0.666f * v,
                             0.0f);
            screenfx::TextureAreaQuad(b, 0.0f, 0.0f, u, t);
            glLoadIdentity();
        }
        screenfx::AlphaFill(b);
        g_TexFX.EndRender();

        // The glow added over the window.
        screenfx::ScreenSpace();
        BindTexture(b);
        screenfx::ClampToEdge();
        screenfx::AdditiveBlending();
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 2.75f * s);
        screenfx::FullScreenQuad();
        screenfx::NormalBlending();
    }

    // No record of its own: a loaded blur starts from new textures.
    bool Load(std::istream& in) override {
        ReleaseWorkTextures();
        return CScreenFX::Load(in);
    }
};

const TScreenFXRegistrar<CBlurFX> s_blur("blur");

} // namespace
