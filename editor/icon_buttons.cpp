/*
 * Sets up the editor's icon buttons and keeps their pressed look in step with their state. Tool
 * panels place their buttons through PlaceIconButtons, while a mode-bar button is given its place
 * by Setup and then added to a container together with its check box.
 */
#include "editor/icon_buttons.h"

#include "script/global_var.h"

#include <string>

CEditorIconButton::CEditorIconButton() {
    width = kSize;
    height = kSize;
    image.x = kInset;
    image.y = kInset;
    image.width = kSize - 2.0f * kInset;
    image.height = kSize - 2.0f * kInset;
    image.leftU = 0.0f;
    image.topV = 1.0f;
    image.rightU = 1.0f;
    image.bottomV = 0.0f;
}

void PlaceIconButtons(std::initializer_list<IconButtonPlace> places) {
    const std::string* folder = GetGlobalVarString("path_level_editor");
    for (const IconButtonPlace& place : places) {
        place.button->x = place.x;
        place.button->y = 0.0f;
        // The folder and file name are joined directly, so path_level_editor must end with its
        // separator.
        if (folder) place.button->SetImage((*folder + place.picture).c_str());
    }
}

// Switching off leaves pressed alone; from then on it is up to the base button.
void CEditorToggleButton::OnClick() {
    on = !on;
    if (on) pressed = true;
}

// The base update runs first and may change pressed, so the look is put back after it.
void CEditorToggleButton::Update(float dt) {
    CButton::Update(dt);
    if (on) pressed = true;
}

CModeBarButton::CModeBarButton(CEditorToolPanel** selectionVar, std::uint8_t key)
    : CToolRadioButton<CEditorToolPanel*>(selectionVar, key) {
    checkBox.width = kSize / 3.0f;
    checkBox.height = kSize / 3.0f;
    checkBox.faceColor = ColorRGBA(0.75f, 0.75f, 0.75f);
    checkBox.borderColor = ColorRGBA(0.5f, 0.5f, 0.5f);
    checkBox.checkColor = ColorRGBA(0.25f, 0.25f, 0.25f);
}

void CModeBarButton::Setup(float px, float py, const char* picture, CEditorToolPanel* panel, bool* shown) {
    // Used as given, with no folder put in front, unlike the pictures in PlaceIconButtons.
    SetImage(picture);
    value = panel;
    checkBox.flag = shown;
    x = px;
    y = py;
    checkBox.x = px + width + 2.0f;
    // With height 40 and a box of 40 / 3, the box starts about 13.3 below py.
    checkBox.y = py + (height - checkBox.height) * 0.5f;
}

// The two are tested separately, so a repeated call adds nothing twice and a half-added pair is
// completed.
void CModeBarButton::AddTo(CWidgetContainer& container) {
    if (!container.Contains(this)) container.AddChild(this);
    if (!container.Contains(&checkBox)) container.AddChild(&checkBox);
}

void CModeBarButton::RemoveFrom(CWidgetContainer& container) {
    if (container.Contains(this)) container.RemoveChild(this);
    if (container.Contains(&checkBox)) container.RemoveChild(&checkBox);
}
