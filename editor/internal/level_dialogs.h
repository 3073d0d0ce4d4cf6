// The level editor's dialogs before a level is replaced or the editor is
// left: "Save?" (Yes, No, Cancel), "New Level" (a name and a size, OK and
// Cancel) and the open-level list of the level folder's .lvl files. They
// only hold widgets and values: the editor makes each one when its pending
// bit is set, polls its answer once a frame and acts on the level itself.
//
// Each dialog owns its widgets as members. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "modes/save_load_dialog.h"
#include "shell/gui/message_box.h"
#include "shell/gui/text_field.h"
#include "shell/gui/text_label.h"

// The editor dialogs' colours.
inline const ColorRGBA kDialogWhite(1.0f, 1.0f, 1.0f);
inline const ColorRGBA kDialogGrey(0.7f, 0.7f, 0.7f);
inline const ColorRGBA kDialogBlack(0.0f, 0.0f, 0.0f);

// A caption of the editor's dialogs: black, 16 high, with a drop shadow.
class CDialogCaption : public CTextLabel {
public:
    CDialogCaption(const char* text, float px, float py);
};

// White background, grey frame, black title: the editor's message boxes.
void StyleEditorDialog(CGuiWindow& dialog);
// White background, grey outline, black text: their text fields.
void StyleEditorField(CTextField& field);
// An editor field of that style bound to an int, held to [minimum, maximum]
// and 3 digits wide, at (px, py) and that wide.
void SetUpIntField(CNumberField& field, int* value, int minimum, int maximum, float px, float py, float width);

class CSaveQuestionDialog : public CMessageBox {
public:
    CSaveQuestionDialog();
    ~CSaveQuestionDialog() override;

    CDialogCaption line1{"Do you want to save", 10.0f, 10.0f};
    CDialogCaption line2{"the current level?", 10.0f, 30.0f};
};

class CNewLevelDialog : public CMessageBox {
public:
    // The size fields' limits and what they show first.
    static constexpr int kMinSize = 20;
    static constexpr int kMaxSize = 1000;

    CNewLevelDialog();
    ~CNewLevelDialog() override;

    // Takes what was typed into the three values (as if each field lost the
    // focus), leaves no field focused and sets the result back to 0.
    void CommitFields();

    char levelName[128] = {};
    int levelWidth = kMinSize;
    int levelHeight = kMinSize;

    CDialogCaption nameCaption{"Name:", 10.0f, 30.0f};
    CTextInput nameField;
    CDialogCaption widthCaption{"Width:", 50.0f, 70.0f};
    CNumberField widthField;
    CDialogCaption heightCaption{"Height:", 50.0f, 100.0f};
    CNumberField heightField;
};

// The .lvl files of path_level by name, without their extension; with no
// path_level (after its box) the list is empty.
class COpenLevelDialog : public CSaveLoadDialog {
public:
    COpenLevelDialog();
};
