/*
 * Lets the user walk through folders and pick an existing file, inside a modal loop of its own.
 * The constructor turns the request's patterns into extensions and shows the first folder;
 * ShowFolder rebuilds the entries and the list widget together. Update reads the buttons' result
 * and passes Open to OpenSelected, which either shows another folder or stores the path and ends
 * the dialog. RunFileChooser repeats input, dispatch, drawing and update until then, and hands the
 * path to the caller.
 */
#include "shell/gui/file_chooser.h"

#include "core/ascii_case.h"
#include "platform/gl.h"
#include "shell/gui/widget_container.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "shell/screen.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr float kMargin = 10.0f;
constexpr float kListTop = 30.0f;
constexpr float kRowHeight = 20.0f;
constexpr float kButtonRoom = 40.0f; // below the list: the buttons' row

// Makes the path absolute and removes "." and "..", following links where the path exists. The
// error codes keep the filesystem from throwing: a failure falls back to the tidied absolute path,
// or to the path as given.
std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

} // namespace

CFileChooser::CFileChooser(const FileDialogRequest& request)
    : CMessageBox(request.title.c_str(), kWidth, kHeight, kOk | kCancel) {
    backgroundColor.Set(1.0f, 1.0f, 1.0f, 1.0f);
    frameColor.Set(0.7f, 0.7f, 0.7f, 1.0f);
    if (CMessageBoxButton* open = Button(1)) {
        // SetLabel refits the button to its text, so the size is saved and put back before the new
        // label is centred.
        const float w = open->width, h = open->height;
        open->SetLabel("Open");
        open->width = w;
        open->height = h;
        open->CentreLabel();
    }
    // "*.gus;*.GUS" gives "gus"; "*" or "*.*" anywhere lists every file.
    bool everyFile = request.filters.empty();
    for (const FileDialogFilter& filter : request.filters) {
        std::size_t start = 0;
        // Running up to and including the size lets an empty last piece through, which matches
        // neither form and is skipped. The patterns of all filters end up in one list.
        while (start <= filter.pattern.size()) {
            std::size_t end = filter.pattern.find(';', start);
            if (end == std::string::npos) end = filter.pattern.size();
            const std::string pattern = filter.pattern.substr(start, end - start);
            if (pattern == "*" || pattern == "*.*") everyFile = true;
            else if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0) m_extensions.push_back(AsciiLower(pattern.substr(2)));
            start = end + 1;
        }
    }
    // Accepts takes an empty list to mean every file, so one catch-all pattern overrides the named
    // extensions.
    if (everyFile) m_extensions.clear();

    folderLabel.x = kMargin;
    folderLabel.y = 8.0f;
    folderLabel.textHeight = 14.0f;
    AddChild(&folderLabel);
    ShowFolder(request.initialDirectory.empty() ? "." : request.initialDirectory);
}

CFileChooser::~CFileChooser() {
    // The label and the list are members, destroyed before the base class, so they are unlinked
    // while they still exist.
    RemoveChild(&folderLabel);
    if (m_list && Contains(m_list.get())) RemoveChild(m_list.get());
}

bool CFileChooser::Accepts(const std::string& fileName) const {
    if (m_extensions.empty()) return true;
    // Only the part after the last dot counts: "a.b.GUS" is compared as "gus", and a name without
    // a dot is refused.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = AsciiLower(fileName.substr(dot + 1));
    return std::find(m_extensions.begin(), m_extensions.end(), extension) != m_extensions.end();
}

bool CFileChooser::ShowFolder(const std::string& folder) {
    const std::filesystem::path path = Resolved(std::filesystem::path(folder));
    m_folder = path.generic_string();
    folderLabel.SetText(m_folder.c_str());

    m_entries.clear();
    // A root folder is its own parent, so it gets no ".." row.
    if (path.has_parent_path() && path.parent_path() != path) m_entries.push_back({"..", true});
    std::vector<Entry> folders, files;
    std::error_code error;
    bool listed = true;
    std::filesystem::directory_iterator it(path, error);
    if (error) listed = false;
    // An error part way through ends the loop and keeps the entries read so far; only a folder
    // that cannot be opened makes the result false.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // When the kind cannot be found out, is_directory answers false and the entry is treated
        // as a file.
        if (it->is_directory(kind)) folders.push_back({name, true});
        else if (Accepts(name)) files.push_back({name, false});
    }
    // Compares bytes, so "B" sorts before "a".
    auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());

    // The container must let go of the old list before the assignment below destroys it.
    if (m_list && Contains(m_list.get())) RemoveChild(m_list.get());
    m_list = std::make_unique<FileListWidget>();
    FileListWidget& list = *m_list;
    list.x = kMargin;
    list.y = kListTop;
    list.width = GetClientWidth() - FrameInset() - 2.0f * kMargin;
    list.height = GetClientHeight() - GetTopInset() - kListTop - kButtonRoom;
    list.showColumnHeaders = false;
    list.showRowHeaders = false;
    list.stretchLastColumn = true;
    list.selectRows = true;
    // The column leaves the width of the scroll bar free.
    list.AddColumn("Name", 0, list.width - FileListWidget::kBarWidth);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const int row = list.RowCount();
        // The row's tag is the index into m_entries, by which EntryAtRow finds the entry again
        // whatever row it stands in.
        list.AddRow(m_entries[i].name, static_cast<int>(i), kRowHeight);
        // The slash is for show only; the entry keeps the bare name, which SelectEntry compares
        // and OpenSelected appends to the folder.
        list.SetCell(0, row, m_entries[i].folder && m_entries[i].name != ".." ? m_entries[i].name + "/"
                                                                              : m_entries[i].name);
    }
    AddChild(m_list.get());
    return listed;
}

// The pointer is good until the next ShowFolder, which clears m_entries.
const CFileChooser::Entry* CFileChooser::EntryAtRow(int row) const {
    if (!m_list || row < 0 || row >= m_list->RowCount()) return nullptr;
    const int index = m_list->Row(row).tag;
    return index >= 0 && index < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

bool CFileChooser::SelectEntry(const std::string& name) {
    for (int row = 0; m_list && row < m_list->RowCount(); ++row) {
        const Entry* entry = EntryAtRow(row);
        if (entry && entry->name == name) {
            m_list->selectedRow = row;
            return true;
        }
    }
    return false;
}

void CFileChooser::Update(float dt) {
    CGuiWindow::Update(dt);
    if (m_done) return;
    // Cancel is looked at first, so it wins when both bits are set.
    if (result & kCancel) {
        m_done = true;
        m_chosen.clear();
    } else if (result & kOk) {
        // Cleared so that one press opens one entry; the dialog may stay up after it, in a new
        // folder or with nothing selected.
        result = 0;
        OpenSelected();
    }
}

void CFileChooser::OpenSelected() {
    const Entry* entry = m_list ? EntryAtRow(m_list->selectedRow) : nullptr;
    if (!entry) return;
    // The name is copied into the path before ShowFolder, which invalidates entry.
    const std::filesystem::path path = std::filesystem::path(m_folder) / entry->name;
    if (entry->folder) {
        ShowFolder(path.string()); // ".." is resolved there
        return;
    }
    // Only a file that is there now is an answer.
    std::error_code error;
    // A file that has gone since the listing leaves the dialog open and unanswered.
    if (!std::filesystem::is_regular_file(path, error)) return;
    m_chosen = path.generic_string();
    m_done = true;
}

bool RunFileChooser(const FileDialogRequest& request, std::string& path, const FileChooserLoop& loop) {
    CFileChooser chooser(request);
    chooser.x = (static_cast<float>(GetScreenWidth()) - chooser.width) * 0.5f;
    chooser.y = (static_cast<float>(GetScreenHeight()) - chooser.height) * 0.5f;
    CWidgetContainer root;
    root.width = static_cast<float>(GetScreenWidth());
    root.height = static_cast<float>(GetScreenHeight());
    root.AddChild(&chooser);

    // The click or key that opened the chooser was the game's, not its own.
    g_Mouse.RollOver(0.0f);
    // Making the previous keys equal to the current ones means a key already held does not read as
    // newly pressed.
    std::memcpy(g_Keyboard.previous, g_Keyboard.current, sizeof g_Keyboard.current);

    while (!chooser.Done()) {
        // Breaking out leaves the chosen path empty, so the caller gets false just as after
        // Cancel.
        if (!loop.pump || !loop.pump()) break;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SetOrtho2D(1.0f, 1.0f);
        glLoadIdentity();
        // Dispatch comes before Draw so that hover and presses show in the same frame; Update
        // follows because it clears hover and acts on the result.
        root.DispatchMouse(g_Mouse, 0.0f, 0.0f);
        root.Draw();
        root.Update(loop.dt);
        if (loop.present) loop.present();
        g_Mouse.RollOver(loop.dt);
    }
    root.RemoveChild(&chooser);
    // What was held in the chooser does not act in the game.
    g_Mouse.RollOver(0.0f);
    std::memcpy(g_Keyboard.previous, g_Keyboard.current, sizeof g_Keyboard.current);
    // On false, the caller's path is left as it was.
    if (chooser.ChosenPath().empty()) return false;
    path = chooser.ChosenPath();
    return true;
}
