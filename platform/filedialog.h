// The Open and Save file dialogs of the editor. The window system offers no
// such dialog here; whoever hosts the program installs a provider, and with
// none every dialog answers "cancelled". Unattended runs answer from a list
// given in advance (KEST_FILE_CHOICES, CListedFileChoices).
#pragma once

#include <string>
#include <vector>

struct FileDialogFilter {
    std::string description; // "Level Files (*.lvl)"
    std::string pattern;     // "*.lvl"
};

struct FileDialogRequest {
    std::string title;
    std::vector<FileDialogFilter> filters;
    std::string initialDirectory;
    std::string defaultExtension; // without the dot; added to a name that has none
    bool save = false;            // Save dialog: ask before overwriting
};

class IFileDialogProvider {
public:
    virtual ~IFileDialogProvider() = default;
    // Fills path and returns true, or returns false when cancelled.
    virtual bool Run(const FileDialogRequest& request, std::string& path) = 0;
};

void SetFileDialogProvider(IFileDialogProvider* provider);
bool RunFileDialog(const FileDialogRequest& request, std::string& path);

// Answers the dialogs from a list, one entry a dialog in order: a path is
// chosen when it names an existing file (as a real Open dialog would only
// allow), "cancel" (any letter case), a missing file and the end of the
// list answer "cancelled".
class CListedFileChoices : public IFileDialogProvider {
public:
    explicit CListedFileChoices(std::vector<std::string> choices) : m_choices(std::move(choices)) {}
    bool Run(const FileDialogRequest& request, std::string& path) override;
    // How many dialogs have been answered.
    std::size_t Answered() const { return m_next; }

private:
    std::vector<std::string> m_choices;
    std::size_t m_next = 0;
};

// Reads a KEST_FILE_CHOICES list: entries separated by ",", blanks around
// each dropped, empty entries skipped.
std::vector<std::string> ParseFileChoices(const std::string& text);
