/*
 * Builds the editor's message-box dialogs and its level list, and gives them one shared look. Each
 * constructor styles its box, fills in its fields and attaches child widgets held by the dialog
 * itself, which is why the message boxes detach them again in their destructors. The two size
 * fields share one integer setup, so they differ only in target and place.
 */
#include "editor/internal/level_dialogs.h"

#include "script/global_var.h"

CDialogCaption::CDialogCaption(const char* text, float px, float py) {
    color = kDialogBlack;
    shadow = true;
    textHeight = 16.0f;
    SetText(text);
    x = px;
    y = py;
}

void StyleEditorDialog(CGuiWindow& dialog) {
    dialog.backgroundColor = kDialogWhite;
    dialog.frameColor = kDialogGrey;
    dialog.titleColor = kDialogBlack;
}

void StyleEditorField(CTextField& field) {
    field.backgroundColor = kDialogWhite;
    field.borderColor = kDialogGrey;
    field.textColor = kDialogBlack;
}

// The field keeps the pointer, so the int must outlive it, and typeCode has to match the int that
// value points to.
void SetUpIntField(CNumberField& field, int* value, int minimum, int maximum, float px, float py, float width) {
    StyleEditorField(field);
    field.bound = value;
    field.typeCode = CNumberField::kInt32;
    field.maximum = maximum;
    field.minimum = minimum;
    field.threeDecimals = false;
    field.SetWidthChars(3);
    field.x = px;
    field.y = py;
    field.width = width;
}

CSaveQuestionDialog::CSaveQuestionDialog() : CMessageBox("Save?", 310.0f, 110.0f, kYes | kNo | kCancel) {
    StyleEditorDialog(*this);
    AddChild(&line1);
    AddChild(&line2);
}

// The lines are parts of this object, so they leave the child list while they still exist.
CSaveQuestionDialog::~CSaveQuestionDialog() {
    RemoveChild(&line1);
    RemoveChild(&line2);
}

CNewLevelDialog::CNewLevelDialog() : CMessageBox("New Level", 375.0f, 175.0f, kOk | kCancel) {
    StyleEditorDialog(*this);
    StyleEditorField(nameField);
    // The size passed is that of the whole buffer, which holds only while levelName is an array
    // and not a pointer.
    nameField.Bind(levelName, sizeof levelName);
    nameField.SetWidthChars(20);
    nameField.x = 90.0f;
    nameField.y = 28.0f;
    // From x 90 this leaves a margin of 10 at the right of the 375 wide box: 275.
    nameField.width = 375.0f - 90.0f - 10.0f;
    nameField.SetText(levelName);
    SetUpIntField(widthField, &levelWidth, kMinSize, kMaxSize, 150.0f, 68.0f, 375.0f - 150.0f - 10.0f);
    widthField.SetValue(levelWidth);
    SetUpIntField(heightField, &levelHeight, kMinSize, kMaxSize, 150.0f, 98.0f, 375.0f - 150.0f - 10.0f);
    heightField.SetValue(levelHeight);
    for (CWidget* w : std::initializer_list<CWidget*>{&nameCaption, &nameField, &widthCaption, &widthField,
                                                      &heightCaption, &heightField})
        AddChild(w);
}

CNewLevelDialog::~CNewLevelDialog() {
    for (CWidget* w : std::initializer_list<CWidget*>{&nameCaption, &nameField, &widthCaption, &widthField,
                                                      &heightCaption, &heightField})
        RemoveChild(w);
}

// Takes the focus from all three fields and from the dialog, then zeroes result, so the button
// press just handled does not count as an answer again.
void CNewLevelDialog::CommitFields() {
    nameField.LoseFocus();
    widthField.LoseFocus();
    heightField.LoseFocus();
    Client().SetFocus(nullptr);
    result = 0;
}

COpenLevelDialog::COpenLevelDialog() {
    showExtensions = false;
    SetExtension("lvl ");
    // Without path_level the table has shown its box and nothing is listed.
    if (const std::string* folder = GetGlobalVarString("path_level")) SetFolder(*folder);
}
