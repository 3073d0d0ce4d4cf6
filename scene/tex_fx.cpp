/*
 * Copies screen regions into textures and lets callers render into a texture between BeginRender
 * or BeginRenderPart and EndRender. A render goes straight into the target through a framebuffer
 * object, into a kept offscreen framebuffer, or into the window's lower-left corner, whichever the
 * options and the driver allow, in that order; the last two are copied into the target at the end.
 * m_target marks a render in progress, and m_framebuffer and m_inOffscreenCorner tell EndRender
 * which way was taken. SaveState and RestoreState bracket the work with a single set of members,
 * so a second save replaces the first.
 */
#include "scene/tex_fx.h"

#include "core/trunc.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "shell/gl_extensions.h"
#include "shell/screen.h"

#include <algorithm>

CTexFX g_TexFX;

namespace {

constexpr const char* kHolderName = "CTexFXHolder";
constexpr const char* kCopierName = "CTexFXCopier";
constexpr int kWorkTextureSide = 512;

// Hands back the old value so that a caller can change an option for a while and then put it back.
bool Replace(bool& option, bool on) {
    const bool old = option;
    option = on;
    return old;
}

void SetFilters(GLint minFilter, GLint magFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

// Texturing on; blending, lighting and colour material off.
void PlainTexturing() {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
}

void SetCapability(GLenum cap, bool on) {
    if (on) glEnable(cap);
    else glDisable(cap);
}

// Viewport (0, 0, w, h), a y-down pixel projection over it, identity modelview.
void PixelSpace(int w, int h) {
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace

// Makes the two work textures on first use; later calls do nothing until Stop. The pushed detail
// level covers just these two creations.
void CTexFX::Start() {
    if (m_started) return;
    CTextureManager& library = TheTextureManager();
    library.PushDetailLevel(1);
    m_holder = CreateNamedBlankTexture(kHolderName, kWorkTextureSide, kWorkTextureSide);
    m_copier = CreateNamedBlankTexture(kCopierName, kWorkTextureSide, kWorkTextureSide);
    library.PopDetailLevel();
    m_started = true;
}

// The offscreen corner has its own lifetime test, so it is dropped even when the work textures
// were never made. Clearing m_started lets a later Start create them again.
void CTexFX::Stop() {
    DropOffscreenCorner();
    if (!m_started) return;
    ReleaseTexture(kHolderName);
    ReleaseTexture(kCopierName);
    m_holder = m_copier = nullptr;
    m_started = false;
}

bool CTexFX::SetSourceInPixels(bool on) { return Replace(m_sourceInPixels, on); }
bool CTexFX::SetTargetInPixels(bool on) { return Replace(m_targetInPixels, on); }
bool CTexFX::SetLinearFilter(bool on) { return Replace(m_linearFilter, on); }
bool CTexFX::SetPreserveScreen(bool on) { return Replace(m_preserveScreen, on); }
bool CTexFX::SetDrawTargetFirst(bool on) { return Replace(m_drawTargetFirst, on); }
bool CTexFX::SetDirectRender(bool on) { return Replace(m_directRender, on); }
bool CTexFX::SetOffscreenCorner(bool on) { return Replace(m_offscreenCorner, on); }

// Attaches the target's own texture as the colour buffer. On false the default framebuffer is in
// use and m_framebuffer is untouched, so the caller can fall back to another way. No depth or
// stencil buffer is attached, so drawing here cannot rely on either test.
bool CTexFX::BindFramebuffer(const CTexture* target) {
    const FramebufferCalls& fbo = FramebufferObjects();
    if (!fbo.gen || target->glName == 0) return false;
    GLuint name = 0;
    fbo.gen(1, &name);
    fbo.bind(GL_FRAMEBUFFER, name);
    fbo.attachTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->glName, 0);
    if (fbo.status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        fbo.bind(GL_FRAMEBUFFER, 0);
        fbo.erase(1, &name);
        return false;
    }
    m_framebuffer = name;
    return true;
}

// The GL names mean something only in the window they were made in. After a change of window they
// are forgotten without being deleted, since the same numbers could now name other objects.
void CTexFX::DropOffscreenCorner() {
    OffscreenCorner& c = m_offscreen;
    if (c.framebuffer != 0 && c.window == PlatformWindowSerial()) {
        // The entry points may have gone with the extensions (tests).
        if (FramebufferObjects().erase) FramebufferObjects().erase(1, &c.framebuffer);
        const GLuint textures[2] = {c.colour, c.depth};
        glDeleteTextures(2, textures);
    }
    c = OffscreenCorner();
}

// Binds a framebuffer that is kept from one render to the next. Nothing is cleared here, so a
// reused one still holds the colour, depth and stencil that the last render left. On false the
// caller goes on to draw in the window instead.
bool CTexFX::BindOffscreenCorner(int w, int h) {
    const FramebufferCalls& fbo = FramebufferObjects();
    if (!fbo.gen || !fbo.parameter) return false;
    int windowWidth = 0, windowHeight = 0;
    PlatformWindowDrawableSize(windowWidth, windowHeight);
    // The target's rows lie where the corner's lie: at the bottom of a
    // framebuffer as tall as the window.
    const int width = std::max(w, kWorkTextureSide), height = std::max(h, windowHeight);
    OffscreenCorner& c = m_offscreen;
    // A wider framebuffer serves as well, but the height has to match exactly because the flip set
    // below mirrors rows about it. A 256 x 256 target in a window 768 high needs at least 512 by
    // exactly 768.
    if (c.framebuffer != 0 && c.window == PlatformWindowSerial() && c.width >= width && c.height == height) {
        fbo.bind(GL_FRAMEBUFFER, c.framebuffer);
        return true;
    }
    DropOffscreenCorner();
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    const GLenum formats[2][3] = {{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
                                  {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}};
    for (int k = 0; k < 2; ++k) {
        glBindTexture(GL_TEXTURE_2D, textures[k]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(formats[k][0]), width, height, 0, formats[k][1],
                     formats[k][2], nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint name = 0;
    fbo.gen(1, &name);
    fbo.bind(GL_FRAMEBUFFER, name);
    // Rows are stored upside down, and reads through this framebuffer are flipped the same way, so
    // EndRender's copy finds each row where it was drawn.
    fbo.parameter(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    fbo.attachTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
    fbo.attachTexture(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, textures[1], 0);
    // Recorded before the completeness check, so that DropOffscreenCorner can delete all three
    // objects if the check fails.
    c = {name, textures[0], textures[1], width, height, PlatformWindowSerial()};
    if (fbo.status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        fbo.bind(GL_FRAMEBUFFER, 0);
        DropOffscreenCorner();
        return false;
    }
    return true;
}

// Covers just the state listed here. Texture bindings, texture filters, and the depth, stencil and
// scissor settings are not kept, so code that changes those has to put them back itself.
void CTexFX::SaveState() {
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    glGetFloatv(GL_PROJECTION_MATRIX, m_projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, m_modelview.m);
    glGetIntegerv(GL_MATRIX_MODE, &m_matrixMode);
    glGetFloatv(GL_CURRENT_COLOR, m_colour);
    glGetIntegerv(GL_BLEND_SRC, &m_blendSrc);
    glGetIntegerv(GL_BLEND_DST, &m_blendDst);
    m_blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    m_texture2D = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    m_lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    m_colourMaterial = glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE;
}

void CTexFX::RestoreState() const {
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_modelview.m);
    // Comes after both matrix loads, which need the mode switched to reach their own stacks.
    glMatrixMode(static_cast<GLenum>(m_matrixMode));
    glColor4fv(m_colour);
    glBlendFunc(static_cast<GLenum>(m_blendSrc), static_cast<GLenum>(m_blendDst));
    SetCapability(GL_BLEND, m_blend);
    SetCapability(GL_TEXTURE_2D, m_texture2D);
    SetCapability(GL_LIGHTING, m_lighting);
    SetCapability(GL_COLOR_MATERIAL, m_colourMaterial);
}

void CTexFX::CopySetUp() const {
    SetOrtho2D(1.0f, 1.0f);
    glLoadIdentity();
    PlainTexturing();
    // White leaves the texels' own colours unchanged when the texture is modulated by the current
    // colour.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Copies a screen rectangle into a rectangle of the target, scaling when the sizes differ. Unless
// the pixel options are set, coordinates are fractions: 0.25 to 0.75 across a screen 1024 wide is
// 256 to 768, and 0 to 1 across a texture 256 wide is 0 to 256, so this copy halves the width.
void CTexFX::CopyRegion(double sx0, double sy0, double sx1, double sy1, CTexture* target,
                        double tx0, double ty0, double tx1, double ty1) {
    if (!target) return;
    target->cover.Forget();
    Start();
    SaveState();
    CopySetUp();

    if (!m_sourceInPixels) {
        const double w = GetScreenWidth(), h = GetScreenHeight();
        sx0 *= w; sx1 *= w;
        sy0 *= h; sy1 *= h;
    }
    if (!m_targetInPixels) {
        tx0 *= target->width; tx1 *= target->width;
        ty0 *= target->height; ty1 *= target->height;
    }
    const int sw = TruncToInt(sx1 - sx0), sh = TruncToInt(sy1 - sy0);
    const int dw = TruncToInt(tx1 - tx0), dh = TruncToInt(ty1 - ty0);
    const int sx = TruncToInt(sx0), sy = TruncToInt(sy0), tx = TruncToInt(tx0), ty = TruncToInt(ty0);

    // Also catches ends given in reverse, and keeps zero out of the scale divisions below. The
    // state was already changed, so it has to be restored on this way out too.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
        RestoreState();
        return;
    }
    // Equal sizes need no drawing, so the screen stays untouched and m_preserveScreen does not
    // matter.
    if (sw == dw && sh == dh) {
        BindTexture(target);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, tx, ty, sx, sy, dw, dh);
        RestoreState();
        return;
    }

    // A scaled copy: the lower-left dw x dh pixels are the scratch.
    if (m_preserveScreen) {
        // The saved area has to fit in m_holder, since GL rejects a copy that runs past the
        // texture's edge.
        BindTexture(m_holder);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, dw, dh);
    }
    const float fx = static_cast<float>(dw) / static_cast<float>(sw);
    const float fy = static_cast<float>(dh) / static_cast<float>(sh);
    BindTexture(m_copier);
    const GLint filter = m_linearFilter ? GL_LINEAR : GL_NEAREST;
    // Filters belong to the texture, so they are set for each scaled copy in case the option has
    // changed since the last.
    SetFilters(filter, filter);
    SetOrtho2D(1.0f, 1.0f);
    const int copierW = m_copier->width, copierH = m_copier->height;
    // Column by column, each tile read before it is drawn.
    for (int x = 0; x < sw;) {
        const int cw = sw - x < copierW ? sw - x : copierW;
        for (int y = 0; y < sh;) {
            const int ch = sh - y < copierH ? sh - y : copierH;
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, sx + x, sy + y, cw, ch);
            // Each tile's far edge is computed just as the next tile's near edge, so truncation
            // leaves no gap between them. With sw 1000, dw 250 and a copier 512 wide, the tiles
            // land on 0 to 128 and 128 to 250.
            DrawTexturedQuad(0.0f, 0.0f, static_cast<float>(cw), static_cast<float>(ch), copierW,
                             copierH, TruncToInt(fx * x), TruncToInt(fy * y), TruncToInt(fx * (x + cw)),
                             TruncToInt(fy * (y + ch)));
            y += ch;
        }
        x += cw;
    }
    // The finished scratch has to be read before the saved pixels are drawn back over it.
    BindTexture(target);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, tx, ty, 0, 0, dw, dh);
    if (m_preserveScreen) {
        BindTexture(m_holder);
        // The saved pixels go back at their own size, where nearest sampling returns them without
        // blending neighbours.
        SetFilters(GL_NEAREST, GL_NEAREST);
        DrawTexturedQuad(0.0f, 0.0f, static_cast<float>(dw), static_cast<float>(dh),
                         m_holder->width, m_holder->height, 0, 0, dw, dh);
    }
    RestoreState();
}

// Row 0 at the top gets tMax and row h gets 0, so the texture's first row lies at the bottom, as
// glCopyTexSubImage2D stored it. sMax and tMax limit the quad to the used part of a larger
// texture.
void CTexFX::DrawAreaQuad(const CTexture* texture, int w, int h, float sMax, float tMax) {
    DrawNearestQuad(texture, 0, 0, w, h, 0.0f, tMax, sMax, 0.0f);
}

void CTexFX::DrawTargetPart(const CTexture* target, int x0, int y0, int x1, int y1) {
    // The first row at the bottom: pixel row y shows texel row h - 1 - y.
    const float w = static_cast<float>(target->width), h = static_cast<float>(target->height);
    // In a target 256 high, rows 0 to 64 from the top take t from 1 down to 0.75.
    DrawNearestQuad(target, x0, y0, x1, y1, static_cast<float>(x0) / w, (h - static_cast<float>(y0)) / h,
                    static_cast<float>(x1) / w, (h - static_cast<float>(y1)) / h);
}

// Corner (x0, y0) shows (s0, t0) and corner (x1, y1) shows (s1, t1). The texture's own filters are
// read first and put back afterwards, because they would otherwise stay changed for every later
// use of it. Blending, lighting and colour material stay off and the colour stays white until
// RestoreState.
void CTexFX::DrawNearestQuad(const CTexture* texture, int x0, int y0, int x1, int y1, float s0, float t0, float s1,
                             float t1) {
    PlainTexturing();
    BindTexture(texture);
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    SetFilters(GL_NEAREST, GL_NEAREST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t1);
    glVertex2i(x0, y1);
    glTexCoord2f(s1, t1);
    glVertex2i(x1, y1);
    glTexCoord2f(s1, t0);
    glVertex2i(x1, y0);
    glTexCoord2f(s0, t0);
    glVertex2i(x0, y0);
    glEnd();
    SetFilters(minFilter, magFilter);
}

void CTexFX::BeginRender(CTexture* target) {
    if (target) BeginRenderPart(target, 0, 0, target->width, target->height);
}

// Begins a render into the target; while one is in progress, another call is ignored. The
// rectangle is in target pixels with y down, and it matters only in the offscreen corner: the
// other two ways deal with the whole target. PixelSpace spans the full target in each case, so
// callers draw at the same coordinates whichever way is taken.
void CTexFX::BeginRenderPart(CTexture* target, int x0, int y0, int x1, int y1) {
    Start();
    if (m_target || !target) return;
    m_target = target;
    target->cover.Forget();
    SaveState();
    const int w = target->width, h = target->height;
    // Straight into the target, which holds its own image already.
    if (m_directRender && BindFramebuffer(target)) {
        PixelSpace(w, h);
        return;
    }
    if (m_offscreenCorner && BindOffscreenCorner(w, h)) {
        // Nothing of the screen to keep.
        m_inOffscreenCorner = true;
        // Clamping each far edge to its near edge turns a reversed rectangle into an empty one,
        // never a negative size.
        x0 = std::clamp(x0, 0, w);
        x1 = std::clamp(x1, x0, w);
        y0 = std::clamp(y0, 0, h);
        y1 = std::clamp(y1, y0, h);
        m_part[0] = x0;
        // GL counts rows from the bottom: in a target 256 high, y from 0 to 64 is stored as row
        // 192 with height 64.
        m_part[1] = h - y1;
        m_part[2] = x1 - x0;
        m_part[3] = y1 - y0;
        PixelSpace(w, h);
        if (m_drawTargetFirst) DrawTargetPart(target, x0, y0, x1, y1);
        return;
    }
    PixelSpace(w, h);
    if (m_preserveScreen) {
        // The window's pixels are saved before anything is drawn over them; w x h has to fit in
        // m_holder.
        BindTexture(m_holder);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    }
    // The region starts with the target's own image, its first row at the
    // bottom; otherwise with whatever the screen held there.
    if (m_drawTargetFirst) DrawAreaQuad(target, w, h, 1.0f, 1.0f);
}

// Finishes by the way BeginRenderPart took, and does nothing if no render is in progress. Each way
// clears m_target, so that the next render can begin, and restores the saved state.
void CTexFX::EndRender() {
    if (!m_target) return;
    if (m_framebuffer != 0) {
        const FramebufferCalls& fbo = FramebufferObjects();
        fbo.bind(GL_FRAMEBUFFER, 0);
        // Only the framebuffer object goes; the image stays in the target's texture, so there is
        // nothing to copy.
        fbo.erase(1, &m_framebuffer);
        m_framebuffer = 0;
        m_target = nullptr;
        RestoreState();
        return;
    }
    const int w = m_target->width, h = m_target->height;
    BindTexture(m_target);
    if (m_inOffscreenCorner) {
        const int* p = m_part;
        // Reads the offscreen framebuffer, so it has to come before the unbinding below. Source
        // and destination positions are the same, and texels outside the part keep their old
        // values.
        if (p[2] > 0 && p[3] > 0) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, p[0], p[1], p[0], p[1], p[2], p[3]);
        FramebufferObjects().bind(GL_FRAMEBUFFER, 0);
        m_inOffscreenCorner = false;
        m_target = nullptr;
        RestoreState();
        return;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    if (m_preserveScreen) {
        // Set again because the caller may have changed the viewport or matrices while rendering.
        PixelSpace(w, h);
        // A 256 x 128 area kept in a 512 x 512 holder is drawn with sMax 0.5 and tMax 0.25.
        DrawAreaQuad(m_holder, w, h, static_cast<float>(w) / static_cast<float>(m_holder->width),
                     static_cast<float>(h) / static_cast<float>(m_holder->height));
    }
    m_target = nullptr;
    RestoreState();
}

bool CTexFX::CopiesTextures() { return CopyImageSubData() != nullptr; }

// Copies the whole of level 0 from texture to texture without touching the screen or the saved
// state. Returns false, with nothing changed, when the entry point or a texture is missing or the
// sizes differ, as nothing is scaled here.
bool CTexFX::CopyTexture(const CTexture* from, CTexture* to) const {
    const PFNGLCOPYIMAGESUBDATAPROC copy = CopyImageSubData();
    if (!copy || !from || !to || from->glName == 0 || to->glName == 0) return false;
    if (from->width != to->width || from->height != to->height) return false;
    to->cover.Forget();
    copy(from->glName, GL_TEXTURE_2D, 0, 0, 0, 0, to->glName, GL_TEXTURE_2D, 0, 0, 0, 0, from->width, from->height, 1);
    return true;
}

// Draws from the texture already bound, with s and t given in texels. y0 and y1 count up from the
// bottom: on a screen 768 high, 0 becomes 768 and 256 becomes 512.
void CTexFX::DrawTexturedQuad(float s0, float t0, float s1, float t1, int texWidth, int texHeight,
                              int x0, int y0, int x1, int y1) const {
    const int H = GetScreenHeight();
    const float w = static_cast<float>(texWidth), h = static_cast<float>(texHeight);
    glBegin(GL_QUADS);
    glTexCoord2f(s0 / w, t0 / h);
    glVertex2i(x0, H - y0);
    glTexCoord2f(s1 / w, t0 / h);
    glVertex2i(x1, H - y0);
    glTexCoord2f(s1 / w, t1 / h);
    glVertex2i(x1, H - y1);
    glTexCoord2f(s0 / w, t1 / h);
    glVertex2i(x0, H - y1);
    glEnd();
}
