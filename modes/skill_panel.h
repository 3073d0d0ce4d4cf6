// The character screen's skill panel, where the player spends skill points
// on attributes. Building it first turns experience into levels: while the
// experience reaches ten times the level, that much is paid, the level rises
// by one and a skill point is gained (at most kMostLevelUps times, so no
// amount of experience holds the game). Then it shows one row per level-up
// record of the player's tracker ("health: 3"), 25 pixels apart from the top,
// and at y = 220 the line "Skill Pts: 2  Level: 3  Next: 25" (the stat
// "level", and the experience still wanting for the next level-up, which
// happens when a panel is built again).
//
// A left release over a row spends one point (while more than none are
// left, so half a point can be spent down to -0.5) to raise the attribute a
// level; a right release takes a raise back, never below the level the row
// showed when it was built. Hovering shows a row's help text, or a hint over
// the points line, in the screen's text box. Everything goes to the stats at
// once. An attribute's level is its base's distance from the record's base
// in steps, rounded half up, plus 1; a row's base is snapped to its level
// when the row is built. Levels and the shown values are held within the int
// range, and a level that is not a finite number counts as 1.
//
// Ownership: the panel owns its rows and its points line; the stats and the
// records are the tracker's, the text box the screen's. Window thread only.
#pragma once

#include "characters/stat_tracker.h"
#include "shell/gui/gui_window.h"

#include <memory>
#include <string>
#include <vector>

class CTextBoxWindow;

// The level a stat's base stands at by its level-up record.
int AttributeLevel(double statBase, const CStatLevelInfo& info);

class CSkillPointsLabel : public CWidget, public CMouseTarget {
public:
    static constexpr const char* kHint = "Spend skill points to increase stats.";

    CSkillPointsLabel(CStat* skill, CStat* exp, CStat* level, CTextBoxWindow* textBox);

    void Draw() override;
    void Update(float) override {}
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    // Every frame the mouse is over the line: the hint into the text box.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    CWidget* GetWidget() override { return this; }

    // Sets the skill points and writes the line again.
    void SetSkillPoints(double value);

    CStat* skill;             // unspent skill points
    CStat* exp;               // experience
    CStat* level;             // the character's level
    CTextBoxWindow* textBox;  // not owned; may be null
    std::string text;
};

class CAttributeRow : public CWidget, public CMouseTarget {
public:
    // Snaps the stat to its level, which becomes the row's floor.
    CAttributeRow(CStat* stat, const CStatLevelInfo* info, CSkillPointsLabel* label, CTextBoxWindow* textBox);

    void Draw() override;
    void Update(float) override {}
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    // The help text; a left release spends a point, a right one takes it back.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    CWidget* GetWidget() override { return this; }

    // Puts the stat at level n and writes the line again.
    void SetLevel(int n);
    int Level() const { return m_level; }

    CStat* stat;                  // not owned
    const CStatLevelInfo* info;   // the tracker's; not owned
    CSkillPointsLabel* label;     // the panel's
    int initialLevel;
    CTextBoxWindow* textBox;      // not owned; may be null
    std::string text;

private:
    int m_level;
};

class CSkillPanel : public CGuiWindow {
public:
    static constexpr int kMostLevelUps = 1000;
    static constexpr float kWidth = 400.0f;
    static constexpr float kHeight = 270.0f;
    static constexpr float kRowSpacing = 25.0f;
    static constexpr float kLabelY = 220.0f;

    // Converts the tracker's experience, then builds the rows.
    CSkillPanel(TStatTracker<CStat>* tracker, CTextBoxWindow* textBox);
    ~CSkillPanel() override;

    CSkillPointsLabel label;
    std::vector<std::unique_ptr<CAttributeRow>> rows;
    TStatTracker<CStat>* tracker; // not owned

private:
    struct LevelStats {
        CStat* level;
        CStat* exp;
        CStat* skill;
    };
    // Looks the three stats up (making missing ones, after the tracker's
    // warning) and converts the experience.
    static LevelStats ConvertExperience(TStatTracker<CStat>& tracker);
    CSkillPanel(const LevelStats& stats, TStatTracker<CStat>* tracker, CTextBoxWindow* textBox);
};
