// The Open and Save file dialogs of the editor. The window system offers no
// such dialog here; whoever hosts the program installs a provider, and with
// none every dialog answers "cancelled".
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
