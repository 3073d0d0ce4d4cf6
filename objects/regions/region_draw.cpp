// A region in the level editor's top-down map view: its outline (yellow, or
// blue when solid, lighter at selected corners), its corners (green when
// selected, else red) and its file name on a dark label at the centroid.
#include "objects/regions/region.h"

#include "platform/gl.h"
#include "shell/font.h"

namespace {

// The colour of an outline end at a corner.
void OutlineColour(bool solid, bool selectedCorner) {
    if (solid) {
        if (selectedCorner) glColor4f(0.5f, 1.0f, 1.0f, 1.0f);
        else glColor4f(0.0f, 0.5f, 1.0f, 1.0f);
    } else {
        if (selectedCorner) glColor4f(1.0f, 1.0f, 0.5f, 1.0f);
        else glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    }
}

} // namespace

void CRegion::Draw() {
    const std::size_t n = vertices.size();
    const bool solid = Body() != nullptr;
    const auto isSelected = [this](std::size_t i) { return i < selected.size() && selected[i] == 1; };
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glPointSize(6.0f);

    const std::size_t edges = closed ? n : (n > 0 ? n - 1 : 0);
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < edges; ++i) {
        const std::size_t j = (i + 1) % n;
        OutlineColour(solid, isSelected(i));
        glVertex2f(vertices[i].x, vertices[i].y);
        OutlineColour(solid, isSelected(j));
        glVertex2f(vertices[j].x, vertices[j].y);
    }
    glEnd();

    glBegin(GL_POINTS);
    for (std::size_t i = 0; i < n; ++i) {
        if (isSelected(i)) glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        else glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();

    // The label, in glyph units: 13.5 across a glyph, 32 high.
    const Vec2 centre = GetCentroid();
    const float w = (static_cast<float>(fileName.size()) - 1.0f) * 13.5f + 24.0f;
    glPushMatrix();
    glTranslatef(centre.x, centre.y, 0.0f);
    glScalef(0.45f / 13.5f, 0.55f / 32.0f, 1.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_QUADS);
    glVertex2f(-w * 0.5f - 5.0f, -21.0f);
    glVertex2f(w * 0.5f + 5.0f, -21.0f);
    glVertex2f(w * 0.5f + 5.0f, 21.0f);
    glVertex2f(-w * 0.5f - 5.0f, 21.0f);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawString(-w * 0.5f, -16.0f, 0, fileName.c_str());
    glPopMatrix();
}
