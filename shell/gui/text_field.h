// One-line edit fields. The keyboard is read from g_Keyboard every update,
// so a field edits only while it holds its container's focus (a left release
// over it gives it). Editing keys act once when pressed, again after half a
// second held, then every 0.075 seconds.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/widget.h"

#include <cstddef>

class CTextField : public CWidget, public CMouseTarget, public CFocusTarget {
public:
    static constexpr int kMaxText = 255;
    static constexpr float kCharWidth = 9.0f; // set 1 advance
    static constexpr float kInset = 3.0f;

    CTextField();

    // Max length n (at most 255); 9 n + 6 wide, 22 high.
    void SetWidthChars(int n);
    // Keeps at most 255 characters; the max length is not applied. The
    // caret goes to 0.
    void SetText(const char* text);
    const char* Text() const { return text; }
    bool InsertChar(char c);
    bool DeleteChar(bool forward);
    bool SetCaret(int pos);

    // Inside or on the edge of the field.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    // A left release puts the caret at the character boundary nearest the
    // pointer.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    bool GainFocus() override;
    bool LoseFocus() override;
    CWidget* GetWidget() override { return this; }
    void Update(float dt) override;
    void Draw() override;

    bool focused = false;
    char text[kMaxText + 1] = {};
    int maxLength = 20;
    // Characters InsertChar turned away because the field was full; the
    // owner reads and clears it to say why typing stopped.
    int refused = 0;
    int length = 0;
    int caret = 0;
    bool caretVisible = false;
    float blinkTimer = 0.0f;
    float repeatTimer = 0.5f;
    ColorRGBA backgroundColor{0.7f, 0.7f, 0.9f};
    ColorRGBA borderColor{0.5f, 0.5f, 0.5f};
    ColorRGBA textColor;

private:
    bool EditKeys();
};

// Free text, copied into the caller's buffer as it is typed and when the
// field loses focus.
class CTextInput : public CTextField {
public:
    // The buffer receives at most size - 1 characters and the closing zero.
    void Bind(char* buffer, std::size_t size);
    void Update(float dt) override;
    bool LoseFocus() override;

    char* boundString = nullptr;
    std::size_t boundSize = 0;

private:
    void Store() const;
};

// Digits only, committed with Enter or when focus leaves: read as a number,
// clamped to [minimum, maximum], shown again and written into the caller's
// variable by its type code.
class CNumberField : public CTextField {
public:
    // Type codes of the bound variable.
    enum : int {
        kInt8 = 1, kUInt8 = 2, kInt16 = 3, kUInt16 = 4,
        kInt32 = 5, kUInt32 = 6, kLong = 7, kULong = 8,
        kFloat = 9, kDouble = 10,
    };

    // "%.3f" with three decimals, else the whole-number part; the caret
    // keeps its place as far as the new text allows.
    void SetValue(double v);
    void Commit();
    void Update(float dt) override;
    bool LoseFocus() override;

    void* bound = nullptr;
    int typeCode = 0;
    double maximum = 0.0;
    double minimum = 0.0;
    bool threeDecimals = false;
};
