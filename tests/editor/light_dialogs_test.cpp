// The light properties and ambient light dialogs in the running editor:
// their layout, the slider mappings, the light following the dialog every
// frame, OK, Cancel through the undo history, the copy button, the ambient
// dialog filled from the world and written back with its fade, and what
// Enter and Escape do to each.
#include "scene/light_manager.h"
#include "scene/scene_renderer.h"
#include "tests/editor/editor_fixture.h"

#include "editor/internal/light_dialogs.h"
#include "objects/lights/light_object.h"
#include "platform/keys.h"
#include "world/class_id.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>

using namespace editortest;

namespace {

std::string DialogBody(CKestWorld& world) {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(world.WriteLevelBody(out));
    return out.str();
}

void ExpectColour(const ColorRGBA& c, float r, float g, float b, float tolerance = 1e-5f) {
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
}

ColorRGBA Rgb(float r, float g, float b) { return ColorRGBA(r, g, b); }

class LightDialogTest : public LevelEditorTest {
protected:
    // A light in the edited world with values of its own.
    CLightObject* MakeLight() {
        auto* light = dynamic_cast<CLightObject*>(World().CreateObject(kLightObjectClassId));
        EXPECT_NE(light, nullptr);
        light->name = "lamp";
        light->emitter.position.Set(30.0f, 40.0f, 1.0f);
        light->emitter.offset = 30.0f;
        light->emitter.range = 100.0f;
        CLight& l = light->emitter.light;
        l.diffuse = Rgb(1.0f, 0.5f, 0.25f);
        l.specular = Rgb(0.2f, 0.4f, 0.6f);
        l.spotExponent = 32.0f;
        l.isSpot = true;
        l.castsShadows = false;
        return light;
    }
    // The one light of the world (a new object after an undo).
    CLightObject* OnlyLight() {
        const TObjectList& lights = GetWorldLightList(&World());
        EXPECT_EQ(lights.Count(), 1);
        return lights.Count() == 1 ? dynamic_cast<CLightObject*>(lights.Entity(0)) : nullptr;
    }
    CLightPropertiesDialog* LightDialog() {
        return dynamic_cast<CLightPropertiesDialog*>(mode->editor.lightDialog.dialog.get());
    }
    CAmbientLightDialog* AmbientDialog() {
        return dynamic_cast<CAmbientLightDialog*>(mode->editor.ambientLightDialog.dialog.get());
    }
    // The pointer held on a widget's middle, the left button down.
    static void Press(const CWidget& w, float fx = 0.5f, float fy = 0.5f) {
        g_Mouse.x = static_cast<int>(w.GetScreenX(w.width * fx));
        g_Mouse.y = static_cast<int>(w.GetScreenY(w.height * fy));
        g_Mouse.left = 1;
    }
    // A click on a widget: pressed in one frame, released in the next.
    void Click(const CWidget& w) {
        Press(w);
        ASSERT_TRUE(Frame());
        g_Mouse.left = 0;
        ASSERT_TRUE(Frame());
    }
    bool KeyFrame(int key) {
        Keys({key});
        const bool ok = Frame();
        Keys({});
        return ok;
    }
};

struct Place {
    const char* what;
    const CWidget* widget;
    float x, y, width, height; // a negative size is not checked
};

void ExpectPlaces(const Place* places, int n) {
    for (int i = 0; i < n; ++i) {
        const Place& p = places[i];
        SCOPED_TRACE(p.what);
        EXPECT_FLOAT_EQ(p.widget->x, p.x);
        EXPECT_FLOAT_EQ(p.widget->y, p.y);
        if (p.width >= 0.0f) { EXPECT_FLOAT_EQ(p.widget->width, p.width); }
        if (p.height >= 0.0f) { EXPECT_FLOAT_EQ(p.widget->height, p.height); }
    }
}

} // namespace

// Titles, sizes and every widget's place (inner height 315 - 2 - 20 = 293,
// client width 460 - 2 = 458), the slider and check-box colours, and the
// name input holding the focus.
TEST_F(LightDialogTest, TheLightDialogLaysItsWidgetsOut) {
    CLevelEditor& editor = Open();
    ASSERT_TRUE(editor.OpenLightProperties(*MakeLight()));
    CLightPropertiesDialog& d = *LightDialog();
    EXPECT_STREQ(d.Title(), "Light Properties");
    EXPECT_FLOAT_EQ(d.width, 460.0f);
    EXPECT_FLOAT_EQ(d.height, 315.0f);
    EXPECT_FLOAT_EQ(d.GetInnerHeight(), 293.0f);
    EXPECT_FLOAT_EQ(d.x, (800.0f - 460.0f) * 0.5f);
    EXPECT_FLOAT_EQ(d.y, (600.0f - 315.0f) * 0.5f);
    ASSERT_EQ(d.ButtonCount(), 2);

    const Place places[] = {
        {"Name", &d.nameCaption, 10, 10, 36, -1},
        {"name input", &d.nameInput, 65, 10, 9 * 18 + 6, -1},
        {"Height", &d.heightCaption, 10, 233, -1, -1},
        {"height slider", &d.heightSlider, 35, 40, 15, 188},
        {"Diffuse:", &d.diffuseCaption, 105, 40, -1, -1},
        {"diffuse picker", &d.diffusePicker, 106, 65, 100, 100},
        {"Specular:", &d.specularCaption, 315, 40, -1, -1},
        {"specular picker", &d.specularPicker, 320, 65, 100, 100},
        {"copy", &d.copyButton, 238, 105, 50, 25},
        {"Range:", &d.rangeCaption, 105, 175, -1, -1},
        {"range slider", &d.rangeSlider, 195, 175, 246, 15},
        {"Soft :", &d.softCaption, 105, 204, -1, -1},
        {"soft slider", &d.softSlider, 195, 204, 246, 15},
        {"Atten:", &d.attenCaption, 105, 233, -1, -1},
        {"atten slider", &d.attenSlider, 195, 233, 246, 15},
        {"Spot Light:", &d.spotCaption, 10, 264, 99, -1},
        {"spot box", &d.spotBox, 117, 264, 15, 15},
        {"Shadows:", &d.shadowCaption, 152, 264, 72, -1},
        {"shadow box", &d.shadowBox, 232, 264, 15, 15},
    };
    ExpectPlaces(places, static_cast<int>(std::size(places)));
    EXPECT_EQ(d.rangeCaption.Text(), "Range:");
    EXPECT_EQ(d.softCaption.Text(), "Soft :");
    EXPECT_EQ(d.attenCaption.Text(), "Atten:");
    EXPECT_STREQ(d.copyButton.Label(), "-->");
    EXPECT_FALSE(d.heightSlider.horizontal);
    EXPECT_TRUE(d.rangeSlider.horizontal);
    EXPECT_TRUE(d.nameCaption.shadow);
    for (const CSlider* s : {&d.heightSlider, &d.rangeSlider, &d.softSlider, &d.attenSlider}) {
        EXPECT_FLOAT_EQ(s->thumbLength, 15.0f);
        ExpectColour(s->trackColor, 0.2f, 0.2f, 0.2f);
        ExpectColour(s->thumbColor, 0.7f, 0.7f, 0.7f);
        ExpectColour(s->grabbedColor, 0.8f, 0.8f, 0.8f);
        ExpectColour(s->heldColor, 0.6f, 0.6f, 0.6f);
    }
    ExpectColour(d.spotBox.faceColor, 1, 1, 1);
    ExpectColour(d.spotBox.borderColor, 0.7f, 0.7f, 0.7f);
    ExpectColour(d.spotBox.checkColor, 0, 0, 0);
    EXPECT_EQ(d.Client().Focused(), &d.nameInput);
    EXPECT_EQ(d.attenPos, 0.0);
}

TEST_F(LightDialogTest, TheAmbientDialogLaysItsWidgetsOut) {
    CLevelEditor& editor = Open();
    editor.pendingDialogs = CLevelEditor::kAmbientLightBit;
    ASSERT_TRUE(Frame());
    ASSERT_NE(AmbientDialog(), nullptr);
    CAmbientLightDialog& d = *AmbientDialog();
    EXPECT_STREQ(d.Title(), "Ambient Light Options");
    EXPECT_FLOAT_EQ(d.width, 315.0f);
    EXPECT_FLOAT_EQ(d.height, 420.0f);
    EXPECT_FLOAT_EQ(d.x, (800.0f - 315.0f) * 0.5f);
    EXPECT_FLOAT_EQ(d.y, (600.0f - 420.0f) * 0.5f);
    const Place places[] = {
        {"Enable:", &d.enableCaption, 10, 10, -1, -1},
        {"enable box", &d.enableBox, 105, 10, 16, 16},
        {"Sun Influence:", &d.sunCaption, 10, 40, -1, -1},
        {"sun slider", &d.sunSlider, 16, 60, 313 - 2 - 32, 16},
        {"Color:", &d.colorCaption, 10, 97, -1, -1},
        {"picker", &d.picker, 16, 117, 282, 250},
    };
    ExpectPlaces(places, static_cast<int>(std::size(places)));
    EXPECT_TRUE(d.sunSlider.horizontal);
    EXPECT_FLOAT_EQ(d.sunSlider.thumbLength, 32.0f);
    ExpectColour(d.sunSlider.trackColor, 0.7f, 0.7f, 0.7f);
    ExpectColour(d.sunSlider.thumbColor, 0, 0, 0);
    ExpectColour(d.sunSlider.grabbedColor, 0.1f, 0.1f, 0.1f);
    ExpectColour(d.sunSlider.heldColor, -0.1f, -0.1f, -0.1f); // not clamped
    ExpectColour(d.enableBox.faceColor, 0.7f, 0.7f, 0.7f);
    ExpectColour(d.enableBox.borderColor, 0.7f, 0.7f, 0.7f);
    EXPECT_TRUE(d.picker.expanded);
    EXPECT_TRUE(d.picker.pinned);
    EXPECT_FALSE(d.picker.framed);
    // A click elsewhere in the dialog leaves the picker open.
    Click(d.colorCaption);
    EXPECT_TRUE(d.picker.expanded);
}

// From the light's height to the slider and back, across the three pieces
// and beyond the slider's top.
TEST(LightDialogMapping, HeightBothWays) {
    struct Case {
        float height;
        double position;
    } heights[] = {
        {0.0f, 1.0}, {20.0f, 0.75}, {40.0f, 0.5}, {420.0f, 0.275}, {800.0f, 0.05}, {2900.0f, 0.025},
        {5000.0f, 0.0}, {9200.0f, -0.05},
    };
    for (const Case& k : heights) {
        SCOPED_TRACE(k.height);
        EXPECT_NEAR(CLightPropertiesDialog::HeightToSlider(k.height), k.position, 1e-9);
        EXPECT_NEAR(CLightPropertiesDialog::SliderToHeight(k.position), k.height, 1e-3);
    }
}

// Range and softness from the light to the sliders on opening, and back.
TEST_F(LightDialogTest, RangeAndSoftnessMapBothWays) {
    Open();
    CLightObject* light = MakeLight();
    struct Values {
        float range, exponent;
        double rangePos, softPos;
    } values[] = {{0.0f, 0.0f, 0.0, 0.0}, {100.0f, 32.0f, 0.5, 0.5}, {200.0f, 128.0f, 1.0, 1.0},
                  {50.0f, 8.0f, 0.25, 0.25}};
    for (const Values& v : values) {
        SCOPED_TRACE(v.range);
        light->emitter.range = v.range;
        light->emitter.light.spotExponent = v.exponent;
        CLightPropertiesDialog dialog(light);
        EXPECT_NEAR(dialog.rangePos, v.rangePos, 1e-6);
        EXPECT_NEAR(dialog.softPos, v.softPos, 1e-6);
        light->emitter.range = -1.0f;
        light->emitter.light.spotExponent = -1.0f;
        dialog.Apply();
        EXPECT_NEAR(light->emitter.range, v.range, 1e-4);
        EXPECT_NEAR(light->emitter.light.spotExponent, v.exponent, 1e-4);
    }
}

// The dialog writes each slider into the light in the frame it moves: a
// drag of the height slider's thumb to the top lifts the light to 5000, a
// table of positions gives the heights of the pieces' ends, the right ends
// of the range and softness sliders 200 and 128.
TEST_F(LightDialogTest, TheLightFollowsTheSlidersEveryFrame) {
    CLevelEditor& editor = Open();
    CLightObject* light = MakeLight();
    ASSERT_TRUE(editor.OpenLightProperties(*light));
    CLightPropertiesDialog& d = *LightDialog();
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(light->emitter.offset, 30.0f, 1e-3f) << "opening changes nothing";

    // The thumb of height 30 stands at 1 - 30 * 0.5 / 40 of the track.
    const CSlider& s = d.heightSlider;
    const float thumb = static_cast<float>(d.heightPos) * (s.height - s.thumbLength) + s.thumbLength / 2.0f;
    Press(s, 0.5f, thumb / s.height);
    ASSERT_TRUE(Frame());
    float previous = light->emitter.offset;
    for (int step = 1; step <= 4; ++step) {
        g_Mouse.y -= 30;
        ASSERT_TRUE(Frame());
        EXPECT_GT(light->emitter.offset, previous) << "step " << step;
        previous = light->emitter.offset;
    }
    g_Mouse.y = static_cast<int>(s.GetScreenY(0.0f)) - 20;
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(light->emitter.offset, 5000.0f, 1e-2f);
    g_Mouse.left = 0;
    ASSERT_TRUE(Frame());

    struct Case {
        double position;
        float height;
    } cases[] = {{0.0, 5000.0f}, {0.05, 800.0f}, {0.5, 40.0f}, {1.0, 0.0f}};
    for (const Case& k : cases) {
        d.heightPos = k.position;
        ASSERT_TRUE(Frame());
        EXPECT_NEAR(light->emitter.offset, k.height, 1e-2f) << k.position;
        // The world's light sprites place the light at the emitter's height.
        ASSERT_TRUE(Frame());
        EXPECT_NEAR(light->emitter.light.position.z, 1.0f + k.height, 1e-2f);
    }
    d.rangePos = 1.0;
    d.softPos = 1.0;
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(light->emitter.range, 200.0f);
    EXPECT_FLOAT_EQ(light->emitter.light.spotExponent, 128.0f);
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kLightPropertiesBit);
}

// A light taller than the slider's top keeps its height until the slider
// moves; a name longer than 18 characters is cut on opening, and the light
// keeps the cut name.
TEST_F(LightDialogTest, ValuesBeyondTheWidgetsOnOpening) {
    CLevelEditor& editor = Open();
    CLightObject* light = MakeLight();
    light->emitter.offset = 7000.0f;
    light->name = "a-very-long-lamp-name-indeed";
    ASSERT_TRUE(editor.OpenLightProperties(*light));
    CLightPropertiesDialog& d = *LightDialog();
    EXPECT_LT(d.heightPos, 0.0);
    EXPECT_STREQ(d.nameInput.Text(), "a-very-long-lamp-n");
    Frames(3);
    EXPECT_NEAR(light->emitter.offset, 7000.0f, 1e-2f);
    EXPECT_EQ(light->name, "a-very-long-lamp-n");
}

// Everything changed through the dialog, then Cancel: the undo brings the
// light back exactly as it was; the redo branch holds the edit.
TEST_F(LightDialogTest, CancelRestoresTheLightThroughTheUndo) {
    CLevelEditor& editor = Open();
    MakeLight();
    const std::string before = DialogBody(World());
    ASSERT_TRUE(editor.OpenLightProperties(*OnlyLight()));
    EXPECT_EQ(editor.undoHistory.size(), 1u);
    CLightPropertiesDialog& d = *LightDialog();
    d.nameInput.SetText("torch");
    d.heightPos = 0.2;
    d.rangePos = 0.9;
    d.softPos = 0.1;
    d.spotLight = false;
    d.shadows = true;
    d.diffusePicker.color.Set(0.5f, 1.0f, 0.5f, 1.0f);
    d.specularPicker.color.Set(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(Frame());
    CLightObject* edited = OnlyLight();
    EXPECT_EQ(edited->name, "torch");
    EXPECT_TRUE(edited->emitter.light.castsShadows);
    ExpectColour(edited->emitter.light.diffuse, 0.0f, 1.0f, 1.0f);
    ExpectColour(edited->emitter.light.specular, 1.0f, 1.0f, 1.0f);

    Click(*d.Button(0)); // Cancel stands rightmost
    EXPECT_EQ(editor.lightDialog.dialog, nullptr);
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_EQ(DialogBody(World()), before);
    CLightObject* light = OnlyLight();
    EXPECT_EQ(light->name, "lamp");
    EXPECT_FLOAT_EQ(light->emitter.offset, 30.0f);
    EXPECT_FLOAT_EQ(light->emitter.range, 100.0f);
    ExpectColour(light->emitter.light.diffuse, 1.0f, 0.5f, 0.25f, 0.0f);
    ExpectColour(light->emitter.light.specular, 0.2f, 0.4f, 0.6f, 0.0f);
    EXPECT_TRUE(light->emitter.light.isSpot);
    EXPECT_FALSE(light->emitter.light.castsShadows);
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(OnlyLight()->name, "torch");
}

// OK applies once more in the editor's handler, before the dialog's own
// update would: a value set just before OK reaches the light; the snapshot
// stays as one undo step. OK with nothing changed keeps the values.
TEST_F(LightDialogTest, OkAppliesOnceMore) {
    CLevelEditor& editor = Open();
    CLightObject* light = MakeLight();
    const std::string before = DialogBody(World());
    ASSERT_TRUE(editor.OpenLightProperties(*light));
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(light->emitter.offset, 30.0f, 1e-3f);
    EXPECT_NEAR(light->emitter.range, 100.0f, 1e-3f);
    EXPECT_NEAR(light->emitter.light.spotExponent, 32.0f, 1e-3f);
    ExpectColour(light->emitter.light.diffuse, 1.0f, 0.5f, 0.25f);

    LightDialog()->rangePos = 0.25;
    LightDialog()->result = CMessageBox::kOk;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.lightDialog.dialog, nullptr);
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_FLOAT_EQ(light->emitter.range, 50.0f);
    EXPECT_EQ(editor.undoHistory.size(), 1u);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(DialogBody(World()), before);
}

// Only with no dialog pending does the light dialog open.
TEST_F(LightDialogTest, TheLightDialogWaitsForOtherDialogs) {
    CLevelEditor& editor = Open();
    CLightObject* light = MakeLight();
    editor.pendingDialogs = CLevelEditor::kAmbientLightBit;
    EXPECT_FALSE(editor.OpenLightProperties(*light));
    EXPECT_EQ(editor.lightDialog.dialog, nullptr);
    EXPECT_TRUE(editor.undoHistory.empty());
}

// Held, the copy button makes the specular colour follow the diffuse one
// every frame; released, it lets it be.
TEST_F(LightDialogTest, TheCopyButtonCopiesWhileHeld) {
    CLevelEditor& editor = Open();
    CLightObject* light = MakeLight();
    ASSERT_TRUE(editor.OpenLightProperties(*light));
    CLightPropertiesDialog& d = *LightDialog();
    Press(d.copyButton);
    const float hues[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    const ColorRGBA rgb[] = {Rgb(1, 0, 0), Rgb(0, 1, 0), Rgb(0, 0, 1)};
    for (int i = 0; i < 3; ++i) {
        d.diffusePicker.color.Set(hues[i], 1.0f, 0.5f, 1.0f);
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(d.copyButton.pressed);
        const float hueApart = std::fabs(d.specularPicker.color.r - hues[i]);
        EXPECT_LT(std::min(hueApart, 1.0f - hueApart), 1e-5f); // hue 1 is hue 0
        ExpectColour(d.specularPicker.backgroundColor, rgb[i].r, rgb[i].g, rgb[i].b);
        ExpectColour(light->emitter.light.specular, rgb[i].r, rgb[i].g, rgb[i].b);
    }
    g_Mouse.left = 0;
    ASSERT_TRUE(Frame());
    d.diffusePicker.color.Set(0.5f, 1.0f, 0.5f, 1.0f);
    Frames(2);
    ExpectColour(light->emitter.light.diffuse, 0.0f, 1.0f, 1.0f);
    ExpectColour(light->emitter.light.specular, 0.0f, 0.0f, 1.0f);
}

// A light a script removes while the dialog is open is not written to, and
// the dialog still closes.
TEST_F(LightDialogTest, ALightRemovedMeanwhileIsLeftAlone) {
    CLevelEditor& editor = Open();
    CLightObject* light = MakeLight();
    ASSERT_TRUE(editor.OpenLightProperties(*light));
    World().DeleteEntity(light);
    Frames(2);
    LightDialog()->result = CMessageBox::kOk;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.pendingDialogs, 0);
}

// Opened from the world: the ambient switch, the colour as hue, saturation
// and lightness, the sun influence. OK (even unchanged) leaves an undo step
// and sets the switch, the colour with the influence as alpha, faded in over
// half a second, and the influence; Cancel writes nothing.
TEST_F(LightDialogTest, TheAmbientDialogWritesOnlyOnOk) {
    CLevelEditor& editor = Open();
    CKestWorld& world = World();
    CLightManager& lights = world.Scene().lightManager;
    world.SetAmbient(ColorRGBA().Set(0.2f, 0.4f, 0.6f, 0.7f));
    world.SetTimeOfDayWeight(0.7f);
    lights.SetAmbient(world.Ambient(), 0.0f);

    // Cancel after changes.
    const std::string before = DialogBody(world);
    editor.pendingDialogs = CLevelEditor::kAmbientLightBit;
    ASSERT_TRUE(Frame());
    CAmbientLightDialog* d = AmbientDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->ambientOn);
    EXPECT_NEAR(d->sunInfluence, 0.7, 1e-6);
    EXPECT_NEAR(d->picker.color.r, 7.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(d->picker.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(d->picker.color.b, 0.4f, 1e-5f);
    d->sunInfluence = 0.1;
    d->ambientOn = false;
    d->picker.color.Set(0.0f, 1.0f, 0.5f, 1.0f);
    Click(*d->Button(0));
    EXPECT_EQ(editor.ambientLightDialog.dialog, nullptr);
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_TRUE(editor.undoHistory.empty());
    EXPECT_EQ(DialogBody(world), before);
    EXPECT_TRUE(lights.AmbientOn());

    // OK unchanged: the colour comes back through the conversions, one undo
    // step is left.
    editor.pendingDialogs = CLevelEditor::kAmbientLightBit;
    ASSERT_TRUE(Frame());
    Click(*AmbientDialog()->Button(1));
    EXPECT_EQ(editor.undoHistory.size(), 1u);
    ExpectColour(world.Ambient(), 0.2f, 0.4f, 0.6f);
    EXPECT_NEAR(world.Ambient().a, 0.7f, 1e-6f);

    // OK with a new colour and influence: the fade runs over 0.5 s.
    editor.pendingDialogs = CLevelEditor::kAmbientLightBit;
    ASSERT_TRUE(Frame());
    d = AmbientDialog();
    d->picker.color.Set(0.0f, 1.0f, 0.5f, 1.0f); // red
    d->sunInfluence = 0.3;
    d->result = CMessageBox::kOk;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(AmbientDialog(), nullptr);
    ExpectColour(world.Ambient(), 1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(world.Ambient().a, 0.3f);
    EXPECT_FLOAT_EQ(world.TimeOfDayWeight(), 0.3f);
    EXPECT_EQ(editor.undoHistory.size(), 2u);
    Frames(4);
    const ColorRGBA midway = lights.GetAmbient();
    EXPECT_GT(midway.r, 0.25f);
    EXPECT_LT(midway.r, 0.95f);
    Frames(8);
    ExpectColour(lights.GetAmbient(), 1.0f, 0.0f, 0.0f);

    // Enable cleared: the term goes off at once.
    editor.pendingDialogs = CLevelEditor::kAmbientLightBit;
    ASSERT_TRUE(Frame());
    AmbientDialog()->ambientOn = false;
    AmbientDialog()->result = CMessageBox::kOk;
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(lights.AmbientOn());
}

// Enter and Escape close the ambient dialog as OK and Cancel; they do not
// close the light dialog, whose every apply clears the answer.
TEST_F(LightDialogTest, EnterAndEscape) {
    CLevelEditor& editor = Open();
    CLightObject* light = MakeLight();
    ASSERT_TRUE(editor.OpenLightProperties(*light));
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        ASSERT_TRUE(KeyFrame(key));
        Frames(2);
        EXPECT_NE(LightDialog(), nullptr) << key;
        EXPECT_EQ(LightDialog()->result, 0);
    }
    Click(*LightDialog()->Button(1)); // OK
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_EQ(editor.undoHistory.size(), 1u);

    struct Case {
        int key;
        size_t undoSteps;
    } cases[] = {{VK_RETURN, 2u}, {VK_ESCAPE, 2u}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        editor.pendingDialogs = CLevelEditor::kAmbientLightBit;
        ASSERT_TRUE(Frame());
        ASSERT_NE(AmbientDialog(), nullptr);
        ASSERT_TRUE(KeyFrame(k.key));
        ASSERT_TRUE(Frame());
        EXPECT_EQ(AmbientDialog(), nullptr);
        EXPECT_EQ(editor.pendingDialogs, 0);
        EXPECT_EQ(editor.undoHistory.size(), k.undoSteps);
    }
}
