/*
 * Builds the two light dialogs and keeps an edited light in step with its controls. Sliders and
 * check boxes are bound by address to the dialogs' own members. The light properties dialog fills
 * these from the light once, and each Update writes them back through Apply, so the light changes
 * while the dialog is open and the editor's cancel must restore a snapshot. The ambient dialog
 * touches no world: the editor fills it and reads it on OK.
 */
#include "editor/internal/light_dialogs.h"

#include "objects/lights/light_object.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// The light dialog's sliders: a dark track and a grey thumb, lighter under
// the mouse and darker while dragged.
void StyleLightSlider(CSlider& slider) {
    slider.trackColor.Set(0.2f, 0.2f, 0.2f, 1.0f);
    slider.thumbColor = kDialogGrey;
    slider.grabbedColor.Set(0.8f, 0.8f, 0.8f, 1.0f);
    slider.heldColor.Set(0.6f, 0.6f, 0.6f, 1.0f);
}

void StyleCheckBox(CCheckBox& box, const ColorRGBA& face, const ColorRGBA& border, const ColorRGBA& check) {
    box.faceColor = face;
    box.borderColor = border;
    box.checkColor = check;
}

// The RGBA colour of a picker's working colour.
ColorRGBA PickerRGBA(const CColorPicker& picker) {
    ColorRGBA rgba;
    return rgba.FromHSL(picker.color);
}

float RightEdge(const CWidget& w) { return w.x + w.width; }

} // namespace

// ---- the light properties dialog

double CLightPropertiesDialog::HeightToSlider(float height) {
    // Three straight pieces give low heights most of the travel: 0 to 40 takes the slider from 1
    // to 0.5, 40 to 800 from 0.5 to 0.05, and 800 to 5000 from 0.05 to 0. A height of 20 gives
    // 0.75 and 420 gives 0.275. Heights above 5000 come out negative.
    const double h = height;
    if (h < 40.0) return 1.0 - h * 0.5 / 40.0;
    if (h < 800.0) return 0.5 - (h - 40.0) * 0.45 / 760.0;
    return 0.05 - (h - 800.0) * 0.05 / 4200.0;
}

float CLightPropertiesDialog::SliderToHeight(double s) {
    // The inverse of HeightToSlider, piece by piece: 0.75 gives 20, 0.275 gives 420 and 0.025
    // gives 2900. The pieces meet at 0.5 and 0.05, so the height does not jump there. Change both
    // functions together, or an untouched slider would move the light.
    if (s > 0.5) return static_cast<float>((1.0 - s) * 40.0 / 0.5);
    if (s > 0.05) return static_cast<float>((1.0 - s - 0.5) * 760.0 / 0.45 + 40.0);
    return static_cast<float>((1.0 - s - 0.95) * 4200.0 / 0.05 + 800.0);
}

CLightPropertiesDialog::CLightPropertiesDialog(CLightObject* lightObject)
    : CMessageBox("Light Properties", 460.0f, 315.0f, kOk | kCancel), light(lightObject) {
    StyleEditorDialog(*this);
    // The lower controls are placed back from this height, so they follow the dialog's size.
    const float h = GetInnerHeight();

    StyleEditorField(nameInput);
    nameInput.Bind(nameBuffer, sizeof nameBuffer);
    nameInput.SetWidthChars(static_cast<int>(kNameChars));
    nameInput.x = 65.0f;
    nameInput.y = 10.0f;

    heightCaption.y = h - 60.0f;
    StyleLightSlider(heightSlider);
    heightSlider.value = &heightPos;
    heightSlider.minimum = 0.0;
    heightSlider.maximum = 1.0;
    heightSlider.thumbLength = 15.0f;
    heightSlider.horizontal = false;
    heightSlider.x = 35.0f;
    heightSlider.y = 40.0f;
    heightSlider.width = 15.0f;
    // The slider starts at 40 and so ends at h - 65, five short of its caption at h - 60.
    heightSlider.height = h - 105.0f;

    for (CColorPicker* picker : {&diffusePicker, &specularPicker}) {
        picker->collapsedWidth = 100.0f;
        picker->collapsedHeight = 100.0f;
        picker->y = 65.0f;
    }
    diffusePicker.x = 106.0f;
    specularPicker.x = 320.0f;

    copyButton.textHeight = 16.0f;
    copyButton.SetLabel("-->");
    copyButton.x = 238.0f;
    copyButton.y = 105.0f;
    copyButton.width = 50.0f;
    copyButton.height = 25.0f;
    copyButton.CentreLabel();

    AddChild(&nameCaption);
    AddChild(&nameInput);
    AddChild(&heightCaption);
    AddChild(&heightSlider);
    AddChild(&diffuseCaption);
    AddChild(&diffusePicker);
    AddChild(&specularCaption);
    AddChild(&specularPicker);
    AddChild(&copyButton);
    AddSliderRow(105.0f, h - 118.0f, "Range:", rangeCaption, rangeSlider, &rangePos);
    AddSliderRow(105.0f, h - 89.0f, "Soft :", softCaption, softSlider, &softPos);
    AddSliderRow(105.0f, h - 60.0f, "Atten:", attenCaption, attenSlider, &attenPos);

    spotCaption.y = h - 29.0f;
    StyleCheckBox(spotBox, kDialogWhite, kDialogGrey, kDialogBlack);
    // From here the row is chained from left to right: each x needs the x and width of the widget
    // before it, so the order of these assignments matters.
    spotBox.flag = &spotLight;
    spotBox.x = RightEdge(spotCaption) + 8.0f;
    spotBox.y = h - 29.0f;
    spotBox.width = spotBox.height = 15.0f;
    shadowCaption.x = RightEdge(spotBox) + 20.0f;
    shadowCaption.y = h - 29.0f;
    StyleCheckBox(shadowBox, kDialogWhite, kDialogGrey, kDialogBlack);
    shadowBox.flag = &shadows;
    shadowBox.x = RightEdge(shadowCaption) + 8.0f;
    shadowBox.y = h - 29.0f;
    shadowBox.width = shadowBox.height = 15.0f;
    AddChild(&spotCaption);
    AddChild(&spotBox);
    AddChild(&shadowCaption);
    AddChild(&shadowBox);
    Client().SetFocus(&nameInput);

    // Without a light the controls keep their initial values, and Apply writes nothing.
    if (!light) return;
    // The name as the input keeps it: what is shown is what Apply writes.
    std::strncpy(nameBuffer, light->name.c_str(), kNameChars);
    nameInput.SetText(nameBuffer);
    const CLight& l = light->emitter.light;
    heightPos = HeightToSlider(light->emitter.offset);
    // The factor is 1/200, so a range of 100 puts the slider at 0.5. It has to stay the reciprocal
    // of kMaxRange, by which Apply multiplies.
    rangePos = light->emitter.range * 0.005;
    // The square root undoes the squaring in Apply and gives soft values finer control: a quarter
    // of kMaxSoftness sits at 0.5, and 0.5 * 0.5 gives the quarter back.
    softPos = std::sqrt(l.spotExponent / kMaxSoftness);
    attenPos = 0.0;
    spotLight = l.isSpot;
    shadows = l.castsShadows;
    // The pickers work in HSL while the light stores RGBA, so colours are converted on the way in
    // and again in Apply. Refresh follows each change of a picker's colour made from code.
    diffusePicker.color = ColorHSLA::FromRGBA(l.diffuse);
    diffusePicker.Refresh();
    specularPicker.color = ColorHSLA::FromRGBA(l.specular);
    specularPicker.Refresh();
}

// These widgets are members and die before the base class, so every child is removed first,
// including the six that AddSliderRow added.
CLightPropertiesDialog::~CLightPropertiesDialog() {
    for (CWidget* w : std::initializer_list<CWidget*>{
             &nameCaption, &nameInput, &heightCaption, &heightSlider, &diffuseCaption, &diffusePicker,
             &specularCaption, &specularPicker, &copyButton, &rangeCaption, &rangeSlider, &softCaption, &softSlider,
             &attenCaption, &attenSlider, &spotCaption, &spotBox, &shadowCaption, &shadowBox})
        RemoveChild(w);
}

// Adds one caption and its slider, working on the 0 to 1 scale. The slider writes through the
// given pointer, which must live as long as it does. It starts 90 after px and stops 15 short of
// the inner edge, hence the 105 in the width.
void CLightPropertiesDialog::AddSliderRow(float px, float py, const char* text, CDialogCaption& caption,
                                          CSlider& slider, double* value) {
    caption.SetText(text);
    caption.x = px;
    caption.y = py;
    AddChild(&caption);
    StyleLightSlider(slider);
    slider.x = px + 90.0f;
    slider.y = py;
    slider.width = GetClientWidth() - FrameInset() - px - 105.0f;
    slider.height = 15.0f;
    slider.horizontal = true;
    slider.value = value;
    slider.minimum = 0.0;
    slider.maximum = 1.0;
    slider.thumbLength = 15.0f;
    AddChild(&slider);
}

float CLightPropertiesDialog::GetInnerHeight() const {
    return height - FrameInset() - (HorizontalBarAttached() ? kScrollBarThickness : 0.0f) - GetTopInset();
}

// The base class runs first, then the copy, then Apply, so a copied diffuse colour reaches the
// light's specular in the same update.
void CLightPropertiesDialog::Update(float dt) {
    CGuiWindow::Update(dt);
    if (copyButton.pressed) {
        specularPicker.color = ColorHSLA::FromRGBA(PickerRGBA(diffusePicker));
        specularPicker.Refresh();
    }
    Apply();
}

void CLightPropertiesDialog::Apply() {
    // A light a script removed meanwhile is not written to.
    const TObjectList& lights = GetWorldLightList(g_ActionWorld);
    bool alive = false;
    // Pointers are only compared here; the light is not dereferenced until it has been found in
    // the list.
    for (int i = 0; i < lights.Count() && !alive; ++i) alive = lights.Entity(i) == light;
    if (light && alive) {
        light->name = nameBuffer;
        CLight& l = light->emitter.light;
        l.diffuse = PickerRGBA(diffusePicker);
        l.specular = PickerRGBA(specularPicker);
        light->emitter.offset = SliderToHeight(heightPos);
        light->emitter.range = static_cast<float>(rangePos * kMaxRange);
        l.spotExponent = static_cast<float>(softPos * softPos * kMaxSoftness);
        l.isSpot = spotLight;
        l.castsShadows = shadows;
    }
    // The answer is cleared even when the light is gone, so a caller must read the result before
    // calling Apply.
    result = 0;
}

// ---- the ambient light dialog

CAmbientLightDialog::CAmbientLightDialog() : CMessageBox("Ambient Light Options", 315.0f, 420.0f, kOk | kCancel) {
    StyleEditorDialog(*this);
    StyleCheckBox(enableBox, kDialogGrey, kDialogGrey, kDialogBlack);
    enableBox.flag = &ambientOn;
    enableBox.x = 105.0f;
    enableBox.y = 10.0f;
    enableBox.width = enableBox.height = 16.0f;

    sunSlider.trackColor = kDialogGrey;
    sunSlider.thumbColor = kDialogBlack;
    sunSlider.grabbedColor.Set(0.1f, 0.1f, 0.1f, 1.0f);
    sunSlider.heldColor.Set(-0.1f, -0.1f, -0.1f, 1.0f);
    sunSlider.value = &sunInfluence;
    sunSlider.minimum = 0.0;
    sunSlider.maximum = 1.0;
    sunSlider.thumbLength = 32.0f;
    sunSlider.horizontal = true;
    sunSlider.x = 16.0f;
    sunSlider.y = 60.0f;
    // Starting at 16, the slider leaves the same margin of 16 at its far end.
    sunSlider.width = GetClientWidth() - FrameInset() - 32.0f;
    sunSlider.height = 16.0f;

    picker.x = 16.0f;
    picker.y = 117.0f;
    // A picker that is not yet pinned is opened for good here, and Refresh is called after both
    // flags have changed.
    if (!picker.pinned) {
        picker.pinned = true;
        picker.expanded = true;
        picker.Refresh();
    }
    picker.framed = false;

    for (CWidget* w : std::initializer_list<CWidget*>{&enableCaption, &enableBox, &sunCaption, &sunSlider,
                                                      &colorCaption, &picker})
        AddChild(w);
}

// Mirrors the constructor's list, for the same reason as in the light properties dialog.
CAmbientLightDialog::~CAmbientLightDialog() {
    for (CWidget* w : std::initializer_list<CWidget*>{&enableCaption, &enableBox, &sunCaption, &sunSlider,
                                                      &colorCaption, &picker})
        RemoveChild(w);
}
