#include "editor/internal/item_picker.h"
#include "platform/gl.h"
#include "shell/screen.h"
#include "tests/shell/gui_frames.h"
#include "tests/shell/gui_pixels.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using guitest::Frame;
using guitest::Pointer;

// An item that fills its unit square with one colour and counts updates.
struct SwatchItem : CPickerItem {
    SwatchItem(std::string n, float red = 0.0f, float green = 0.0f, float blue = 1.0f)
        : name(std::move(n)), r(red), g(green), b(blue) {}
    void Draw() override {
        glDisable(GL_TEXTURE_2D);
        glColor4f(r, g, b, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(1.0f, 0.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(0.0f, 1.0f);
        glEnd();
    }
    void Update(float) override { ++updates; }
    std::string GetName() const override { return name; }
    std::string name;
    float r, g, b;
    int updates = 0;
};

// Items at fixed addresses, as a panel keeps them.
std::deque<SwatchItem> MakeItems(int n) {
    std::deque<SwatchItem> items;
    for (int i = 0; i < n; ++i) items.emplace_back("item" + std::to_string(i));
    return items;
}

void Fill(CItemPicker<SwatchItem>& picker, std::deque<SwatchItem>& items) {
    for (SwatchItem& item : items) picker.AddItem(&item);
}

// A left (or right) click at (x, y): press, release.
void ClickItem(CWidgetContainer& root, Pointer& p, int x, int y, bool right = false) {
    root.DispatchMouse(p.Move(x, y, !right, right), 0.0f, 0.0f);
    root.Update(0.016f);
    root.DispatchMouse(p.Move(x, y, false, false), 0.0f, 0.0f);
    root.Update(0.016f);
}

// The screen point of a page button's middle in a picker placed in root.
std::pair<int, int> Middle(CItemPickerBase& picker, const CPickerPageButton& b) {
    return {static_cast<int>(picker.x + picker.Client().x + b.x + b.width / 2),
            static_cast<int>(picker.y + picker.Client().y + b.y + b.height / 2)};
}

class ItemPicker : public ::testing::Test {
protected:
    void SetUp() override {
        SetScreenSize(800, 600);
        p.Place(790, 590);
    }
    CWidgetContainer root;
    Pointer p;
};

} // namespace

TEST(ItemPickerLayout, SizesAndPageButtonsForEachCellSize) {
    const struct {
        float cell;
        int items;
        bool open;
        float w, h;
        bool buttons;
        float buttonW, nextX;
    } cases[] = {
        {40, 0, false, 46, 46, false, 0, 0},    {40, 21, false, 46, 46, false, 0, 0},
        {40, 0, true, 46, 46, false, 0, 0},     {40, 20, true, 175, 218, false, 0, 0},
        {40, 2, true, 89, 46, false, 0, 0},     {40, 7, true, 175, 89, false, 0, 0},
        {60, 4, true, 255, 66, false, 0, 0},
        {40, 21, true, 175, 246, true, 83, 89}, {60, 5, false, 66, 66, false, 0, 0},
        {60, 20, true, 255, 318, false, 0, 0},  {60, 21, true, 255, 346, true, 123, 129},
        {85, 3, false, 91, 91, false, 0, 0},    {85, 20, true, 355, 443, false, 0, 0},
        {85, 41, true, 355, 471, true, 173, 179},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.cell) + " x " + std::to_string(c.items) + (c.open ? " open" : "");
        std::deque<SwatchItem> items = MakeItems(c.items);
        CItemPicker<SwatchItem> picker;
        picker.SetItemSize(c.cell, c.cell);
        Fill(picker, items);
        picker.SetExpanded(c.open);
        picker.Layout();
        EXPECT_FLOAT_EQ(picker.width, c.w) << what;
        EXPECT_FLOAT_EQ(picker.height, c.h) << what;
        EXPECT_EQ(picker.Contains(&picker.prevButton), c.buttons) << what;
        EXPECT_EQ(picker.Contains(&picker.nextButton), c.buttons) << what;
        EXPECT_EQ(picker.pageCount, c.items > 40 ? 3 : c.items > 20 ? 2 : 1) << what;
        if (!c.buttons) continue;
        const float gridH = c.h - 28.0f;
        EXPECT_FLOAT_EQ(picker.prevButton.x, 3.0f) << what;
        EXPECT_FLOAT_EQ(picker.nextButton.x, c.nextX) << what;
        for (const CPickerPageButton* b : {&picker.prevButton, &picker.nextButton}) {
            EXPECT_FLOAT_EQ(b->y, gridH) << what;
            EXPECT_FLOAT_EQ(b->width, c.buttonW) << what;
            EXPECT_FLOAT_EQ(b->height, 25.0f) << what;
            EXPECT_FLOAT_EQ(b->textHeight, 17.0f) << what;
        }
        EXPECT_STREQ(picker.prevButton.Label(), "Prev");
        EXPECT_STREQ(picker.nextButton.Label(), "Next");
    }
}

TEST(ItemPickerItems, TheFirstItemStaysCurrentAndClearEmptiesAndCollapses) {
    std::deque<SwatchItem> items = MakeItems(21);
    CItemPicker<SwatchItem> picker;
    EXPECT_EQ(picker.Current(), nullptr);
    Fill(picker, items);
    EXPECT_EQ(picker.Current(), &items[0]);
    EXPECT_FALSE(picker.hasTitleBar);
    picker.Update(0.5f);
    EXPECT_EQ(items[20].updates, 1);

    picker.page = 1;
    picker.SetExpanded(true);
    ASSERT_TRUE(picker.Contains(&picker.nextButton));
    picker.Clear();
    EXPECT_EQ(picker.ItemCount(), 0);
    EXPECT_EQ(picker.page, 0);
    EXPECT_EQ(picker.pageCount, 1);
    EXPECT_FALSE(picker.expanded);
    EXPECT_FALSE(picker.Contains(&picker.prevButton) || picker.Contains(&picker.nextButton));
}

TEST_F(ItemPicker, PageButtonsWrapBothWaysAndLeaveThePickerOpen) {
    std::deque<SwatchItem> items = MakeItems(41);
    CItemPicker<SwatchItem> picker;
    picker.x = 100;
    picker.y = 50;
    Fill(picker, items);
    root.AddChild(&picker);
    picker.SetExpanded(true);
    root.Update(0.0f); // the window places its client area
    const auto next = Middle(picker, picker.nextButton);
    const auto prev = Middle(picker, picker.prevButton);
    const int expected[] = {1, 2, 0};
    for (int want : expected) {
        ClickItem(root, p, next.first, next.second);
        EXPECT_EQ(picker.page, want);
    }
    ClickItem(root, p, prev.first, prev.second);
    EXPECT_EQ(picker.page, 2) << "back from the first page to the last";
    ClickItem(root, p, prev.first, prev.second);
    EXPECT_EQ(picker.page, 1);
    EXPECT_TRUE(picker.expanded);
    EXPECT_EQ(picker.Current(), &items[0]);

    // An item on the page shown is chosen by a left click, which closes the
    // grid; the margins and the empty cells of the last page choose nothing.
    ClickItem(root, p, 100 + 3 + 43 + 20, 50 + 3 + 20); // column 1 of page 1
    EXPECT_EQ(picker.Current(), &items[21]);
    EXPECT_FALSE(picker.expanded);
    picker.SetExpanded(true);
    picker.page = 2;
    ClickItem(root, p, 100 + 44, 50 + 20); // the margin between columns 0 and 1
    ClickItem(root, p, 100 + 3 + 43 + 20, 50 + 3 + 20); // past the last item
    EXPECT_TRUE(picker.expanded);
    EXPECT_EQ(picker.Current(), &items[21]);
    root.RemoveChild(&picker);
}

TEST_F(ItemPicker, InAGroupAFirstLeftClickMakesCurrentASecondOpensARightDoesBoth) {
    std::deque<SwatchItem> items = MakeItems(3);
    CItemPicker<SwatchItem> a, b;
    CItemPickerBase* currentPicker = nullptr;
    a.group = b.group = &currentPicker;
    b.x = 66;
    for (CItemPicker<SwatchItem>* picker : {&a, &b}) {
        Fill(*picker, items);
        root.AddChild(picker);
    }
    ClickItem(root, p, 20, 20);
    EXPECT_EQ(currentPicker, &a);
    EXPECT_FALSE(a.expanded);
    EXPECT_EQ(a.frameColor.r, 1.0f);
    EXPECT_EQ(a.frameColor.g, 0.0f);
    ClickItem(root, p, 20, 20);
    EXPECT_TRUE(a.expanded);
    EXPECT_EQ(a.frameColor.g, 0.7f) << "grey while open";

    ClickItem(root, p, 400, 400); // outside: closes
    EXPECT_FALSE(a.expanded);
    ClickItem(root, p, 86, 20);
    EXPECT_EQ(currentPicker, &b);
    EXPECT_FALSE(b.expanded);
    EXPECT_EQ(a.frameColor.g, 0.7f) << "no longer current";

    ClickItem(root, p, 20, 20, true);
    EXPECT_TRUE(a.expanded);
    EXPECT_EQ(currentPicker, &a);
    ClickItem(root, p, 20, 20, true); // a right click inside an open picker closes it
    EXPECT_FALSE(a.expanded);
    EXPECT_EQ(a.Current(), &items[0]);

    // Without a group only the right button opens.
    CItemPicker<SwatchItem> lone;
    lone.x = 300;
    Fill(lone, items);
    root.AddChild(&lone);
    ClickItem(root, p, 320, 20);
    EXPECT_FALSE(lone.expanded);
    ClickItem(root, p, 320, 20, true);
    EXPECT_TRUE(lone.expanded);
    for (CWidget* w : std::initializer_list<CWidget*>{&a, &b, &lone}) root.RemoveChild(w);
}

// The click that closes an open picker from outside goes no further: not to
// a button under it, nor to another picker of the group.
TEST_F(ItemPicker, AClickOutsideAnOpenPickerClosesItAndIsConsumed) {
    struct Logging : CButton {
        void OnClick() override { ++clicks; }
        int clicks = 0;
    } behind;
    behind.x = 500;
    behind.y = 300;
    behind.width = behind.height = 50;
    std::deque<SwatchItem> items = MakeItems(2);
    CItemPickerBase* currentPicker = nullptr;
    CItemPicker<SwatchItem> other, open;
    other.x = 600;
    other.y = 300;
    other.group = open.group = &currentPicker;
    Fill(other, items);
    Fill(open, items);
    root.AddChild(&behind);
    root.AddChild(&other);
    root.AddChild(&open);
    open.SetExpanded(true);
    currentPicker = &open;

    for (int button = 0; button < 3; ++button) { // left, right, middle
        open.SetExpanded(true);
        const int x = button == 2 ? 620 : 520, y = 320;
        p.Move(x, y, button == 0, button == 1);
        p.state.middle = button == 2 ? 1 : 0;
        root.DispatchMouse(p.state, 0, 0);
        root.Update(0.016f);
        p.Move(x, y, false, false);
        p.state.middle = 0;
        EXPECT_TRUE(root.DispatchMouse(p.state, 0, 0)) << button;
        root.Update(0.016f);
        EXPECT_FALSE(open.expanded) << button;
        EXPECT_TRUE(open.clickConsumed) << button;
    }
    EXPECT_EQ(behind.clicks, 0);
    EXPECT_EQ(currentPicker, &open);
    EXPECT_FALSE(other.expanded);

    // Moving or pressing outside does not close it.
    open.SetExpanded(true);
    Frame(root, p, 400, 400, false);
    Frame(root, p, 400, 400, true);
    EXPECT_TRUE(open.expanded);
    for (CWidget* w : std::initializer_list<CWidget*>{&behind, &other, &open}) root.RemoveChild(w);
}

TEST_F(ItemPicker, TheTooltipNamesTheHoveredItemUnderItsCellAndStaysOnScreen) {
    std::deque<SwatchItem> items;
    items.emplace_back("rock");
    items.emplace_back("a_rather_long_boulder"); // 21 characters
    items.emplace_back("");
    CItemPicker<SwatchItem> picker;
    for (SwatchItem& item : items) picker.AddItem(&item);
    picker.x = 620;
    picker.y = 100;
    root.AddChild(&picker);
    picker.SetExpanded(true);

    // The window takes the pointer once it was over it at the last frame.
    Frame(root, p, 630, 130, false);
    Frame(root, p, 630, 130, false); // the first cell, local (10, 30)
    EXPECT_EQ(picker.tooltipText, "rock");
    EXPECT_FLOAT_EQ(picker.tooltipX, 10.0f);
    EXPECT_FLOAT_EQ(picker.tooltipY, 45.0f) << "2 under the cell's bottom edge, 43";
    EXPECT_GT(picker.tooltipTime, 0.0f);

    Frame(root, p, 670, 130, false);
    Frame(root, p, 670, 130, false); // the second cell, local (50, 30)
    EXPECT_EQ(picker.tooltipText, "a_rather_long_boulder");
    EXPECT_FLOAT_EQ(picker.GetScreenX(picker.tooltipX + 21 * 9.0f), 800.0f) << "its right end at the screen's";
    EXPECT_FLOAT_EQ(picker.tooltipX, 50.0f - (620.0f + 50.0f + 189.0f - 800.0f));

    // A nameless item keeps the tooltip where it was; off the items it runs
    // out 0.09 s later.
    const float before = picker.tooltipTime;
    Frame(root, p, 720, 130, false, 0.05f);
    EXPECT_LT(picker.tooltipTime, before);
    Frame(root, p, 790, 590, false, 0.05f);
    EXPECT_LE(picker.tooltipTime, 0.0f);
    root.RemoveChild(&picker);
}

class ItemPickerPixels : public GuiTextPixelTest {};

TEST_F(ItemPickerPixels, CellsShowTheirItemsAndTheTooltipIsAnOutlinedPlainLabel) {
    std::deque<SwatchItem> items;
    for (int i = 0; i < 21; ++i) items.emplace_back("n" + std::to_string(i), i == 20 ? 1.0f : 0.0f, 0.0f, i == 20 ? 0.0f : 1.0f);
    items[20].name = "%s%s%n%s"; // a name is shown, never formatted
    CItemPicker<SwatchItem> picker;
    CItemPickerBase* currentPicker = nullptr;
    picker.group = &currentPicker;
    Fill(picker, items);
    picker.x = 100;
    picker.y = 100;
    CWidgetContainer root;
    root.AddChild(&picker);

    // Collapsed and current: a red frame round the first (blue) item.
    currentPicker = &picker;
    picker.Layout();
    root.Draw();
    auto px = testgl::ReadPixel(100 + 23, 100 + 23);
    EXPECT_GT(px[2], 200);
    EXPECT_LT(px[0], 50);
    px = testgl::ReadPixel(100, 100 + 23);
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[1], 50) << "red frame";

    // Open on the second page: its only item (red) in the first cell, the
    // cell below it empty (the white background).
    picker.SetExpanded(true);
    picker.page = 1;
    MouseState m;
    m.x = m.prevX = 100 + 10;
    m.y = m.prevY = 100 + 40;
    root.DispatchMouse(m, 0, 0);
    ASSERT_GT(picker.tooltipTime, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    root.Draw();
    px = testgl::ReadPixel(100 + 23, 100 + 12);
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[2], 50);
    px = testgl::ReadPixel(100 + 66, 100 + 70);
    EXPECT_GT(px[0], 200);
    EXPECT_GT(px[1], 200);
    EXPECT_GT(px[2], 200);

    // The label at (10, 45) in the picker, under the cell: black glyphs
    // edged in white.
    const int tx = 100 + 10, ty = 100 + 45;
    px = testgl::ReadPixel(tx + 4, ty + 6);
    EXPECT_LT(px[0] + px[1] + px[2], 60) << "black copy";
    px = testgl::ReadPixel(tx - 1, ty + 6);
    EXPECT_GT(px[0] + px[1] + px[2], 700) << "white edge left of the text";
    px = testgl::ReadPixel(tx + 4, ty - 1);
    EXPECT_GT(px[0] + px[1] + px[2], 700) << "white edge above the text";
    root.RemoveChild(&picker);
}
