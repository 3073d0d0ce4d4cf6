// The editor's side of the light dialogs: opening the light properties
// dialog on a light, filling the ambient dialog from the world, and acting
// on their answers.
#include "editor/level_editor.h"

#include "editor/internal/light_dialogs.h"
#include "shell/screen.h"
#include "world/kest_world.h"

#include <memory>

namespace {

// The ambient fade of an OK, in seconds.
constexpr float kAmbientFade = 0.5f;

} // namespace

void CLevelEditor::SetUpLightDialogs() {
    ambientLightDialog.make = [this] {
        auto dialog = std::make_unique<CAmbientLightDialog>();
        CKestWorld& world = GetWorld();
        dialog->ambientOn = world.AmbientOn();
        dialog->picker.color = ColorHSLA::FromRGBA(world.Ambient());
        dialog->picker.Refresh();
        dialog->sunInfluence = world.TimeOfDayWeight();
        return dialog;
    };
    ambientLightDialog.poll = [this](CWidget& dialog) {
        return HandleAmbientLight(static_cast<CAmbientLightDialog&>(dialog));
    };
    // The light panel fills the light slot itself.
    lightDialog.poll = [this](CWidget& dialog) {
        return HandleLightProperties(static_cast<CLightPropertiesDialog&>(dialog));
    };
}

bool CLevelEditor::OpenLightProperties(CLightObject& light) {
    if (pendingDialogs != 0) return false;
    TakeUndoSnapshot();
    pendingDialogs = kLightPropertiesBit;
    lightDialog.dialog = std::make_unique<CLightPropertiesDialog>(&light);
    CWidget& dialog = *lightDialog.dialog;
    dialog.x = (static_cast<float>(GetScreenWidth()) - dialog.width) * 0.5f;
    dialog.y = (static_cast<float>(GetScreenHeight()) - dialog.height) * 0.5f;
    AddChild(&dialog);
    return true;
}

bool CLevelEditor::HandleLightProperties(CLightPropertiesDialog& dialog) {
    if (dialog.result & CMessageBox::kOk) {
        dialog.Apply();
        return true;
    }
    if (dialog.result & CMessageBox::kCancel) {
        // The dialog changed the light while it was open: back to the
        // snapshot taken before it opened.
        Undo();
        return true;
    }
    return false;
}

bool CLevelEditor::HandleAmbientLight(CAmbientLightDialog& dialog) {
    if (dialog.result & CMessageBox::kOk) {
        dialog.ClearResult();
        TakeUndoSnapshot();
        CKestWorld& world = GetWorld();
        ColorRGBA colour;
        colour.FromHSL(dialog.picker.color);
        colour.a = static_cast<float>(dialog.sunInfluence);
        world.FadeAmbient(dialog.ambientOn, colour, kAmbientFade);
        world.SetTimeOfDayWeight(static_cast<float>(dialog.sunInfluence));
        return true;
    }
    return (dialog.result & CMessageBox::kCancel) != 0;
}
