// The GL side of the inventory's entries.
#include "modes/inventory_panel.h"

#include "platform/gl.h"
#include "render/gl_color.h"
#include "shell/font.h"

void CInventoryEntry::Draw() {
    const ColorRGBA& c = background;
    constexpr float kShade = 0.1f;
    // With texturing off the quad shows its vertex colours alone. Two opposite corners differ from
    // the background by 0.1 and the other two keep it, so GL blends a diagonal shade.
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glColor4f(c.r - kShade, c.g - kShade, c.b - kShade, c.a);
    glVertex2f(0.0f, height);
    glColor4f(c.r, c.g, c.b, c.a);
    glVertex2f(width, height);
    glColor4f(c.r + kShade, c.g + kShade, c.b + kShade, c.a);
    glVertex2f(width, 0.0f);
    glColor4f(c.r, c.g, c.b, c.a);
    glVertex2f(0.0f, 0.0f);
    glEnd();

    ApplyColor(textColor);
    // Centres a 16-unit line: a height of 20 gives y 2.
    DrawString(4.0f, (height - 16.0f) * 0.5f, 1, Label().c_str());
}
