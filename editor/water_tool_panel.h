// The water mode's tool panel. It edits the terrain's water (paints or
// erases depth in a disc, drains one connected body, floods the whole map
// to a level) and shapes the ground round the cursor with land changers
// (smoothing; raising toward a plateau or lowering toward a basin). Five
// shape values in [0, 1] drive every tool: two heights (x 20 world units),
// the falloff curve, the outer size and the inner fraction. Sliders show
// them; with Smooth or Land they are also dragged with Shift or Ctrl held
// (the cursor held at the drag's anchor, 200 pixels a unit) and picked from
// the ground with Alt. Every change to the level takes an undo snapshot
// first (a stroke one, at its press); drags and picks take none.
//
// The panel is a member of the editor and owns its widgets (made on the
// first Show, then only attached and detached). The land changers it makes
// belong to the world, which runs each once and lets it go. Window thread
// only.
#pragma once

#include "editor/icon_buttons.h"
#include "editor/tool_panel.h"
#include "shell/gui/slider.h"

#include <vector>

class CWidget;

enum class WaterTool : int { Fill = 1, Flush = 2, Smooth = 3, Land = 4 };

class CWaterToolPanel : public CEditorToolPanel {
public:
    // Raw water depth for a height value of 1 (10000 raw are 20 world units).
    static constexpr float kDepthPerValue = 9700.0f;
    // World units for a height value of 1.
    static constexpr float kHeightScale = 20.0f;
    // Window pixels of mouse motion for one unit of a dragged value.
    static constexpr float kDragPixels = 200.0f;
    // The smoothing of the Smooth tool's land changers.
    static constexpr float kSmoothing = 0.3f;

    CWaterToolPanel();

    // The first call places the widgets; every call adds the fourteen that
    // are not yet on the editor.
    void Show() override;
    // Takes those that are on the editor off it.
    void Hide() override;
    // The tools, the value drags and the height picks.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    // The brush: the outer and inner circles and the two height discs
    // (water_tool_panel_draw.cpp).
    void Draw() override;
    // The indicators follow Shift and Ctrl with Land; the small splats
    // follow their toggle.
    void Update(float dt) override;

    // The tools' radii in whole cells: outer = trunc(39 x outerSize) + 2,
    // inner = trunc(39 x outerSize x innerFraction) + 1.
    int OuterCells() const;
    int InnerCells() const;
    // The fourteen widgets in the order Show adds them.
    std::vector<CWidget*> Widgets();

    WaterTool tool = WaterTool::Fill;
    CToolRadioButton<WaterTool> fillButton;
    CToolRadioButton<WaterTool> flushButton;
    CToolRadioButton<WaterTool> smoothButton;
    CToolRadioButton<WaterTool> landButton;

    double heightA = 0.0;
    double heightB = 1.0;
    double curve = 1.0;
    double outerSize = 0.0;
    double innerFraction = 0.0;
    CSlider heightASlider;
    CSlider heightBSlider;
    CSlider curveSlider;
    CSlider outerSlider;
    CSlider innerSlider;

    CEditorToggleButton heightButton;
    CEditorToggleButton curveButton;
    CEditorToggleButton outerButton;
    CEditorToggleButton innerButton;
    CEditorToggleButton landSmallButton;

    // The window point where a Shift or Ctrl drag began; x = -1: no drag.
    float dragAnchorX = -1.0f;
    float dragAnchorY = -1.0f;
    bool built = false;

private:
    void Build();
    void FillTool(const MouseState& mouse, int c, int r);
    void FlushTool(const MouseState& mouse, int c, int r);
    // A land changer of the shape values at the point, applied in the
    // world's next update.
    void ShapeGround(const MouseState& mouse, float wx, float wy);
    void ValueDrag(const MouseState& mouse);
};
