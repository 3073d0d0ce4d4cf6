// The GL side of the debug outline sink: plain lines in the given colour,
// untextured, with 2D texturing switched back on afterwards (the state every
// other drawer expects). Installed before the program entry runs.
#include "core/debug_draw.h"
#include "platform/gl.h"
#include "render/gl_color.h"

namespace {

class CGLDebugDraw : public CDebugDraw {
public:
    void DrawLines(const Vec3* points, int count, const ColorRGBA& colour) override {
        Draw(GL_LINES, points, count, colour);
    }
    void DrawLineStrip(const Vec3* points, int count, const ColorRGBA& colour) override {
        Draw(GL_LINE_STRIP, points, count, colour);
    }

private:
    static void Draw(GLenum mode, const Vec3* points, int count, const ColorRGBA& colour) {
        glDisable(GL_TEXTURE_2D);
        ApplyColor(colour);
        glBegin(mode);
        for (int i = 0; i < count; ++i) glVertex3f(points[i].x, points[i].y, points[i].z);
        glEnd();
        glEnable(GL_TEXTURE_2D);
    }
};

CGLDebugDraw g_glDebugDraw;

const struct GLDebugDrawRegistrar {
    GLDebugDrawRegistrar() { SetDebugDraw(&g_glDebugDraw); }
} g_glDebugDrawRegistrar;

} // namespace
