/*
 * Shows a folder's entries in a table and lets the owner learn which one was picked. Every setter
 * ends in Refill, which adds one table row and one m_entries name per entry found; the row's tag
 * is the index that ties the two together, so both must grow in step. The owner polls the buttons'
 * flags, then asks SelectedEntryName for the name to open.
 */
#include "modes/save_load_dialog.h"

#include "platform/keys.h"
#include "shell/file_handler.h"
#include "shell/keyboard.h"

#include <cstdio>
#include <vector>

namespace {

constexpr float kWidth = 500.0f;
constexpr float kHeight = 400.0f;
constexpr float kListWidth = 480.0f;
constexpr float kListHeight = 270.0f;
constexpr float kListTop = 8.0f;
constexpr float kRowHeight = 27.0f; // the column titles' strip too
constexpr float kButtonWidth = 75.0f;
constexpr float kButtonHeight = 25.0f;
constexpr float kButtonGap = 10.0f; // below the buttons

// An entry's name as its row shows it: cut before its last "." unless
// extensions are shown (a leading "." starts a name, no extension), and a
// control character, which the font draws as nothing, as "?".
std::string ShownName(std::string name, bool showExtensions) {
    // With extensions hidden "a.b.lvl" is shown as "a.b", while ".lvl" keeps its whole name
    // because its dot is at 0.
    const std::size_t dot = name.rfind('.');
    if (!showExtensions && dot != std::string::npos && dot > 0) name.erase(dot);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and turn
    // into "?" as well.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return name;
}

std::string DateText(const SYSTEMTIME& t) {
    // Three 16-bit numbers of at most five digits, two slashes and the end mark need 18 bytes, so
    // the text is never cut.
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d/%d", t.wMonth, t.wDay, t.wYear);
    return text;
}

} // namespace

CDialogButton::CDialogButton(const char* label, int shortcutKey) : shortcut(static_cast<unsigned char>(shortcutKey)) {
    textHeight = 16.0f;
    SetLabel(label);
    width = kButtonWidth;
    height = kButtonHeight;
    CentreLabel();
}

// Key and click end in the same flag, so the owner need not tell them apart, and a press stays
// noted until the owner clears it.
void CDialogButton::Update(float dt) {
    CTextButton::Update(dt);
    if (g_Keyboard.Pressed(shortcut)) clicked = true;
}

CSaveLoadDialog::CSaveLoadDialog() : openButton("Open", VK_RETURN), cancelButton("Cancel", VK_ESCAPE) {
    SetTitle("Open");
    hasTitleBar = true;
    framed = true;
    filled = true;
    width = kWidth;
    height = kHeight;
    backgroundColor.Set(1.0f, 1.0f, 1.0f, 1.0f);
    frameColor.Set(0.8f, 0.8f, 0.8f, 1.0f);

    fileList.width = kListWidth;
    fileList.height = kListHeight;
    fileList.x = (GetClientWidth() - FrameInset() - kListWidth) * 0.5f;
    fileList.y = kListTop;
    fileList.showColumnHeaders = true;
    fileList.columnHeaderHeight = kRowHeight;
    fileList.showRowHeaders = false;
    fileList.stretchLastColumn = true;
    fileList.selectRows = true;
    fileList.selectColumns = false;
    fileList.sortRowsOnTitleClick = true;
    fileList.sortColumnsOnTitleClick = false;
    // The columns take 312 and 120 of the list's 480; the 48 left over are for stretchLastColumn.
    fileList.AddColumn("Filename", 0, kListWidth * 0.65f);
    fileList.AddColumn("Date", 0, kListWidth * 0.25f);

    // From the window's right and bottom edges, past the frame, the title
    // bar and any scroll bar: Open ends where Cancel begins.
    const float border = FrameInset();
    const float vBar = VerticalBarAttached() ? kScrollBarThickness : 0.0f;
    const float hBar = HorizontalBarAttached() ? kScrollBarThickness : 0.0f;
    const float buttonY = height - border - hBar - GetTopInset() - kButtonHeight - kButtonGap;
    // Leaving frame and bars aside, Open starts at 500 - 150 - 10 = 340 and Cancel at 415, which
    // ends 10 short of the right edge.
    openButton.x = width - 2.0f * border - vBar - 2.0f * kButtonWidth - kButtonGap;
    openButton.y = buttonY;
    cancelButton.x = width - 2.0f * border - vBar - kButtonWidth - kButtonGap;
    cancelButton.y = buttonY;

    AddChild(&fileList);
    AddChild(&openButton);
    AddChild(&cancelButton);
}

CSaveLoadDialog::~CSaveLoadDialog() {
    // The parts are members and die before the base class does, so they are taken out while still
    // alive. A button may already be out after ShowButtons(false), hence the Contains test.
    for (CWidget* part : {static_cast<CWidget*>(&fileList), static_cast<CWidget*>(&openButton),
                          static_cast<CWidget*>(&cancelButton)})
        if (Contains(part)) RemoveChild(part);
}

void CSaveLoadDialog::SetFolder(const std::string& folder) {
    m_folder = folder;
    Refill();
}

void CSaveLoadDialog::SetExtension(const std::string& extensions) {
    m_extensions = extensions;
    Refill();
}

void CSaveLoadDialog::SetFindFlags(int flags) {
    m_findFlags = flags;
    Refill();
}

void CSaveLoadDialog::ShowButtons(bool show) {
    // Testing Contains first makes a repeated call with the same value do nothing.
    for (CDialogButton* button : {&openButton, &cancelButton}) {
        if (show && !Contains(button)) AddChild(button);
        else if (!show && Contains(button)) RemoveChild(button);
    }
}

// Gives the text as shown: with extensions hidden, "a.lvl" and "a.txt" both answer "a". Use
// SelectedEntryName to reach the file.
std::string CSaveLoadDialog::GetSelectedName() const {
    if (fileList.selectedRow < 0) return std::string();
    return fileList.GetCell(0, fileList.selectedRow);
}

std::string CSaveLoadDialog::SelectedEntryName() const {
    if (fileList.selectedRow < 0 || fileList.selectedRow >= fileList.RowCount()) return std::string();
    // Goes through the tag, not the row number, because a sort by title moves rows but leaves
    // m_entries in its order.
    const int entry = fileList.Row(fileList.selectedRow).tag;
    return entry >= 0 && static_cast<std::size_t>(entry) < m_entries.size() ? m_entries[entry] : std::string();
}

bool CSaveLoadDialog::HitTest(const MouseState& mouse, float ox, float oy) {
    DispatchMouse(mouse, ox, oy);
    return true;
}

bool CSaveLoadDialog::Refill() {
    // Lets the owner set extensions and flags before the folder without a search being made.
    if (m_folder.empty()) return false;
    std::vector<FileRecord> entries;
    // The search fills a local vector, so a failure returns before the table or m_entries is
    // touched.
    if (!CFileHandler::FindFiles(entries, m_folder, m_extensions, m_findFlags)) return false;
    for (const FileRecord& entry : entries) {
        const int row = fileList.RowCount();
        // The tag finds the entry's whole name whatever order a sort leaves.
        fileList.AddRow(std::to_string(row), static_cast<int>(m_entries.size()), kRowHeight);
        // Must follow AddRow, which took the size before this push as its tag: with three names
        // held, the new row gets tag 3 and its name lands at index 3.
        m_entries.push_back(entry.name);
        fileList.SetCell(0, row, ShownName(entry.name, showExtensions));
        fileList.SetCell(1, row, DateText(entry.time));
    }
    return true;
}
