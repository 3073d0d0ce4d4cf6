/*
 * Draws the closed picker's current item or one page of the open grid. Cell positions use the same
 * GridColumns and margins as OnMouseExpanded, so a click chooses the item drawn there. The tooltip
 * comes last, over the cells, while its time runs.
 */
#include "editor/internal/item_picker.h"

#include "platform/gl.h"
#include "shell/font.h"

#include <algorithm>

void CItemPickerBase::DrawItemAt(CPickerItem& item, float cx, float cy) const {
    glPushMatrix();
    // Translation comes before scaling, so cx and cy stay in window units and are not multiplied
    // by the cell size.
    glTranslatef(cx, cy, 0.0f);
    glScalef(cellWidth, cellHeight, 1.0f);
    item.Draw();
    glPopMatrix();
}

void CItemPickerBase::DrawTooltip() const {
    // An outlined label: four white copies round one black copy. The name
    // comes from data, so it is drawn as it stands, never formatted.
    static const float kOffsets[4][2] = {{1.0f, 1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}};
    const float tx = static_cast<float>(static_cast<int>(tooltipX));
    const float ty = static_cast<float>(static_cast<int>(tooltipY));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& d : kOffsets) DrawString(tx + d[0], ty + d[1], 1, tooltipText.c_str());
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawString(tx, ty, 1, tooltipText.c_str());
}

void CItemPickerBase::Draw() {
    CGuiWindow::Draw();
    if (!expanded) {
        if (current) DrawItemAt(*current, margin, margin);
    } else {
        const int first = page * perPage;
        // The last page may be short: page 1 of 26 items at 20 per page draws items 20 to 25.
        const int last = std::min(first + perPage, ItemCount());
        for (int i = first; i < last; ++i) {
            const int k = i - first;
            const int across = GridColumns();
            DrawItemAt(*items[static_cast<std::size_t>(i)], margin + (cellWidth + margin) * static_cast<float>(k % across),
                       margin + (cellHeight + margin) * static_cast<float>(k / across));
        }
    }
    if (tooltipTime > 0.0f) DrawTooltip();
}
