// "break": the picture scattered into up to a thousand small pieces, each
// showing the previous frame under it zoomed in or out by a random amount
// from the game's random source. The previous frame is the window as the
// last break draw copied it into the first 512 x 512 work texture (on the
// first draw, the blank new texture); every visible draw copies the window
// there afterwards, also when it draws no piece. Not saved: a loaded break
// starts from new textures.
#include "effects/screen_fx.h"

#include "effects/internal/screen_filter_draw.h"
#include "platform/random.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <vector>

namespace {

constexpr float kPieceSize = 0.075f; // the largest piece, in window fractions

// 0 to 1 and 0 to 2 in steps of 0.001.
float Unit() { return static_cast<float>(KestRand() % 1001) / 1000.0f; }
float Double() { return static_cast<float>(KestRand() % 2001) / 1000.0f; }

class CBreakFX : public CScreenFX {
public:
    void Draw(float s) override {
        if (s <= 0.0f) return;
        if (!ReadyWorkTextures(512, false)) return;
        CTexture* a = WorkTexture(0);
        const bool texturing = glIsEnabled(GL_TEXTURE_2D);
        const bool blending = glIsEnabled(GL_BLEND);
        const bool lighting = glIsEnabled(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_LIGHTING);

        screenfx::ScreenSpace();
        BindTexture(a);
        screenfx::ClampToEdge();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        const float k = 1.0f + 0.3f * s;
        const int n = static_cast<int>(1000.0f * s);
        m_corners.clear();
        m_coords.clear();
        for (int i = 0; i < n; ++i) {
            // One random draw each, in this order.
            const float x = Unit() - 0.5f * kPieceSize;
            const float y = Unit() - 0.5f * kPieceSize;
            const float pw = Unit() * kPieceSize;
            const float ph = Unit() * kPieceSize;
            const float ox = (1.0f - Double()) * pw * k;
            const float oy = (1.0f - Double()) * ph * k;
            m_corners.insert(m_corners.end(), {x, y + ph, x + pw, y + ph, x + pw, y, x, y});
            m_coords.insert(m_coords.end(), {x + ox, 1.0f - y - ph + oy, x + pw - ox, 1.0f - y - ph + oy,
                                             x + pw - ox, 1.0f - y - oy, x + ox, 1.0f - y - oy});
        }
        if (n > 0) screenfx::Quads(m_corners.data(), m_coords.data(), n);

        // The next draw's source.
        screenfx::SetCopyOptions(true, true);
        screenfx::CopyWindow(a, a->width, a->height);

        if (!texturing) glDisable(GL_TEXTURE_2D);
        if (blending) glEnable(GL_BLEND);
        if (lighting) glEnable(GL_LIGHTING);
    }

    // No record of its own: a loaded break starts from new textures.
    bool Load(std::istream& in) override {
        ReleaseWorkTextures();
        return CScreenFX::Load(in);
    }

private:
    std::vector<float> m_corners, m_coords; // the pieces of one draw, kept for the next
};

const TScreenFXRegistrar<CBreakFX> s_break("break");

} // namespace
