// "boss pic": a picture from path_texture, a square of side window height ×
// scale, fading with the strength when fade is set and, when move is set,
// rising from below the window, resting centred on its bottom edge at
// strength 0.5 and leaving to the right by 1. The picture is loaded at the
// first visible draw (again after a failure, and after a Load) and released
// with the effect.
#include "effects/screen_fx.h"

#include "effects/internal/screen_filter_draw.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "script/global_var.h"

namespace {

class CBossPicFX : public CScreenFX {
public:
    ~CBossPicFX() override { DropPicture(); }

    void Draw(float s) override {
        if (s <= 0.0f) return;
        // Looked up by name every time: another boss pic of the same picture
        // may have released it.
        CTexture* picture = m_pictureName.empty() ? nullptr : TheTextureManager().Find(m_pictureName);
        if (!picture) {
            // A name the path gate refuses is a picture that cannot be loaded.
            const std::string* folder = GetGlobalVarString("path_texture");
            picture = GetTextureFromData(folder ? *folder : std::string(), m_tex);
            m_pictureName = picture ? picture->name : std::string();
        }
        const float w = static_cast<float>(screenfx::WindowWidth());
        const float h = static_cast<float>(screenfx::WindowHeight());
        float x = 0.0f, y = 0.0f;
        if (m_move) {
            x = (w - h * m_scale) * 0.5f;
            y = (1.0f - m_scale) * h + 1.0f;
            if (s >= 0.5f) x += (s - 0.5f) * 2.0f * w;
            else y += (0.5f - s) * 2.0f * h;
        }
        screenfx::PixelSpace();
        glPushMatrix();
        glTranslatef(x, y, 0.0f);
        glScalef(m_scale, m_scale, 1.0f);
        glColor4f(1.0f, 1.0f, 1.0f, m_fade ? s : 1.0f);
        BindTexture(picture); // none: an untextured quad
        screenfx::NormalBlending();
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(0.0f, h);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(h, h);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(h, 0.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(0.0f, 0.0f);
        glEnd();
        glPopMatrix();
    }

    bool Load(std::istream& in) override {
        DropPicture(); // loaded again at the next visible draw
        return CScreenFX::Load(in);
    }

protected:
    void ListKeys(CScreenFXKeys& keys) override {
        keys.AddString("tex", &m_tex);
        keys.AddFloat("scale", &m_scale);
        keys.AddInt("fade", &m_fade);
        keys.AddInt("move", &m_move);
    }

private:
    void DropPicture() {
        if (!m_pictureName.empty()) ReleaseTexture(m_pictureName);
        m_pictureName.clear();
    }

    std::string m_tex;
    float m_scale = 1.0f;
    kest_long m_fade = 0;
    kest_long m_move = 0;
    std::string m_pictureName; // the loaded picture's name in the texture library
};

const TScreenFXRegistrar<CBossPicFX> s_bossPic("boss pic");

} // namespace
