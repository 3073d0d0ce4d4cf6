// The GL side of the skill panel's lines: white, drawn literally.
#include "modes/skill_panel.h"

#include "platform/gl.h"
#include "shell/font.h"

namespace {

void DrawLine(const std::string& text) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawString(0.0f, 0.0f, 1, text.c_str());
}

} // namespace

void CSkillPointsLabel::Draw() { DrawLine(text); }
void CAttributeRow::Draw() { DrawLine(text); }
