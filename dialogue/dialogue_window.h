// The dialogue window: while an event runs the world shows it over the scene,
// a text box with the prompt's text above a panel holding one button per
// offered response. The mouse over a button selects its response (the
// selected one is highlighted); a released left click anywhere but on a
// scroll bar chooses the selected response, the first when the mouse never
// moved over a button, and the selection goes back to the first after each
// choice. A text too long for the window grows it upward.
//
// The title bar names who speaks: the name in bold that the prompt's text
// opens with ("<b>The elder:</b> Welcome..." is titled "The elder"), or
// nothing when the text opens with no such name.
//
// The world embeds one window and shows it from StartEvent to EndEvent
// (world/kest_world.h): while shown it takes every mouse event that reaches
// the world's widgets. The window keeps its own copy of the running event;
// the world ends the dialogue once that copy is finished.
//
// Ownership: the window owns its event copy, its text box, its panel and
// the response buttons (made by Rebuild, deleted by Clear). Window thread
// only.
#pragma once

#include "dialogue/kest_event.h"
#include "shell/gui/gui_window.h"
#include "shell/gui/text_box_window.h"

#include <string>
#include <vector>

class CDialogueWindow;

// Who speaks a prompt's marked-up text: the bold run it opens with (after
// blanks and tags that set no bold), its tags and escapes dropped, without
// the blanks and the colon that close it; empty when the text does not open
// in bold, or the run is longer than a name (40 characters).
std::string SpeakerOf(const std::string& markedText);

// One offered response: its text, highlighted while it is the selected one.
class CResponseButton : public CTextBoxWindow {
public:
    CResponseButton(CDialogueWindow* window, int index);

    // Shows the background exactly while this is the selected response.
    void Update(float dt) override;
    // The mouse over the button selects its response.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;

    int index;
    CDialogueWindow* window;
};

class CDialogueWindow : public CGuiWindow {
public:
    // Empty, its event finished (no dialogue runs).
    CDialogueWindow();
    ~CDialogueWindow() override;

    // Empties the window, copies the whole event in and rebuilds. Always
    // answers false.
    bool SetEvent(const CKestEvent& event);
    // The text emptied, every button removed and deleted, the panel's
    // content emptied.
    void Clear();
    // The shown prompt's text in the text box and its speaker in the title,
    // one button per offered response stacked in the panel by its reflowed
    // text height, and the panel's scroll offset held within its new range.
    // Once laid out, text or answers that their box would show only in
    // part take the room the other box leaves free, so that both show
    // whole where they fit together; what they still cannot show grows the
    // window upward, its bottom edge kept, as far as GrowUpTo allows (the
    // text scrolls past that). A prompt that needs less room gives the
    // window back its height as it was placed.
    void Rebuild();
    // State 0, the dialogue layout from the window's present place and
    // size: title bar, frame and background; the text box over the upper
    // half of the client area and the panel below it, 10 in from every
    // side; then a rebuild. Other states do nothing.
    void SetState(int state);
    // The height the window may grow to so as to show a long text and its
    // answers whole (0, as built: it never grows).
    void GrowUpTo(float mostHeight) { m_mostHeight = mostHeight; }
    // On a released left click: chooses the selected response, rebuilds,
    // and selects the first response again. A click on (or a drag of) the
    // text's or the answers' scroll bar only scrolls.
    void OnClick(const MouseState& mouse);

    // Offers the mouse to the buttons, then takes it whatever they did.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    void OnMouse(const MouseState& mouse, float, float) override { OnClick(mouse); }

    const CKestEvent& Event() const { return m_event; }
    const CTextBoxWindow& TextBox() const { return m_textBox; }
    const CGuiWindow& Panel() const { return m_panel; }
    const std::vector<CResponseButton*>& Buttons() const { return m_buttons; }

    int selectedResponse = 0; // index into the offered responses

private:
    // The text box and the panel over the client area as the window now
    // stands: the text box over 0.495 of it, the panel below.
    void LayOut();
    // The window at its placed height, laid out and its split moved; then,
    // when the two boxes still cut off text or answers, taller by that
    // much, up to the most it may grow, laid out again.
    void FitTheWindow();
    // The text box and the panel as LayOut leaves them, the line between
    // them moved as far as the one cut off needs and the other leaves free.
    void MoveTheSplit();

    CKestEvent m_event;
    CTextBoxWindow m_textBox;
    CGuiWindow m_panel;
    std::vector<CResponseButton*> m_buttons; // owned, in offered order
    // The layout of SetState: the window's height and bottom edge as it
    // was placed, the most it may grow to, and LayOut's text box height
    // and panel bottom.
    bool m_laidOut = false;
    float m_placedHeight = 0.0f;
    float m_bottom = 0.0f;
    float m_mostHeight = 0.0f;
    float m_textHeight = 0.0f;
    float m_panelBottom = 0.0f;
};

// Centres the widget between left and right: x = (left + right - width) / 2.
void CenterWidgetX(CWidget& widget, float left, float right);
