// The HUD panel's values and its step: what it reads from a character, the
// blink, the bottom edge and the slide.
#include "modes/hud_stats.h"

#include "characters/character.h"
#include "characters/skill.h"
#include "shell/screen.h"

#include <algorithm>
#include <climits>
#include <cmath>

const ColorRGBA CHudStats::kNormalBackground = ColorRGBA().Set(0.1f, 0.1f, 0.1f, 0.2f);
const ColorRGBA CHudStats::kBlinkBackground = ColorRGBA().Set(1.0f, 0.0f, 0.0f, 0.5f);
const ColorRGBA CHudStats::kFrame = ColorRGBA().Set(0.1f, 0.1f, 0.1f, 0.9f);
const ColorRGBA CHudStats::kGauge = ColorRGBA().Set(0.975f, 1.0f, 0.975f, 0.8f);
const ColorRGBA CHudStats::kMoneyShadow = ColorRGBA().Set(0.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBA CHudStats::kMoneyText = ColorRGBA().Set(1.0f, 1.0f, 1.0f, 1.0f);

namespace {

// part / whole, or 0 when whole is not a positive number (or the quotient
// is not finite).
float Fraction(double part, double whole) {
    // Written as a negated test so that a whole that is not a number also gives 0.
    if (!(whole > 0.0) || !std::isfinite(whole)) return 0.0f;
    const double f = part / whole;
    return std::isfinite(f) ? static_cast<float>(f) : 0.0f;
}

// Truncated toward zero after being held to the int range; not a number is 0.
int ToInt(double v) {
    if (std::isnan(v)) return 0;
    // Converting a double outside the int range is undefined, so the clamp comes before the cast.
    // The test for not a number comes first because clamp would let such a value through.
    v = std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return static_cast<int>(v);
}

} // namespace

CHudStats::CHudStats() {
    width = kWidth;
    height = 100.0f * kHeightPerPaint;
    framed = true;
    filled = true;
    hasTitleBar = false;
    clipClient = true;
    backgroundColor = kNormalBackground;
    frameColor = kFrame;
}

// Health left is the "health" attribute less the hurt total: 100 with 28 hurt gives a fraction of
// 0.72 and a shown health of 72. The fractions are not held to 0 to 1 here, so hurt beyond the
// maximum makes healthFraction negative.
void CHudStats::ReadStats(CCharacter& character) {
    const double most = character.Attributes().Get("health").Value();
    const double paintMax = character.Attributes().Get("paint max").Value();
    healthFraction = Fraction(most - character.HurtTotal(), most);
    paintFraction = Fraction(character.Brush().grasper.paintLevel, paintMax);
    money = ToInt(character.Attributes().Get("money").Value());
    // Rounding up shows 1 while 0.4 is left, so 0 appears only when no health remains.
    health = std::max(ToInt(std::ceil(most - character.HurtTotal())), 0);
    healthMost = ToInt(most);
    const CSkill* skill = character.Kit().SkillAt(character.Kit().SelectedSkill());
    const CSkillDesc* desc = skill ? skill->Desc() : nullptr;
    rightButton = desc ? desc->helpMessage : std::string();
    const double h = paintMax * kHeightPerPaint;
    height = std::isfinite(h) && h > 0.0 ? static_cast<float>(h) : 0.0f;
}

void CHudStats::Update(float dt) {
    CGuiWindow::Update(dt);

    if (healthFraction < kBlinkBelow) {
        flashTimer -= dt;
        // The timer starts at 0, so the first low-health step turns the background red at once; it
        // then flips about every 0.2 seconds. Recovery leaves flashOn and the timer as they are,
        // and the next blink resumes from them.
        if (flashTimer < 0.0f) {
            flashOn = !flashOn;
            flashTimer = kBlinkPhase;
        }
        backgroundColor = flashOn ? kBlinkBackground : kNormalBackground;
    } else {
        backgroundColor = kNormalBackground;
    }

    // Worked out at each step because ReadStats can change the height and the bottom edge has to
    // stay put.
    y = static_cast<float>(GetScreenHeight()) - height;

    // The full slide of 120 units takes 0.8 seconds. min and max stop it exactly on 0 or kHiddenX.
    if (visible) {
        if (x < 0.0f) x = std::min(x + kSlideSpeed * dt, 0.0f);
    } else if (x > kHiddenX) {
        x = std::max(x - kSlideSpeed * dt, kHiddenX);
    }
}

// Both x and kHiddenX are negative while sliding, so x = -30 gives 1 - 0.25 = 0.75.
float CHudStats::Shown() const { return std::clamp(1.0f - x / kHiddenX, 0.0f, 1.0f); }

CHudStats::Rect CHudStats::GaugeRect() const {
    const float b = FrameInset();
    const float t = hasTitleBar ? kTitleBarHeight : b;
    const float bottom = GetClientHeight(); // height − b − the horizontal bar
    const float c = bottom - GetTopInset();
    // Only the top edge moves with the paint: a full gauge starts at t, and a half-full one starts
    // half of c lower.
    return {b, t + (1.0f - paintFraction) * c, GetClientWidth(), bottom};
}

namespace {

// Font set 0 advances 13.5 a character over cells 24 by 32, set 1 9 over
// cells 16 by 16.
float Wide0(std::size_t n) { return static_cast<float>(n) * 13.5f + 10.5f; }
// The added 7 is the 16-wide cell less the 9 advance, so the last character counts whole: 5
// characters take 4 * 9 + 16 = 52.
float Wide1(std::size_t n) { return static_cast<float>(n) * 9.0f + 7.0f; }

} // namespace

CHudStats::Rect CHudStats::LineRect(Line which) const {
    // After Update, y + height is the screen's height, so a growing gauge does not move this line:
    // on a 600-pixel screen it stands at 260.
    const float line = y + height - kMoneyLineRise;
    switch (which) {
    case kMoneyLine:
        // Money of 250 makes "$:250", five characters, 78 wide.
        return {x, line, x + Wide0(("$:" + std::to_string(money)).size()), line + 32.0f};
    case kHealthLine: {
        const std::string text = "Health:" + std::to_string(health) + "/" + std::to_string(healthMost);
        return {x, line - kSmallLineHeight, x + Wide1(text.size()), line};
    }
    case kNameLine:
        return {x, y - kSmallLineHeight, x + Wide1(5), y};
    default: {
        // Leaves a gap of 9 between the panel and the text.
        const float left = x + width + kSmallLineHeight * 0.5f;
        return {left, y + height - kSmallLineHeight, left + Wide1(rightButton.size()), y + height};
    }
    }
}

bool CHudStats::LineShows(Line line) const {
    // A line shows whole or not at all: sliding, one that stands partly off
    // the window waits (cut at the left edge, "Health:100/100" read "/100").
    const Rect r = LineRect(line);
    // Lines starting at x wait as soon as x is below 0, but the button's line starts 39 further
    // right at the default width and shows until x is below -39.
    if (r.left < 0.0f || r.right > static_cast<float>(GetScreenWidth())) return false;
    if (!m_covered) return true;
    // The comparisons are strict, so a line that merely touches the box's edge still shows.
    return !(r.left < m_cover.right && m_cover.left < r.right && r.top < m_cover.bottom && m_cover.top < r.bottom);
}

// Works from where the lines stand, not from LineShows, so a line that is waiting unseen still has
// its place reported.
std::vector<CHudStats::Rect> CHudStats::ScreenRects() const {
    const Rect money = LineRect(kMoneyLine), health = LineRect(kHealthLine), name = LineRect(kNameLine);
    std::vector<Rect> rects = {
        {x, name.top, std::max(x + width, name.right), y + height},
        {x, health.top, std::max(money.right, health.right), money.bottom},
    };
    // Without this test an empty text would still report a rectangle 7 wide.
    if (!rightButton.empty()) rects.push_back(LineRect(kButtonLine));
    return rects;
}
