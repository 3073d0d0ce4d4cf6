#include "shell/gui/text_box_window.h"

#include "platform/gl.h"
#include "render/gl_color.h"
#include "shell/font.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\t'; }
bool IsBreak(char c) { return c == ' ' || c == '-' || c == '\r' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

float MeasureRun(const TextRun& run) { return static_cast<float>(run.text.size()) * run.charWidth; }

// The leading decimal number of a size value, 1 when there is none; always
// within 0.1 to 10.
float ParseSize(const std::string& value) {
    float v = 1.0f;
    const char* begin = value.data();
    if (std::from_chars(begin, begin + value.size(), v, std::chars_format::fixed).ec != std::errc()) v = 1.0f;
    if (!(v >= 0.1f)) v = 0.1f;
    else if (v > 10.0f) v = 10.0f;
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

} // namespace

void TextLine::UpdateHeight(float base) {
    float tallest = 0.0f;
    for (const TextRun& run : runs)
        if (run.height > tallest) tallest = run.height;
    height = tallest == 0.0f ? base : tallest;
}

CTextBoxWindow::CTextBoxWindow() : m_block(this) {
    framed = false;
    filled = false;
    hasTitleBar = false;
    clipClient = true;
    AddChild(&m_block);
}

CTextBoxWindow::~CTextBoxWindow() { RemoveChild(&m_block); }

float CTextBoxWindow::AvailableWidth() const {
    return GetClientWidth() - (framed ? 2.0f : 0.0f) - 2.0f * margin;
}

ColorRGBA CTextBoxWindow::ParseColor(const std::string& value) {
    std::string v;
    for (char c : value) v += Lower(c);
    static const struct {
        const char* name;
        float r, g, b;
    } kNames[] = {
        {"red", 1, 0, 0},  {"green", 0, 1, 0},   {"blue", 0, 0, 1},  {"yellow", 1, 1, 0},
        {"cyan", 0, 1, 1}, {"magenta", 1, 0, 1}, {"white", 1, 1, 1}, {"black", 0, 0, 0},
    };
    for (const auto& n : kNames)
        if (v == n.name) return ColorRGBA(n.r, n.g, n.b);
    v.resize(6, '0');
    auto channel = [&](int i) {
        return static_cast<float>(HexDigit(v[static_cast<std::size_t>(i)]) * 16 + HexDigit(v[static_cast<std::size_t>(i + 1)])) / 255.0f;
    };
    return ColorRGBA(channel(0), channel(2), channel(4));
}

void CTextBoxWindow::StyleRun(TextRun& run, const Style& style) const {
    run.color = style.color;
    run.style = style.bits;
    run.charWidth = style.size * baseCharWidth;
    run.height = style.size * baseLineHeight;
    run.width = 0.0f;
}

TextRun& CTextBoxWindow::FinishRun() {
    TextLine& line = m_lines.back();
    TextRun& run = line.runs.back();
    if (run.text.empty()) return run;

    run.width = MeasureRun(run);
    const float available = AvailableWidth();
    m_penX += run.width;
    if (m_penX > available) {
        const int length = static_cast<int>(run.text.size());
        const int overflow = static_cast<int>(std::ceil((m_penX - available) / run.charWidth));
        int k = length - 1 - overflow;
        while (k >= 0 && !IsBreak(run.text[static_cast<std::size_t>(k)])) --k;

        TextRun moved = run;
        if (k >= 0) {
            // The break character stays with the first part (a hyphen shows
            // at the line's end); blanks at the cut are dropped.
            std::string first = run.text.substr(0, static_cast<std::size_t>(k) + 1);
            std::string rest = run.text.substr(static_cast<std::size_t>(k) + 1);
            while (!first.empty() && first.back() == ' ') first.pop_back();
            std::size_t lead = 0;
            while (lead < rest.size() && rest[lead] == ' ') ++lead;
            run.text = first;
            run.width = MeasureRun(run);
            moved.text = rest.substr(lead);
        } else {
            // No place to break: the whole run goes on to the next line,
            // even when it is wider than the line itself.
            line.runs.pop_back();
        }
        moved.width = MeasureRun(moved);
        line.UpdateHeight(baseLineHeight);
        m_penX = moved.width;
        m_penY += line.height + lineSpacing;
        TextLine next;
        next.runs.push_back(moved);
        m_lines.push_back(next);
    }
    TextLine& last = m_lines.back();
    if (!last.runs.back().text.empty()) {
        TextRun fresh = last.runs.back();
        fresh.text.clear();
        fresh.width = 0.0f;
        last.runs.push_back(fresh);
    }
    return m_lines.back().runs.back();
}

void CTextBoxWindow::NewLine() {
    FinishRun();
    TextLine& line = m_lines.back();
    if (line.runs.size() <= 1) return; // nothing on the line yet: no empty lines
    TextRun fresh = line.runs.back();
    line.runs.pop_back();
    line.UpdateHeight(baseLineHeight);
    m_penX = 0.0f;
    m_penY += line.height + lineSpacing;
    TextLine next;
    next.runs.push_back(fresh);
    m_lines.push_back(next);
}

void CTextBoxWindow::AppendChar(char c, bool dropLeadingBlank) {
    TextLine& line = m_lines.back();
    TextRun& run = line.runs.back();
    if (dropLeadingBlank && IsBlank(c) && run.text.empty() && line.runs.size() == 1) return;
    run.text += c;
    run.width = MeasureRun(run);
    if (m_penX + run.width > AvailableWidth()) FinishRun();
}

namespace {

// The content of a tag (what stands between its "<" and the next ">", or
// the end of the text) as ReadTag needs it: blanks dropped and letters
// lowered, read a character at a time and only as far as the tag's meaning
// depends on it, so that a "<" costs no more than the text up to the next
// thing that decides it. Markup with many "<" and no ">" stays linear.
class TagReader {
public:
    static constexpr int kEnd = -1;

    TagReader(const std::string& text, std::size_t from, std::size_t end) : m_text(text), m_at(from), m_end(end) {}
    // The next character of the content, or kEnd.
    int Next() {
        while (m_at < m_end) {
            const char c = m_text[m_at++];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return static_cast<unsigned char>(Lower(c));
        }
        return kEnd;
    }
    // Up to n more characters of the content.
    std::string Take(std::size_t n) {
        std::string out;
        for (int c; out.size() < n && (c = Next()) != kEnd;) out += static_cast<char>(c);
        return out;
    }
    // The characters a plain decimal number can be made of, as far as they go
    // (the value's number is read from its start).
    std::string TakeNumber() {
        std::string out;
        for (;;) {
            const std::size_t before = m_at;
            const int c = Next();
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
                m_at = before;
                return out;
            }
            out += static_cast<char>(c);
        }
    }

private:
    const std::string& m_text;
    std::size_t m_at;
    std::size_t m_end;
};

} // namespace

std::size_t CTextBoxWindow::ReadTag(std::size_t at) {
    // The next ">" is looked for once per stretch of text, not once per "<".
    if (m_closeAt <= at) m_closeAt = std::min(text.find('>', at + 1), text.size());
    const std::size_t end = m_closeAt;
    const std::size_t after = end == text.size() ? end : end + 1;
    // What decides a tag lies in its first seven characters (the longest
    // whole tag is "/color"), except for a value: a size is the number its
    // value starts with, and a colour value longer than seven characters
    // ("magenta") is read by its first six, so eight of it suffice.
    TagReader reader(text, at + 1, end);
    std::string content = reader.Take(7);
    if (const std::size_t eq = content.find('='); eq != std::string::npos) {
        const std::string name = content.substr(0, eq);
        const std::size_t valueSoFar = content.size() - eq - 1;
        if (name == "size") content += reader.TakeNumber();
        else if (name == "color") content += reader.Take(8 - valueSoFar);
    }

    Style next = m_style;
    bool changed = false;
    bool known = true;
    if (content.empty()) {
        known = false;
    } else if (content[0] == '/') {
        const std::string name = content.substr(1);
        if (name == "size") {
            next.size = 1.0f;
            changed = true;
        } else if (name == "color") {
            next.color = defaultColor;
            changed = true;
        } else if (name == "b") {
            next.bits &= ~TextRun::kOutline;
            changed = next.bits != m_style.bits;
        } else if (name == "s") {
            next.bits &= ~TextRun::kShadow;
            changed = next.bits != m_style.bits;
        } else {
            known = false;
        }
    } else if (const std::size_t eq = content.find('='); eq != std::string::npos) {
        const std::string name = content.substr(0, eq);
        const std::string value = content.substr(eq + 1);
        if (name == "size") {
            next.size = ParseSize(value);
            changed = true;
        } else if (name == "color") {
            next.color = ParseColor(value);
            changed = true;
        }
    } else if (content == "b") {
        next.bits |= TextRun::kOutline;
        changed = next.bits != m_style.bits;
    } else if (content == "s") {
        next.bits |= TextRun::kShadow;
        changed = next.bits != m_style.bits;
    } else if (content == "br") {
        NewLine();
        return after;
    } else {
        known = false;
    }

    if (known && changed) {
        m_style = next;
        StyleRun(FinishRun(), m_style);
        return after;
    }
    // Not a tag, or one that changes nothing: the "<" is text, and what
    // follows it is read again as text.
    AppendChar('<', true);
    return at + 1;
}

void CTextBoxWindow::Reflow() {
    m_lines.clear();
    m_closeAt = 0;
    m_penX = 0.0f;
    m_penY = margin;
    m_style = Style{};
    m_style.color = defaultColor;

    std::size_t i = 0;
    while (i < text.size()) {
        if (m_lines.empty()) m_lines.emplace_back();
        if (m_lines.back().runs.empty()) {
            TextRun run;
            StyleRun(run, m_style);
            m_lines.back().runs.push_back(run);
        }
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 >= text.size()) break; // a closing backslash is dropped
            const char escaped = text[i + 1];
            i += 2;
            if (escaped == 'n' || escaped == 'N') NewLine();
            else AppendChar(escaped, false);
        } else if (c == '\n') {
            NewLine();
            ++i;
        } else if (c == '<') {
            i = ReadTag(i);
        } else {
            AppendChar(c, true);
            ++i;
        }
    }

    if (!m_lines.empty() && !m_lines.back().runs.empty()) {
        FinishRun();
        m_lines.back().runs.pop_back(); // the run opened for text that never came
        if (m_lines.back().runs.empty()) {
            m_lines.pop_back();
        } else {
            m_lines.back().UpdateHeight(baseLineHeight);
            m_penY += m_lines.back().height;
        }
    }

    const float contentH = m_penY + margin;
    contentWidth = -1.0f;
    contentHeight = contentH;
    const float visible = GetClientHeight() - GetTopInset();
    if (vScroll + visible > contentH) {
        const double pulled = static_cast<double>(contentH) - static_cast<double>(visible);
        vScroll = pulled < 0.0 ? 0.0 : pulled;
    }
}

void CTextBlock::Draw() {
    const CTextBoxWindow& w = *m_window;
    const float bottomOfView = static_cast<float>(w.vScroll) + w.GetClientHeight() - w.GetTopInset();
    glPushMatrix();
    glTranslatef(w.margin, w.margin, 0.0f);
    float t = w.margin;
    for (const TextLine& line : w.m_lines) {
        if (t > bottomOfView) break;
        glTranslatef(0.0f, line.height, 0.0f);
        t += line.height;
        if (t > static_cast<float>(w.vScroll)) {
            // Runs stand on the line's bottom, so sizes share a baseline.
            glPushMatrix();
            for (const TextRun& run : line.runs) {
                DrawRun(run);
                glTranslatef(run.width, 0.0f, 0.0f);
            }
            glPopMatrix();
        }
        glTranslatef(0.0f, w.lineSpacing, 0.0f);
        t += w.lineSpacing;
    }
    glPopMatrix();
}

void CTextBlock::DrawRun(const TextRun& run) const {
    const char* s = run.text.c_str();
    glPushMatrix();
    glTranslatef(0.0f, -run.height, 0.0f);
    glScalef(run.charWidth / kGlyphAdvance, run.height / kGlyphHeight, 1.0f);
    if (run.style & TextRun::kShadow) {
        glColor4f(0.0f, 0.0f, 0.0f, 0.2f);
        DrawString(2.5f, 2.5f, 0, s);
        DrawString(2.5f, 1.5f, 0, s);
        DrawString(1.5f, 1.5f, 0, s);
        DrawString(1.5f, 2.5f, 0, s);
    }
    if (run.style & TextRun::kOutline) {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        DrawString(0.5f, 0.2f, 0, s);
        DrawString(0.5f, -0.2f, 0, s);
        DrawString(-0.5f, -0.2f, 0, s);
        DrawString(-0.5f, 0.2f, 0, s);
    }
    ApplyColor(run.color);
    DrawString(0.0f, 0.0f, 0, s);
    glPopMatrix();
}
