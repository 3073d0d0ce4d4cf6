#include "dialogue/dialogue_window.h"

#include <algorithm>

namespace {

// The text box's and the panel's inset from the window's client edges.
constexpr float kInset = 10.0f;
// The text box takes this share of the client height.
constexpr float kTextShare = 0.495f;
// A button stands this much taller than its text.
constexpr float kButtonSlack = 0.1f;

ColorRGBA Rgba(float r, float g, float b, float a) {
    ColorRGBA c;
    return c.Set(r, g, b, a);
}

// The longest bold opening that counts as a speaker's name.
constexpr std::size_t kSpeakerChars = 40;

// A window grown to show its text whole stands this much taller than the
// text and the answers need, so that no rounding brings a scroll bar back.
constexpr float kFitSlack = 1.0f;

// What the window shows of its content, less what it holds: above 0 room to
// spare, below 0 what is cut off.
float Room(const CGuiWindow& window) {
    return window.GetClientHeight() - window.GetTopInset() - window.contentHeight;
}

// Whether the mouse works the box's scroll bar: lies over it or drags it.
bool OnScrollBar(CGuiWindow& box, const MouseState& mouse) {
    if (!box.VerticalBarAttached()) return false;
    CSlider& bar = box.VerticalBar();
    return bar.HitTest(mouse, bar.GetScreenX(0.0f) - bar.x, bar.GetScreenY(0.0f) - bar.y);
}

// Takes the widget out of the window's client area when it is there.
void Detach(CGuiWindow& window, CWidget& widget) {
    if (window.Contains(&widget)) window.RemoveChild(&widget);
}

} // namespace

std::string SpeakerOf(const std::string& text) {
    std::size_t i = 0;
    bool bold = false;
    std::string name;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '<') {
            const std::size_t end = text.find('>', i);
            if (end == std::string::npos) break;
            const std::string tag = text.substr(i + 1, end - i - 1);
            i = end + 1;
            if (tag == "b") bold = true;
            else if (tag == "/b" || tag == "br") break;
            continue;
        }
        if (!bold) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return std::string();
            ++i;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < text.size() && text[i + 1] == 'n') break; // a line break
            if (i + 1 < text.size()) name += text[i + 1];
            i += 2;
            continue;
        }
        if (c == '\n' || c == '\r') break;
        name += c;
        ++i;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos || name.size() - first > kSpeakerChars) return std::string();
    return name.substr(first);
}

CResponseButton::CResponseButton(CDialogueWindow* windowIn, int indexIn) : index(indexIn), window(windowIn) {
    margin = 3.0f;
}

void CResponseButton::Update(float dt) {
    CTextBoxWindow::Update(dt);
    filled = window->selectedResponse == index;
}

void CResponseButton::OnMouse(const MouseState&, float, float) { window->selectedResponse = index; }

CDialogueWindow::CDialogueWindow() {
    SetTitle("");
    backgroundColor = Rgba(0.0f, 0.0f, 0.4f, 0.0f);
    frameColor = Rgba(0.0f, 0.0f, 0.25f, 0.0f);
    titleColor = Rgba(1.0f, 1.0f, 1.0f, 1.0f);
    m_textBox.backgroundColor = Rgba(0.9f, 0.9f, 1.0f, 0.75f);
    m_textBox.frameColor = Rgba(0.1f, 0.1f, 0.25f, 0.9f);
    m_panel.backgroundColor = Rgba(0.8f, 0.8f, 1.0f, 0.75f);
    m_panel.frameColor = Rgba(0.1f, 0.1f, 0.25f, 0.9f);
}

CDialogueWindow::~CDialogueWindow() {
    Clear();
    Detach(*this, m_textBox);
    Detach(*this, m_panel);
}

bool CDialogueWindow::SetEvent(const CKestEvent& event) {
    Clear();
    m_event = event;
    Rebuild();
    return false;
}

void CDialogueWindow::Clear() {
    m_textBox.text.clear();
    m_textBox.Reflow();
    for (CResponseButton* button : m_buttons) {
        Detach(m_panel, *button);
        delete button;
    }
    m_buttons.clear();
    m_panel.contentHeight = 0.0f;
}

void CDialogueWindow::Rebuild() {
    Clear();
    m_textBox.text = m_event.Shown().text;
    m_textBox.Reflow();
    SetTitle(SpeakerOf(m_textBox.text).c_str());

    const std::vector<ShownResponse>& offered = m_event.Shown().responses;
    float y = 0.0f;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        auto* button = new CResponseButton(this, static_cast<int>(i));
        button->width = m_panel.GetClientWidth() - m_panel.FrameInset();
        button->text = offered[i].text;
        button->Reflow();
        button->height = button->contentHeight + kButtonSlack;
        button->x = 0.0f;
        button->y = y;
        m_buttons.push_back(button);
        m_panel.AddChild(button);
        m_panel.contentWidth = -1.0f;
        m_panel.contentHeight = y + button->height;
        y += button->height;
    }
    FitTheWindow();
    const double visible = m_panel.GetClientHeight() - m_panel.GetTopInset();
    const double range = static_cast<double>(m_panel.contentHeight) - visible;
    m_panel.vScroll = std::min(m_panel.vScroll, range < 0.0 ? 0.0 : range);
}

void CDialogueWindow::FitTheWindow() {
    if (!m_laidOut) return;
    // The window as it was placed, then taller by what its boxes still cut
    // off between them, as far as it may grow.
    height = m_placedHeight;
    y = m_bottom - height;
    LayOut();
    MoveTheSplit();
    const float cut = -(Room(m_textBox) + Room(m_panel));
    if (!(cut > 0.0f) || !(m_mostHeight > m_placedHeight)) return;
    height = std::min(m_placedHeight + cut + kFitSlack, m_mostHeight);
    y = m_bottom - height;
    LayOut();
    MoveTheSplit();
}

void CDialogueWindow::MoveTheSplit() {
    m_textBox.height = m_textHeight;
    m_panel.y = kInset + m_textBox.y + m_textBox.height;
    m_panel.height = m_panelBottom - m_panel.y;
    const float textRoom = Room(m_textBox);
    const float panelRoom = Room(m_panel);
    float down = 0.0f; // how far the line between them moves down
    if (textRoom < 0.0f && panelRoom > 0.0f) down = std::min(-textRoom, panelRoom);
    if (panelRoom < 0.0f && textRoom > 0.0f) down = -std::min(-panelRoom, textRoom);
    m_textBox.height += down;
    m_panel.y += down;
    m_panel.height -= down;
    const double range = static_cast<double>(m_textBox.contentHeight) - (m_textBox.GetClientHeight() - m_textBox.GetTopInset());
    m_textBox.vScroll = std::min(m_textBox.vScroll, range < 0.0 ? 0.0 : range);
}

void CDialogueWindow::SetState(int state) {
    if (state != 0) return;
    Detach(*this, m_textBox);
    Detach(*this, m_panel);
    AddChild(&m_textBox);
    AddChild(&m_panel);
    hasTitleBar = framed = filled = true;
    m_textBox.framed = m_textBox.filled = true;
    m_panel.framed = m_panel.filled = true;
    m_panel.hasTitleBar = false;
    m_laidOut = true;
    m_placedHeight = height;
    m_bottom = y + height;
    LayOut();
    Rebuild();
}

void CDialogueWindow::LayOut() {
    const float clientWidth = GetClientWidth() - FrameInset() - 2.0f * kInset;
    const float clientHeight = GetClientHeight() - GetTopInset();
    m_textBox.x = kInset;
    m_textBox.y = kInset;
    m_textBox.width = clientWidth;
    m_textBox.height = clientHeight * kTextShare;

    m_panel.x = kInset;
    m_panel.y = kInset + m_textBox.y + m_textBox.height;
    m_panel.width = clientWidth;
    m_panel.height = clientHeight - m_panel.y - kInset;
    m_textHeight = m_textBox.height;
    m_panelBottom = m_panel.y + m_panel.height;
}

void CDialogueWindow::OnClick(const MouseState& mouse) {
    if (!mouse.LeftReleased()) return;
    // A click that scrolls the text or the answers chooses nothing.
    if (OnScrollBar(m_textBox, mouse) || OnScrollBar(m_panel, mouse)) return;
    m_event.ChooseResponse(selectedResponse);
    Rebuild();
    selectedResponse = 0;
}

bool CDialogueWindow::HitTest(const MouseState& mouse, float ox, float oy) {
    CGuiWindow::DispatchMouse(mouse, ox, oy);
    return true;
}

void CenterWidgetX(CWidget& widget, float left, float right) { widget.x = (left + right - widget.width) * 0.5f; }
