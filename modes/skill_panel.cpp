/*
 * Turns experience into levels and skill points, then trades those points for attribute levels at
 * the player's clicks. The rows and the points line share the same skill stat, and a row changes
 * it through the line's SetSkillPoints, so the number shown follows each trade. Values are written
 * straight into the tracker's stats and marked dirty; there is no later step that confirms or
 * cancels them.
 */
#include "modes/skill_panel.h"

#include "modes/character_view.h"
#include "shell/gui/text_box_window.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// A number held within the int range and truncated toward zero; what is not
// a number counts as otherwise.
int HeldInt(double value, int otherwise) {
    // Tested first because NaN fails both comparisons below and would reach the cast, which is
    // undefined for it. Infinities are caught by the limits.
    if (std::isnan(value)) return otherwise;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// One line of set 1 characters: 9 apart, 16 wide.
float LineWidth(const std::string& text) { return (static_cast<float>(text.size()) - 1.0f) * 9.0f + 16.0f; }

void ShowText(CTextBoxWindow* box, const std::string& text) {
    if (!box) return;
    box->text = text;
    box->Reflow();
}

} // namespace

int AttributeLevel(double statBase, const CStatLevelInfo& info) {
    // With base 100 and step 10, a stat of 124 gives 2.9, cut to 2, so level 3; 125 gives 3.0 and
    // level 4. A zero step gives infinity or NaN, which the next line answers with 1.
    const double steps = (statBase - info.base) / info.step + 0.5;
    if (!std::isfinite(steps)) return 1;
    return HeldInt(std::trunc(steps) + 1.0, 1);
}

// ---- the points line

CSkillPointsLabel::CSkillPointsLabel(CStat* skillStat, CStat* expStat, CStat* levelStat, CTextBoxWindow* box)
    : skill(skillStat), exp(expStat), level(levelStat), textBox(box) {
    AcceptMouse(this);
    height = 16.0f;
    SetSkillPoints(skill->base);
}

bool CSkillPointsLabel::HitTest(const MouseState& mouse, float ox, float oy) {
    return StrictlyInside(*this, mouse, ox, oy);
}

void CSkillPointsLabel::OnMouse(const MouseState&, float, float) { ShowText(textBox, kHint); }

void CSkillPointsLabel::SetSkillPoints(double value) {
    skill->base = value;
    skill->dirty = true;
    const int points = HeldInt(skill->base, 0);
    const int levelNow = HeldInt(level->base, 1);
    const int experience = HeldInt(exp->base, 0);
    // Worked in 64 bits, since ten times a level near INT_MAX would overflow an int. Level 3 with
    // 5 experience gives 25; the result is zero or less when conversion stopped at its limit.
    const std::int64_t next = static_cast<std::int64_t>(levelNow) * 10 - experience;
    text = "Skill Pts: " + std::to_string(points) + "  Level: " + std::to_string(levelNow) +
           "  Next: " + std::to_string(next);
    width = LineWidth(text);
}

// ---- an attribute's row

CAttributeRow::CAttributeRow(CStat* attribute, const CStatLevelInfo* record, CSkillPointsLabel* points,
                             CTextBoxWindow* box)
    : stat(attribute), info(record), label(points), initialLevel(AttributeLevel(attribute->base, *record)),
      textBox(box), m_level(initialLevel) {
    AcceptMouse(this);
    height = 16.0f;
    // Snaps the base to the level just worked out: with base 100 and step 10, a stat of 124
    // becomes 120.
    SetLevel(initialLevel);
}

bool CAttributeRow::HitTest(const MouseState& mouse, float ox, float oy) {
    return StrictlyInside(*this, mouse, ox, oy);
}

void CAttributeRow::SetLevel(int n) {
    // The inverse of AttributeLevel: level 4 with base 100 and step 10 gives 130. The subtraction
    // is done in double so that no int can overflow.
    stat->base = (static_cast<double>(n) - 1.0) * info->step + info->base;
    stat->dirty = true;
    // The level asked for: read back from the base, a level below 1 would
    // round toward zero and come back one higher.
    m_level = n;
    text = info->name + ": " + std::to_string(m_level);
    width = LineWidth(text);
}

void CAttributeRow::OnMouse(const MouseState& mouse, float, float) {
    ShowText(textBox, info->help);
    if (mouse.LeftReleased() && label->skill->base > 0.0 && m_level < INT_MAX) {
        label->SetSkillPoints(label->skill->base - 1.0);
        SetLevel(m_level + 1);
    }
    // The floor means only raises made through this row are refunded, so points cannot be gained
    // from nothing. If both buttons are released in one event, the raise above is undone here.
    if (mouse.RightReleased() && m_level > initialLevel) {
        SetLevel(m_level - 1);
        label->SetSkillPoints(label->skill->base + 1.0);
    }
}

// ---- the panel

CSkillPanel::LevelStats CSkillPanel::ConvertExperience(TStatTracker<CStat>& stats) {
    LevelStats s{&stats.Get("level"), &stats.Get("exp"), &stats.Get("skill")};
    // Level 1 with 35 experience pays 10, then 20, and stops at level 3 with 5 left and two points
    // gained. The count also ends the loop for infinite experience, which paying never reduces.
    for (int i = 0; i < kMostLevelUps && 10.0 * s.level->base <= s.exp->base; ++i) {
        s.exp->base -= 10.0 * s.level->base;
        s.skill->base += 1.0;
        s.level->base += 1.0;
        s.exp->dirty = s.skill->dirty = s.level->dirty = true;
    }
    return s;
}

// Conversion runs as an argument of the other constructor because the label member writes its line
// while being built and must find the new values.
CSkillPanel::CSkillPanel(TStatTracker<CStat>* stats, CTextBoxWindow* textBox)
    : CSkillPanel(ConvertExperience(*stats), stats, textBox) {}

CSkillPanel::CSkillPanel(const LevelStats& stats, TStatTracker<CStat>* statTracker, CTextBoxWindow* textBox)
    : label(stats.skill, stats.exp, stats.level, textBox), tracker(statTracker) {
    width = kWidth;
    height = kHeight;
    filled = false;
    clipClient = true;
    label.x = 0.0f;
    label.y = kLabelY;
    AddChild(&label);
    const std::vector<CStatLevelInfo>& records = tracker->LevelInfo();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The row keeps pointers to the stat and the record, so the tracker's records must stay in
        // place while the panel lives.
        auto row = std::make_unique<CAttributeRow>(&tracker->Get(records[i].name), &records[i], &label, textBox);
        row->x = 0.0f;
        // Nine rows fit above the points line: the ninth starts at 200 and ends at 216, a tenth
        // would start at 225.
        row->y = kRowSpacing * static_cast<float>(i);
        AddChild(row.get());
        // Moving the unique_ptr leaves the row at its address, so the pointer given to AddChild
        // stays good.
        rows.push_back(std::move(row));
    }
}

// Children are taken out before the members holding them are destroyed, which happens ahead of the
// base class's destructor.
CSkillPanel::~CSkillPanel() {
    RemoveChild(&label);
    for (const auto& row : rows) RemoveChild(row.get());
}
