// The GL side of the HUD panel: the paint gauge and its lines over the
// window's own drawing.
#include "modes/hud_stats.h"

#include "platform/gl.h"
#include "render/gl_color.h"
#include "shell/font.h"

void CHudStats::Draw() {
    CGuiWindow::Draw();

    const Rect g = GaugeRect();
    glDisable(GL_TEXTURE_2D);
    ApplyColor(kGauge);
    glBegin(GL_QUADS);
    glVertex2f(g.left, g.bottom);
    glVertex2f(g.right, g.bottom);
    glVertex2f(g.right, g.top);
    glVertex2f(g.left, g.top);
    glEnd();

    // The lines, each its shadow one pixel right and down first, as far as
    // the panel stands in.
    const float shown = Shown();
    if (!(shown > 0.0f)) return;
    ColorRGBA shadow = kMoneyShadow;
    ColorRGBA text = kMoneyText;
    shadow.a *= shown;
    text.a *= shown;
    const float line = height - kMoneyLineRise;
    ApplyColor(shadow);
    DrawTextF(1.0f, line + 1.0f, 0, "$:%d", money);
    DrawTextF(1.0f, line - kSmallLineHeight + 1.0f, 1, "Health:%d/%d", health, healthMost);
    DrawString(1.0f, -kSmallLineHeight + 1.0f, 1, "Paint");
    DrawString(width + kSmallLineHeight * 0.5f + 1.0f, height - kSmallLineHeight + 1.0f, 1, rightButton.c_str());
    ApplyColor(text);
    DrawTextF(0.0f, line, 0, "$:%d", money);
    DrawTextF(0.0f, line - kSmallLineHeight, 1, "Health:%d/%d", health, healthMost);
    DrawString(0.0f, -kSmallLineHeight, 1, "Paint");
    DrawString(width + kSmallLineHeight * 0.5f, height - kSmallLineHeight, 1, rightButton.c_str());
}
