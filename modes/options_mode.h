// The screen of the graphics options: five labelled check boxes (shadows,
// highlights, outlines, world particles, filters) and the terrain-detail
// slider, with "Back", over the front-end backdrop. The screen edits copies
// of the six gfx_* integer globals; leaving it writes them back and saves
// every global variable to "kest_globals_test.qel" in path_var, a file the
// program never reads at start-up, so options last for the run.
//
// A missing or mistyped option (or path_var) is reported by the globals
// table when the screen opens (or leaves, for path_var) and is neither
// shown from nor written to.
//
// Ownership: the mode owns its widgets; they are in its widget root while
// it is entered. Window thread only.
#pragma once

#include "modes/front_end_screen.h"
#include "modes/menu_button.h"
#include "shell/gui/check_box.h"
#include "shell/gui/slider.h"
#include "shell/gui/text_label.h"

class CApplication;

class COptionsMode : public CFrontEndScreen {
public:
    const char* Name() const override { return "options"; }
    static constexpr int kSwitches = 5;
    // The integer globals the switches edit, in their order, then the level's.
    static constexpr const char* kSwitchVars[kSwitches] = {"gfx_shadows", "gfx_highlights", "gfx_outlines",
                                                          "gfx_world_particles", "gfx_filters"};
    static constexpr const char* kDetailVar = "gfx_terrain_detail";
    static constexpr const char* kFileName = "kest_globals_test.qel";
    static constexpr double kDetailMin = 1.05;
    static constexpr double kDetailMax = 11.05;

    explicit COptionsMode(CApplication* application);

    // Reads the six options, then lays the widgets out from the window's height.
    bool Enter() override;
    // Writes the options back (the level truncated), saves the globals file
    // and takes the widgets down.
    bool Leave() override;

    // A white label of text height 16 at (20, y) in the widget root.
    void AddOptionLabel(CTextLabel& label, const char* text, float y);
    // A 16 × 16 box 10 pixels after the label, on its line, bound to flag.
    void AddOptionCheckBox(CCheckBox& box, const CTextLabel& label, bool* flag);

    bool switches[kSwitches] = {};
    double terrainDetail = 0.0;
    CBackButton backButton;
    CTextLabel switchLabels[kSwitches];
    CTextLabel detailLabel;
    CCheckBox switchBoxes[kSwitches];
    CSlider detailSlider;

private:
    // Which options were there to read at Enter: only those are written.
    bool m_read[kSwitches + 1] = {};
};
