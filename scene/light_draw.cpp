// The GL side of CLight: applying it as an OpenGL light, the editor icon and
// the painting of its specular highlight map.
#include "scene/light.h"

#include "core/math_constants.h"
#include "platform/gl.h"
#include "render/texture.h"
#include "scene/tex_fx.h"
#include "shell/font.h"

#include <cmath>

namespace {

void SetLightColour(GLenum id, GLenum pname, const ColorRGBA& c) {
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glLightfv(id, pname, v);
}

// GL takes spot exponents from 0 to 128; a value from a record outside them
// would be refused and leave the exponent of the light applied before.
float GLSpotExponent(float e) {
    if (!(e >= 0.0f)) return 0.0f;
    return e > 128.0f ? 128.0f : e;
}

} // namespace

void CLight::Apply(unsigned lightId) const {
    const GLenum id = static_cast<GLenum>(lightId);
    glEnable(id);
    const GLfloat pos[4] = {position.x, position.y, position.z, 1.0f};
    glLightfv(id, GL_POSITION, pos);
    // GL accepts cut-offs from 0 to 90 and 180; any other value would be
    // refused and leave the cut-off of the light applied before in place.
    if (isSpot && spotCutoff >= 0.0f && spotCutoff <= 90.0f) {
        const Vec3 axis = SpotAxis();
        const GLfloat dir[3] = {axis.x, axis.y, axis.z};
        glLightfv(id, GL_SPOT_DIRECTION, dir);
        glLightf(id, GL_SPOT_CUTOFF, spotCutoff);
        glLightf(id, GL_SPOT_EXPONENT, GLSpotExponent(spotExponent));
    } else {
        glLighti(id, GL_SPOT_CUTOFF, 180);
    }
    glLightf(id, GL_CONSTANT_ATTENUATION, constantAttenuation);
    glLightf(id, GL_LINEAR_ATTENUATION, linearAttenuation);
    glLightf(id, GL_QUADRATIC_ATTENUATION, quadraticAttenuation);
    SetLightColour(id, GL_AMBIENT, ambient);
    SetLightColour(id, GL_DIFFUSE, diffuse);
}

void CLight::DrawEditorIcon() const {
    glPushMatrix();
    glTranslatef(position.x, position.y, 0.0f);
    glScalef(3.0f, 3.0f, 1.0f);
    glTranslatef(-0.5f, -0.5f, 0.0f);

    glColor4f(ambient.r, ambient.g, ambient.b, ambient.a);
    glBegin(GL_QUADS);
    glVertex2f(0.87f, 0.0f);
    glVertex2f(0.13f, 0.0f);
    glVertex2f(0.13f, 1.0f);
    glVertex2f(0.87f, 1.0f);
    glEnd();

    static const float kBulb[][2] = {{0.62f, 0.09f}, {0.37f, 0.09f}, {0.74f, 0.22f},
                                     {0.25f, 0.22f}, {0.74f, 0.46f}, {0.25f, 0.46f},
                                     {0.62f, 0.59f}, {0.37f, 0.59f}, {0.62f, 0.71f},
                                     {0.37f, 0.71f}};
    glColor4f(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    glBegin(GL_QUAD_STRIP);
    for (const auto& v : kBulb) glVertex2f(v[0], v[1]);
    glEnd();

    glColor4f(specular.r, specular.g, specular.b, specular.a);
    glBegin(GL_TRIANGLES);
    glVertex2f(0.4f, 0.14f);
    glVertex2f(0.31f, 0.23f);
    glVertex2f(0.31f, 0.35f);
    glEnd();

    static const float kBase[][2] = {{0.62f, 0.71f}, {0.37f, 0.71f}, {0.62f, 0.83f},
                                     {0.37f, 0.83f}, {0.55f, 0.9f},  {0.44f, 0.9f}};
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    glBegin(GL_QUAD_STRIP);
    for (const auto& v : kBase) glVertex2f(v[0], v[1]);
    glEnd();

    // Text of 9 units a character and 16 high, centred on the light.
    glTranslatef(0.5f, 0.5f, 0.0f);
    glScalef(0.021875f, 0.021875f, 1.0f);
    const std::string label = IconLabel();
    glTranslatef(-1.55f - 4.5f * static_cast<float>(label.size()), -8.0f, 0.0f);
    static const int kOutline[][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    glColor3f(0.0f, 0.0f, 0.0f);
    for (const auto& o : kOutline) DrawTextAt(o[0], o[1], 1, "%s", label.c_str());
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawTextAt(0, 0, 1, "%s", label.c_str());
    glPopMatrix();
}

void CLight::DrawSpecularMap(const SpecularGlint& glint, CTexture* texture) const {
    DrawSpecularGlints(texture, &glint, &specular, 1, false);
}

void DrawSpecularGlints(CTexture* texture, const SpecularGlint* glints, const ColorRGBA* colours, int count,
                        bool packed) {
    if (!texture) return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    // Left set afterwards; every other user of the service sets both itself.
    g_TexFX.SetPreserveScreen(true);
    g_TexFX.SetDrawTargetFirst(true);
    // Straight into the map where the context can: the black square below
    // covers every texel, so the map comes out as through the screen's
    // corner, without saving, copying and drawing back the corner.
    const bool wasDirect = g_TexFX.SetDirectRender(true);
    glEnable(GL_TEXTURE_2D);
    g_TexFX.BeginRender(texture);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Every texel black and opaque, as a black opaque square blended over
    // them would leave it, but cleared: the rasteriser shades no pixel.
    const float W = static_cast<float>(texture->width);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f); // the current colour the square left

    for (int i = 0; i < count && (!packed || i < 3); ++i) {
        // Each channel blends with its own component and the source alpha
        // only, so a glint held to one channel paints it as alone.
        // A glint of no brightness changes no texel.
        if (packed && !(glints[i].brightness > 0.0f)) continue;
        if (packed) glColorMask(i == 0, i == 1, i == 2, GL_FALSE);
        const float s = glints[i].s, t = glints[i].t, a = glints[i].brightness;
        const ColorRGBA& c = colours[i];
        for (int k = 0; k < 3; ++k) {
            const float alpha = static_cast<float>(k + 1) * a * 0.333f;
            const float outer = W * kGlintReach / static_cast<float>(k + 1);
            const float inner = 0.333f * outer;
            glBegin(GL_TRIANGLE_FAN);
            glColor4f(c.r, c.g, c.b, alpha);
            glVertex2f(s, t);
            glColor4f(c.r, c.g, c.b, alpha * 0.5f);
            for (int j = 0; j <= 16; ++j) {
                const float theta = static_cast<float>(j) * kTwoPiRoughF / 16.0f;
                glVertex2f(s + inner * std::sin(theta), t + inner * std::cos(theta));
            }
            glEnd();
            glBegin(GL_QUAD_STRIP);
            for (int j = 0; j <= 16; ++j) {
                const float theta = static_cast<float>(j) * kTwoPiRoughF / 16.0f;
                const float sn = std::sin(theta), cs = std::cos(theta);
                glColor4f(c.r, c.g, c.b, alpha * 0.5f);
                glVertex2f(s + inner * sn, t + inner * cs);
                glColor4f(c.r, c.g, c.b, 0.0f);
                glVertex2f(s + outer * sn, t + outer * cs);
            }
            glEnd();
        }
    }

    g_TexFX.EndRender();
    g_TexFX.SetDirectRender(wasDirect);
    glPopAttrib();
}
