/*
 * Keeps and steps the state that the backdrop's drawing reads. Start lays the sprites out on their
 * rows and resets the timer and gradient; after that each Update moves the banner, the sprites,
 * the rare-picture timer and the gradient by dt seconds. A sprite that leaves on the right draws
 * fresh random values and re-enters on the left. Screens reach the shared backdrop through a plain
 * pointer that is not owned here, so it must be cleared before its backdrop is destroyed.
 */
#include "modes/front_end_backdrop.h"

#include "platform/random.h"
#include "render/texture_manager.h"
#include "shell/draw_queue.h"

namespace {

CFrontEndBackdrop* g_backdrop = nullptr;

// The sprite rows are laid out for a 600-pixel window whatever its height.
constexpr float kRowSpan = 600.0f;
constexpr float kWrapX = 1000.0f;
constexpr float kReentryX = -200.0f;

} // namespace

void CBackdropLayer::SetRect(float left, float top, float w, float h) {
    x = left;
    y = top;
    width = w;
    height = h;
}

void CBackdropLayer::CollectDrawables(DrawQueue& queue) { queue.Add(this); }

void CBackdropBanner::Update(float dt) {
    phase += 1.25f * dt;
    if (alpha < targetAlpha) {
        alpha += fadeSpeed * dt;
        // Stopping at the target keeps a large step from overshooting and swinging back and forth
        // around it.
        if (alpha > targetAlpha) alpha = targetAlpha;
    } else if (alpha > targetAlpha) {
        alpha -= fadeSpeed * dt;
        if (alpha < targetAlpha) alpha = targetAlpha;
    }
}

void CBackdropSprite::Randomize() {
    // The order of the calls is part of the behaviour: a seeded source gives
    // the same backdrop every time.
    x = static_cast<float>(KestRand() % 1200 - 200);
    angle = static_cast<float>(KestRand() % 360);
    speed = static_cast<float>(KestRand() % 50 + 40);
    spin = static_cast<float>(KestRand() % 20 + 10);
    size = static_cast<float>(KestRand() % 5 + 88);
    // Each test draws only when the one before it passed.
    const char* name = kBackdropPicture;
    if (rarePictureAllowed && KestRand() % 100 == 0 && KestRand() % 80 == 0)
        name = kBackdropRarePictures[KestRand() % 3];
    picture = GetTexture(name);
}

void CBackdropSprite::Update(float dt) {
    x += speed * dt;
    angle += spin * dt;
    // One subtraction is enough: a randomised spin is at most 29 degrees a second, so a step would
    // have to last over 12 seconds to add a full turn.
    if (angle > 360.0f) angle -= 360.0f;
    if (x > kWrapX) {
        Randomize();
        // Replaces the random x just drawn, which could lie in mid-window; y is untouched, so the
        // row stays.
        x = kReentryX;
    }
}

void CFrontEndBackdrop::CollectDrawables(DrawQueue& queue) {
    queue.Add(this);
    if (banner.alpha > 0.0f) queue.Add(&banner);
}

void CFrontEndBackdrop::Start() {
    banner.text.clear();
    for (int i = 0; i < kSpriteCount; ++i) {
        CBackdropSprite& sprite = m_sprites[i];
        sprite.Randomize();
        // Nineteen sprites leave 18 gaps of about 33.3 pixels, from y = 0 to y = 600.
        sprite.y = static_cast<float>(i) * kRowSpan / static_cast<float>(kSpriteCount - 1);
        sprite.rarePictureAllowed = false;
    }
    m_rareTimer = 0.0f;
    m_gradientOffset = 0.0f;
    m_gradientRising = true;
}

void CFrontEndBackdrop::Update(float dt) {
    banner.Update(dt);
    for (CBackdropSprite& sprite : m_sprites) sprite.Update(dt);
    // The timer stops once it reaches the delay, so the flags are set once per Start.
    if (m_rareTimer < kRarePictureDelay) {
        m_rareTimer += dt;
        if (m_rareTimer >= kRarePictureDelay)
            for (CBackdropSprite& sprite : m_sprites) sprite.rarePictureAllowed = true;
    }
    if (m_gradientRising) {
        m_gradientOffset += kGradientRate * dt;
        // The offset may pass the limit by one step before turning. A full swing up and down takes
        // about 28 seconds.
        if (m_gradientOffset > kGradientLimit) m_gradientRising = false;
    } else {
        m_gradientOffset -= kGradientRate * dt;
        if (m_gradientOffset < -kGradientLimit) m_gradientRising = true;
    }
}

void SetFrontEndBackdrop(CFrontEndBackdrop* backdrop) { g_backdrop = backdrop; }
CFrontEndBackdrop* GetFrontEndBackdrop() { return g_backdrop; }

bool UpdateFrontEndScreen(float dt) {
    if (g_backdrop) g_backdrop->Update(dt);
    return true;
}
