/*
 * Lays out, sorts, scrolls and draws a table whose cells are stored column by column. Adding a
 * column or row gives the previous last one its natural size back, recomputes the total, stretches
 * the new last one and then decides which scroll bars show; each step reads what the one before it
 * left. The bars are bound to hScroll and vScroll, with which drawing and click handling convert
 * between widget and content coordinates. HitTest has to run before OnMouse, since it records
 * whether a bar took the mouse. Sorting moves headers and cells by one shared permutation.
 */
#include "shell/gui/file_list.h"

#include "platform/gl.h"
#include "render/gl_color.h"
#include "shell/font.h"
#include "shell/gui/gui_root.h"

#include <algorithm>
#include <numeric>

namespace {

const ColorRGBA kCellNormal = ColorRGBA().Set(0.9f, 0.9f, 0.9f, 0.6f);
const ColorRGBA kCellHighlighted = ColorRGBA().Set(0.4f, 0.4f, 0.4f, 1.0f);
const ColorRGBA kCellText = ColorRGBA().Set(0.0f, 0.0f, 0.3f, 1.0f);
// GradientBox adds 0.1 at the top left, so green and blue would be 1.1 there; fixed-function GL
// clamps them to 1, and red, going to 0.8, is the one channel that brightens.
const ColorRGBA kHeaderNormal = ColorRGBA().Set(0.7f, 1.0f, 1.0f, 0.6f);
const ColorRGBA kHeaderHighlighted = ColorRGBA().Set(0.3f, 0.5f, 0.5f, 1.0f);
const ColorRGBA kCorner = ColorRGBA().Set(0.0f, 0.4f, 0.4f, 0.5f);
const ColorRGBA kTrack = ColorRGBA().Set(0.5f, 1.0f, 1.0f, 0.4f);
const ColorRGBA kThumb = ColorRGBA().Set(0.0f, 0.0f, 0.8f, 0.6f);
const ColorRGBA kGrabbed = ColorRGBA().Set(0.5f, 0.5f, 1.0f, 0.6f);
const ColorRGBA kHeld = ColorRGBA().Set(0.0f, 0.0f, 0.6f, 0.8f);

// A box's gradient: the base at the bottom left, base - 0.1 on all four
// channels at the bottom right, the base at the top right, base + 0.1 on
// red, green and blue at the top left.
void GradientBox(const ColorRGBA& c, float w, float h) {
    glBegin(GL_QUADS);
    ApplyColor(c);
    glVertex2f(0.0f, h);
    glColor4f(c.r - 0.1f, c.g - 0.1f, c.b - 0.1f, c.a - 0.1f);
    glVertex2f(w, h);
    ApplyColor(c);
    glVertex2f(w, 0.0f);
    glColor4f(c.r + 0.1f, c.g + 0.1f, c.b + 0.1f, c.a);
    glVertex2f(0.0f, 0.0f);
    glEnd();
}

void FlatBox(const ColorRGBA& c, float x1, float y1, float x2, float y2) {
    glBegin(GL_QUADS);
    ApplyColor(c);
    glVertex2f(x1, y2);
    glVertex2f(x2, y2);
    glVertex2f(x2, y1);
    glVertex2f(x1, y1);
    glEnd();
}

// Text in set 1 (16 high), 5 in from the left and centred in the height.
void BoxText(const ColorRGBA& color, const std::string& text, float h) {
    ApplyColor(color);
    // The cast drops the fraction so the text starts on a whole unit: a height of 25 gives 4.5 and
    // draws at 4. Below 16 the offset turns negative, -3 for a height of 10, and the text sticks
    // out evenly above and below.
    DrawString(5.0f, static_cast<float>(static_cast<int>((h - 16.0f) * 0.5f)), 1, text.c_str());
}

// Rectangles in whole screen pixels; the GUI root intersects each with the
// one in force.
void PushClip(float left, float right, float top, float bottom) {
    g_GuiRoot.PushClipRect(static_cast<int>(left), static_cast<int>(right), static_cast<int>(top),
                           static_cast<int>(bottom));
}

// Reorders items by a permutation: out[i] = items[order[i]].
template <typename T>
void Permute(std::vector<T>& items, const std::vector<int>& order) {
    // Items are moved, not copied, so order must name each index exactly once; a repeated index
    // would pick up an item already moved from. With order 2, 0, 1 the items a, b, c become c, a,
    // b.
    std::vector<T> out;
    out.reserve(items.size());
    for (int i : order) out.push_back(std::move(items[static_cast<std::size_t>(i)]));
    items = std::move(out);
}

// Indices ordered by their keys, byte by byte as unsigned values (the
// shorter of a prefix pair first), or exactly the reverse of that.
std::vector<int> SortOrder(const std::vector<const std::string*>& keys, bool reversed) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal keys keep their present order, and the reversal flips them too: keys b, a, b give 1,
    // 0, 2 ascending and 2, 0, 1 reversed.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[static_cast<std::size_t>(a)]->compare(*keys[static_cast<std::size_t>(b)]) < 0; });
    if (reversed) std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

void FileListHeader::Draw(float w, float h, bool highlighted) const {
    GradientBox(highlighted ? kHeaderHighlighted : kHeaderNormal, w, h);
    BoxText(textColor, title, h);
}

void FileListCell::Draw(float w, float h, bool highlighted) const {
    GradientBox(highlighted ? kCellHighlighted : kCellNormal, w, h);
    BoxText(kCellText, text, h);
}

FileListWidget::FileListWidget() {
    AcceptMouse(this);
    // The bars get this widget as parent but are not added to a child list here, so HitTest,
    // Update and Draw handle them by hand. They hold pointers to hScroll and vScroll, so the
    // widget has to stay at one address while they are in use.
    for (CSlider* bar : {&m_hBar, &m_vBar}) {
        bar->trackColor = kTrack;
        bar->thumbColor = kThumb;
        bar->grabbedColor = kGrabbed;
        bar->heldColor = kHeld;
        bar->parent = this;
    }
    m_hBar.horizontal = true;
    m_hBar.height = kBarHeight;
    m_hBar.value = &hScroll;
    m_vBar.horizontal = false;
    m_vBar.width = kBarWidth;
    m_vBar.value = &vScroll;
}

void FileListWidget::AddColumn(const std::string& title, int tag, float w) {
    // The last column gives back its stretch before it stops being last, or it would keep the
    // extra width. In a table 300 wide without row titles, a column of 100 is stretched to 300;
    // adding one of 80 returns the first to 100 and stretches the second to 200. stretchLastColumn
    // must be set before the first column, as the natural width is recorded only while it is on.
    if (stretchLastColumn && !m_columns.empty()) m_columns.back().size = m_naturalLastWidth;
    FileListHeader header;
    header.title = title;
    header.tag = tag;
    header.size = w;
    m_columns.push_back(header);
    // One empty cell per existing row keeps each column's vector as long as m_rows; drawing
    // indexes it without a check.
    m_cells.emplace_back(m_rows.size());
    UpdateTotalWidth();
    UpdateScrollBars();
}

void FileListWidget::AddRow(const std::string& title, int tag, float h) {
    if (stretchLastRow && !m_rows.empty()) m_rows.back().size = m_naturalLastHeight;
    FileListHeader header;
    header.title = title;
    header.tag = tag;
    header.size = h;
    m_rows.push_back(header);
    // The new row needs a cell in each column, or indexing m_cells by row would run past the end.
    for (std::vector<FileListCell>& column : m_cells) column.emplace_back();
    UpdateTotalHeight();
    UpdateScrollBars();
}

// Changes just the text: sizes come from the headers, and an earlier sort is not reapplied.
// Indices outside the table return false and leave it as it was.
bool FileListWidget::SetCell(int column, int row, const std::string& text) {
    if (column < 0 || row < 0 || column >= ColumnCount()) return false;
    std::vector<FileListCell>& cells = m_cells[static_cast<std::size_t>(column)];
    if (row >= static_cast<int>(cells.size())) return false;
    cells[static_cast<std::size_t>(row)].text = text;
    return true;
}

std::string FileListWidget::GetCell(int column, int row) const {
    if (column < 0 || row < 0 || column >= ColumnCount() || row >= RowCount()) return std::string();
    return m_cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)].text;
}

void FileListWidget::UpdateTotalWidth() {
    m_totalWidth = 0.0f;
    for (const FileListHeader& c : m_columns) m_totalWidth += c.size;
    if (m_columns.empty() || !stretchLastColumn) return;
    // The last column must hold its natural width on entry, since it is recorded here as such.
    // AddColumn meets this with a fresh column, SortColumnsByRow by writing the recorded width
    // back before it permutes.
    m_naturalLastWidth = m_columns.back().size;
    const float available = width - ShownRowHeaderWidth();
    if (available > m_totalWidth) {
        m_columns.back().size += available - m_totalWidth;
        m_totalWidth = available;
    }
}

void FileListWidget::UpdateTotalHeight() {
    m_totalHeight = 0.0f;
    for (const FileListHeader& r : m_rows) m_totalHeight += r.size;
    if (m_rows.empty() || !stretchLastRow) return;
    m_naturalLastHeight = m_rows.back().size;
    const float available = height - ShownColumnHeaderHeight();
    // Rows taller together than the space keep their natural heights; the overflow is left to the
    // vertical bar.
    if (available > m_totalHeight) {
        m_rows.back().size += available - m_totalHeight;
        m_totalHeight = available;
    }
}

void FileListWidget::UpdateScrollBars() {
    const float hw = ShownRowHeaderWidth();
    const float hh = ShownColumnHeaderHeight();
    const float neededW = m_totalWidth + hw;
    const float neededH = m_totalHeight + hh;
    float availW = width - hw;
    float availH = height - hh;

    // Neither direction has a bar's thickness to spare, so a bar for one would cover content of
    // the other. When this test fails, a table that overflows in one direction has at least 10
    // free in the other, so the single-bar cases below need no cross-check.
    if (width - neededW < kBarWidth && height - neededH < kBarHeight) {
        // A stretched last column can give up 10 of its surplus to the vertical bar. In a widget
        // 200 by 100 without title strips, with a column of 50 stretched to 200 and rows totalling
        // 200, the column drops to 190 and the vertical bar shows alone. On the next AddRow 200 -
        // 190 is no longer below 10, so the width is not cut again.
        if (stretchLastColumn && !m_columns.empty() && m_columns.back().size - m_naturalLastWidth > kBarWidth) {
            m_columns.back().size -= kBarWidth;
            m_totalWidth -= kBarWidth;
            m_hBarShown = false;
            m_vBarShown = true;
            availW -= kBarWidth;
        } else if (stretchLastRow && !m_rows.empty() && m_rows.back().size - m_naturalLastHeight > kBarHeight) {
            m_rows.back().size -= kBarHeight;
            m_totalHeight -= kBarHeight;
            m_hBarShown = true;
            m_vBarShown = false;
            availH -= kBarHeight;
        } else {
            m_hBarShown = m_vBarShown = true;
            availW -= kBarWidth;
            availH -= kBarHeight;
        }
    } else if (width - neededW < 0.0f) {
        m_hBarShown = true;
        m_vBarShown = false;
        availH -= kBarHeight;
    } else if (height - neededH < 0.0f) {
        m_hBarShown = false;
        m_vBarShown = true;
        availW -= kBarWidth;
    } else {
        m_hBarShown = m_vBarShown = false;
    }

    // A bar can show while everything fits (the stretched column gives way
    // to it); its range is then empty, and it holds its offset at 0 and
    // has a thumb over its whole track rather than dividing by nothing.
    auto setUp = [](CSlider& bar, double& offset, float length, float total, float available) {
        bar.minimum = 0.0;
        bar.maximum = static_cast<double>(total) - static_cast<double>(available);
        // The upper clamp comes first: content smaller than the space makes maximum negative, and
        // the second clamp then brings the offset back to 0. Its negated test also turns a NaN
        // into 0. With a track of 200, content of 500 and 200 visible, the range is 0 to 300 and
        // the thumb 80 long.
        if (offset > bar.maximum) offset = bar.maximum;
        if (!(offset > 0.0)) offset = 0.0;
        bar.thumbLength = total > available ? length * available / total : length;
    };
    if (m_hBarShown) {
        m_hBar.width = width - (m_vBarShown ? kBarWidth : 0.0f);
        m_hBar.height = kBarHeight;
        m_hBar.x = 0.0f;
        // The bar sits directly below the last row if it fits there, else on the bottom edge: at
        // height 200, content ending at 150 puts it at 150, content ending at 195 puts it at 190.
        m_hBar.y = height - neededH < kBarHeight ? height - kBarHeight : neededH;
        setUp(m_hBar, hScroll, m_hBar.width, m_totalWidth, availW);
    }
    if (m_vBarShown) {
        m_vBar.width = kBarWidth;
        m_vBar.height = height - (m_hBarShown ? kBarHeight : 0.0f);
        m_vBar.y = 0.0f;
        m_vBar.x = width - neededW < kBarWidth ? width - kBarWidth : neededW;
        setUp(m_vBar, vScroll, m_vBar.height, m_totalHeight, availH);
    }
}

void FileListWidget::SortRowsByColumn(int column, bool reversed) {
    if (RowCount() < 2 || column < 0 || column >= ColumnCount()) return;
    // A row carries its size along when it moves, so the stretch has to come off before the
    // permutation; UpdateTotalHeight then stretches whichever row ends up last.
    if (stretchLastRow) m_rows.back().size = m_naturalLastHeight;
    std::vector<const std::string*> keys;
    // The keys point into the cells, so the order must be complete before Permute moves the
    // strings.
    for (const FileListCell& cell : m_cells[static_cast<std::size_t>(column)]) keys.push_back(&cell.text);
    const std::vector<int> order = SortOrder(keys, reversed);
    Permute(m_rows, order);
    for (std::vector<FileListCell>& cells : m_cells) Permute(cells, order);
    UpdateTotalHeight();
}

void FileListWidget::SortColumnsByRow(int row, bool reversed) {
    if (ColumnCount() < 2 || row < 0 || row >= RowCount()) return;
    if (stretchLastColumn) m_columns.back().size = m_naturalLastWidth;
    std::vector<const std::string*> keys;
    for (const std::vector<FileListCell>& cells : m_cells) keys.push_back(&cells[static_cast<std::size_t>(row)].text);
    const std::vector<int> order = SortOrder(keys, reversed);
    Permute(m_columns, order);
    // Cells are grouped by column, so moving the column vectors as a whole is enough.
    Permute(m_cells, order);
    UpdateTotalWidth();
}

bool FileListWidget::OnColumnHeaderClick(int column) {
    if (sortRowsOnTitleClick) {
        // The first click sorts in reverse and remembers the column; the second sorts ascending
        // and forgets it, so a third counts as a first again.
        if (column == m_lastSortedColumn) {
            SortRowsByColumn(column, false);
            m_lastSortedColumn = -1;
        } else {
            SortRowsByColumn(column, true);
            m_lastSortedColumn = column;
        }
        // The rows may have moved, so a remembered row index could now mean a different row.
        m_lastSortedRow = -1;
    }
    // True even with sorting off: OnMouse then stops, and the title click does not go on to
    // OnCellClick.
    return true;
}

bool FileListWidget::OnRowHeaderClick(int row) {
    if (sortColumnsOnTitleClick) {
        if (row == m_lastSortedRow) {
            SortColumnsByRow(row, false);
            m_lastSortedRow = -1;
        } else {
            SortColumnsByRow(row, true);
            m_lastSortedRow = row;
        }
        m_lastSortedColumn = -1;
    }
    return true;
}

bool FileListWidget::OnCellClick(int column, int row) {
    // OnMouse passes -1 for a click beyond the last column or row, so such a click clears the
    // selection.
    if (selectColumns) selectedColumn = column;
    if (selectRows) selectedRow = row;
    return true;
}

// Walks the running sum of widths with half-open ranges, so a shared edge belongs to the later
// column: with widths 80 and 50, position 80 gives 1 and 130 gives -1.
int FileListWidget::ColumnAt(float contentX) const {
    if (contentX < 0.0f) return -1;
    float start = 0.0f;
    for (int c = 0; c < ColumnCount(); ++c) {
        const float end = start + m_columns[static_cast<std::size_t>(c)].size;
        if (contentX >= start && contentX < end) return c;
        start = end;
    }
    return -1;
}

int FileListWidget::RowAt(float contentY) const {
    if (contentY < 0.0f) return -1;
    float start = 0.0f;
    for (int r = 0; r < RowCount(); ++r) {
        const float end = start + m_rows[static_cast<std::size_t>(r)].size;
        if (contentY >= start && contentY < end) return r;
        start = end;
    }
    return -1;
}

bool FileListWidget::HitTest(const MouseState& mouse, float ox, float oy) {
    ox += x;
    oy += y;
    // Cleared on each call, so a bar's claim lasts until the next hit test; meanwhile OnMouse
    // ignores the mouse and does not select the cell under the bar.
    m_mouseTaken = false;
    for (CSlider* bar : {&m_hBar, &m_vBar}) {
        const bool shown = bar == &m_hBar ? m_hBarShown : m_vBarShown;
        if (shown && bar->HitTest(mouse, ox, oy)) {
            bar->OnMouse(mouse, ox, oy);
            m_mouseTaken = true;
            return true;
        }
    }
    const float lx = static_cast<float>(mouse.x) - ox;
    const float ly = static_cast<float>(mouse.y) - oy;
    return lx >= 0.0f && lx < width && ly >= 0.0f && ly < height;
}

void FileListWidget::OnMouse(const MouseState& mouse, float ox, float oy) {
    if (m_mouseTaken || !mouse.LeftReleased()) return;
    const float lx = static_cast<float>(mouse.x) - ox - x;
    const float ly = static_cast<float>(mouse.y) - oy - y;
    // From widget to content coordinates: with a row title strip of 40 and hScroll at 30, a click
    // at 100 lands at 90, inside a second column that starts at 80.
    const float cx = lx + static_cast<float>(hScroll) - ShownRowHeaderWidth();
    const float cy = ly + static_cast<float>(vScroll) - ShownColumnHeaderHeight();
    const int column = ColumnAt(cx);
    const int row = RowAt(cy);
    // The title tests use the header sizes whether or not the strips show.
    if (lx >= 0.0f && lx <= rowHeaderWidth && row >= 0 && OnRowHeaderClick(row)) return;
    if (ly >= 0.0f && ly <= columnHeaderHeight && column >= 0 && OnColumnHeaderClick(column)) return;
    OnCellClick(column, row);
}

void FileListWidget::Update(float dt) {
    if (m_hBarShown) m_hBar.Update(dt);
    if (m_vBarShown) m_vBar.Update(dt);
}

bool FileListWidget::Highlighted(int column, int row) const {
    // With both selections on, just the cell where they cross lights up. The initial -1 matches no
    // index, so nothing is highlighted before a selection.
    if (selectColumns && selectRows) return column == selectedColumn && row == selectedRow;
    if (selectColumns) return column == selectedColumn;
    if (selectRows) return row == selectedRow;
    return false;
}

void FileListWidget::Draw() {
    glDisable(GL_TEXTURE_2D);
    if (showColumnHeaders && showRowHeaders) FlatBox(kCorner, 0.0f, 0.0f, rowHeaderWidth, columnHeaderHeight);
    if (m_hBarShown && m_vBarShown) FlatBox(kCorner, width - kBarWidth, height - kBarHeight, width, height);
    DrawCells();
    if (showRowHeaders) DrawRowHeaders();
    if (showColumnHeaders) DrawColumnHeaders();
    for (CSlider* bar : {&m_vBar, &m_hBar}) {
        const bool shown = bar == &m_hBar ? m_hBarShown : m_vBarShown;
        if (!shown) continue;
        glPushMatrix();
        glTranslatef(bar->x, bar->y, 0.0f);
        bar->Draw();
        glPopMatrix();
    }
}

void FileListWidget::DrawCells() const {
    const float hw = ShownRowHeaderWidth();
    const float hh = ShownColumnHeaderHeight();
    const float vw = m_vBarShown ? kBarWidth : 0.0f;
    const float hbh = m_hBarShown ? kBarHeight : 0.0f;
    const float sx = GetScreenX(0.0f), sy = GetScreenY(0.0f);
    const float hOff = static_cast<float>(hScroll), vOff = static_cast<float>(vScroll);
    // The right end of the view in content coordinates, used to stop the column loop. Width 200, a
    // title strip of 40, a bar of 10 and an offset of 30 give 180; columns of 80 end at 80, 160
    // and 240, so the third is the last one drawn.
    const float visibleRight = hOff + width - hw - vw;

    glPushMatrix();
    glTranslatef(hw, hh, 0.0f);
    // The scissor rectangle ignores the GL translation, so the screen origin is added by hand.
    // PushClip truncates; the extra 0.5 makes the right and bottom edges round to the nearest
    // pixel.
    PushClip(sx + hw, sx + 0.5f + width - vw, sy + hh, sy + 0.5f + height - hbh);
    float colStart = 0.0f;
    for (int c = 0; c < ColumnCount(); ++c) {
        const float colW = m_columns[static_cast<std::size_t>(c)].size;
        const float colEnd = colStart + colW;
        // A column scrolled wholly off the left is skipped, but its width must still go into
        // colStart.
        if (colEnd <= hOff) {
            colStart = colEnd;
            continue;
        }
        const float cx = colStart - hOff; // in the cell area's frame
        float rowStart = 0.0f;
        for (int r = 0; r < RowCount(); ++r) {
            const float rowH = m_rows[static_cast<std::size_t>(r)].size;
            const float rowEnd = rowStart + rowH;
            if (rowEnd <= vOff) {
                rowStart = rowEnd;
                continue;
            }
            const float cy = rowStart - vOff;
            const float left = sx + hw + cx, top = sy + hh + cy;
            // A clip per cell keeps long text out of the next column. It is cut to the cell area's
            // clip, so a half-scrolled cell does not paint over the titles either. Each push needs
            // its pop, or later drawing stays clipped.
            PushClip(left, left + 0.5f + colW, top, top + 0.5f + rowH);
            glPushMatrix();
            glTranslatef(cx, cy, 0.0f);
            m_cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)].Draw(colW, rowH, Highlighted(c, r));
            glPopMatrix();
            g_GuiRoot.PopClipRect();
            rowStart = rowEnd;
        }
        colStart = colEnd;
        if (colEnd > visibleRight) break;
    }
    g_GuiRoot.PopClipRect();
    glPopMatrix();
}

void FileListWidget::DrawRowHeaders() const {
    const float hh = ShownColumnHeaderHeight();
    const float hbh = m_hBarShown ? kBarHeight : 0.0f;
    const float sx = GetScreenX(0.0f), sy = GetScreenY(0.0f);
    const float vOff = static_cast<float>(vScroll);
    PushClip(sx, sx + 0.5f + rowHeaderWidth, sy + hh, sy + 0.5f + height - hbh);
    float rowStart = 0.0f;
    for (int r = 0; r < RowCount(); ++r) {
        const float rowH = m_rows[static_cast<std::size_t>(r)].size;
        const float rowEnd = rowStart + rowH;
        if (rowEnd > vOff) {
            glPushMatrix();
            // Titles move with the cells vertically; x stays 0, so they hold still when the table
            // scrolls sideways.
            glTranslatef(0.0f, hh + rowStart - vOff, 0.0f);
            m_rows[static_cast<std::size_t>(r)].Draw(rowHeaderWidth, rowH, r == selectedRow);
            glPopMatrix();
        }
        rowStart = rowEnd;
    }
    g_GuiRoot.PopClipRect();
}

void FileListWidget::DrawColumnHeaders() const {
    const float hw = ShownRowHeaderWidth();
    const float vw = m_vBarShown ? kBarWidth : 0.0f;
    const float sx = GetScreenX(0.0f), sy = GetScreenY(0.0f);
    const float hOff = static_cast<float>(hScroll);
    const float visibleRight = hOff + width - hw - vw;
    PushClip(sx + hw, sx + 0.5f + width - vw, sy, sy + 0.5f + columnHeaderHeight);
    float colStart = 0.0f;
    for (int c = 0; c < ColumnCount(); ++c) {
        const float colW = m_columns[static_cast<std::size_t>(c)].size;
        const float colEnd = colStart + colW;
        if (colEnd > hOff) {
            glPushMatrix();
            glTranslatef(hw + colStart - hOff, 0.0f, 0.0f);
            m_columns[static_cast<std::size_t>(c)].Draw(colW, columnHeaderHeight, c == selectedColumn);
            glPopMatrix();
            // Tested after drawing, so the column that crosses the right edge still gets its
            // title.
            if (colEnd > visibleRight) break;
        }
        colStart = colEnd;
    }
    g_GuiRoot.PopClipRect();
}
