/*
 * Shows the player's own model in a window and drives its idle movement. Each widget update first
 * lets StepLook set the weight and time of "look", then prepares the deformation, steps the model
 * and deforms it, so the step already sees the new look values. One countdown, lookTimer, serves
 * as both the wait and the play position. The model belongs to the player, so weights set here
 * stay on it after the view is gone unless they are reset.
 */
#include "modes/character_view.h"

#include "characters/character.h"
#include "platform/random.h"
#include "scene/model_instance.h"

namespace {

// The look's weights: rising to 100 over its first tenth, falling from 100
// over its last.
constexpr float kLookWeight = 100.0f;
// Measured in units of lookTimer, which falls by 0.25 a second, so 0.1 lasts 0.4 seconds. The
// factors 10 and 1000 in StepLook are 1 / kFadeBand and kLookWeight / kFadeBand and must change
// with these constants.
constexpr float kFadeBand = 0.1f;

} // namespace

void FitToClientArea(CGuiWindow& window, CWidget& widget) {
    // The frame takes 2 pixels a side: a framed window 380 wide with no vertical bar leaves 376.
    const float frame = window.framed ? 2.0f : 0.0f;
    const float vBar = window.VerticalBarAttached() ? CGuiWindow::kScrollBarThickness : 0.0f;
    const float hBar = window.HorizontalBarAttached() ? CGuiWindow::kScrollBarThickness : 0.0f;
    widget.width = window.width - frame - vBar - frame;
    widget.height = window.height - frame - hBar - window.GetTopInset();
}

CCharacterViewWidget::CCharacterViewWidget(CCharacter* character) : player(character) { AcceptMouse(this); }

bool StrictlyInside(const CWidget& widget, const MouseState& mouse, float ox, float oy) {
    const float mx = static_cast<float>(mouse.x) - ox - widget.x;
    const float my = static_cast<float>(mouse.y) - oy - widget.y;
    return mx > 0.0f && mx < widget.width && my > 0.0f && my < widget.height;
}

bool CCharacterViewWidget::HitTest(const MouseState& mouse, float ox, float oy) {
    return StrictlyInside(*this, mouse, ox, oy);
}

void CCharacterViewWidget::StepLook(float dt) {
    CModelInstance& model = player->Model();
    const std::int32_t look = model.FindAnimation("look");
    if (lookTimer < 0.0f) {
        // Gives a start between 1 and 4: a draw of 500 gives 2.5, which takes 6 seconds to fall to
        // 1, where "look" begins.
        lookTimer = static_cast<float>(KestRand() % 1001) * 3.0f * 0.001f + 1.0f;
        if (look >= 0) model.SetAnimationWeight(look, 0.0f, 0.0f);
        return;
    }
    lookTimer -= 0.25f * dt;
    if (lookTimer >= 1.0f || look < 0) return;
    // A timer of 0.95 gives weight 50 on the way in, and 0.05 gives 50 on the way out. Between the
    // bands no weight is set, so the last one stays.
    if (lookTimer > 1.0f - kFadeBand)
        model.SetAnimationWeight(look, (1.0f - (lookTimer - (1.0f - kFadeBand)) * 10.0f) * kLookWeight, 0.0f);
    else if (lookTimer < kFadeBand)
        model.SetAnimationWeight(look, 1000.0f * lookTimer, 0.0f);
    model.SetAnimationState(look, 0);
    // The animation's time runs against the timer: 0.75 left on the timer is time 0.25.
    model.SetAnimationTime(look, 1.0f - lookTimer, true);
}

void CCharacterViewWidget::Update(float dt) {
    if (!player) return;
    StepLook(dt);
    player->PushPart().PrepareDeform(dt);
    player->Model().Update(dt);
    player->PushPart().Deform(dt);
}

CCharacterView::CCharacterView(CCharacter* character) : view(character), player(character) {
    AddChild(&view);
    view.x = 0.0f;
    view.y = 0.0f;
    if (player) {
        CModelInstance& model = player->Model();
        model.SetAnimationWeight(model.FindAnimation("breathe"), 10.0f, 0.0f);
    }
}

CCharacterView::~CCharacterView() {
    if (player) {
        CModelInstance& model = player->Model();
        model.SetAnimationWeight(model.FindAnimation("look"), 0.0f, 0.0f);
    }
    // Members are destroyed before the base window, so the widget has to be unlinked while it
    // still exists.
    RemoveChild(&view);
}

void CCharacterView::Update(float dt) {
    CGuiWindow::Update(dt);
    // Repeated at each update, so the widget follows a resized window or a scroll bar that comes
    // or goes.
    FitToClientArea(*this, view);
}
