/*
 * Draws a window with an optional frame, title bar and scroll bars, moves it by its title bar and
 * scrolls a client container inside it. The scroll bars are linked as the window's own children
 * while needed, whereas the client is handled separately. Update ends by laying out the bars and
 * shifting the client by the scroll offsets; Draw and DispatchMouse then use that position. The
 * mouse goes to the window's own children first and to the client after them.
 */
#include "shell/gui/gui_window.h"

#include "platform/gl.h"
#include "render/gl_color.h"
#include "shell/font.h"
#include "shell/gui/gui_root.h"
#include "shell/internal/shaded_quad.h"

namespace {

void Vertex(float x, float y) { glVertex2f(x, y); }

// Emits four vertices into a GL_QUADS block that the caller has already opened, in the current
// colour.
void FlatQuad(float x1, float y1, float x2, float y2) {
    Vertex(x1, y2);
    Vertex(x2, y2);
    Vertex(x2, y1);
    Vertex(x1, y1);
}

// The thumb shows the visible part of the content; content of no size (a
// window shrunk below its insets) gets a thumb over the whole track.
float ThumbLength(float barLength, float visible, float content) {
    return content > 0.0f ? barLength * visible / content : barLength;
}

} // namespace

CGuiWindow::CGuiWindow() {
    // The bars take their colours from the default window colours once.
    ColorRGBA track, grabbed, held;
    backgroundColor.Scaled(track, 0.75f);
    frameColor.Scaled(grabbed, 1.33f);
    // Scaling by 1.33 can pass 1: a channel of 0.8 becomes 1.064 and is cut back to 1.
    grabbed.Clamp(0.0f, 1.0f);
    frameColor.Scaled(held, 0.75f);
    for (CSlider* bar : {&m_hBar, &m_vBar}) {
        bar->trackColor = track;
        bar->thumbColor = frameColor;
        bar->grabbedColor = grabbed;
        bar->heldColor = held;
    }
    m_hBar.horizontal = true;
    m_hBar.value = &hScroll;
    m_vBar.horizontal = false;
    m_vBar.value = &vScroll;
    // The client is positioned in the window's frame but not linked in its
    // lists: the window draws, updates and hit-tests it itself.
    m_client.parent = this;
    m_client.x = FrameInset();
    m_client.y = GetTopInset();
}

// Members are destroyed before the base class, so bars still linked would leave the container
// holding pointers to dead objects.
CGuiWindow::~CGuiWindow() {
    if (HorizontalBarAttached()) CWidgetContainer::RemoveChild(&m_hBar);
    if (VerticalBarAttached()) CWidgetContainer::RemoveChild(&m_vBar);
}

// Null removes the title, while an empty string still counts as one. The early return compares
// addresses, not text: it catches the window's own buffer being handed back.
void CGuiWindow::SetTitle(const char* text) {
    if (m_hasTitle && text == m_title.c_str()) return;
    if (text) m_title = text;
    else m_title.clear();
    m_hasTitle = text != nullptr;
}

float CGuiWindow::GetTopInset() const { return hasTitleBar ? kTitleBarHeight : FrameInset(); }

// Takes off one frame inset, plus the bar while it is attached. Draw uses the result as the x of
// the client area's right edge, measured from the window's left edge.
float CGuiWindow::GetClientWidth() const {
    return width - FrameInset() - (VerticalBarAttached() ? kScrollBarThickness : 0.0f);
}

float CGuiWindow::GetClientHeight() const {
    return height - FrameInset() - (HorizontalBarAttached() ? kScrollBarThickness : 0.0f);
}

bool CGuiWindow::DispatchMouse(const MouseState& mouse, float ox, float oy) {
    ox += x;
    oy += y;
    if (CWidgetContainer::DispatchMouse(mouse, ox, oy)) return true;
    // The previous mouse position is tested because the window has not yet followed this frame's
    // movement.
    const float px = static_cast<float>(mouse.prevX) - ox;
    const float py = static_cast<float>(mouse.prevY) - oy;
    const bool inside = px > 0.0f && px < width && py > 0.0f && py < height;
    // Without clipping the client can draw beyond the window, so it is offered the mouse there
    // too.
    if (!inside && clipClient) return false;
    if (m_client.DispatchMouse(mouse, ox + m_client.x, oy + m_client.y)) return true;
    // A click inside counts as handled even if the client did not want it.
    return inside;
}

void CGuiWindow::OnMouse(const MouseState& mouse, float ox, float oy) {
    const float lx = static_cast<float>(mouse.prevX) - ox - x;
    const float ly = static_cast<float>(mouse.prevY) - oy - y;
    if (!draggable || !framed || !hasTitleBar) return;
    // Tested at the previous position, so a fast drag does not lose the title bar. With the window
    // at 100 and the mouse going from 150 to 190, the window moves to 140, and the next frame
    // again finds the mouse 50 from its left edge.
    if (!(lx > 0.0f && lx < width && ly > 0.0f && ly < kTitleBarHeight)) return;
    const float dx = static_cast<float>(mouse.x - mouse.prevX);
    const float dy = static_cast<float>(mouse.y - mouse.prevY);
    if (dragging) {
        if (!mouse.left) {
            dragging = false;
            return;
        }
    } else {
        if (!mouse.LeftPressed()) return;
        dragging = true;
    }
    x += dx;
    y += dy;
}

void CGuiWindow::Draw() {
    const float b = FrameInset();
    const float left = b;
    const float top = GetTopInset();
    const float right = GetClientWidth();
    const float bottom = GetClientHeight();

    glDisable(GL_TEXTURE_2D);
    if (filled) DrawShadedQuad(backgroundColor, left, top, right, bottom);
    if (framed) {
        const ColorRGBA& c = frameColor;
        glBegin(GL_QUADS);
        ApplyColor(c);
        FlatQuad(0.0f, 0.0f, 2.0f, height);                      // left edge
        FlatQuad(width - 2.0f, 0.0f, width, height);             // right edge
        // Runs between the side edges, so the corners are not painted twice, which would show with
        // a translucent colour.
        FlatQuad(2.0f, height - 2.0f, width - 2.0f, height);     // bottom edge
        if (hasTitleBar) {
            Vertex(2.0f, kTitleBarHeight);
            glColor3f(c.r - 0.1f, c.g - 0.1f, c.b - 0.1f);
            Vertex(width - 2.0f, kTitleBarHeight);
            glColor3f(c.r, c.g, c.b);
            Vertex(width - 2.0f, 0.0f);
            glColor3f(c.r + 0.1f, c.g + 0.1f, c.b + 0.1f);
            Vertex(2.0f, 0.0f);
        } else {
            FlatQuad(2.0f, 0.0f, width - 2.0f, 2.0f);
        }
        glEnd();
        if (hasTitleBar && m_hasTitle) DrawTitle();
    }

    CWidgetContainer::Draw();

    if (clipClient) {
        // The window's x and y are in its parent's frame, so the parent converts them to the
        // screen pixels the clip needs; without a parent they are taken as screen pixels already.
        auto screenX = [this](float px) { return parent ? parent->GetScreenX(px) : px; };
        auto screenY = [this](float py) { return parent ? parent->GetScreenY(py) : py; };
        g_GuiRoot.PushClipRect(static_cast<int>(screenX(x + left)), static_cast<int>(screenX(x + right + 0.5f)),
                               static_cast<int>(screenY(y + top)), static_cast<int>(screenY(y + bottom + 0.5f)));
    }
    glPushMatrix();
    glTranslated(m_client.x, m_client.y, 0.0);
    m_client.Draw();
    glPopMatrix();
    if (clipClient) g_GuiRoot.PopClipRect();
}

void CGuiWindow::DrawTitle() const {
    glPushMatrix();
    glTranslatef(2.0f, 2.0f, 0.0f);
    // The half-transparent black copy, one unit right and down, goes first so the title lies over
    // its own shadow.
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    DrawString(1.0f, 1.0f, 1, m_title.c_str());
    ApplyColor(titleColor);
    DrawString(0.0f, 0.0f, 1, m_title.c_str());
    glPopMatrix();
}

void CGuiWindow::Update(float dt) {
    CWidgetContainer::Update(dt);
    m_client.Update(dt);
    // Runs last, so the client is placed by the offsets and content size the updates above left
    // behind.
    LayOutScrollBars();
}

void CGuiWindow::LayOutScrollBars() {
    const float b = FrameInset();
    float cw = width, ch = height;
    if (framed) {
        cw -= 2.0f;
        ch -= hasTitleBar ? kTitleBarHeight : 2.0f;
    }
    bool needH = false, needV = false;
    // Each bar takes room from the other direction and can make the second bar necessary. If bars
    // were 10 thick, content of 195 by 150 in a space of 200 by 100 would need the vertical bar,
    // which leaves 190 for the width, so the horizontal one is needed as well.
    if (contentHeight > ch) {
        needV = true;
        cw -= kScrollBarThickness;
        if (contentWidth > cw) {
            needH = true;
            ch -= kScrollBarThickness;
        }
    } else if (contentWidth > cw) {
        needH = true;
        ch -= kScrollBarThickness;
        if (contentHeight > ch) {
            needV = true;
            cw -= kScrollBarThickness;
        }
    }

    auto attach = [this](CSlider& bar, double& offset, bool needed) {
        const bool attached = bar.Container() == this;
        if (needed && !attached) {
            CWidgetContainer::AddChild(&bar);
            // The offset restarts at 0 just when a bar is newly attached; a bar that stays keeps
            // its scroll position through a resize.
            offset = 0.0;
        } else if (!needed && attached) {
            CWidgetContainer::RemoveChild(&bar);
        }
    };
    attach(m_hBar, hScroll, needH);
    attach(m_vBar, vScroll, needV);

    if (needH) {
        m_hBar.width = cw;
        m_hBar.height = kScrollBarThickness;
        m_hBar.x = b;
        m_hBar.y = height - b - kScrollBarThickness;
        m_hBar.minimum = 0.0;
        // At the maximum the content's far end meets the end of the view: content of 300 in a view
        // of 200 scrolls from 0 to 100.
        m_hBar.maximum = contentWidth - cw;
        m_hBar.thumbLength = ThumbLength(m_hBar.width, cw, contentWidth);
    }
    if (needV) {
        m_vBar.width = kScrollBarThickness;
        m_vBar.height = ch;
        m_vBar.x = width - kScrollBarThickness - b;
        m_vBar.y = GetTopInset();
        m_vBar.minimum = 0.0;
        m_vBar.maximum = contentHeight - ch;
        m_vBar.thumbLength = ThumbLength(m_vBar.height, ch, contentHeight);
    }
    // Scrolling right moves the client left: an offset of 40 puts it 40 left of the frame inset.
    m_client.x = b - static_cast<float>(hScroll);
    m_client.y = GetTopInset() - static_cast<float>(vScroll);
}
