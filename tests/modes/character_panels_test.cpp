// The character screen's model panels: the character view's look timing on
// a seeded random source, the panels' sizing and viewport, and both panels'
// models by pixels in the real GL window.
#include "modes/character_view.h"
#include "modes/internal/model_viewport.h"
#include "modes/model_preview.h"

#include "characters/character.h"
#include "items/item_desc.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "render/texture_manager.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "shell/gui/text_box_window.h"
#include "tests/render/image_fixtures.h"
#include "tests/scene/model_fixtures.h"
#include "tests/shell/gui_pixels.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The tetrahedron with its two animations renamed.
DamFile Model(const char* first, const char* second) {
    // The look code finds its animations by name, while these tests read them back by index: the
    // first name given ends up at index 0 and the second at index 1.
    DamFile f = modelfx::Tetra();
    f.animations[0].name = first;
    f.animations[1].name = second;
    return f;
}

// What making a character reads.
struct CharacterGlobals {
    // Removing the variable first gives a fresh one whatever an earlier test left behind.
    CharacterGlobals() {
        GlobalVars().Remove("ch_int_detect_range");
        AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
    }
    ~CharacterGlobals() { GlobalVars().Remove("ch_int_detect_range"); }
};

// Holds a character with a small model attached, so the look can be followed through the model's
// animation states without drawing.
class LookTest : public ::testing::Test {
protected:
    // Must stay declared before the character: members are built in order, and making the
    // character needs this variable. It is also destroyed after the character.
    CharacterGlobals globals;
    // Sends the model through its byte form and the real reader instead of filling the description
    // by hand. A failed ASSERT here leaves only this helper; the calling test goes on.
    void Attach(const DamFile& f) {
        std::istringstream in(modelfx::Bytes(f));
        ASSERT_TRUE(desc.Read(in));
        ASSERT_TRUE(desc.Attach(&player.Model()));
    }
    // One update of the widget; the model is kept from animating so that
    // the positions read are the ones the look step set.
    void Step(CCharacterViewWidget& widget, float dt) {
        player.Model().animateFrames = 0;
        widget.Update(dt);
    }
    // Looks for the index in the list of playing animations; an animation's weight plays no part
    // in the answer.
    bool Active(int index) const {
        const std::vector<std::int32_t>& a = player.Model().activeAnimations;
        return std::find(a.begin(), a.end(), index) != a.end();
    }
    // Index 1 is the second name given to Model, so this needs a model attached first.
    const CAnimationState& Look() const { return player.Model().animationStates[1]; }

    // Declared before the character so that it outlives the model attached to it.
    CModelDesc desc;
    CCharacter player;
};

} // namespace

TEST_F(LookTest, BreathesFromTheStartAndTheFirstUpdateOnlyDrawsAWait) {
    Attach(Model("breathe", "look"));
    ASSERT_TRUE(player.Model().SetAnimationWeight(1, 30.0f, 0.0f)); // a look left from before
    // Only the first seed starts with the look still playing. Its first update takes the look out,
    // and the later seeds check that a first update doesn't start one.
    for (const std::uint32_t seed : {1u, 7u, 1234u}) {
        KestSeedRandom(seed);
        // The remainder is 0 to 1000, so the wait runs from 1 to 4 in steps of 0.003; a remainder
        // of 500 gives 2.5.
        const float expected = static_cast<float>(KestRand() % 1001) * 3.0f * 0.001f + 1.0f;
        // Seeding again makes the view draw the same number as the line above. A draw taken by the
        // view before the one for its wait would shift the sequence and break the match.
        KestSeedRandom(seed);
        CCharacterView view(&player);
        EXPECT_TRUE(Active(0));
        EXPECT_EQ(player.Model().animationStates[0].weight, 10.0f);
        // The expected timer is the drawn wait itself, so this step's own time must not be taken
        // off it.
        Step(view.view, 0.05f);
        EXPECT_FLOAT_EQ(view.view.lookTimer, expected);
        EXPECT_GE(view.view.lookTimer, 1.0f);
        EXPECT_LE(view.view.lookTimer, 4.003f);
        EXPECT_FALSE(Active(1)) << "the first update removes the look and never plays it";
    }
}

TEST_F(LookTest, TheLookFadesInAndOutOverItsTimerAndSkipsTheMiddleBand) {
    Attach(Model("breathe", "look"));
    struct Case {
        const char* what;
        float before;        // the timer before the step
        float weightBefore;  // the look's weight before (0: not playing)
        float dt;
        bool playing;        // after the step
        float weight;        // after the step, when playing
        float position;      // normalised; -1: untouched
    };
    // The timer drops by a quarter of the step, and once below 1 the position is 1 minus the
    // timer. Fading in from 1.02 with a step of 0.4 gives 0.92, so position 0.08 and weight 80;
    // fading out from 0.12 gives 0.02, so position 0.98 and weight 20. Near either end the weight
    // is thus 1000 times the distance to that end. At 0.85, in the middle band, the weight stays
    // at 55 while the position still moves.
    const Case cases[] = {
        {"still waiting", 1.2f, 0.0f, 0.4f, false, 0.0f, -1.0f},
        {"fading in", 1.02f, 0.0f, 0.4f, true, 80.0f, 0.08f},
        {"jumping into the middle sets no weight", 1.0f, 0.0f, 2.0f, false, 0.0f, 0.5f},
        {"the middle keeps the weight", 0.95f, 55.0f, 0.4f, true, 55.0f, 0.15f},
        {"fading out", 0.12f, 100.0f, 0.4f, true, 20.0f, 0.98f},
        {"ending removes it", 0.02f, 100.0f, 0.4f, false, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCharacterViewWidget widget(&player);
        // The model is shared by all the cases, so a weight of 0 also has to stop a look left
        // playing by the case before: the third case follows one that ends at weight 80 and
        // expects no look.
        player.Model().SetAnimationWeight(1, c.weightBefore, 0.0f);
        // A known starting position, so that a case expecting no change can be checked against
        // 0.5.
        player.Model().animationStates[1].position = 0.5f;
        // Starts away from 0, so the 0 checked after the step must have been written meanwhile.
        if (c.weightBefore > 0.0f) player.Model().animationStates[1].value = 9;
        widget.lookTimer = c.before;
        Step(widget, c.dt);
        // This holds for the ending case too: the timer is left at -0.08, and no new wait is drawn
        // in the same update.
        EXPECT_FLOAT_EQ(widget.lookTimer, c.before - 0.25f * c.dt);
        EXPECT_EQ(Active(1), c.playing);
        if (c.playing) {
            EXPECT_NEAR(Look().weight, c.weight, 1e-3f);
            EXPECT_EQ(Look().value, 0) << "the state value is set while it plays";
        }
        EXPECT_NEAR(Look().position, c.position < 0.0f ? 0.5f : c.position, 1e-5f);
    }
}

TEST_F(LookTest, AModelWithoutTheTwoAnimationsIsLeftAlone) {
    Attach(Model("walk", "wave"));
    {
        CCharacterView view(&player);
        // One timer for each phase: a spent one, then 0.995, 0.475 and 0.025 after the step, which
        // fall in the fade in, the middle and the fade out. None of them may touch a model that
        // lacks the names.
        for (const float timer : {-1.0f, 1.02f, 0.5f, 0.05f}) {
            view.view.lookTimer = timer;
            Step(view.view, 0.1f);
        }
    }
    // Checked after the view has closed, so what closing does to the model is covered as well.
    EXPECT_TRUE(player.Model().activeAnimations.empty());
    for (const CAnimationState& s : player.Model().animationStates) {
        EXPECT_EQ(s.weight, 0.0f);
        EXPECT_EQ(s.position, 0.0f);
        EXPECT_EQ(s.value, 0);
    }
}

TEST_F(LookTest, ClosingTheViewRemovesTheLookAndKeepsTheBreath) {
    Attach(Model("breathe", "look"));
    {
        // No update runs in this block, so the look can only be removed by the view's destructor.
        // The timer stands in the middle of a look, with the look at full weight.
        CCharacterView view(&player);
        view.view.lookTimer = 0.5f;
        player.Model().SetAnimationWeight(1, 100.0f, 0.0f);
    }
    EXPECT_EQ(player.Model().activeAnimations, std::vector<std::int32_t>{0});
}

TEST(ModelPanels, TheWidgetFillsTheClientAreaOfEitherPanel) {
    struct Case {
        bool title;
        bool framed;
        float content; // taller than the window attaches the vertical bar
        float width, height;
    };
    // The frame takes 2 pixels on each side, the title bar 18 from the height and the vertical bar
    // 10 from the width. With all three, 300 by 200 becomes 300 - 4 - 10 = 286 by 200 - 4 - 18 =
    // 178.
    const Case cases[] = {
        {true, true, -1.0f, 296.0f, 178.0f},
        {false, true, -1.0f, 296.0f, 196.0f},
        {false, false, -1.0f, 300.0f, 200.0f},
        {true, true, 1000.0f, 286.0f, 178.0f},
    };
    for (const Case& c : cases) {
        // Both panels are made without a character or text box, so layout must work with null
        // pointers.
        CCharacterView view(nullptr);
        CModelPreviewPanel preview(nullptr);
        for (CGuiWindow* w : {static_cast<CGuiWindow*>(&view), static_cast<CGuiWindow*>(&preview)}) {
            w->width = 300.0f;
            w->height = 200.0f;
            w->hasTitleBar = c.title;
            w->framed = c.framed;
            w->contentHeight = c.content;
            // The update is what sizes the inner widget, so the window's fields have to be set
            // before it.
            w->Update(0.1f);
        }
        EXPECT_EQ(view.view.width, c.width);
        EXPECT_EQ(view.view.height, c.height);
        EXPECT_EQ(preview.preview.width, c.width);
        EXPECT_EQ(preview.preview.height, c.height);
        EXPECT_TRUE(view.Client().Contains(&view.view));
    }
}

TEST(ModelPanels, TheViewportIsTheWidgetsScreenRectangleCountedFromTheBottom) {
    CWidgetContainer outer;
    outer.x = 10.0f;
    outer.y = 20.0f;
    CCharacterViewWidget widget(nullptr);
    widget.x = 5.0f;
    widget.y = 7.0f;
    widget.width = 30.0f;
    widget.height = 40.0f;
    // Without a parent, the widget's own position is already its screen position.
    PanelScreenRect alone = WidgetScreenRect(widget);
    EXPECT_EQ(alone.left, 5.0f);
    EXPECT_EQ(alone.bottom, 47.0f);
    outer.AddChild(&widget);
    // The parent's position is added: 10 + 5 = 15 on the left, 20 + 7 = 27 at the top.
    const PanelScreenRect r = WidgetScreenRect(widget);
    EXPECT_EQ(r.left, 15.0f);
    EXPECT_EQ(r.right, 45.0f);
    EXPECT_EQ(r.top, 27.0f);
    EXPECT_EQ(r.bottom, 67.0f);
    // GL counts rows from the bottom of the window, so the lower edge at 67 in a window 600 high
    // becomes y = 600 - 67 = 533.
    const PanelViewport v = ViewportOf(r, 600);
    EXPECT_EQ(v.x, 15);
    EXPECT_EQ(v.y, 533);
    EXPECT_EQ(v.width, 30);
    EXPECT_EQ(v.height, 40);
    // The widget is destroyed before the container, so it is taken out while both still exist.
    outer.RemoveChild(&widget);
}

namespace {

// A panel at (200, 100), 300 × 320, framed without a title or background,
// so its client area stays black where nothing is drawn.
constexpr int kLeft = 200, kTop = 100, kWidth = 300, kHeight = 320;

// The root only borrows the window, so callers take it out again before either goes. The update
// with zero time lays out the panel without moving any timer.
void Place(CWidgetContainer& root, CGuiWindow& w) {
    root.AddChild(&w);
    w.x = static_cast<float>(kLeft);
    w.y = static_cast<float>(kTop);
    w.width = static_cast<float>(kWidth);
    w.height = static_cast<float>(kHeight);
    w.hasTitleBar = false;
    w.filled = false;
    w.Update(0.0f);
}

struct Count {
    int inside = 0;   // lit pixels in the client area
    int edge = 0;     // lit pixels on the client area's outermost rows and columns
    int outside = 0;  // lit pixels outside the window
    // Sums of channel values over the lit client pixels, not numbers of pixels.
    long red = 0, blue = 0;
};

// Reads the back buffer, so it must be called after drawing and before a buffer swap.
Count Lit() {
    Count c;
    std::vector<std::uint8_t> px(800 * 600 * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // The rows arrive bottom first while y counts from the top, so y = 100 is found in row
            // 499.
            const std::uint8_t* p = &px[(static_cast<std::size_t>(599 - y) * 800 + x) * 4];
            // Nearly black pixels count as unlit: channels of 3, 4 and 4 add up to 11 and are
            // skipped.
            if (p[0] + p[1] + p[2] < 12) continue;
            const bool inWindow = x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight;
            // The client area is the window without its 2 pixel frame: x from 202 to 497 and y
            // from 102 to 417.
            const bool inClient = x >= kLeft + 2 && x < kLeft + kWidth - 2 && y >= kTop + 2 && y < kTop + kHeight - 2;
            if (!inWindow) ++c.outside;
            if (!inClient) continue;
            ++c.inside;
            c.red += p[0];
            c.blue += p[2];
            if (x == kLeft + 2 || x == kLeft + kWidth - 3 || y == kTop + 2 || y == kTop + kHeight - 3) ++c.edge;
        }
    return c;
}

class PanelPixelTest : public GuiPixelTest {
protected:
    void SetUp() override {
        GuiPixelTest::SetUp();
        if (!ScreenLockReady()) InitScreenLock(); // the camera needs it
        // The library is shared between tests, so it is emptied on both sides of each one.
        ModelLibrary::Clear();
        ClearMessageBoxJournal();
    }
    void TearDown() override { ModelLibrary::Clear(); }
};

} // namespace

TEST_F(PanelPixelTest, TheCharacterViewShowsTheWholeFigureInsideItsPanelOnly) {
    CharacterGlobals globals;
    // The working folder belongs to the whole process, so it is remembered here and put back at
    // the end.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(SourceDir()), 0); // the bundled figure and its textures
    GlobalVars().Remove("path_model");
    AddGlobalVar("path_model", GVT_STRING, false);
    *GetGlobalVarString("path_model") = "Data/models/";
    // Requesting only names the model; it can be found once the requested ones have been loaded.
    // The relative model path needs the folder change made above.
    ModelLibrary::Request("figure");
    ModelLibrary::LoadRequested();
    CCharacter player;
    // Half the light's maximum: drawn in its own colours, neither dimmed nor glowing.
    player.Emitter().level = 0.5f * player.Emitter().maximum;
    ASSERT_NE(ModelLibrary::Find("figure"), nullptr);
    ASSERT_TRUE(ModelLibrary::Find("figure")->Attach(&player.Model()));
    {
        // The view is closed before the character goes, because closing it still changes the
        // character's model.
        CCharacterView view(&player);
        CWidgetContainer root;
        Place(root, view);
        root.Draw();
        const Count c = Lit();
        // The frame's own pixels lie between the client area and the outside.
        EXPECT_GT(c.inside, 3000) << "the figure";
        // A figure cut off by the viewport would leave lit pixels along the border it crosses.
        EXPECT_EQ(c.edge, 0) << "the figure is seen whole";
        EXPECT_EQ(c.outside, 0);
        EXPECT_TRUE(MessageBoxJournal().empty());
        root.RemoveChild(&view);
    }
    GlobalVars().Remove("path_model");
    ASSERT_EQ(chdir(old), 0);
}

TEST_F(PanelPixelTest, ThePreviewLoadsItsModelOnceAndDrawsItInTheItemsColour) {
    modelfx::ModelFolder folder;
    folder.Write("stone", modelfx::Tetra());
    CTextBoxWindow box;
    CModelPreviewPanel panel(&box);
    CWidgetContainer root;
    Place(root, panel);
    CItemDesc item;
    // The panel keeps a pointer, so the later changes to the item's model, colour and texture show
    // at the next draw without setting it again.
    panel.preview.item = &item;
    struct Case {
        const char* what;
        const char* model;
        std::size_t loaded; // descriptions in the library after two draws
        std::size_t boxes;
        bool drawn;
    };
    // The missing file still leaves one description in the library, and two draws give one message
    // box, not two: the failed load isn't repeated on each draw.
    const Case cases[] = {
        {"no model name", "", 0, 0, false},
        {"a missing file", "ghost", 1, 1, false},
        {"a capitalised name", "Stone", 1, 0, false},
        {"a model", "stone", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying both makes the counts below belong to this case alone.
        ModelLibrary::Clear();
        ClearMessageBoxJournal();
        item.model = c.model;
        for (int i = 0; i < 2; ++i) {
            testgl::ResetForPixels();
            root.Draw();
        }
        EXPECT_EQ(ModelLibrary::Loaded().size(), c.loaded);
        EXPECT_EQ(MessageBoxJournal().size(), c.boxes);
        const Count lit = Lit();
        EXPECT_EQ(lit.outside, 0);
        if (c.drawn) { EXPECT_GT(lit.inside, 200); }
        else EXPECT_EQ(lit.inside, 0);
    }

    // The item's colour replaces the model's own.
    item.model = "stone";
    Count tinted[2];
    const ColorRGBA colours[2] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (int i = 0; i < 2; ++i) {
        item.color = colours[i];
        testgl::ResetForPixels();
        root.Draw();
        tinted[i] = Lit();
    }
    // Comparing the sums by ratio tests the hue without depending on how brightly the model is
    // lit.
    EXPECT_GT(tinted[0].red, 4 * tinted[0].blue);
    EXPECT_GT(tinted[1].blue, 4 * tinted[1].red);

    // A white item with a green texture is drawn green.
    folder.dir.Write("green.tga", fixture::Tga(4, 4, 24, [](int, int) { return fixture::RGBA{0, 255, 0, 255}; }));
    GlobalVars().Remove("path_texture");
    AddGlobalVar("path_texture", GVT_STRING, false);
    *GetGlobalVarString("path_texture") = folder.dir.Path();
    // With a white item, the green can only come from the texture.
    item.color = ColorRGBA{1.0f, 1.0f, 1.0f};
    item.tex = "green.tga";
    testgl::ResetForPixels();
    root.Draw();
    // Covers the same client area as Lit, but sets green against red and blue together.
    long green = 0, other = 0;
    for (int y = kTop + 2; y < kTop + kHeight - 2; ++y)
        for (int x = kLeft + 2; x < kLeft + kWidth - 2; ++x) {
            const std::array<std::uint8_t, 4> p = testgl::ReadPixel(x, y);
            green += p[1];
            other += p[0] + p[2];
        }
    EXPECT_GT(green, 4 * other);
    EXPECT_TRUE(MessageBoxJournal().empty());
    // The texture is named by its full path. Releasing it here keeps it from outlasting the
    // temporary folder it came from.
    ReleaseTexture(folder.dir.Path() + "green.tga");
    GlobalVars().Remove("path_texture");
    // The GL state would carry over to later drawing, so texturing is switched off again.
    glDisable(GL_TEXTURE_2D);
    root.RemoveChild(&panel);
}

TEST(ModelPanels, HoveringThePreviewShowsTheItemsDescription) {
    CTextBoxWindow box;
    box.width = 200.0f;
    box.height = 100.0f;
    box.text = "before";
    CModelPreviewWidget preview(&box);
    preview.width = 100.0f;
    preview.height = 80.0f;
    MouseState mouse;
    mouse.x = 150;
    mouse.y = 60;
    // The last two arguments are the widget's screen origin, so it spans x from 100 to 200 and y
    // from 50 to 130.
    EXPECT_TRUE(preview.HitTest(mouse, 100.0f, 50.0f));
    for (const int edge : {100, 200}) {
        mouse.x = edge;
        EXPECT_FALSE(preview.HitTest(mouse, 100.0f, 50.0f)) << "strictly inside";
    }
    // The mouse is still at x = 200 from the loop, which HitTest refuses, yet the second call
    // below sets the text. OnMouse leaves the hit test to its caller.
    preview.OnMouse(mouse, 100.0f, 50.0f);
    EXPECT_EQ(box.text, "before") << "no item: the text box is left alone";
    CItemDesc item;
    item.desc = "A small grey stone.";
    preview.item = &item;
    preview.OnMouse(mouse, 100.0f, 50.0f);
    EXPECT_EQ(box.text, item.desc);
    // The new text must also have been broken into lines, not merely stored.
    EXPECT_FALSE(box.Lines().empty());
}
