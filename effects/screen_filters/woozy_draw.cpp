// "woozy": the window replaced by an image that smears and sways. Four
// wobble channels, one per corner of a warped quad (bottom-left,
// bottom-right, top-right, top-left), drift between random places and tints
// and take new targets every 0.35 to 0.65 s in Update, visible or not. Each
// draw blends a tinted copy of the window, stretched past the corners by up
// to 5 % of the texture times the strength, faintly over the image kept in
// the second 512 x 512 work texture, and shows that image. The copy's
// opacity, 0.5 - 0.45 x strength, is what a frame of a sixtieth of a second
// adds; a longer frame adds more, so that the old image fades as fast in
// seconds at any frame rate (at 0.05 s a frame it would otherwise keep
// three sharp copies of a picture that moves, each a frame apart, where a
// frame of a sixtieth blurs them into one smear). Not saved: a loaded
// woozy starts from new textures (its channels go on).
#include "effects/screen_fx.h"

#include "effects/internal/screen_filter_draw.h"
#include "platform/random.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "scene/tex_fx.h"

#include <algorithm>
#include <cmath>

namespace {

// 0 to 1 in steps of 0.001 from the game's random source.
float RandomUnit() { return static_cast<float>(KestRand() % 1001) / 1000.0f; }

// The frame the copy's opacity is given for, seconds.
constexpr float kOpacityFrame = 1.0f / 60.0f;

// The opacity of the copy a frame of dt seconds lays over the old image:
// the old image keeps (1 - a) a sixtieth of a second, so (1 - a)^(dt x 60)
// over the frame.
float CopyOpacity(float a, float dt) {
    if (!(dt > 0.0f) || a >= 1.0f) return a;
    return 1.0f - std::pow(std::max(0.0f, 1.0f - a), std::min(dt, 1.0f) / kOpacityFrame);
}

struct WobbleChannel {
    float colourFrom[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colourTo[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float xFrom = 0.0f, xTo = 0.0f;
    float yFrom = 0.0f, yTo = 0.0f;
    float t = 0.0f;        // seconds into this drift
    float duration = 0.5f; // seconds the drift takes

    float Mix(float from, float to) const { return (1.0f - t / duration) * from + (t / duration) * to; }

    void Update(float dt) {
        t += dt;
        if (t <= duration) return;
        for (int i = 0; i < 4; ++i) colourFrom[i] = colourTo[i];
        xFrom = xTo;
        yFrom = yTo;
        // One random draw each, in this order.
        xTo = RandomUnit();
        yTo = RandomUnit();
        for (int i = 0; i < 3; ++i) colourTo[i] = static_cast<float>(KestRand() % 1001) / 1500.0f + 0.3333f;
        colourTo[3] = 1.0f;
        duration = static_cast<float>(KestRand() % 1001) * (0.65f - 0.35f) / 1000.0f + 0.35f;
        t = 0.0f;
    }
};

class CWoozyFX : public CScreenFX {
public:
    void Update(float dt) override {
        for (WobbleChannel& c : m_channels) c.Update(dt);
        m_frame = dt;
    }

    void Draw(float s) override {
        if (s <= 0.0f) return;
        if (!ReadyWorkTextures(512, false)) return;
        CTexture* a = WorkTexture(0);
        CTexture* b = WorkTexture(1);
        const bool blending = glIsEnabled(GL_BLEND);
        const bool texturing = glIsEnabled(GL_TEXTURE_2D);
        const float r = static_cast<float>(a->height);

        // The window, opaque, in A; the window is replaced below.
        screenfx::SetCopyOptions(true, false);
        screenfx::CopyWindow(a, a->width, a->height);
        g_TexFX.BeginRender(a);
        screenfx::AlphaFill(a);
        g_TexFX.EndRender();

        // A tinted, stretched copy of A blended faintly over B.
        float colours[16];
        float x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            const WobbleChannel& c = m_channels[i];
            for (int ch = 0; ch < 3; ++ch) colours[4 * i + ch] = (1.0f - s) + s * c.Mix(c.colourFrom[ch], c.colourTo[ch]);
            colours[4 * i + 3] = CopyOpacity(0.5f - 0.45f * s, m_frame);
            x[i] = c.Mix(c.xFrom, c.xTo);
            y[i] = c.Mix(c.yFrom, c.yTo);
        }
        const float stretch = 0.05f * s;
        const float corners[] = {
            -stretch * x[0] * r,        r * (1.0f + stretch * y[0]), // bottom-left
            r * (1.0f + stretch * x[1]), r * (1.0f + stretch * y[1]), // bottom-right
            r * (1.0f + stretch * x[2]), -r * stretch * y[2],         // top-right
            -stretch * x[3] * r,        -stretch * y[3] * r,          // top-left
        };
        const float coords[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
        g_TexFX.BeginRender(b);
        BindTexture(a);
        screenfx::NormalBlending();
        glEnable(GL_TEXTURE_2D);
        screenfx::Quads(corners, coords, 1, colours);
        g_TexFX.EndRender();

        // The window replaced by B.
        if (blending) glDisable(GL_BLEND);
        if (!texturing) glEnable(GL_TEXTURE_2D);
        screenfx::ScreenSpace();
        BindTexture(b);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        screenfx::FullScreenQuad();
        if (blending) glEnable(GL_BLEND);
        if (!texturing) glDisable(GL_TEXTURE_2D);
    }

    // No record of its own: a loaded woozy starts from new textures.
    bool Load(std::istream& in) override {
        ReleaseWorkTextures();
        return CScreenFX::Load(in);
    }

private:
    WobbleChannel m_channels[4];
    // The length of the frame of the last Update: a woozy drawn before
    // any update lays its copy at the opacity of a sixtieth of a second.
    float m_frame = kOpacityFrame;
};

const TScreenFXRegistrar<CWoozyFX> s_woozy("woozy");

} // namespace
