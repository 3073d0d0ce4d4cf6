// The animated background of the front-end screens (main menu, new game,
// load game, options): a window-wide colour gradient whose corners drift,
// nineteen spinning pictures drifting from left to right, a dark veil over
// them, and a banner of two wobbling shaded panels with one line of text.
//
// The application owns the one backdrop of the run, builds it before any
// window exists (so nothing here touches GL or the texture library before
// Start) and hands it to the front-end screens with SetFrontEndBackdrop. The
// backdrop owns its banner and its sprites; a sprite only points at a
// picture of the texture library, which keeps it.
//
// The backdrop never draws on its own: each front-end screen collects it
// into a draw queue in its Draw and steps it from its Update
// (DrawFrontEndScreen, UpdateFrontEndScreen), so it stands still while a
// game or the level editor runs. Drawing is in window pixels, y downwards;
// the logic is in front_end_backdrop.cpp, the GL in front_end_backdrop_draw.cpp.
#pragma once

#include "core/color_rgba.h"
#include "core/drawable.h"
#include "core/updatable.h"

#include <string>

class CTexture;
class DrawQueue;

// The pictures, at fixed paths under the program's folder.
constexpr const char* kBackdropPicture = "Data/textures/menu/eye.tga";
constexpr const char* kBackdropRarePictures[3] = {
    "Data/textures/menu/tolva.tga",
    "Data/textures/menu/ovalgrim.tga",
    "Data/textures/menu/brackfern.tga",
};

// A drawable, updatable layer of the front end with a rectangle; by itself it
// draws and does nothing and queues only itself.
class CBackdropLayer : public CDrawable, public CUpdatable {
public:
    void Draw() override {}
    float GetDepth() const override { return -1.0f; }
    virtual void SetRect(float left, float top, float w, float h);
    virtual void CollectDrawables(DrawQueue& queue);
    virtual void Start() {}
    virtual void Stop() {}
    void Update(float) override {}

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The band across the top of the window, the box in its top right corner and
// the line of text on them. The text is drawn literally.
class CBackdropBanner : public CDrawable, public CUpdatable {
public:
    static constexpr float kDepth = 990.0f; // after the backdrop's own layer

    void Draw() override;
    float GetDepth() const override { return kDepth; }
    // Advances the wobble and fades alpha towards its target.
    void Update(float dt) override;

    float phase = 0.0f;
    std::string text;
    float alpha = 1.0f;
    float targetAlpha = 1.0f;
    float fadeSpeed = 1.0f; // alpha units a second
};

// One drifting, spinning picture.
class CBackdropSprite : public CDrawable, public CUpdatable {
public:
    // New place across the window, angle, speed, spin, size and picture, from
    // the game's random source in a fixed order of calls. A flagged sprite
    // shows one of the rare pictures once in 8000 draws.
    void Randomize();
    void Draw() override;
    float GetDepth() const override { return 0.0f; } // never sorted: the backdrop draws its sprites
    // Drifts and spins; past x = 1000 it is randomised again and comes back
    // in at x = -200 on its own row.
    void Update(float dt) override;

    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;   // degrees
    float speed = 200.0f; // pixels a second
    float spin = 120.0f;  // degrees a second
    float size = 40.0f;   // pixels
    CTexture* picture = nullptr;
    bool rarePictureAllowed = false;
};

class CFrontEndBackdrop : public CBackdropLayer {
public:
    static constexpr int kSpriteCount = 19;
    static constexpr float kRarePictureDelay = 15.0f; // seconds of updates
    static constexpr float kGradientLimit = 0.7f;
    static constexpr float kGradientRate = 0.1f; // offset a second

    // Needs no window: the sprites get their pictures at Start.
    CFrontEndBackdrop() = default;

    // The gradient, the sprites and the veil.
    void Draw() override;
    // Queues the backdrop, and the banner while its alpha is above 0.
    void CollectDrawables(DrawQueue& queue) override;
    // Empties the banner text, randomises every sprite onto its row, and
    // starts the timer and the gradient afresh.
    void Start() override;
    void Stop() override {}
    // The banner, the sprites, the rare-picture timer, then the gradient.
    void Update(float dt) override;

    void SetBannerText(const std::string& text) { banner.text = text; }

    const CBackdropSprite& Sprite(int i) const { return m_sprites[i]; }
    float RarePictureTimer() const { return m_rareTimer; }
    float GradientOffset() const { return m_gradientOffset; }
    bool GradientRising() const { return m_gradientRising; }

    // The menu sets the banner's alpha and target directly.
    CBackdropBanner banner;

private:
    CBackdropSprite m_sprites[kSpriteCount];
    float m_rareTimer = 0.0f;
    float m_gradientOffset = 0.0f;
    bool m_gradientRising = true;
};

// A panel from (x0, y0) at its top left to (x1, y1) at its bottom right: the
// colour at the bottom-left and top-right corners, 0.1 darker at the bottom
// right and 0.1 lighter at the top left, inside a soft border 4 pixels wide
// that fades to alpha 0 outwards. Colours outside 0 to 1 are sent as they
// are, for GL to clamp. Texturing is left as the caller set it.
void DrawShadedPanel(float x0, float y0, float x1, float y1, const ColorRGBA& color);

// The backdrop the front-end screens share; the application hands its own at
// construction and takes it back at destruction. Null while none is handed.
void SetFrontEndBackdrop(CFrontEndBackdrop* backdrop);
CFrontEndBackdrop* GetFrontEndBackdrop();

// What every front-end screen does in its Draw: with both matrices saved and
// the modelview reset, the backdrop's drawables queued, sorted by depth and
// drawn; the screen's widgets come after, from the GUI root. True, also when
// no backdrop is handed (nothing is drawn then).
bool DrawFrontEndScreen();
// What every front-end screen does in its Update: the backdrop's Update.
bool UpdateFrontEndScreen(float dt);
