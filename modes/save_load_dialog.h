// The file dialog of the load-game screen and the level editor's open-level
// dialog: a framed 500 x 400 window listing one folder's entries in a
// "Filename" and "Date" table, with "Open" (Enter) and "Cancel" (Escape)
// buttons. The buttons act on nothing themselves: each only raises its
// clicked flag, which the owner polls each frame and clears once it has
// acted. While the dialog is in a container it takes every mouse event, so
// nothing behind it is reached.
//
// The owner makes the dialog and owns it; the dialog owns its list and
// buttons. The list only ever grows: each setter fills it again from the
// folder, appending, so owners set the extensions, the flags and the
// show-extensions choice first and the folder last.
#pragma once

#include "shell/gui/button.h"
#include "shell/gui/file_list.h"
#include "shell/gui/gui_window.h"

#include <string>
#include <vector>

// A text button that raises its clicked flag when clicked, or when its
// shortcut key is newly pressed during its own update (so only while it is
// shown). Only the owner clears the flag.
class CDialogButton : public CTextButton {
public:
    CDialogButton(const char* label, int shortcutKey);

    void OnClick() override { clicked = true; }
    void Update(float dt) override;

    bool clicked = false;
    unsigned char shortcut;
};

class CSaveLoadDialog : public CGuiWindow {
public:
    CSaveLoadDialog();
    ~CSaveLoadDialog() override;

    // Each stores its value and fills the list again (see Refill).
    void SetFolder(const std::string& folder);
    void SetExtension(const std::string& extensions);
    void SetFindFlags(int flags);

    // Adds the Open and Cancel buttons to the client area, or takes them out.
    void ShowButtons(bool show);
    // The "Filename" cell of the selected row; empty when none is selected.
    std::string GetSelectedName() const;
    // The whole name of the entry of the selected row, as the folder holds
    // it (the cell shows it cut and made printable); empty when none is
    // selected.
    std::string SelectedEntryName() const;

    // Passes the event to the window's own dispatch, then reports it taken
    // wherever the pointer is.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;

    // Appends a row for each entry of the folder, in the order the search
    // gives them: the name (cut before its last "." unless showExtensions,
    // a name's leading "." being none; a control character shown as "?")
    // and the last-write date as month/day/year. False, the list unchanged,
    // when no folder is set or it cannot be listed (the search's box).
    bool Refill();

    const std::string& Folder() const { return m_folder; }
    const std::string& Extensions() const { return m_extensions; }
    int FindFlags() const { return m_findFlags; }

    // Set by the owner before the folder.
    bool showExtensions = true;
    FileListWidget fileList;
    CDialogButton openButton;
    CDialogButton cancelButton;

private:
    std::string m_folder;
    std::string m_extensions; // blank-separated, without dots; empty lists every file
    int m_findFlags = 1;      // the search's flags: 1 no "." and "..", 2 folders too
    std::vector<std::string> m_entries; // every row's entry name, by the row's tag
};
