/*
 * Edits the options through copies held by the mode. Enter reads the global variables into
 * switches and terrainDetail, the check boxes and the slider change those through pointers, and
 * Leave writes them back and saves the table. m_read links the two ends: it records which options
 * were found, so Leave leaves the others alone.
 */
#include "modes/options_mode.h"

#include "script/global_var.h"
#include "shell/screen.h"

#include <string>

namespace {

// In the order of kSwitchVars: one index ties together a label, its box, its copy and its
// variable.
const char* const kSwitchLabels[COptionsMode::kSwitches] = {"Shadows:", "Highlights:", "Outlines:",
                                                            "World Particles:", "Filters:"};

// The integer option of that name, quietly null when it is not there (it
// was reported as the screen opened).
int* QuietInt(const char* name) {
    // Asking for the type first avoids the box that GetGlobalVar shows for a missing or mistyped
    // option.
    if (GlobalVars().GetType(name) != GVT_INT) return nullptr;
    return static_cast<int*>(GetGlobalVar(name, GVT_INT));
}

} // namespace

COptionsMode::COptionsMode(CApplication* application) { backButton.application = application; }

void COptionsMode::AddOptionLabel(CTextLabel& label, const char* text, float y) {
    label.x = 20.0f;
    label.y = y;
    label.SetText(text);
    label.textHeight = 16.0f;
    label.color = ColorRGBA().Set(1.0f, 1.0f, 1.0f, 1.0f);
    widgetRoot.AddChild(&label);
}

void COptionsMode::AddOptionCheckBox(CCheckBox& box, const CTextLabel& label, bool* flag) {
    // Uses the label's width, so AddOptionLabel must have set the label's text first. A label 80
    // wide at x 20 puts the box at 110.
    box.x = label.x + label.width + 10.0f;
    box.y = label.y;
    box.width = box.height = 16.0f;
    // The box keeps a pointer, so the flag must outlive its use; the flags are the mode's own
    // members.
    box.flag = flag;
    widgetRoot.AddChild(&box);
}

bool COptionsMode::Enter() {
    // Each missing or mistyped option shows the table's box once, here.
    for (int i = 0; i < kSwitches; ++i) {
        const int* value = static_cast<const int*>(GetGlobalVar(kSwitchVars[i], GVT_INT));
        m_read[i] = value != nullptr;
        // Any non-zero value counts as on, and a missing option shows as off. Leave stores 1 or 0,
        // so a 3 left switched on becomes 1.
        switches[i] = value && *value != 0;
    }
    const int* detail = static_cast<const int*>(GetGlobalVar(kDetailVar, GVT_INT));
    // The terrain detail uses the slot after the switches, so m_read needs kSwitches + 1 entries.
    m_read[kSwitches] = detail != nullptr;
    terrainDetail = detail ? *detail : kDetailMin;

    const float h = static_cast<float>(GetScreenHeight());
    // With a window height of 600 the switch rows run from y 240 to 320 in steps of 20, and the
    // detail row stands at 350.
    for (int i = 0; i < kSwitches; ++i) AddOptionLabel(switchLabels[i], kSwitchLabels[i], h - 360.0f + 20.0f * i);
    for (int i = 0; i < kSwitches; ++i) AddOptionCheckBox(switchBoxes[i], switchLabels[i], &switches[i]);
    AddOptionLabel(detailLabel, "Terrain Detail:", h - 250.0f);

    detailSlider.x = detailLabel.x + detailLabel.width + 10.0f;
    detailSlider.y = h - 250.0f;
    detailSlider.width = 150.0f;
    detailSlider.height = 16.0f;
    detailSlider.horizontal = true;
    // The slider works on terrainDetail itself, so Leave finds the chosen value there.
    detailSlider.value = &terrainDetail;
    detailSlider.minimum = kDetailMin;
    detailSlider.maximum = kDetailMax;
    detailSlider.thumbLength = 15.0f;
    detailSlider.trackColor = ColorRGBA().Set(0.9f, 0.9f, 0.9f, 1.0f);
    detailSlider.thumbColor = ColorRGBA().Set(0.4f, 0.4f, 0.4f, 1.0f);
    detailSlider.grabbedColor = ColorRGBA().Set(0.6f, 0.6f, 0.6f, 1.0f);
    detailSlider.heldColor = ColorRGBA().Set(0.2f, 0.2f, 0.2f, 1.0f);

    AddMenuColumn({{&backButton, "Back", 150.0f}});
    widgetRoot.AddChild(&detailSlider);
    return true;
}

bool COptionsMode::Leave() {
    // The variables are looked up again rather than kept as pointers from Enter, so one that has
    // since gone or changed type is skipped.
    for (int i = 0; i < kSwitches; ++i)
        if (int* value = m_read[i] ? QuietInt(kSwitchVars[i]) : nullptr) *value = switches[i] ? 1 : 0;
    // The cast drops any fraction: a slider left at 2.7 is stored as 2.
    if (int* value = m_read[kSwitches] ? QuietInt(kDetailVar) : nullptr) *value = static_cast<int>(terrainDetail);
    // Without path_var (after the table's box) no file is written.
    if (const std::string* folder = GetGlobalVarString("path_var")) GlobalVars().SaveGlobalVars(*folder + kFileName);

    // The rows are named one by one, so a change to kSwitches needs this list changed too, or a
    // widget stays linked after the screen is left.
    RemoveWidgets({&backButton, &switchLabels[0], &switchLabels[1], &switchLabels[2], &switchLabels[3],
                   &switchLabels[4], &detailLabel, &switchBoxes[0], &switchBoxes[1], &switchBoxes[2],
                   &switchBoxes[3], &switchBoxes[4], &detailSlider});
    return true;
}
