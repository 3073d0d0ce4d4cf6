// The game's own Open file dialog, for machines whose window system offers
// none: a window titled as the request asks, listing one folder ("..", its
// folders with a trailing "/", then its files that match the request's
// patterns), with "Open" (Enter) and "Cancel" (Escape). Open on a folder
// enters it; on a file that exists it answers with that file's path.
//
// RunFileChooser shows it modally, as a system dialog would: it runs its own
// loop of messages, drawing and updating until the chooser is answered,
// while the game's frame that asked waits. The loop's two platform steps
// (reading the window's messages and input, showing the drawn frame) are
// handed in, so the program gives its window's and tests give their own.
//
// The chooser owns its list and label; the loop makes and destroys its
// chooser. Window thread only.
#pragma once

#include "platform/filedialog.h"
#include "shell/gui/file_list.h"
#include "shell/gui/message_box.h"
#include "shell/gui/text_label.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFileChooser : public CMessageBox {
public:
    static constexpr float kWidth = 500.0f;
    static constexpr float kHeight = 400.0f;

    // Shows the request's starting folder ("." when it has none).
    explicit CFileChooser(const FileDialogRequest& request);
    ~CFileChooser() override;

    // Lists folder afresh; false (an empty list) when it cannot be read.
    bool ShowFolder(const std::string& folder);
    // The widgets' update, then the answer: Open acts on the selected row,
    // Cancel ends the chooser unanswered.
    void Update(float dt) override;

    bool Done() const { return m_done; }
    // The chosen file's path; empty when cancelled or not yet chosen.
    const std::string& ChosenPath() const { return m_chosen; }
    const std::string& Folder() const { return m_folder; }

    struct Entry {
        std::string name;
        bool folder = false;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The entry of a list row as it stands now, or null.
    const Entry* EntryAtRow(int row) const;
    // Selects the row showing that entry's name; false when none does.
    bool SelectEntry(const std::string& name);
    FileListWidget& List() { return *m_list; }

    CTextLabel folderLabel;

private:
    bool Accepts(const std::string& fileName) const;
    void OpenSelected();

    std::vector<std::string> m_extensions; // lower case, without the dot; empty: every file
    std::string m_folder;
    std::vector<Entry> m_entries;
    std::unique_ptr<FileListWidget> m_list;
    std::string m_chosen;
    bool m_done = false;
};

// The platform steps of the chooser's modal loop.
struct FileChooserLoop {
    // Handles the window's waiting messages and reads the input for one
    // frame; false when the program is told to end (the chooser cancels).
    std::function<bool()> pump;
    // Shows the frame just drawn.
    std::function<void()> present;
    float dt = 0.02f;
};

// Shows the chooser until it is answered; fills path and answers true when a
// file was chosen. The pointer and keys held when it opens do not act in it.
bool RunFileChooser(const FileDialogRequest& request, std::string& path, const FileChooserLoop& loop);

// The file dialog provider that runs the chooser.
class CFileChooserProvider : public IFileDialogProvider {
public:
    explicit CFileChooserProvider(FileChooserLoop loop) : m_loop(std::move(loop)) {}
    bool Run(const FileDialogRequest& request, std::string& path) override {
        return RunFileChooser(request, path, m_loop);
    }

private:
    FileChooserLoop m_loop;
};
