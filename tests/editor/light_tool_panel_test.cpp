// The light panel on a flat level seen from above: placing lights from the
// ll_* globals, the pick box, a drag as one undo step that undo or the
// light's deletion ends, the properties dialog on a right release, the
// delete tool, the sun button and the tools' keys.
#include "camera/camera_controller.h"
#include "tests/editor/panel_fixture.h"

#include "editor/internal/light_dialogs.h"
#include "editor/light_tool_panel.h"
#include "objects/lights/light_object.h"
#include "platform/keys.h"
#include "world/class_id.h"

#include <vector>

using namespace editortest;

namespace {

class LightPanelTest : public PanelTest {
protected:
    CLightToolPanel& Panel() { return mode->editor.lightPanel; }
    CLevelEditor& OpenPanel(int tool) { return OpenTool(&CLevelEditor::lightPanel, tool); }
    std::vector<CLightObject*> Lights() {
        std::vector<CLightObject*> out;
        const TObjectList& list = GetWorldLightList(&World());
        for (int i = 0; i < list.Count(); ++i) out.push_back(dynamic_cast<CLightObject*>(list.Entity(i)));
        return out;
    }
    CLightObject* LightAt(float x, float y) {
        auto* light = dynamic_cast<CLightObject*>(World().CreateObject(kLightObjectClassId));
        light->emitter.position.Set(x, y, 4.0f);
        return light;
    }
};

} // namespace

// A left release of the place tool makes a new light at the cursor, its base
// at 4 and its emitter making up the rest of ll_height, with ll_range and
// ll_softness, a spot at full level; again at the same spot, another one.
TEST_F(LightPanelTest, PlacingTakesTheGlobals) {
    *static_cast<float*>(GetGlobalVar("ll_height", GVT_FLOAT)) = 30.0f;
    *static_cast<float*>(GetGlobalVar("ll_range", GVT_FLOAT)) = 12.0f;
    *static_cast<float*>(GetGlobalVar("ll_softness", GVT_FLOAT)) = 8.0f;
    CLevelEditor& editor = OpenPanel(CLightToolPanel::kPlace);
    ClickAt(5.0f, 6.0f);
    ASSERT_EQ(Lights().size(), 1u);
    const CLightSpriteEmitter& e = Lights()[0]->emitter;
    EXPECT_NEAR(e.position.x, 5.0f, 0.1f);
    EXPECT_NEAR(e.position.y, 6.0f, 0.1f);
    EXPECT_FLOAT_EQ(e.position.z, 4.0f);
    EXPECT_FLOAT_EQ(e.offset, 26.0f);
    EXPECT_FLOAT_EQ(e.range, 12.0f);
    EXPECT_FLOAT_EQ(e.light.spotExponent, 8.0f);
    EXPECT_TRUE(e.light.isSpot);
    EXPECT_FLOAT_EQ(e.maximum, 100.0f);
    EXPECT_FLOAT_EQ(e.level, 100.0f);
    EXPECT_FLOAT_EQ(e.total, 100.0f);
    EXPECT_EQ(Snapshots(editor), 1);
    Frames(1);
    EXPECT_NEAR(Lights()[0]->emitter.light.position.z, 30.0f, 1e-3f) << "the light stands at ll_height";

    ClickAt(5.0f, 6.0f);
    EXPECT_EQ(Lights().size(), 2u);
    EXPECT_EQ(Snapshots(editor), 2);

    // Without ll_range the emitter keeps its own range, after the box.
    GlobalVars().Remove("ll_range");
    ClickAt(9.0f, 9.0f);
    ASSERT_EQ(Lights().size(), 3u);
    EXPECT_FLOAT_EQ(Lights()[2]->emitter.range, CLightSpriteEmitter().range);
    EXPECT_EQ(Messages("ll_range"), 1);
}

// The pick box is 2.61 wide and 3 high round the light, open at its edges;
// of two overlapping lights the earlier one is picked.
TEST_F(LightPanelTest, ThePickBox) {
    OpenPanel(CLightToolPanel::kMove);
    CLightObject* first = LightAt(8.0f, 8.0f);
    struct Case {
        float x, y;
        bool picked;
    } cases[] = {
        {8.0f, 8.0f, true},  {9.2f, 8.0f, true},  {9.4f, 8.0f, false}, {6.8f, 8.0f, true}, {6.6f, 8.0f, false},
        {8.0f, 9.4f, true},  {8.0f, 6.6f, true},  {8.0f, 9.6f, false}, {8.0f, 6.4f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        EXPECT_EQ(Panel().PickLight(k.x, k.y), k.picked ? first : nullptr);
    }
    CLightObject* second = LightAt(8.5f, 8.0f);
    EXPECT_EQ(Panel().PickLight(8.4f, 8.0f), first);
    EXPECT_EQ(Panel().PickLight(9.6f, 8.0f), second);
}

// A left drag of the move tool carries the light with the cursor; the drag
// is one undo step; on empty ground nothing is dragged and no step taken.
TEST_F(LightPanelTest, ADragIsOneUndoStep) {
    CLevelEditor& editor = OpenPanel(CLightToolPanel::kMove);
    CLightObject* light = LightAt(8.0f, 8.0f);
    Over(8.0f, 8.0f);
    Buttons(true);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Panel().dragging, light);
    for (int step = 1; step <= 4; ++step) {
        MoveTo(8.0f + 0.5f * step, 8.0f + 0.25f * step);
        ASSERT_TRUE(Frame());
    }
    Buttons(false);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Panel().dragging, nullptr);
    EXPECT_NEAR(light->emitter.position.x, 10.0f, 0.1f);
    EXPECT_NEAR(light->emitter.position.y, 9.0f, 0.1f);
    EXPECT_EQ(Snapshots(editor), 1);
    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(Lights().size(), 1u);
    EXPECT_NEAR(Lights()[0]->emitter.position.x, 8.0f, 1e-4f);

    Over(2.0f, 2.0f);
    Buttons(true);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Panel().dragging, nullptr);
    Buttons(false);
    ASSERT_TRUE(Frame());
}

// Undo (Ctrl+Z) during a drag ends it; so does the dragged light's deletion,
// and the panel never touches the deleted light (AddressSanitizer).
TEST_F(LightPanelTest, UndoOrDeletionEndsADrag) {
    OpenPanel(CLightToolPanel::kMove);
    LightAt(8.0f, 8.0f);
    Over(8.0f, 8.0f);
    Buttons(true);
    ASSERT_TRUE(Frame());
    ASSERT_NE(Panel().dragging, nullptr);
    Keys({VK_CONTROL, 'Z'});
    ASSERT_TRUE(Frame());
    Keys({});
    EXPECT_EQ(Panel().dragging, nullptr);
    Buttons(false);
    ASSERT_TRUE(Frame());

    CLightObject* light = Lights().at(0);
    Over(light->emitter.position.x, light->emitter.position.y);
    Buttons(true);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(Panel().dragging, light);
    World().DeleteEntity(light);
    MoveTo(11.0f, 11.0f);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Panel().dragging, nullptr);
    Buttons(false);
    ASSERT_TRUE(Frame());
}

// A right release of the move tool on a light opens its properties dialog
// after an undo step, only while no dialog is pending; Cancel undoes it.
TEST_F(LightPanelTest, ARightReleaseOpensTheProperties) {
    CLevelEditor& editor = OpenPanel(CLightToolPanel::kMove);
    LightAt(8.0f, 8.0f);
    ClickAt(3.0f, 3.0f, true);
    EXPECT_EQ(editor.lightDialog.dialog, nullptr) << "empty ground";
    EXPECT_EQ(Snapshots(editor), 0);

    editor.pendingDialogs = CLevelEditor::kAmbientLightBit;
    ASSERT_TRUE(Frame());
    ClickAt(8.0f, 8.0f, true);
    EXPECT_EQ(editor.lightDialog.dialog, nullptr) << "another dialog pending";
    auto* ambient = dynamic_cast<CAmbientLightDialog*>(editor.ambientLightDialog.dialog.get());
    ASSERT_NE(ambient, nullptr);
    ambient->result = CMessageBox::kCancel;
    ASSERT_TRUE(Frame());
    ASSERT_EQ(editor.pendingDialogs, 0);

    // The dialog is modal: a click on the ground reaches the panel only
    // while the pointer is off it, so open it with the pointer over the
    // light and answer it directly.
    ClickAt(8.0f, 8.0f, true);
    auto* dialog = dynamic_cast<CLightPropertiesDialog*>(editor.lightDialog.dialog.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kLightPropertiesBit);
    EXPECT_EQ(Snapshots(editor), 1);
    dialog->heightPos = 0.0;
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(Lights().at(0)->emitter.offset, 5000.0f, 0.1f);
    dialog->result = CMessageBox::kCancel;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.pendingDialogs, 0);
    EXPECT_FLOAT_EQ(Lights().at(0)->emitter.offset, CLightSpriteEmitter().offset);
}

// The delete tool removes the picked light with an undo step; on empty
// ground nothing happens.
TEST_F(LightPanelTest, TheDeleteTool) {
    CLevelEditor& editor = OpenPanel(CLightToolPanel::kDelete);
    LightAt(8.0f, 8.0f);
    LightAt(12.0f, 12.0f);
    ClickAt(3.0f, 3.0f);
    EXPECT_EQ(Lights().size(), 2u);
    EXPECT_EQ(Snapshots(editor), 0);
    ClickAt(8.0f, 8.0f);
    ASSERT_EQ(Lights().size(), 1u);
    EXPECT_NEAR(Lights()[0]->emitter.position.x, 12.0f, 1e-4f);
    EXPECT_EQ(Snapshots(editor), 1);
}

// The sun button asks for the ambient dialog; two clicks before it is
// served open it once; a click while a dialog is open waits for it.
TEST_F(LightPanelTest, TheSunButtonAndTheKeys) {
    CLevelEditor& editor = OpenPanel(CLightToolPanel::kPlace);
    EXPECT_TRUE(editor.Contains(&Panel().sunButton));
    EXPECT_FLOAT_EQ(Panel().sunButton.x, 480.0f);
    EXPECT_FLOAT_EQ(Panel().deleteButton.x, 420.0f);
    Panel().sunButton.clicked = true;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kAmbientLightBit);
    Panel().sunButton.clicked = true; // while the dialog is open
    ASSERT_TRUE(Frame());
    auto* ambient = dynamic_cast<CAmbientLightDialog*>(editor.ambientLightDialog.dialog.get());
    ASSERT_NE(ambient, nullptr);
    ambient->result = CMessageBox::kCancel;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(editor.ambientLightDialog.dialog, nullptr);
    EXPECT_EQ(editor.pendingDialogs, CLevelEditor::kAmbientLightBit) << "the waiting click, as the dialog closed";
    ASSERT_TRUE(Frame());
    ambient = dynamic_cast<CAmbientLightDialog*>(editor.ambientLightDialog.dialog.get());
    ASSERT_NE(ambient, nullptr);
    ambient->result = CMessageBox::kCancel;
    Frames(2);
    EXPECT_EQ(editor.pendingDialogs, 0) << "and only once";

    struct Key {
        int key, tool;
    } keys[] = {{'M', CLightToolPanel::kMove}, {'T', CLightToolPanel::kDelete}, {'L', CLightToolPanel::kPlace}};
    for (const Key& k : keys) {
        Keys({k.key});
        ASSERT_TRUE(Frame());
        Keys({});
        EXPECT_EQ(Panel().tool, k.tool) << static_cast<char>(k.key);
    }
}
