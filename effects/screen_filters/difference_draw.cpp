// "difference": the change since the previous frame around middle grey (or,
// with intensity set, a grey image of its amount) drawn over the window at
// opacity strength. Two 512 x 512 work textures take turns holding the
// previous frame, from the first frame on; after a Load they start afresh.
// Nothing without two texture units.
#include "effects/screen_fx.h"

#include "effects/internal/screen_filter_draw.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "scene/tex_fx.h"

namespace {

class CDifferenceFX : public CScreenFX {
public:
    void Draw(float s) override {
        if (s <= 0.0f || !screenfx::TwoTextureUnits()) return;
        if (!ReadyWorkTextures(512, false)) return;
        CTexture* p = WorkTexture(m_previousInSecond ? 1 : 0);
        CTexture* q = WorkTexture(m_previousInSecond ? 0 : 1);
        m_previousInSecond = !m_previousInSecond;

        // P: 0.5 + 0.5 × the window.
        screenfx::SetCopyOptions(false, s < 1.0f);
        screenfx::CopyWindow(p, p->width, p->height);
        g_TexFX.SetDrawTargetFirst(true);
        g_TexFX.BeginRender(p);
        glDisable(GL_TEXTURE_2D);
        screenfx::NormalBlending();
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        screenfx::TextureAreaQuad(p);
        g_TexFX.EndRender();

        // Q (last frame's P): P - Q + 0.5.
        g_TexFX.SetDrawTargetFirst(false);
        g_TexFX.BeginRender(q);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        BindTexture(q);
        screenfx::CombineRGB(GL_SUBTRACT_ARB, {GL_TEXTURE}, {GL_PRIMARY_COLOR_ARB});
        screenfx::SecondUnitStage(p, GL_SUBTRACT_ARB, {GL_TEXTURE}, {GL_PREVIOUS_ARB});
        glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
        screenfx::TextureAreaQuad(q, true);
        screenfx::RestoreUnits();
        g_TexFX.EndRender();

        if (m_intensity) {
            // The amount of change: 4 × the sum of the squared offsets from grey.
            g_TexFX.BeginRender(q);
            glDisable(GL_BLEND);
            glEnable(GL_TEXTURE_2D);
            BindTexture(q);
            screenfx::CombineRGB(GL_DOT3_RGB_ARB, {GL_TEXTURE}, {GL_TEXTURE});
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
            screenfx::TextureAreaQuad(q);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            g_TexFX.EndRender();
        }

        screenfx::ScreenSpace();
        glEnable(GL_TEXTURE_2D);
        screenfx::NormalBlending();
        glColor4f(1.0f, 1.0f, 1.0f, s);
        BindTexture(q);
        screenfx::FullScreenQuad();
    }

protected:
    void ListKeys(CScreenFXKeys& keys) override { keys.AddInt("intensity", &m_intensity); }

private:
    kest_long m_intensity = 0;
    bool m_previousInSecond = false; // which work texture holds the previous frame
};

const TScreenFXRegistrar<CDifferenceFX> s_difference("difference");

} // namespace
