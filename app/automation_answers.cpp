/*
 * Turns the program's state between two frames into text, one fact a line. StateAnswer writes the
 * frame count, the top mode and its text buttons, then has ReportPlay fill a PlayReport; only when
 * that succeeds does PlayLines add the lines of the running game. Apart from the mode's name,
 * names and texts go through Quoted, and measures through FormatNumber.
 */
#include "app/automation_answers.h"

#include "modes/play_report.h"
#include "shell/game_mode.h"
#include "shell/gui/button.h"
#include "shell/mode_stack.h"

#include <charconv>
#include <cmath>

namespace {

// Keeps a text on one line with a findable end: a quote or backslash gets a backslash before it, a
// line feed becomes a backslash and an n, and a carriage return is dropped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else if (c != '\r') out += c;
    }
    return out + "\"";
}

std::string Point(const Vec3& p) { return FormatNumber(p.x) + " " + FormatNumber(p.y) + " " + FormatNumber(p.z); }
std::string Pixel(const Vec2& p) { return FormatNumber(p.x) + " " + FormatNumber(p.y); }
const char* Flag(bool on) { return on ? "1" : "0"; }

void PlayLines(const PlayReport& play, std::string& out) {
    out += "game " + Quoted(play.game) + "\n";
    out += std::string("hud shown ") + Flag(play.hudShown) + " health " + FormatNumber(play.health) + " paint " +
           FormatNumber(play.paint) + " money " + std::to_string(play.money) + " skill " + Quoted(play.skill) + "\n";
    const WorldReport& w = play.world;
    out += "camera eye " + Point(w.eye) + " look " + Point(w.look) + " follows " + Quoted(w.follows) + "\n";
    for (const CharacterReport& c : w.characters) {
        out += "character " + Quoted(c.name) + " at " + Point(c.position) + " height " + FormatNumber(c.height) +
               " health " + FormatNumber(c.health) + " hurt " + FormatNumber(c.hurt) + " dead " + Flag(c.dead) +
               " awake " + Flag(c.awake) + " control " + Quoted(c.control) + " view " + Flag(c.inView) + " shows " +
               Flag(c.shows) + " window " + Pixel(c.window) + "\n";
    }
    // A second pass, so that the damage lines follow after all the character lines.
    for (const CharacterReport& c : w.characters)
        for (const DamageRecord& d : c.damage)
            out += "damage " + Quoted(c.name) + " amount " + FormatNumber(d.amount) + " from " + Point(d.from) +
                   " marked " + Flag(d.sourceMarked) + " view " + Flag(d.sourceInView) + "\n";
    if (w.dialogue) {
        out += "dialogue " + Quoted(w.speaker) + " " + Quoted(w.prompt) + "\n";
        for (const AnswerReport& a : w.answers)
            out += "answer " + Quoted(a.text) + " window " + Pixel(a.window) + " panel " + Flag(a.inPanel) + "\n";
    }
    for (const TextReport& t : w.texts) out += "text " + Quoted(t.text) + " window " + Pixel(t.window) + "\n";
    for (const MarkerReport& m : w.markers)
        out += "marker " + Quoted(m.name) + " on " + Quoted(m.character) + " at " + Point(m.position) + " view " +
               Flag(m.inView) + " window " + Pixel(m.window) + "\n";
    for (const SkillThingReport& t : play.things)
        out += "thing " + Quoted(t.kind) + " at " + Point(t.position) + " height " + FormatNumber(t.height) +
               " radius " + FormatNumber(t.radius) + " spent " + Flag(t.spent) + "\n";
}

} // namespace

std::string FormatNumber(double value) {
    if (!std::isfinite(value)) return "nan";
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    // A very large double, 1e100 for one, does not fit the 64 characters in fixed form and reads
    // as nan.
    if (ec != std::errc()) return "nan";
    // The three decimals include a point, where the trimming stops, so 100 goes from "100.000" to
    // "100." to "100". A small negative such as -0.0001 shrinks to "-0" and is written as "0".
    std::string s(text, end);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string StateAnswer(long long framesMade, const CModeStack& stack) {
    std::string out = "frame " + std::to_string(framesMade) + "\n";
    const CGameMode* top = stack.Top();
    // An empty stack still gives a mode line, without a name.
    out += std::string("mode ") + (top ? top->Name() : "") + "\n";
    if (top) {
        // Only the root's own drawn list is walked, not the children of its widgets; the cast
        // passes over whatever is not a text button.
        for (const DrawNode* n = top->widgetRoot.drawn.head; n; n = n->next)
            if (const auto* button = dynamic_cast<const CTextButton*>(n->payload))
                out += "button " + Quoted(button->Label()) + " window " +
                       Pixel({button->GetScreenX(0.5f * button->width), button->GetScreenY(0.5f * button->height)}) +
                       "\n";
    }
    PlayReport play;
    if (ReportPlay(play)) PlayLines(play, out);
    return out;
}
