/*
 * Turns mouse and key state into water edits, land changers and changes to five shared shape
 * values. OnMouse finds the cell under the cursor and hands it to the chosen tool; Fill and Flush
 * write to the terrain directly, while Smooth and Land create a world object that does the
 * shaping. For those two, Alt picks a height, and Shift or Ctrl turns the mouse into a value drag
 * instead of a brush. The sliders point at the same values the tools read, so a drag, a pick and a
 * slider need no syncing.
 */
#include "editor/water_tool_panel.h"

#include "core/trunc.h"
#include "editor/level_editor.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "script/global_var.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"
#include "world/land_changer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kIconButton = CEditorIconButton::kSize;
// The indicators: (40 - 4) / 2 square, their picture 2 smaller, centred.
constexpr float kIndicator = 18.0f;
constexpr float kSliderWidth = 75.0f;
constexpr float kHeightSliderHeight = 8.0f;
constexpr float kThumb = 9.0f;

double Clamped(double v) { return std::clamp(v, 0.0, 1.0); }

} // namespace

CWaterToolPanel::CWaterToolPanel()
    : fillButton(&tool, 'P'), flushButton(&tool, 'F'), smoothButton(&tool, 'M'), landButton(&tool, 'L') {
    fillButton.value = WaterTool::Fill;
    flushButton.value = WaterTool::Flush;
    smoothButton.value = WaterTool::Smooth;
    landButton.value = WaterTool::Land;
    // The sliders and the radio buttons keep addresses of this panel's own fields, so the panel
    // must stay where it was constructed; a copy's widgets would still point into the first one.
    heightASlider.value = &heightA;
    heightBSlider.value = &heightB;
    curveSlider.value = &curve;
    outerSlider.value = &outerSize;
    innerSlider.value = &innerFraction;
}

void CWaterToolPanel::Build() {
    // A missing folder only leaves the buttons without pictures; their places are set all the
    // same.
    const std::string* folder = GetGlobalVarString("path_level_editor");
    const auto picture = [folder](CEditorIconButton& button, const char* name) {
        if (folder) button.SetImage((*folder + name).c_str());
    };

    PlaceIconButtons({
        {&fillButton, 8.5f * kIconButton, "waterfill.tga"},
        {&flushButton, 9.5f * kIconButton, "waterflush.tga"},
        {&smoothButton, 11.0f * kIconButton, "watersmooth.tga"},
        {&landButton, 12.0f * kIconButton, "waterland.tga"},
    });

    // Two columns of an indicator and its sliders, then the toggle.
    const float column1 = 13.0f * kIconButton + 4.0f;                      // 524
    const float column2 = column1 + kIndicator + kSliderWidth + 4.0f; // 621
    // Puts the lower row's bottom edge level with that of the large buttons: 22 + 18 = 40.
    const float secondRow = kIconButton - kIndicator;                      // 22
    const struct {
        CEditorToggleButton* button;
        float x, y;
        const char* name;
    } indicators[] = {
        {&heightButton, column1, 0.0f, "waterlheight.tga"},
        {&outerButton, column1, secondRow, "waterlouter.tga"},
        {&curveButton, column2, 0.0f, "waterlcurve.tga"},
        {&innerButton, column2, secondRow, "waterlinner.tga"},
    };
    for (const auto& i : indicators) {
        i.button->x = i.x;
        i.button->y = i.y;
        i.button->width = kIndicator;
        i.button->height = kIndicator;
        i.button->image.x = 1.0f;
        i.button->image.y = 1.0f;
        i.button->image.width = kIndicator - 2.0f;
        i.button->image.height = kIndicator - 2.0f;
        picture(*i.button, i.name);
    }

    // The two height sliders share one indicator's row: the first covers y 0 to 8, the second 11
    // to 19, just above the second row at 22.
    const struct {
        CSlider* slider;
        float x, y, height;
    } sliders[] = {
        {&heightASlider, column1 + kIndicator, 0.0f, kHeightSliderHeight},
        {&heightBSlider, column1 + kIndicator, kIndicator * 0.5f + 2.0f, kHeightSliderHeight},
        {&outerSlider, column1 + kIndicator, secondRow, kIndicator},
        {&curveSlider, column2 + kIndicator, 0.0f, kIndicator},
        {&innerSlider, column2 + kIndicator, secondRow, kIndicator},
    };
    for (const auto& s : sliders) {
        CSlider& slider = *s.slider;
        slider.x = s.x;
        slider.y = s.y;
        slider.width = kSliderWidth;
        slider.height = s.height;
        slider.horizontal = true;
        slider.minimum = 0.0;
        slider.maximum = 1.0;
        slider.thumbLength = kThumb;
        slider.trackColor = ColorRGBA().Set(0.75f, 0.75f, 0.75f, 1.0f);
        slider.thumbColor = ColorRGBA().Set(0.6f, 0.6f, 0.6f, 1.0f);
        slider.grabbedColor = ColorRGBA().Set(0.65f, 0.65f, 0.65f, 1.0f);
        slider.heldColor = ColorRGBA().Set(0.5f, 0.5f, 0.5f, 1.0f);
    }

    landSmallButton.x = column2 + kIndicator + kSliderWidth + 4.0f; // 718
    landSmallButton.y = 0.0f;
    picture(landSmallButton, "landsmall.tga");
    built = true;
}

// Show and Hide both use this list, so a widget added here is attached and detached alike.
std::vector<CWidget*> CWaterToolPanel::Widgets() {
    return {&fillButton,   &flushButton,   &smoothButton, &landButton,  &heightASlider,
            &heightBSlider, &heightButton,  &curveSlider,  &curveButton, &outerSlider,
            &outerButton,   &innerSlider,   &innerButton,  &landSmallButton};
}

void CWaterToolPanel::Show() {
    if (!built) Build();
    AddToEditor(Widgets());
}

void CWaterToolPanel::Hide() { RemoveFromEditor(Widgets()); }

// From 2 cells at size 0 to 41 at size 1; 0.5 gives trunc(19.5) + 2 = 21. The value is clamped
// here again, whatever was written to the field.
int CWaterToolPanel::OuterCells() const { return TruncToInt(39.0 * Clamped(outerSize)) + 2; }

// With both values at 0.5 this is trunc(9.75) + 1 = 10, against an outer radius of 21. The
// fraction is at most 1, so the inner radius stays at least one cell below the outer.
int CWaterToolPanel::InnerCells() const {
    return TruncToInt(39.0 * Clamped(outerSize) * Clamped(innerFraction)) + 1;
}

void CWaterToolPanel::OnMouse(const MouseState& mouse, float, float) {
    const CTerrain& terrain = editor->GetWorld().Terrain();
    const float wx = editor->CursorWorldX(static_cast<float>(mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(mouse.y));
    const int c = terrain.ColumnOf(wx);
    const int r = terrain.RowOf(wy);

    // Fill and Flush return before the keys are looked at, so Alt, Shift and Ctrl matter to Smooth
    // and Land only. Among those keys Alt comes first, then Shift or Ctrl, and the brush needs all
    // three up.
    switch (tool) {
    case WaterTool::Fill:
        FillTool(mouse, c, r);
        return;
    case WaterTool::Flush:
        FlushTool(mouse, c, r);
        return;
    case WaterTool::Smooth:
    case WaterTool::Land:
        break;
    }

    const bool held = mouse.left || mouse.right;
    if (g_Keyboard.Held(VK_MENU)) {
        // The height pick: the ground under the cursor as a height value.
        const double h = Clamped(terrain.GetHeight(wx, wy) / kHeightScale);
        // Ground 5 units high gives 5 / 20 = 0.25; ground below 0 or above 20 gives 0 or 1. With
        // both buttons down both heights take it.
        if (mouse.left) heightA = h;
        if (mouse.right) heightB = h;
        return;
    }
    if (!g_Keyboard.Held(VK_SHIFT) && !g_Keyboard.Held(VK_CONTROL)) {
        // Forgets the anchor, so pressing Shift or Ctrl again starts a new drag from the cursor's
        // place at that time.
        dragAnchorX = -1.0f;
        ShapeGround(mouse, wx, wy);
        return;
    }
    if (!held) {
        dragAnchorX = -1.0f; // the drag ends with the buttons
        return;
    }
    ValueDrag(mouse);
}

void CWaterToolPanel::FillTool(const MouseState& mouse, int c, int r) {
    if (!mouse.left && !mouse.right) return;
    // Only the press takes a snapshot; the later events of a held stroke paint without one, so a
    // single undo removes the stroke.
    if (mouse.LeftPressed() || mouse.RightPressed()) editor->TakeUndoSnapshot();
    // The left button fills from the larger of the two heights, whichever slider holds it, and
    // wins if both buttons are down; the right one writes depth 0, which erases.
    const float depth = mouse.left ? static_cast<float>(std::max(heightA, heightB)) * kDepthPerValue : 0.0f;
    CTerrain& terrain = editor->GetWorld().EditTerrain();
    const int inner = InnerCells();
    // Walks the square round the cursor cell and keeps the cells within the radius. Radius 1, the
    // smallest, gives five cells: the corners lie at 1.41.
    for (int i = -inner; i <= inner; ++i)
        for (int j = -inner; j <= inner; ++j)
            if (std::sqrt(static_cast<float>(i * i + j * j)) <= static_cast<float>(inner))
                terrain.SetWaterDepthAt(c + i, r + j, depth);
}

void CWaterToolPanel::FlushTool(const MouseState& mouse, int c, int r) {
    CTerrain& terrain = editor->GetWorld().EditTerrain();
    // Both actions wait for the release, so each click makes one change and one undo step, however
    // long the button was held.
    if (mouse.LeftReleased()) {
        editor->TakeUndoSnapshot();
        terrain.SetConnectedWaterDepth(c, r, 0.0f);
    } else if (mouse.RightReleased()) {
        editor->TakeUndoSnapshot();
        // Only the first height counts here: 0.25 sets the water level at 5 world units.
        terrain.SetWaterLevel(static_cast<float>(heightA) * kHeightScale);
    }
}

void CWaterToolPanel::ShapeGround(const MouseState& mouse, float wx, float wy) {
    const bool smooth = tool == WaterTool::Smooth;
    if (smooth ? !mouse.left : !(mouse.left || mouse.right)) return;
    // A right press counts for Land alone, since Smooth ignores that button and would otherwise
    // record a step with no change of its own.
    if (mouse.LeftPressed() || (!smooth && mouse.RightPressed())) editor->TakeUndoSnapshot();

    CKestWorld& world = editor->GetWorld();
    // A held button makes a new changer on each mouse event. The cast yields null when no object
    // came back or it is of another class, and then nothing is shaped.
    auto* changer = dynamic_cast<CLandChanger*>(world.CreateObject(CLandChanger::GetClass()->Id()));
    if (!changer) return;
    const int outer = OuterCells();
    const int inner = InnerCells();
    changer->x = wx;
    changer->y = wy;
    changer->innerRadius = std::min(outer, inner);
    changer->radius = std::max(outer, inner);
    changer->ignoreDig = true;
    changer->instant = true;
    if (smooth) {
        // Smoothing takes no height from the sliders: both are set below the 0 to 20 range that
        // Land can give.
        changer->lowHeight = -1.0f;
        changer->highHeight = -1.0f;
        changer->raise = true;
        changer->smooth = kSmoothing;
        return;
    }
    // Right raises and left lowers; with both down it raises. The heights are sorted below, so the
    // sliders may cross: 0.6 and 0.2 give a low of 4 and a high of 12.
    changer->raise = mouse.right != 0;
    changer->falloffBlend = static_cast<float>(curve);
    changer->lowHeight = static_cast<float>(std::min(heightA, heightB)) * kHeightScale;
    changer->highHeight = static_cast<float>(std::max(heightA, heightB)) * kHeightScale;
}

void CWaterToolPanel::ValueDrag(const MouseState& mouse) {
    // The anchor is the position before this event, so the first motion already counts: from x 300
    // to 320 is 20 / 200 = 0.1.
    if (dragAnchorX < 0.0f) {
        dragAnchorX = static_cast<float>(mouse.prevX);
        dragAnchorY = static_cast<float>(mouse.prevY);
    }
    const double dx = (static_cast<double>(mouse.x) - dragAnchorX) / kDragPixels;
    // Window y grows downward, so the difference is reversed to make an upward drag raise the
    // value. Both differences are taken before g_Mouse is overwritten below, as mouse may refer to
    // that same record.
    const double dy = (static_cast<double>(dragAnchorY) - mouse.y) / kDragPixels;
    const bool shift = g_Keyboard.Held(VK_SHIFT);
    const bool ctrl = g_Keyboard.Held(VK_CONTROL);
    const bool left = mouse.left != 0;
    const bool right = mouse.right != 0;

    // The cursor goes back to the anchor. The mouse record takes the anchor
    // at once, so the motion the warp itself reports adds nothing to the
    // next frame's difference, nor would a warp the platform cannot make.
    const int ax = TruncToInt(dragAnchorX);
    const int ay = TruncToInt(dragAnchorY);
    PlatformSetCursorPos(ax, ay);
    g_Mouse.x = ax;
    g_Mouse.y = ay;

    // The four tests are independent: with Shift and Ctrl both held, a left drag changes the
    // heights and the outer size together. Each sum is clamped, so motion past an end is lost, not
    // stored up.
    if (shift && left) {
        heightA = Clamped(heightA + dy);
        heightB = Clamped(heightB + dx);
    }
    if (shift && right) curve = Clamped(curve + dy);
    if (ctrl && left) outerSize = Clamped(outerSize + dy);
    if (ctrl && right) innerFraction = Clamped(innerFraction + dy);
}

void CWaterToolPanel::Update(float) {
    const bool land = tool == WaterTool::Land;
    const bool shift = g_Keyboard.Held(VK_SHIFT);
    const bool ctrl = g_Keyboard.Held(VK_CONTROL);
    // Set from the keys every frame, so a click on one of these indicators does not last.
    heightButton.on = curveButton.on = shift && land;
    outerButton.on = innerButton.on = ctrl && land;
    editor->GetWorld().SetSmallSplats(landSmallButton.on);
}
