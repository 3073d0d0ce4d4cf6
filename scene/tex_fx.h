// The program's one service for copying the frame buffer into textures and
// drawing into textures. GL 1.x has no off-screen targets, so a render into
// a texture is drawn in the lower-left corner of the back buffer and copied
// into the texture; what the screen held there is saved first into the
// holder texture and drawn back afterwards. Scaled copies pass in tiles
// through the copier texture, using the same corner as scratch. A render
// asked to go direct draws into its target through a framebuffer object
// instead, where the context offers them, made and deleted with the render.
// A render asked to take the off-screen corner draws in a framebuffer object
// that stands in for the window (below), kept from render to render.
//
// The screen effects copy the window and draw passes through it, the terrain
// paints its tiles, the light manager its highlight map. The two 512 x 512
// textures, "CTexFXHolder" and "CTexFXCopier", belong to the texture library;
// the service keeps their pointers, makes them on first use and releases
// them at program exit (Stop). Targets and scaled regions must fit in
// 512 x 512 while preserveScreen is on. Window thread, inside a frame.
#pragma once

#include "core/matrix.h"

#include <cstdint>

class CTexture;

class CTexFX {
public:
    CTexFX() = default; // no GL: constructed before the program entry
    CTexFX(const CTexFX&) = delete;
    CTexFX& operator=(const CTexFX&) = delete;

    // Makes or finds the two textures at detail level 1; nothing when started.
    void Start();
    // Releases both textures by name; nothing unless started.
    void Stop();

    // Each stores the new value and returns the one it replaced.
    bool SetSourceInPixels(bool on);  // else fractions of the window
    bool SetTargetInPixels(bool on);  // else fractions of the target
    bool SetLinearFilter(bool on);    // scaled copies filter linearly
    bool SetPreserveScreen(bool on);  // save and restore the scratch corner
    bool SetDrawTargetFirst(bool on); // a render starts from the target's image
    // A render draws straight into the target through a framebuffer object
    // when the context offers them (shell/gl_extensions.h): the screen's
    // corner is not used, so nothing is saved, copied or drawn back, and the
    // target's pixels come out the same. Such a render starts from the
    // target's own image whatever SetDrawTargetFirst says (as it ends the
    // same for a render that draws over every texel). Off at start; without
    // the extension a render takes the corner all the same.
    bool SetDirectRender(bool on);
    // A render that is not direct draws in an off-screen stand-in for the
    // screen's corner where the context offers framebuffer objects that lay
    // their rows out top down as the window does: a colour and a depth and
    // stencil texture as tall as the window, drawn at the same rows. The
    // rasteriser measures its coverage and interpolation from the
    // framebuffer's top row, so every pixel comes out as it would in the
    // corner (a texture of the target's own height would round now and then
    // a texel apart), yet the screen is neither saved nor drawn back, and
    // nothing of the frame before has to be finished first. Off at start.
    bool SetOffscreenCorner(bool on);

    // Copies the frame-buffer rectangle (sx0, sy0)-(sx1, sy1), y counted from
    // the bottom, into target's rectangle (tx0, ty0)-(tx1, ty1): directly when
    // the sizes are equal, else scaled through the copier. Saves and restores
    // the GL state it changes. A null target or a rectangle without area
    // copies nothing.
    void CopyRegion(double sx0, double sy0, double sx1, double sy1, CTexture* target, double tx0,
                    double ty0, double tx1, double ty1);
    // Directs drawing into target (viewport of its size, a y-down pixel
    // projection, identity modelview) until EndRender. Renders do not nest: a
    // second begin is ignored and the next end closes the first.
    void BeginRender(CTexture* target);
    // BeginRender for a render that draws only inside the rectangle (x0, y0)
    // to (x1, y1) of the target's pixel space (y down): in the off-screen
    // corner only that part starts from the target's image and is copied
    // back, the rest of the target staying as it was; elsewhere the whole
    // target, as BeginRender does.
    void BeginRenderPart(CTexture* target, int x0, int y0, int x1, int y1);
    // Copies the drawn area into the target, restores the screen corner and
    // the GL state; nothing without an open render.
    void EndRender();
    // Copies from's image into to, texel for texel, on the driver's side
    // (GL_ARB_copy_image): true when copied; false, nothing done, without
    // the extension, for a texture without a GL name or for textures of
    // different sizes. Mesa's software renderer keeps a texture drawn into
    // through a framebuffer object as a drawing target of that render until
    // it reuses the render's batch, and binding such a texture to draw with
    // makes it finish every draw handed to it so far; a copy made right
    // after the render waits only for what was handed to it by then, and
    // the copy is bound later without a wait.
    bool CopyTexture(const CTexture* from, CTexture* to) const;
    // Whether the current context copies textures (CopyTexture).
    static bool CopiesTextures();
    // Draws the bound texture's texel rectangle (s0, t0)-(s1, t1) of a
    // texWidth x texHeight texture onto the window rectangle (x0, y0)-(x1, y1),
    // y counted from the bottom, in the y-down window projection.
    void DrawTexturedQuad(float s0, float t0, float s1, float t1, int texWidth, int texHeight,
                          int x0, int y0, int x1, int y1) const;

    bool Started() const { return m_started; }
    CTexture* Holder() const { return m_holder; }
    CTexture* Copier() const { return m_copier; }
    CTexture* Target() const { return m_target; }
    // Whether the open render draws straight into its target.
    bool RendersDirect() const { return m_framebuffer != 0; }

private:
    void SaveState();
    void RestoreState() const;
    // The 2D window projection, identity modelview, texturing on, lighting,
    // blending and colour material off, colour white.
    void CopySetUp() const;
    // One quad over a w x h viewport showing the texel rectangle (0, 0)-(sMax,
    // tMax) of the bound texture, its first row at the bottom, nearest
    // filtering for the draw.
    static void DrawAreaQuad(const CTexture* texture, int w, int h, float sMax, float tMax);
    // The target's image over its rectangle (x0, y0)-(x1, y1) of the pixel
    // space (y down), texel for pixel, its first row at the bottom.
    static void DrawTargetPart(const CTexture* target, int x0, int y0, int x1, int y1);
    // Texture coordinates (s0, t0) at pixel (x0, y0) to (s1, t1) at (x1, y1),
    // nearest filtering for the draw, white, no blending.
    static void DrawNearestQuad(const CTexture* texture, int x0, int y0, int x1, int y1, float s0, float t0,
                                float s1, float t1);
    // A framebuffer object over the target, bound; false, none made, when
    // the context has none or cannot draw into the target.
    bool BindFramebuffer(const CTexture* target);
    // The off-screen corner for a w x h target, made (again) for a new
    // window or a window of another height, bound; false when the context
    // cannot have one.
    bool BindOffscreenCorner(int w, int h);
    // Deletes the off-screen corner's GL objects if they are the current
    // window's, and forgets them.
    void DropOffscreenCorner();

    CTexture* m_holder = nullptr;
    CTexture* m_copier = nullptr;
    bool m_sourceInPixels = true;
    bool m_targetInPixels = true;
    bool m_linearFilter = false;
    bool m_preserveScreen = true;
    bool m_drawTargetFirst = true;
    bool m_directRender = false;
    bool m_offscreenCorner = false;
    bool m_inOffscreenCorner = false; // the open render draws there
    int m_part[4] = {};               // its part: x, y from the bottom, width, height
    bool m_started = false;
    CTexture* m_target = nullptr;
    unsigned m_framebuffer = 0; // the open render's framebuffer object, or 0

    // The off-screen corner: the names are good in window `window` only.
    struct OffscreenCorner {
        unsigned framebuffer = 0, colour = 0, depth = 0;
        int width = 0, height = 0;
        std::uint32_t window = 0;
    } m_offscreen;

    // The GL state saved around a copy or a render.
    int m_viewport[4] = {};
    Matrix4 m_projection;
    Matrix4 m_modelview;
    int m_matrixMode = 0;
    float m_colour[4] = {};
    int m_blendSrc = 0;
    int m_blendDst = 0;
    bool m_blend = false;
    bool m_texture2D = false;
    bool m_lighting = false;
    bool m_colourMaterial = false;
};

// The program's one instance. Stopped by the program's shut-down.
extern CTexFX g_TexFX;
