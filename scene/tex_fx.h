// The program's one service for copying the frame buffer into textures and
// drawing into textures. GL 1.x has no off-screen targets, so a render into
// a texture is drawn in the lower-left corner of the back buffer and copied
// into the texture; what the screen held there is saved first into the
// holder texture and drawn back afterwards. Scaled copies pass in tiles
// through the copier texture, using the same corner as scratch. A render
// asked to go direct draws into its target through a framebuffer object
// instead, where the context offers them, made and deleted with the render.
//
// The screen effects copy the window and draw passes through it, the terrain
// paints its tiles, the light manager its highlight map. The two 512 x 512
// textures, "CTexFXHolder" and "CTexFXCopier", belong to the texture library;
// the service keeps their pointers, makes them on first use and releases
// them at program exit (Stop). Targets and scaled regions must fit in
// 512 x 512 while preserveScreen is on. Window thread, inside a frame.
#pragma once

#include "core/matrix.h"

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
    // Copies the drawn area into the target, restores the screen corner and
    // the GL state; nothing without an open render.
    void EndRender();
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
    // A framebuffer object over the target, bound; false, none made, when
    // the context has none or cannot draw into the target.
    bool BindFramebuffer(const CTexture* target);

    CTexture* m_holder = nullptr;
    CTexture* m_copier = nullptr;
    bool m_sourceInPixels = true;
    bool m_targetInPixels = true;
    bool m_linearFilter = false;
    bool m_preserveScreen = true;
    bool m_drawTargetFirst = true;
    bool m_directRender = false;
    bool m_started = false;
    CTexture* m_target = nullptr;
    unsigned m_framebuffer = 0; // the open render's framebuffer object, or 0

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
