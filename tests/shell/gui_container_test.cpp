#include "shell/gui/widget_container.h"
#include "tests/shell/gui_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A widget that writes what happens to it into a shared log and may take
// the mouse (a square of its size) and focus.
class Probe : public CWidget, public CMouseTarget, public CFocusTarget {
public:
    Probe(std::string* log, char name, bool mouse, bool focus) : m_log(log), m_name(name) {
        if (mouse) AcceptMouse(this);
        if (focus) AcceptFocus(this);
        width = height = 10.0f;
    }

    void Draw() override { Note('d'); }
    void Update(float) override {
        Note('u');
        if (onUpdate) onUpdate();
    }
    bool HitTest(const MouseState& m, float ox, float oy) override {
        Note('h');
        const float lx = static_cast<float>(m.x) - ox - x, ly = static_cast<float>(m.y) - oy - y;
        return lx >= 0 && lx < width && ly >= 0 && ly < height;
    }
    void OnMouse(const MouseState&, float, float) override { Note('m'); }
    bool GainFocus() override {
        Note('+');
        return true;
    }
    bool LoseFocus() override {
        Note('-');
        return true;
    }
    CWidget* GetWidget() override { return this; }

    std::function<void()> onUpdate;

private:
    void Note(char what) {
        *m_log += m_name;
        *m_log += what;
        *m_log += ' ';
    }
    std::string* m_log;
    char m_name;
};

} // namespace

TEST(WidgetContainer, NewestIsOfferedTheMouseFirstDrawnLastUpdatedFirst) {
    std::string log;
    CWidgetContainer root;
    Probe a(&log, 'A', true, false), b(&log, 'B', true, false);
    root.AddChild(&a);
    root.AddChild(&b);
    EXPECT_EQ(a.parent, &root);

    guitest::Pointer p;
    p.Place(50, 50);
    EXPECT_FALSE(root.DispatchMouse(p.Move(50, 50, false), 0, 0));
    EXPECT_EQ(log, "Bh Ah ");
    log.clear();
    root.Draw();
    EXPECT_EQ(log, "Ad Bd ");
    log.clear();
    root.Update(0.1f);
    EXPECT_EQ(log, "Bu Au ");

    // Both overlap at (5, 5): the newest wins and nobody older is asked.
    log.clear();
    EXPECT_TRUE(root.DispatchMouse(p.Move(5, 5, false), 0, 0));
    EXPECT_EQ(log, "Bh Bm ");

    // A container passes the offsets on unchanged.
    a.x = 100;
    log.clear();
    EXPECT_TRUE(root.DispatchMouse(p.Move(205, 5, false), 100, 0));
    EXPECT_EQ(log, "Bh Ah Am ");

    root.RemoveChild(&a);
    root.RemoveChild(&b);
    EXPECT_EQ(a.parent, nullptr);
}

TEST(WidgetContainer, FocusMovesOnlyOnLeftReleases) {
    std::string log;
    CWidgetContainer root;
    Probe field(&log, 'F', true, true), other(&log, 'G', true, true), button(&log, 'B', true, false);
    other.x = 20;
    button.x = 40;
    root.AddChild(&field);
    root.AddChild(&other);
    root.AddChild(&button);
    guitest::Pointer p;
    p.Place(5, 5);

    // A press changes nothing; the release over the field focuses it before
    // its OnMouse runs.
    root.DispatchMouse(p.Move(5, 5, true), 0, 0);
    EXPECT_EQ(root.Focused(), nullptr);
    log.clear();
    root.DispatchMouse(p.Move(5, 5, false), 0, 0);
    EXPECT_EQ(root.Focused(), static_cast<CFocusTarget*>(&field));
    EXPECT_EQ(log, "Bh Gh Fh F+ Fm ");

    // A release over a button leaves the focus where it was.
    root.DispatchMouse(p.Move(45, 5, true), 0, 0);
    root.DispatchMouse(p.Move(45, 5, false), 0, 0);
    EXPECT_EQ(root.Focused(), static_cast<CFocusTarget*>(&field));

    // Another target: the old one loses it first.
    root.DispatchMouse(p.Move(25, 5, true), 0, 0);
    log.clear();
    root.DispatchMouse(p.Move(25, 5, false), 0, 0);
    EXPECT_EQ(log, "Bh Gh F- G+ Gm ");

    // A release over nothing clears it.
    root.DispatchMouse(p.Move(300, 5, true), 0, 0);
    log.clear();
    root.DispatchMouse(p.Move(300, 5, false), 0, 0);
    EXPECT_EQ(root.Focused(), nullptr);
    EXPECT_EQ(log, "Bh Gh Fh G- ");

    // Removing the focused child takes the focus away with LoseFocus.
    root.SetFocus(&field);
    log.clear();
    root.RemoveChild(&field);
    EXPECT_EQ(log, "F- ");
    EXPECT_EQ(root.Focused(), nullptr);

    root.RemoveChild(&other);
    root.RemoveChild(&button);
}

TEST(WidgetContainer, UpdateWalkVisitsEachChildPresentAtItsStartOnce) {
    std::string log;
    CWidgetContainer root;
    Probe a(&log, 'A', false, false), b(&log, 'B', false, false), c(&log, 'C', false, false);
    root.AddChild(&a);
    root.AddChild(&b);
    root.AddChild(&c);

    // C removes itself: B, next older, is still updated this frame.
    c.onUpdate = [&] { root.RemoveChild(&c); };
    root.Update(0.1f);
    EXPECT_EQ(log, "Cu Bu Au ");
    c.onUpdate = nullptr;

    // B removes A before A's turn: A is skipped, not touched.
    log.clear();
    b.onUpdate = [&] { root.RemoveChild(&a); };
    root.Update(0.1f);
    EXPECT_EQ(log, "Bu ");
    b.onUpdate = nullptr;

    // A child that adds a child every update: the walk still ends, and the
    // newcomers are updated from the next frame on.
    std::vector<std::unique_ptr<Probe>> born;
    log.clear();
    b.onUpdate = [&] {
        born.push_back(std::make_unique<Probe>(&log, 'N', false, false));
        root.AddChild(born.back().get());
    };
    root.Update(0.1f);
    EXPECT_EQ(log, "Bu ");
    log.clear();
    root.Update(0.1f);
    EXPECT_EQ(log, "Nu Bu ");
    EXPECT_EQ(born.size(), 2u);

    b.onUpdate = nullptr;
    for (auto& n : born) root.RemoveChild(n.get());
    root.RemoveChild(&b);
    EXPECT_TRUE(root.drawn.Empty());
}

TEST(WidgetContainer, BringToFrontAndSendToBackKeepTheCursor) {
    std::string log;
    CWidgetContainer root;
    Probe a(&log, 'A', true, true), b(&log, 'B', true, true), c(&log, 'C', true, true);
    root.AddChild(&a);
    root.AddChild(&b);
    root.AddChild(&c); // newest first: C B A

    auto order = [&] {
        std::string s;
        for (DrawNode* n = root.drawn.head; n; n = n->next) s += static_cast<Probe*>(n->payload) == &a ? 'A'
                                                                : static_cast<Probe*>(n->payload) == &b ? 'B' : 'C';
        for (MouseNode* n = root.mouseTargets.head; n; n = n->next) s += n->payload == &a ? 'a' : n->payload == &b ? 'b' : 'c';
        return s;
    };
    DrawNode* mid = root.drawn.head->next;
    root.drawn.cursor = mid;
    root.BringToFront(&c);
    root.SendToBack(&a);
    EXPECT_EQ(order(), "CBAcba");
    EXPECT_EQ(root.drawn.cursor, mid);

    root.BringToFront(&a);
    EXPECT_EQ(order(), "ACBacb");
    root.SendToBack(&c);
    EXPECT_EQ(order(), "ABCabc");
    EXPECT_EQ(root.drawn.cursor, mid);
    EXPECT_EQ(root.drawn.tail->payload, static_cast<CWidget*>(&c));
    EXPECT_EQ(root.drawn.tail->previous->payload, static_cast<CWidget*>(&b));

    CWidgetContainer other;
    EXPECT_TRUE(root.Contains(&b));
    EXPECT_FALSE(other.Contains(&b));
    root.RemoveChild(&a);
    root.RemoveChild(&b);
    root.RemoveChild(&c);
}

TEST(WidgetContainer, BrokenOwnershipLeavesNoFreedNodeLinked) {
    std::string log;
    Probe survivor(&log, 'S', true, true);
    {
        CWidgetContainer root;
        root.AddChild(&survivor);
        {
            Probe doomed(&log, 'D', true, true);
            root.AddChild(&doomed);
            root.SetFocus(&doomed);
        } // destroyed while linked and focused
        EXPECT_EQ(root.Focused(), nullptr);
        EXPECT_EQ(root.drawn.head, root.drawn.tail);
        EXPECT_EQ(root.mouseTargets.head->payload, static_cast<CMouseTarget*>(&survivor));
        EXPECT_EQ(root.focusTargets.head, root.focusTargets.tail);

        // Adding a widget that sits in another container moves it.
        CWidgetContainer other;
        other.AddChild(&survivor);
        EXPECT_TRUE(root.drawn.Empty());
        EXPECT_EQ(survivor.parent, &other);
        root.AddChild(&survivor);
        EXPECT_TRUE(other.drawn.Empty());
    } // the container goes first
    EXPECT_EQ(survivor.parent, nullptr);
    EXPECT_EQ(survivor.Container(), nullptr);
}

TEST(WidgetContainer, ScreenPositionAddsEveryAncestor) {
    CWidgetContainer outer, inner;
    std::string log;
    Probe leaf(&log, 'L', false, false);
    outer.x = 100;
    outer.y = 10;
    inner.x = 20;
    inner.y = 5;
    leaf.x = 3;
    leaf.y = 4;
    outer.AddChild(&inner);
    inner.AddChild(&leaf);
    EXPECT_FLOAT_EQ(leaf.GetScreenX(1), 124);
    EXPECT_FLOAT_EQ(leaf.GetScreenY(1), 20);
    inner.RemoveChild(&leaf);
    outer.RemoveChild(&inner);
    EXPECT_FLOAT_EQ(leaf.GetScreenX(1), 4);
}
