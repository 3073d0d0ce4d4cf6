/*
 * Edits the type name of one obstacle. The constructor fills the input and its buffer from the
 * obstacle, each Update writes the buffer back through Apply, and the editor's handler reads the
 * result bits to learn whether the dialog is finished.
 */
#include "editor/internal/obstacle_properties_dialog.h"

#include "editor/level_editor.h"
#include "objects/obstacles/obstacle.h"
#include "world/kest_world.h"

#include <algorithm>
#include <string>

CObstaclePropertiesDialog::CObstaclePropertiesDialog(CObstacle* edited, CKestWorld* worldOf)
    : CMessageBox("Obstacle Properties", kWidth, kHeight, kOk | kCancel), obstacle(edited), world(worldOf) {
    StyleEditorDialog(*this);
    StyleEditorField(nameInput);
    nameInput.Bind(nameBuffer, sizeof nameBuffer);
    nameInput.SetWidthChars(kInputChars);
    nameInput.x = 65.0f;
    nameInput.y = 10.0f;
    // A longer name is cut to what the buffer holds.
    const std::string name = obstacle ? obstacle->typeName.substr(0, kNameChars) : std::string();
    nameInput.SetText(name.c_str());
    // The buffer holds the name from the start, so an answer read before
    // the input's first update keeps the name instead of emptying it.
    name.copy(nameBuffer, kNameChars);
    AddChild(&caption);
    AddChild(&nameInput);
    Client().SetFocus(&nameInput);
}

CObstaclePropertiesDialog::~CObstaclePropertiesDialog() {
    // The focus is dropped first, then both children are detached while they still exist.
    Client().SetFocus(nullptr);
    RemoveChild(&caption);
    RemoveChild(&nameInput);
}

void CObstaclePropertiesDialog::Update(float dt) {
    CMessageBox::Update(dt);
    Apply();
}

void CObstaclePropertiesDialog::Apply() {
    // The obstacle is looked up by address before it is used, so nothing is written once it has
    // left the world's list. Without a world there is no lookup.
    const bool held = obstacle && (!world || std::find(world->Obstacles().begin(), world->Obstacles().end(),
                                                       static_cast<CWorldObstacle*>(obstacle)) !=
                                                 world->Obstacles().end());
    if (held) obstacle->SetTypeName(nameBuffer);
    result = 0;
}

bool CLevelEditor::HandleObstacleProperties(CObstaclePropertiesDialog& dialog) {
    // The OK bit is tested before Apply, which clears result.
    if (dialog.result & CMessageBox::kOk) {
        dialog.Apply();
        return true;
    }
    return (dialog.result & CMessageBox::kCancel) != 0;
}
