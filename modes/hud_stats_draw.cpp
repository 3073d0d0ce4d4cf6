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
    // the panel stands in; none that a box kept off (a dialogue's window)
    // would cut across.
    const float shown = Shown();
    if (!(shown > 0.0f)) return;
    ColorRGBA shadow = kMoneyShadow;
    ColorRGBA text = kMoneyText;
    shadow.a *= shown;
    text.a *= shown;
    const float line = height - kMoneyLineRise;
    const bool moneyShows = LineShows(kMoneyLine), healthShows = LineShows(kHealthLine),
               nameShows = LineShows(kNameLine), buttonShows = LineShows(kButtonLine);
    for (int pass = 0; pass < 2; ++pass) {
        const float d = pass == 0 ? 1.0f : 0.0f; // the shadow's offset
        ApplyColor(pass == 0 ? shadow : text);
        if (moneyShows) DrawTextF(d, line + d, 0, "$:%d", money);
        if (healthShows) DrawTextF(d, line - kSmallLineHeight + d, 1, "Health:%d/%d", health, healthMost);
        if (nameShows) DrawString(d, -kSmallLineHeight + d, 1, "Paint");
        if (buttonShows) DrawString(width + kSmallLineHeight * 0.5f + d, height - kSmallLineHeight + d, 1, rightButton.c_str());
    }
}
