// The light sprites' overlay: their trails as fading coloured line strips.
#include "effects/light_sprites.h"

#include "platform/gl.h"
#include "render/gl_color.h"

namespace {

// One line strip through the trail, its alpha falling from alpha at the
// first point to 0 at the last. Nothing while the sprite is hidden.
void DrawTrail(CLightSprite& sprite, float alpha) {
    if (sprite.hiddenTime > 0.0f) return;
    const std::size_t n = sprite.trail.size();
    if (n < 2) return; // a strip needs two points
    const float step = alpha / static_cast<float>(n - 1);
    glBegin(GL_LINE_STRIP);
    for (const Vec3& point : sprite.trail) {
        sprite.colour.a = alpha;
        ApplyColor(sprite.colour);
        glVertex3f(point.x, point.y, point.z);
        alpha -= step;
    }
    glEnd();
}

} // namespace

void CLightSpriteManager::TrailOverlay::TrailPass(float strength) const {
    glLineWidth(lineWidth * 0.5f);
    for (CLightSprite* sprite : manager->m_sprites) DrawTrail(*sprite, strength);
    glLineWidth(lineWidth);
    for (CLightSprite* sprite : manager->m_sprites) DrawTrail(*sprite, strength * 0.5f);
}

void CLightSpriteManager::TrailOverlay::Draw() {
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_DST_COLOR, GL_SRC_ALPHA);
    TrailPass(strengths[0]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    TrailPass(strengths[1]);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
