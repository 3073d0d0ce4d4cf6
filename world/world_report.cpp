// What a run steering the program is told of the world (world/world_report.h),
// and where a world point shows in the window: in the frame drawn next for
// the run, in the frame last drawn for a hit's source (the player saw that).
#include "world/kest_world.h"

#include "shell/screen.h"
#include "world/internal/world_parts.h"
#include "world/world_report.h"

namespace {

// The edges count as inside: in a window 800 wide, an x of exactly 0 or 800 passes. A point with a
// coordinate that is not a number fails the comparisons and is outside.
bool InWindow(const Vec2& at) {
    return at.x >= 0.0f && at.y >= 0.0f && at.x <= static_cast<float>(GetScreenWidth()) &&
           at.y <= static_cast<float>(GetScreenHeight());
}

// Each offered answer and the window pixel of its button's middle.
void ReportAnswers(const CDialogueWindow& dialogue, std::vector<AnswerReport>& out) {
    const CGuiWindow& panel = dialogue.Panel();
    // The four limits bound the part of the panel where answers can be seen: inside its frame and
    // top inset, and short of a scroll bar's thickness wherever one is attached.
    const float left = panel.GetScreenX(panel.FrameInset());
    const float top = panel.GetScreenY(panel.GetTopInset());
    const float right = panel.GetScreenX(panel.GetClientWidth() -
                                         (panel.VerticalBarAttached() ? CGuiWindow::kScrollBarThickness : 0.0f));
    const float bottom = panel.GetScreenY(panel.GetClientHeight() -
                                          (panel.HorizontalBarAttached() ? CGuiWindow::kScrollBarThickness : 0.0f));
    for (const CResponseButton* button : dialogue.Buttons()) {
        AnswerReport answer;
        answer.text = button->text;
        answer.window = {button->GetScreenX(0.5f * button->width), button->GetScreenY(0.5f * button->height)};
        // An answer scrolled out of the panel is still reported, with inPanel false, so the list
        // keeps one entry per button in the buttons' order. A middle lying exactly on a limit
        // counts as outside.
        answer.inPanel = answer.window.x > left && answer.window.x < right && answer.window.y > top &&
                         answer.window.y < bottom;
        out.push_back(answer);
    }
}

} // namespace

bool CKestWorld::WindowPoint(const Vec3& point, Vec2& at) const {
    return CCameraController::ProjectToWindow(m_camera->NextViewProjection(), point, at);
}

bool CKestWorld::InView(const Vec3& point) const {
    Vec2 at;
    return m_camera->WindowPoint(point, at) && InWindow(at);
}

// Not the plain opposite of InView. Until a view has been drawn nothing is called out of view, a
// point that cannot be projected is, and the inset narrows the window: 800 wide with an inset of
// 20, an x of 790 is out of view here, though it lies inside the window for InView.
bool CKestWorld::OutOfView(const Vec3& point, float inset) const {
    if (!m_camera->ViewDrawn()) return false;
    Vec2 at;
    if (!m_camera->WindowPoint(point, at)) return true;
    return !(at.x >= inset && at.y >= inset && at.x <= static_cast<float>(GetScreenWidth()) - inset &&
             at.y <= static_cast<float>(GetScreenHeight()) - inset);
}

void CKestWorld::Report(WorldReport& report) {
    // Starting from an empty report lets a caller pass the same one again: the lists below are
    // only appended to, and follows, speaker and prompt are set only in some cases.
    report = WorldReport();
    // Taken once, so that characters, texts and markers are all placed by the same view.
    const Matrix4 next = m_camera->NextViewProjection();
    const auto project = [&next](const Vec3& point, Vec2& at) {
        return CCameraController::ProjectToWindow(next, point, at);
    };
    report.eye = m_camera->ViewEye();
    report.look = report.eye + m_camera->lookVector * m_camera->lookDistance;
    if (m_camera->positionMode == CCameraController::kPositionFollow) report.follows = m_camera->followName;

    for (CWorldCharacter* character : m_characters) {
        CharacterReport c;
        character->Report(c);
        // The character must have filled its entry first, since its drawnMiddle is what gets
        // projected. The pixel is tested against the window only if the projection succeeded.
        c.shows = project(c.drawnMiddle, c.window);
        c.inView = c.shows && InWindow(c.window);
        report.characters.push_back(std::move(c));
    }

    report.dialogue = DialogueHolds();
    if (report.dialogue) {
        // A dialogue may have no title, and a string cannot be made from a null pointer.
        report.speaker = m_dialogue->Title() ? m_dialogue->Title() : "";
        report.prompt = m_dialogue->Event().Shown().text;
        ReportAnswers(*m_dialogue, report.answers);
    }

    const float w = static_cast<float>(GetScreenWidth()), h = static_cast<float>(GetScreenHeight());
    // The texts wait unseen under a dialogue's window.
    const bool textsShow = !m_widgets->Contains(m_dialogue.get());
    for (const FloatingText& text : m_floatingTexts->Texts()) {
        if (!textsShow) break;
        FloatingText placed = text; // placing sets fields the next draw sets again
        if (!placed.Place(next, w, h, m_floatingTexts->BarRows(h))) continue;
        // A world text stands where the last draw moved it clear of others.
        const float shift = text.world ? text.shift : 0.0f;
        // Place gives the text's corner, so half its size is added to reach the middle: a drawX of
        // 100 with a halfWidth of 30 reports 130.
        report.texts.push_back({text.text, {placed.drawX + placed.halfWidth, placed.drawY + shift + placed.halfHeight}});
    }

    for (const CIndicator& indicator : m_indicators->Indicators()) {
        if (indicator.fadeRate < 0.0f) continue; // going
        // An indicator with its positionFlag set yields one entry for its own point and its
        // markers are passed over. Otherwise each marker that has a character yields one, and the
        // rest yield none.
        std::vector<MarkerReport> marked;
        if (indicator.positionFlag) marked.push_back({indicator.name, "", indicator.position, false, {}});
        for (const CIndicatorMarker& marker : indicator.markers)
            if (!indicator.positionFlag && marker.Character())
                marked.push_back({indicator.name, marker.Character()->CharacterName(), marker.worldPoint, false, {}});
        for (MarkerReport& marker : marked) {
            // A marker outside the window is reported all the same, with inView false.
            marker.inView = project(marker.position, marker.window) && InWindow(marker.window);
            report.markers.push_back(marker);
        }
    }
}
