// The toolkit's scrolling table: columns and rows, each with a header (a
// title and a size), one text cell per column and row, an optional strip of
// column titles along the top and of row titles down the left. The last
// column or row can stretch to fill the free space; scroll bars appear when
// the table is larger than the widget. A click on a column title sorts the
// rows by that column (descending first, then each further click on the
// same title reverses); a click on a cell selects its row, its column or
// both. The save and load dialog lists save folders with it.
//
// The table only grows. Cell texts and titles are drawn literally.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/slider.h"
#include "shell/gui/widget.h"

#include <string>
#include <vector>

struct FileListHeader {
    std::string title;
    ColorRGBA textColor{0.0f, 0.0f, 0.3f};
    int tag = 0; // the caller's; kept with the header, never read here
    float size = 0.0f; // a column's width or a row's height

    void Draw(float w, float h, bool highlighted) const;
};

struct FileListCell {
    std::string text;

    void Draw(float w, float h, bool highlighted) const;
};

class FileListWidget : public CWidget, public CMouseTarget {
public:
    static constexpr float kBarWidth = 10.0f;  // the vertical bar's width
    static constexpr float kBarHeight = 10.0f; // the horizontal bar's height

    FileListWidget();

    void AddColumn(const std::string& title, int tag, float width);
    void AddRow(const std::string& title, int tag, float height);
    bool SetCell(int column, int row, const std::string& text);
    // A copy of the cell's text; empty for indices outside the table.
    std::string GetCell(int column, int row) const;

    void SortRowsByColumn(int column, bool reversed);
    void SortColumnsByRow(int row, bool reversed);

    // The click slots; each answers whether the click was handled.
    virtual bool OnColumnHeaderClick(int column);
    virtual bool OnRowHeaderClick(int row);
    virtual bool OnCellClick(int column, int row);

    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    CWidget* GetWidget() override { return this; }
    void Update(float dt) override;
    void Draw() override;

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const FileListHeader& Column(int c) const { return m_columns[static_cast<std::size_t>(c)]; }
    const FileListHeader& Row(int r) const { return m_rows[static_cast<std::size_t>(r)]; }
    float TotalWidth() const { return m_totalWidth; }
    float TotalHeight() const { return m_totalHeight; }
    bool HorizontalBarShown() const { return m_hBarShown; }
    bool VerticalBarShown() const { return m_vBarShown; }
    const CSlider& HorizontalBar() const { return m_hBar; }
    const CSlider& VerticalBar() const { return m_vBar; }
    // The column (or row) at a content position, -1 before the first or
    // past the last.
    int ColumnAt(float contentX) const;
    int RowAt(float contentY) const;

    // Settings the owner writes after construction, before adding columns.
    float columnHeaderHeight = 0.0f;
    float rowHeaderWidth = 0.0f;
    bool showColumnHeaders = true;
    bool showRowHeaders = true;
    bool stretchLastColumn = false;
    bool stretchLastRow = false;
    bool selectColumns = false;
    bool selectRows = false;
    bool sortRowsOnTitleClick = false;
    bool sortColumnsOnTitleClick = false;
    // Read by the owner.
    int selectedColumn = -1;
    int selectedRow = -1;
    // Scroll offsets in pixels.
    double hScroll = 0.0;
    double vScroll = 0.0;

private:
    void UpdateTotalWidth();
    void UpdateTotalHeight();
    void UpdateScrollBars();
    float ShownRowHeaderWidth() const { return showRowHeaders ? rowHeaderWidth : 0.0f; }
    float ShownColumnHeaderHeight() const { return showColumnHeaders ? columnHeaderHeight : 0.0f; }
    bool Highlighted(int column, int row) const;
    void DrawCells() const;
    void DrawRowHeaders() const;
    void DrawColumnHeaders() const;

    std::vector<std::vector<FileListCell>> m_cells; // [column][row]
    std::vector<FileListHeader> m_columns;
    std::vector<FileListHeader> m_rows;
    float m_naturalLastWidth = -1.0f;
    float m_naturalLastHeight = -1.0f;
    int m_lastSortedColumn = -1;
    int m_lastSortedRow = -1;
    CSlider m_hBar;
    CSlider m_vBar;
    bool m_hBarShown = false;
    bool m_vBarShown = false;
    float m_totalWidth = 0.0f;
    float m_totalHeight = 0.0f;
    bool m_mouseTaken = false;
};
