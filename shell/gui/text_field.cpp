/*
 * Implements single-line editing in a fixed character buffer, plus two fields built on it: one
 * mirrors its text into a caller's buffer, the other turns it into a clamped number for a typed
 * variable. The editing methods keep the text terminated, length equal to its size and caret
 * within 0 to length. The derived Updates first run the base one, which handles timers and editing
 * keys, then add characters while focused. The string is copied out on each focused update, the
 * number on Enter or when focus is lost.
 */
#include "shell/gui/text_field.h"

#include "platform/gl.h"
#include "platform/keys.h"
#include "render/gl_color.h"
#include "shell/font.h"
#include "shell/internal/shaded_quad.h"
#include "shell/keyboard.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr float kBlinkTime = 0.5f;
constexpr float kRepeatDelay = 0.5f;
constexpr float kRepeatRate = 0.075f;

} // namespace

CTextField::CTextField() {
    AcceptMouse(this);
    AcceptFocus(this);
    SetWidthChars(20);
    SetText("");
}

// The limit binds later insertions only; text already longer than n stays as it is.
void CTextField::SetWidthChars(int n) {
    if (n < 0) n = 0;
    if (n > kMaxText) n = kMaxText;
    maxLength = n;
    width = kCharWidth * static_cast<float>(n) + 2.0f * kInset;
    height = 22.0f;
}

// Null counts as empty. The text is cut at kMaxText, not at maxLength, and the caret goes to the
// start.
void CTextField::SetText(const char* s) {
    if (!s) s = "";
    std::size_t n = std::strlen(s);
    if (n > kMaxText) n = kMaxText;
    std::memcpy(text, s, n);
    text[n] = '\0';
    length = static_cast<int>(n);
    caret = 0;
}

bool CTextField::InsertChar(char c) {
    if (length >= maxLength || length >= kMaxText) {
        ++refused;
        return false;
    }
    // The count includes the terminator: in "abc" with the caret at 1, three bytes move up and the
    // new character lands before "bc".
    std::memmove(text + caret + 1, text + caret, static_cast<std::size_t>(length - caret + 1));
    text[caret] = c;
    ++caret;
    ++length;
    return true;
}

// Deleting backward is a step left followed by a forward delete, so both share one move, which
// carries the terminator along.
bool CTextField::DeleteChar(bool forward) {
    if (forward) {
        if (caret >= length) return false;
    } else {
        if (caret <= 0) return false;
        --caret;
    }
    std::memmove(text + caret, text + caret + 1, static_cast<std::size_t>(length - caret));
    --length;
    return true;
}

// A position out of range is refused, not clamped, so the arrow keys can pass caret - 1 or caret +
// 1 unchecked. Success restarts the blink with the caret showing.
bool CTextField::SetCaret(int pos) {
    if (pos < 0 || pos > length) return false;
    caret = pos;
    caretVisible = true;
    blinkTimer = kBlinkTime;
    return true;
}

bool CTextField::HitTest(const MouseState& mouse, float ox, float oy) {
    const float lx = static_cast<float>(mouse.x) - ox - x;
    const float ly = static_cast<float>(mouse.y) - oy - y;
    return lx >= 0.0f && lx <= width && ly >= 0.0f && ly <= height;
}

void CTextField::OnMouse(const MouseState& mouse, float ox, float) {
    if (!mouse.LeftReleased()) return;
    const float lx = static_cast<float>(mouse.x) - ox - x;
    // Adding half a character rounds to the nearest gap between characters: 2.6 widths past the
    // inset becomes 3.1, so position 3.
    int pos = static_cast<int>((lx - kInset + kCharWidth / 2.0f) / kCharWidth);
    if (pos < 0) pos = 0;
    if (pos > length) pos = length;
    SetCaret(pos);
}

bool CTextField::GainFocus() {
    focused = true;
    return true;
}

bool CTextField::LoseFocus() {
    focused = false;
    return true;
}

// Handles at most one edit key per call, in table order; the jumps to either end are tried only
// when none of them acted.
bool CTextField::EditKeys() {
    struct EditKey {
        int vk;
        int action; // 0 delete forward, 1 delete backward, 2 left, 3 right
    };
    static constexpr EditKey kKeys[] = {{VK_DELETE, 0}, {VK_BACK, 1}, {VK_LEFT, 2}, {VK_RIGHT, 3}};
    for (const EditKey& key : kKeys) {
        float next;
        // A new press acts at once and then waits 0.5 before repeating every 0.075. The keys share
        // one timer, so pressing another restarts the delay.
        if (g_Keyboard.Pressed(key.vk)) next = kRepeatDelay;
        else if (g_Keyboard.Held(key.vk) && repeatTimer < 0.0f) next = kRepeatRate;
        else continue;
        switch (key.action) {
        case 0: DeleteChar(true); break;
        case 1: DeleteChar(false); break;
        case 2: SetCaret(caret - 1); break;
        default: SetCaret(caret + 1); break;
        }
        repeatTimer = next;
        return true;
    }
    if (g_Keyboard.Pressed(VK_PRIOR) || g_Keyboard.Pressed(VK_HOME)) SetCaret(0);
    else if (g_Keyboard.Pressed(VK_NEXT) || g_Keyboard.Pressed(VK_END)) SetCaret(length);
    return false;
}

void CTextField::Update(float dt) {
    if (blinkTimer > 0.0f) {
        blinkTimer -= dt;
    } else {
        caretVisible = !caretVisible;
        blinkTimer = kBlinkTime;
    }
    // Lowered before EditKeys reads it, and without focus too.
    repeatTimer -= dt;
    if (focused) EditKeys();
}

void CTextField::Draw() {
    glDisable(GL_TEXTURE_2D);
    DrawShadedQuad(backgroundColor, 0.0f, 0.0f, width, height);

    glLineWidth(1.0f);
    ApplyColor(borderColor);
    glBegin(GL_LINE_LOOP);
    glVertex2f(0.0f, height);
    glVertex2f(width, height);
    glVertex2f(width, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glEnd();

    ApplyColor(textColor);
    DrawString(kInset, kInset, 1, text);

    if (caretVisible && focused) {
        const float cx = caret == 0 ? kInset : (static_cast<float>(caret) - 0.5f) * kCharWidth + 8.0f + kInset;
        glDisable(GL_TEXTURE_2D);
        ApplyColor(textColor);
        glBegin(GL_QUADS);
        glVertex2f(cx, height - kInset);
        glVertex2f(cx + 2.0f, height - kInset);
        glVertex2f(cx + 2.0f, kInset);
        glVertex2f(cx, kInset);
        glEnd();
    }
}

void CTextInput::Bind(char* buffer, std::size_t size) {
    boundString = buffer;
    // A null buffer gets size 0, and Store then does nothing. The field does not load the buffer's
    // contents.
    boundSize = buffer ? size : 0;
}

void CTextInput::Store() const {
    if (!boundString || boundSize == 0) return;
    std::size_t n = static_cast<std::size_t>(length);
    // Leaves room for the terminator: 10 characters into a buffer of 8 store 7.
    if (n > boundSize - 1) n = boundSize - 1;
    std::memcpy(boundString, text, n);
    boundString[n] = '\0';
}

void CTextInput::Update(float dt) {
    CTextField::Update(dt);
    if (!focused) return;
    char typed[KeyboardState::kTypedBufferSize];
    // Typed characters go in after the editing keys have moved the caret or deleted.
    g_Keyboard.GetTypedChars(typed, false);
    for (const char* c = typed; *c; ++c) InsertChar(*c);
    Store();
}

bool CTextInput::LoseFocus() {
    focused = false;
    Store();
    return true;
}

void CNumberField::SetValue(double v) {
    // Formatted into the field's own buffer, whatever the value's size.
    if (threeDecimals) {
        std::snprintf(text, sizeof text, "%.3f", v);
    } else {
        std::snprintf(text, sizeof text, "%f", v);
        // Cuts the fraction instead of rounding to a whole number: 2.75 shows as 2.
        if (char* dot = std::strchr(text, '.')) *dot = '\0';
    }
    length = static_cast<int>(std::strlen(text));
    // The new text may be shorter, and the caret must not stand past its end.
    if (caret > length) caret = length;
}

namespace {

// The leading decimal number of the text, 0 when there is none (read in the
// classic form whatever the program's locale).
double LeadingNumber(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (*s == '+') ++s;
    double v = 0.0;
    const char* end = s + std::strlen(s);
    // A number out of double's range also reads as 0.
    if (std::from_chars(s, end, v).ec != std::errc()) return 0.0;
    return v;
}

// Truncates towards zero and keeps the low bits for the variable's width,
// as a plain integer store does; values beyond 64 bits saturate first so the
// conversion is always defined.
std::int64_t Truncated(double v) {
    if (v != v) return 0;
    // The bound lies just below 2^63, beyond which the cast would be undefined.
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

} // namespace

void CNumberField::Commit() {
    double v = LeadingNumber(text);
    if (v > maximum) v = maximum;
    // Written as a negation so that NaN also becomes the minimum.
    if (!(v >= minimum)) v = minimum;
    SetValue(v);
    if (!bound) return;
    // The bound variable must have the width typeCode names. Signed and unsigned types share a
    // store because the low bits are the same: 200 is written as -56 and reads back as 200 from an
    // unsigned byte.
    switch (typeCode) {
    case kInt8:
    case kUInt8: *static_cast<std::int8_t*>(bound) = static_cast<std::int8_t>(Truncated(v)); break;
    case kInt16:
    case kUInt16: *static_cast<std::int16_t*>(bound) = static_cast<std::int16_t>(Truncated(v)); break;
    case kInt32:
    case kUInt32:
    case kLong:
    case kULong: *static_cast<std::int32_t*>(bound) = static_cast<std::int32_t>(Truncated(v)); break;
    case kFloat: {
        // Limits the value first, since converting a double beyond float's range is undefined.
        constexpr double kMax = std::numeric_limits<float>::max();
        *static_cast<float*>(bound) = static_cast<float>(v > kMax ? kMax : v < -kMax ? -kMax : v);
        break;
    }
    case kDouble: *static_cast<double*>(bound) = v; break;
    default: break;
    }
}

void CNumberField::Update(float dt) {
    CTextField::Update(dt);
    if (!focused) return;
    // The digit keys' codes equal their characters, so the code itself is inserted.
    for (int vk = '0'; vk <= '9'; ++vk)
        if (g_Keyboard.Pressed(vk)) InsertChar(static_cast<char>(vk));
    // Checked after the digits, so one pressed in the same update is included.
    if (g_Keyboard.Pressed(VK_RETURN)) Commit();
}

bool CNumberField::LoseFocus() {
    focused = false;
    Commit();
    return true;
}
