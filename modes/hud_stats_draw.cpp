// The GL side of the HUD panel: the paint gauge and the money line over the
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

    const float line = height - kMoneyLineRise;
    ApplyColor(kMoneyShadow);
    DrawTextF(1.0f, line + 1.0f, 0, "$:%d", money);
    ApplyColor(kMoneyText);
    DrawTextF(0.0f, line, 0, "$:%d", money);
}
