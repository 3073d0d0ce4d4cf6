// The level editor's "Level Info" dialog: the level's minimum and maximum
// number of players, its on-load script and its water texture. The two
// files are chosen with the Open file dialog through two small buttons that
// show the current choice; each keeps the chosen name relative to the
// game's script or texture folder and refuses a file outside it. The dialog
// only holds the values: the editor fills it from the world and writes them
// back on OK.
//
// The dialog owns its widgets as members. Window thread only.
#pragma once

#include "editor/internal/level_dialogs.h"
#include "shell/gui/button.h"

#include <string>

class CLevelInfoDialog;

// A chooser button: a small text button whose click opens the Open file
// dialog; its press does nothing.
class CLevelFileButton : public CTextButton {
public:
    CLevelFileButton();
    void OnPress() override {}

    CLevelInfoDialog* dialog = nullptr; // the owning dialog, set by its constructor
};

class COnLoadScriptButton : public CLevelFileButton {
public:
    // Chooses a ".gus" file under curr_directory + path_script. Cancelled,
    // it removes the script; a file outside the folder (or not a ".gus"
    // file with a name) shows "Invalid On_Load Script." and changes nothing.
    void OnClick() override;
};

class CWaterTextureButton : public CLevelFileButton {
public:
    // Chooses a ".tga" file under curr_directory + path_texture. Cancelled,
    // it changes nothing; a file outside the folder (or not a ".tga" file
    // with a name) shows "Invalid Water Texture." and changes nothing.
    void OnClick() override;
};

class CLevelInfoDialog : public CMessageBox {
public:
    static constexpr int kMinPlayers = 2;
    static constexpr int kMaxPlayers = 256;
    static constexpr const char* kInvalidScriptText = "Invalid On_Load Script.";
    static constexpr const char* kInvalidTextureText = "Invalid Water Texture.";
    static constexpr const char* kChooserErrorCaption = "ERROR";

    CLevelInfoDialog();
    ~CLevelInfoDialog() override;

    // Both count fields take what was typed (as if they lost the focus), no
    // child keeps the focus, and the answer goes back to 0.
    void CommitFields();
    // The script's name, shown on its button ("..." for none).
    void SetOnLoadScript(const std::string& name);
    // The texture's name, shown on its button as it is.
    void SetWaterTexture(const std::string& name);

    int minPlayers = 0;
    int maxPlayers = 0;
    std::string onLoadScript;
    std::string waterTexture;

    CDialogCaption playersCaption{"Players", 10.0f, 10.0f};
    CDialogCaption minCaption{"Min:", 50.0f, 40.0f};
    CNumberField minField;
    CDialogCaption maxCaption{"Max:", 50.0f, 70.0f};
    CNumberField maxField;
    CDialogCaption onLoadCaption{"On Load:", 10.0f, 100.0f};
    COnLoadScriptButton onLoadButton;
    CDialogCaption waterCaption{"Water:  ", 10.0f, 130.0f};
    CWaterTextureButton waterButton;
};
