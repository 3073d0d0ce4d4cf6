// "heat": the window replaced by a shimmering image that trails behind the
// scene. When the effect becomes visible it captures the window as a
// background into the second 512 x 512 work texture; every frame the window
// (copied into the first) drifts into it tinted, and inset copies of the
// image itself stream outwards from its centre. Fading out to 0 or below
// arms a new capture for the next time it shows. Not saved: a loaded heat
// starts from new textures and captures again.
#include "effects/screen_fx.h"

#include "effects/internal/screen_filter_draw.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "scene/tex_fx.h"

namespace {

class CHeatFX : public CScreenFX {
public:
    void Draw(float s) override {
        if (s <= 0.0f) {
            m_capture = true;
            return;
        }
        if (!ReadyWorkTextures(512, false)) return;
        CTexture* a = WorkTexture(0);
        CTexture* b = WorkTexture(1);

        if (m_capture) {
            m_capture = false;
            screenfx::SetCopyOptions(true, true);
            screenfx::CopyWindow(b, b->width, b->height);
            g_TexFX.BeginRender(b);
            screenfx::AlphaFill(b);
            g_TexFX.EndRender();
        }

        // The window, opaque, in A. The window itself is replaced below, so
        // the corner used as scratch need not be kept.
        screenfx::SetCopyOptions(true, false);
        screenfx::CopyWindow(a, a->width, a->height);
        g_TexFX.BeginRender(a);
        screenfx::AlphaFill(a);
        g_TexFX.EndRender();

        // B drifts towards the window, tinted.
        g_TexFX.BeginRender(b);
        BindTexture(a);
        glEnable(GL_TEXTURE_2D);
        screenfx::NormalBlending();
        glColor4f(1.0f, 1.0f - 0.75f * s, 1.0f - 0.9f * s, 0.5f - 0.4f * s);
        screenfx::TextureAreaQuad(b);
        g_TexFX.EndRender();

        // B's middle enlarged over itself, once added and three times blended.
        g_TexFX.BeginRender(b);
        BindTexture(b);
        glEnable(GL_TEXTURE_2D);
        screenfx::AdditiveBlending();
        glColor4f(1.0f, 1.0f, 1.0f, 1.5f * s);
        float e = 0.14f * s;
        screenfx::TextureAreaQuad(b, e, e, 1.0f - e, 1.0f - e);
        screenfx::NormalBlending();
        glColor4f(1.0f, 1.0f - 0.75f * s, 1.0f - 0.4f * s, 0.6f - 0.4f * s);
        for (int step = 1; step <= 3; ++step) {
            e = static_cast<float>(step) * 0.14f * s;
            screenfx::TextureAreaQuad(b, e, e, 1.0f - e, 1.0f - e);
        }
        g_TexFX.EndRender();

        // The window replaced by B.
        screenfx::ScreenSpace();
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        BindTexture(b);
        screenfx::FullScreenQuad();
        screenfx::NormalBlending();
    }

    // No record of its own: a loaded heat starts from new textures and
    // captures a new background.
    bool Load(std::istream& in) override {
        ReleaseWorkTextures();
        m_capture = true;
        return CScreenFX::Load(in);
    }

private:
    bool m_capture = true; // capture a background at the next visible draw
};

const TScreenFXRegistrar<CHeatFX> s_heat("heat");

} // namespace
