// The "Level Info" dialog, its two file choosers, and the editor's handler
// that fills it from the world and writes it back.
#include "editor/internal/level_info_dialog.h"

#include "core/ascii_case.h"
#include "editor/level_editor.h"
#include "platform/msgbox.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "shell/file_handler.h"
#include "world/kest_world.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

constexpr float kDialogWidth = 275.0f;
constexpr float kFieldX = 120.0f;
constexpr float kChooserTextHeight = 14.0f;

// The folder a chooser opens: curr_directory + the variable's value. False
// when either is missing (the variable table has shown its box).
bool ChooserFolder(const char* variable, std::string& folder) {
    // The two values are joined as they stand, with no separator put between them, so the
    // variables themselves must supply it. The folder argument is left untouched on failure.
    const std::string* current = GetGlobalVarString("curr_directory");
    const std::string* sub = GetGlobalVarString(variable);
    if (!current || !sub) return false;
    folder = *current + *sub;
    return true;
}

// The chosen file's name relative to folder, extension included: empty
// when the file lies outside the folder or its own name is not something
// followed by the extension (in any letter case).
std::string ChosenName(const std::string& folder, const std::string& chosen, const std::string& extension) {
    // The extension is tested on the bare file name, not on the relative path: otherwise a file
    // called just ".gus" in a subfolder would pass for a script with a name. A path outside the
    // folder comes back empty and fails the same length test.
    const std::string relative = PathInsideFolder(folder, chosen);
    const std::string file = StripDirectory(relative);
    if (file.size() <= extension.size() || !AsciiLower(file).ends_with(AsciiLower(extension))) return {};
    return relative;
}

} // namespace

CLevelFileButton::CLevelFileButton() {
    textHeight = kChooserTextHeight;
    height = 16.0f;
}

void COnLoadScriptButton::OnClick() {
    if (!dialog) return;
    std::string folder;
    if (!ChooserFolder("path_script", folder)) return;
    // Label and pattern are each ended by a null; the literal's own final null adds the empty
    // string that closes the list.
    static const char kFilter[] = ".gus\0*.gus\0";
    const std::string chosen = CFileHandler::ListFolder("gus", kFilter, folder, "Choose An On_Load Script");
    if (chosen.empty()) {
        // Cancelling is the way to remove the script.
        dialog->SetOnLoadScript("");
        return;
    }
    const std::string name = ChosenName(folder, chosen, ".gus");
    if (name.empty()) {
        ShowMessageBox(CLevelInfoDialog::kInvalidScriptText, CLevelInfoDialog::kChooserErrorCaption, MB_OK);
        return;
    }
    // Scripts are kept without their extension: "intro.gus" becomes "intro". ChosenName has made
    // sure that more than these four characters are there.
    dialog->SetOnLoadScript(name.substr(0, name.size() - 4));
}

void CWaterTextureButton::OnClick() {
    if (!dialog) return;
    std::string folder;
    if (!ChooserFolder("path_texture", folder)) return;
    static const char kFilter[] = ".tga\0*.tga\0";
    const std::string chosen = CFileHandler::ListFolder("tga", kFilter, folder, "Choose A Water Texture");
    // Cancelling keeps the present texture, unlike the script chooser, where it clears the script.
    if (chosen.empty()) return;
    const std::string name = ChosenName(folder, chosen, ".tga");
    if (name.empty()) {
        ShowMessageBox(CLevelInfoDialog::kInvalidTextureText, CLevelInfoDialog::kChooserErrorCaption, MB_OK);
        return;
    }
    dialog->SetWaterTexture(name);
}

CLevelInfoDialog::CLevelInfoDialog() : CMessageBox("Level Info", kDialogWidth, 225.0f, kOk | kCancel) {
    StyleEditorDialog(*this);
    // Both fields share one range and are bound to the dialog's own integers. Each is 275 - 120 -
    // 10 = 145 wide, which leaves 10 free at the right.
    SetUpIntField(minField, &minPlayers, CLevelInfoDialog::kMinPlayers, CLevelInfoDialog::kMaxPlayers, kFieldX, 38.0f,
                  kDialogWidth - kFieldX - 10.0f);
    SetUpIntField(maxField, &maxPlayers, CLevelInfoDialog::kMinPlayers, CLevelInfoDialog::kMaxPlayers, kFieldX, 68.0f,
                  kDialogWidth - kFieldX - 10.0f);
    // The buttons report their choice through this pointer; their OnClick does nothing while it is
    // null.
    onLoadButton.dialog = this;
    onLoadButton.x = onLoadCaption.x + onLoadCaption.width + 8.0f;
    onLoadButton.y = 98.0f;
    waterButton.dialog = this;
    waterButton.x = waterCaption.x + waterCaption.width + 8.0f;
    waterButton.y = 128.0f;
    for (CWidget* w : std::initializer_list<CWidget*>{&playersCaption, &minCaption, &minField, &maxCaption, &maxField,
                                                      &onLoadCaption, &onLoadButton, &waterCaption, &waterButton})
        AddChild(w);
}

// The children are members, destroyed before the base class is, so they are taken out first. A
// widget added in the constructor must be added to this list too.
CLevelInfoDialog::~CLevelInfoDialog() {
    for (CWidget* w : std::initializer_list<CWidget*>{&playersCaption, &minCaption, &minField, &maxCaption, &maxField,
                                                      &onLoadCaption, &onLoadButton, &waterCaption, &waterButton})
        RemoveChild(w);
}

// Makes both fields give up the focus so that the handler can read the typed numbers from
// minPlayers and maxPlayers. It also clears the result, so the answer has to be tested before this
// call.
void CLevelInfoDialog::CommitFields() {
    minField.LoseFocus();
    maxField.LoseFocus();
    Client().SetFocus(nullptr);
    result = 0;
}

// The "..." is only a label that leaves something to click on; onLoadScript itself stays empty.
// The button is fitted after the label is set, since its size follows from the text.
void CLevelInfoDialog::SetOnLoadScript(const std::string& name) {
    onLoadScript = name;
    onLoadButton.SetLabel(name.empty() ? "..." : name.c_str());
    onLoadButton.FitToLabel();
}

void CLevelInfoDialog::SetWaterTexture(const std::string& name) {
    waterTexture = name;
    waterButton.SetLabel(name.c_str());
    waterButton.FitToLabel();
}

// ---- the editor's side

void CLevelEditor::SetUpLevelInfoDialog() {
    levelInfoDialog.make = [this] {
        auto dialog = std::make_unique<CLevelInfoDialog>();
        CKestWorld& world = GetWorld();
        dialog->minField.SetValue(world.MinPlayers());
        dialog->maxField.SetValue(world.MaxPlayers());
        dialog->SetOnLoadScript(world.OnLoadScript());
        // The texture's name without as many leading characters as
        // path_texture has; they are not compared.
        std::string water;
        const CTexture* texture = world.Terrain().WaterTexture();
        // With a path_texture of "textures/", nine characters, "textures/water.tga" is shown as
        // "water.tga". A missing variable, no texture or a name no longer than the folder leaves
        // the name empty.
        if (const std::string* folder = GetGlobalVarString("path_texture"))
            if (texture && texture->name.size() > folder->size()) water = texture->name.substr(folder->size());
        dialog->SetWaterTexture(water);
        return dialog;
    };
    // The cast relies on this slot holding nothing but the dialog made above.
    levelInfoDialog.poll = [this](CWidget& dialog) { return HandleLevelInfo(static_cast<CLevelInfoDialog&>(dialog)); };
}

bool CLevelEditor::HandleLevelInfo(CLevelInfoDialog& dialog) {
    if (dialog.result & CMessageBox::kOk) {
        // The snapshot comes before the first write to the world, so one undo takes back the
        // players, the script and the texture together.
        TakeUndoSnapshot();
        dialog.CommitFields();
        CKestWorld& world = GetWorld();
        // A minimum above the maximum is lowered to it: 8 and 4 are stored as 4 and 4.
        world.SetPlayerRange(std::min(dialog.minPlayers, dialog.maxPlayers), dialog.maxPlayers);
        world.SetOnLoadScript(dialog.onLoadScript);
        // No name, no texture (an empty name would only load the folder).
        if (dialog.waterTexture.empty()) {
            world.SetWaterTexture(nullptr);
        } else if (const std::string* folder = GetGlobalVarString("path_texture")) {
            world.SetWaterTexture(GetTextureFromData(*folder, dialog.waterTexture));
        }
        return true;
    }
    // Cancel needs no undo, because the dialog has kept its changes in its own members. With
    // neither answer given, false keeps it open.
    return (dialog.result & CMessageBox::kCancel) != 0;
}
