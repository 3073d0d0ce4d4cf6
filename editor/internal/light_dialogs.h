// The level editor's light dialogs. "Light Properties" edits one light
// object of the level and writes every value into it each frame while it is
// open, so the view follows each change; the editor undoes to the snapshot
// taken before it opened when it is cancelled. "Ambient Light Options"
// edits the level's ambient term, colour and sun influence and changes
// nothing until the editor reads its OK.
//
// Each dialog owns its widgets as members; the light dialog only points at
// its light, which the world owns. Window thread only.
#pragma once

#include "editor/internal/level_dialogs.h"
#include "shell/gui/button.h"
#include "shell/gui/check_box.h"
#include "shell/gui/color_picker.h"
#include "shell/gui/slider.h"

#include <cstddef>

class CLightObject;

class CLightPropertiesDialog : public CMessageBox {
public:
    static constexpr std::size_t kNameChars = 18;
    // The light's reach at the two ends of the range and softness sliders.
    static constexpr float kMaxRange = 200.0f;
    static constexpr float kMaxSoftness = 128.0f;

    // Reads the light's values into the widgets; a name longer than the
    // input takes is cut to its first 18 characters.
    explicit CLightPropertiesDialog(CLightObject* light);
    ~CLightPropertiesDialog() override;

    // The widgets' update (the buttons' hot keys among it), the copy
    // button's colour while it is held, then Apply.
    void Update(float dt) override;
    // Name, colours, height, range, softness and the two flags into the
    // light (nothing while the light is no longer in the action world's
    // light list), then the answer set back to 0.
    void Apply();
    // The window's height less the frame, the horizontal scroll bar and the
    // top inset.
    float GetInnerHeight() const;

    // The height slider runs from 5000 at its top (0) through 800 (0.05)
    // and 40 (0.5) to 0 at its bottom (1), linear in between; heights and
    // positions beyond the ends go on along the outer pieces.
    static double HeightToSlider(float height);
    static float SliderToHeight(double position);

    CLightObject* light; // not owned
    char nameBuffer[kNameChars + 1] = {};
    double heightPos = 0.0;
    double rangePos = 0.0;
    double softPos = 0.0;
    double attenPos = 0.0; // shown, read by nothing
    bool spotLight = false;
    bool shadows = false;

    CDialogCaption nameCaption{"Name", 10.0f, 10.0f};
    CTextInput nameInput;
    CDialogCaption heightCaption{"Height", 10.0f, 0.0f};
    CSlider heightSlider;
    CDialogCaption diffuseCaption{"Diffuse:", 105.0f, 40.0f};
    CColorPicker diffusePicker{this};
    CDialogCaption specularCaption{"Specular:", 315.0f, 40.0f};
    CColorPicker specularPicker{this};
    CTextButton copyButton;
    CDialogCaption rangeCaption{"", 0.0f, 0.0f};
    CSlider rangeSlider;
    CDialogCaption softCaption{"", 0.0f, 0.0f};
    CSlider softSlider;
    CDialogCaption attenCaption{"", 0.0f, 0.0f};
    CSlider attenSlider;
    CDialogCaption spotCaption{"Spot Light:", 10.0f, 0.0f};
    CCheckBox spotBox;
    CDialogCaption shadowCaption{"Shadows:", 0.0f, 0.0f};
    CCheckBox shadowBox;

private:
    // A caption and a horizontal slider bound to value, in one row at y.
    void AddSliderRow(float px, float py, const char* text, CDialogCaption& caption, CSlider& slider,
                      double* value);
};

class CAmbientLightDialog : public CMessageBox {
public:
    // The picker is shown expanded, kept so and without a frame.
    CAmbientLightDialog();
    ~CAmbientLightDialog() override;

    // The answer set back to 0.
    void ClearResult() { result = 0; }

    bool ambientOn = true;
    double sunInfluence = 0.0;

    CDialogCaption enableCaption{"Enable:", 10.0f, 10.0f};
    CCheckBox enableBox;
    CDialogCaption sunCaption{"Sun Influence:", 10.0f, 40.0f};
    CSlider sunSlider;
    CDialogCaption colorCaption{"Color:", 10.0f, 97.0f};
    CColorPicker picker{this};
};
