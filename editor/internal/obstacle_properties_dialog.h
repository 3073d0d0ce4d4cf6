// "Obstacle Properties": the dialog that renames one obstacle of the level
// (the type name the level file keeps and the obstacle script commands look
// obstacles up by). Every frame while it is open it gives the typed name to
// the obstacle, and clears any answer Enter or Escape gave, so only its OK
// and Cancel buttons close it; the editor then applies it once more on OK.
// The obstacle panel takes an undo snapshot before it opens the dialog, so
// Undo brings the old name back, after OK or Cancel alike.
//
// The dialog owns its widgets; the obstacle and the world belong to the
// world and the editor. Window thread only.
#pragma once

#include "editor/internal/level_dialogs.h"

class CKestWorld;
class CObstacle;

class CObstaclePropertiesDialog : public CMessageBox {
public:
    // The name buffer's characters and the most the input takes.
    static constexpr int kNameChars = 20;
    static constexpr int kInputChars = 18;
    static constexpr float kWidth = 260.0f;
    static constexpr float kHeight = 90.0f;

    // The input shows the obstacle's type name (its first 20 characters)
    // and has the keyboard focus. Given the world, the dialog renames the
    // obstacle only while that world still holds it.
    CObstaclePropertiesDialog(CObstacle* obstacle, CKestWorld* world);
    ~CObstaclePropertiesDialog() override;

    // The window's update (the input copies its text into the buffer), then
    // Apply.
    void Update(float dt) override;
    // The buffer's text becomes the obstacle's type name; the answer is set
    // back to 0.
    void Apply();

    CObstacle* obstacle; // not owned
    CKestWorld* world;   // not owned; may be null
    char nameBuffer[kNameChars + 1] = {};
    CDialogCaption caption{"Name", 10.0f, 10.0f};
    CTextInput nameInput;
};
