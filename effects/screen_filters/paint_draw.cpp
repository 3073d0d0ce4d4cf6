// "paint": the picture darkened by a stain that follows its edges and
// builds up over time. Each draw darkens the window by last frame's stain
// (slightly shifted, at preblend), turns the window into the contrast
// filter's grey in the first 512 x 512 work texture, blurs it blurs times
// (0 to 16) through a 256 x 256 half texture, adds it to the stain kept in
// the alpha of a 512 x 512 paint texture (the old stain kept at postblend),
// and darkens the window by the stain. The strength only decides whether
// it draws. Nothing without two texture units. The keys are bound, never
// saved; the paint and half textures are released with the effect, and a
// loaded paint starts from new textures.
#include "effects/screen_fx.h"

#include "effects/internal/screen_filter_draw.h"
#include "platform/random.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "scene/tex_fx.h"

#include <algorithm>
#include <string>

namespace {

constexpr kest_long kMaxBlurs = 16; // the text sets blurs: one frame does no more passes than this

class CPaintFX : public CScreenFX {
public:
    ~CPaintFX() override { ReleaseOwnTextures(); }

    void Draw(float s) override {
        if (s <= 0.0f || !screenfx::TwoTextureUnits()) return;
        if (!MakeTextures()) return;
        CTexture* a = WorkTexture(0);

        // Last frame's stain, slightly shifted, over the window.
        screenfx::ScreenSpace();
        glEnable(GL_TEXTURE_2D);
        screenfx::NormalBlending();
        glColor4f(0.0f, 0.0f, 0.0f, m_preblend);
        BindTexture(m_paint);
        glPushMatrix();
        const float y = static_cast<float>(KestRand() % 1001) * 0.0004f * 0.001f - 0.0001f;
        const float x = static_cast<float>(KestRand() % 1001) * 0.0004f * 0.0001f - 0.001f;
        glTranslatef(x, y, 0.0f);
        screenfx::FullScreenQuad();
        glPopMatrix();

        const auto [k1, k2] = screenfx::HoldContrast(m_contrast, m_bias);

        glEnable(GL_TEXTURE_2D);
        screenfx::SetCopyOptions(false, true);
        screenfx::CopyWindow(a, a->width, a->height);

        // A: the contrast grey in all four channels.
        g_TexFX.BeginRender(a);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        BindTexture(a);
        screenfx::InterpolateFromConstant(k1);
        screenfx::SecondUnitStage(a, GL_DOT3_RGBA_ARB, {GL_PRIMARY_COLOR_ARB}, {GL_PREVIOUS_ARB});
        glColor4f(k2, k2, k2, 0.0f);
        screenfx::TextureAreaQuad(a, true);
        screenfx::RestoreUnits();
        g_TexFX.EndRender();

        const kest_long blurs = std::clamp(m_blurs, kest_long{0}, kMaxBlurs);
        for (kest_long i = 0; i < blurs; ++i) Blur(a, i == 0);

        // The stain: postblend of the old one plus A's alpha, in black.
        g_TexFX.SetDrawTargetFirst(false);
        g_TexFX.BeginRender(m_paint);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        BindTexture(m_paint);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        AddAlphaOnSecondUnit(a, GL_SRC_ALPHA);
        glColor4f(0.0f, 0.0f, 0.0f, m_postblend);
        screenfx::TextureAreaQuad(m_paint, true);
        screenfx::RestoreUnits();
        g_TexFX.EndRender();

        // The window darkened by the stain.
        screenfx::ScreenSpace();
        glEnable(GL_TEXTURE_2D);
        screenfx::NormalBlending();
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        BindTexture(m_paint);
        screenfx::FullScreenQuad();
    }

    // No record of its own: a loaded paint starts from new textures.
    bool Load(std::istream& in) override {
        ReleaseWorkTextures();
        ReleaseOwnTextures();
        return CScreenFX::Load(in);
    }

protected:
    void ListKeys(CScreenFXKeys& keys) override {
        keys.AddFloat("contrast", &m_contrast, CScreenFXKeys::BoundOnly);
        keys.AddFloat("bias", &m_bias, CScreenFXKeys::BoundOnly);
        keys.AddFloat("preblend", &m_preblend, CScreenFXKeys::BoundOnly);
        keys.AddFloat("postblend", &m_postblend, CScreenFXKeys::BoundOnly);
        keys.AddInt("blurs", &m_blurs, CScreenFXKeys::BoundOnly);
    }

private:
    bool MakeTextures() {
        if (!ReadyWorkTextures(512, false)) return false;
        if (!m_paint) m_paint = MakeOwn(512, m_paintName);
        if (!m_half) m_half = MakeOwn(256, m_halfName);
        return m_paint && m_half;
    }
    static CTexture* MakeOwn(int side, std::string& name) {
        CTexture* t = CreateAnonymousTexture(side, side);
        if (t) name = t->name;
        return t;
    }
    void ReleaseOwnTextures() {
        if (m_paint) ReleaseTexture(m_paintName);
        if (m_half) ReleaseTexture(m_halfName);
        m_paint = m_half = nullptr;
    }

    // Unit 1 textured with texture: the colour passed on, the alpha the sum
    // of the previous alpha and the texture's, each taken through operand.
    static void AddAlphaOnSecondUnit(const CTexture* texture, GLenum operand) {
        screenfx::ActiveUnit(1);
        glEnable(GL_TEXTURE_2D);
        BindTexture(texture);
        screenfx::CombineRGB(GL_REPLACE, {GL_PREVIOUS_ARB});
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_ADD);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PREVIOUS_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, operand);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, operand);
        screenfx::ActiveUnit(0);
    }

    // One blur of A's alpha: A shrunk into the half texture, then the half
    // texture stretched back over A with the alphas added (on the first
    // repetition, their complements) and the colours multiplied.
    void Blur(CTexture* a, bool first) {
        const float hw = static_cast<float>(a->width / 2), hh = static_cast<float>(a->height / 2);
        g_TexFX.BeginRender(m_half);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        BindTexture(a);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        const float corners[] = {0.0f, hh, hw, hh, hw, 0.0f, 0.0f, 0.0f};
        const float coords[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
        screenfx::Quads(corners, coords, 1);
        g_TexFX.EndRender();

        g_TexFX.BeginRender(a);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        BindTexture(m_half);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        AddAlphaOnSecondUnit(a, first ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA);
        screenfx::ActiveUnit(1);
        screenfx::CombineRGB(GL_MODULATE, {GL_TEXTURE}, {GL_PREVIOUS_ARB});
        screenfx::ActiveUnit(0);
        screenfx::TextureAreaQuad(a, true);
        screenfx::ActiveUnit(1);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, GL_SRC_ALPHA);
        screenfx::RestoreUnits();
        g_TexFX.EndRender();
    }

    CTexture* m_paint = nullptr; // the stain, in its alpha
    CTexture* m_half = nullptr;  // A at half size, for the blurs
    std::string m_paintName, m_halfName;
    float m_contrast = 0.0f;
    float m_bias = 0.0f;
    float m_preblend = 0.0f;
    float m_postblend = 0.0f;
    kest_long m_blurs = 0;
};

const TScreenFXRegistrar<CPaintFX> s_paint("paint");

} // namespace
