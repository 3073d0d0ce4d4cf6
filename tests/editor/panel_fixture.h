// The tool panels' fixture: the editor on a flat 16 by 16 level seen
// straight down through the narrow view, centred on the level. Seen so, the
// ground maps to the screen by a scale and a shift, which the fixture
// measures once, so a test can put the cursor over any ground point.
#pragma once

#include "tests/editor/editor_fixture.h"

#include <cmath>

namespace editortest {

class PanelTest : public LevelEditorTest {
protected:
    static constexpr int kLevelSize = 16;

    void TearDown() override {
        if (mode) World().EditTerrain().SetSmallSplats(false); // program-wide
        LevelEditorTest::TearDown();
    }

    CLevelEditor& OpenOnFlatLevel() {
        CLevelEditor& editor = Open();
        World().NewLevel("flat", kLevelSize, kLevelSize);
        editor.viewToggle.on = true;
        editor.cameraX = kLevelSize * 0.5f;
        editor.cameraY = kLevelSize * 0.5f;
        PointAt(400, 300);
        Frames(3); // the look follows its keys a frame late
        MeasureGround();
        return editor;
    }
    // The screen's map of the level ground (the cursor meets the ground,
    // whose height sets the scale), measured again whenever it changes.
    void MeasureGround() {
        const CCameraController& camera = World().Camera();
        const float ground = World().GroundHeight(kLevelSize * 0.5f, kLevelSize * 0.5f);
        m_origin = camera.ScreenToWorldRay(0, 0, ground);
        const Vec2 right = camera.ScreenToWorldRay(400, 0, ground);
        const Vec2 down = camera.ScreenToWorldRay(0, 300, ground);
        EXPECT_NEAR(right.y, m_origin.y, 0.01f) << "screen x is ground x";
        EXPECT_NEAR(down.x, m_origin.x, 0.01f) << "screen y is ground y";
        m_unitsPerPixelX = (right.x - m_origin.x) / 400.0f;
        m_unitsPerPixelY = (down.y - m_origin.y) / 300.0f;
    }
    // Makes the panel current and shows it (one frame).
    void Choose(CLevelEditor& editor, CEditorToolPanel& panel) {
        editor.currentPanel = &panel;
        ASSERT_TRUE(Frame());
        ASSERT_EQ(editor.shownPanel, &panel);
    }
    // The editor on the flat level with the panel shown and its tool chosen.
    template <typename Panel>
    CLevelEditor& OpenTool(Panel CLevelEditor::*panel, int tool) {
        CLevelEditor& editor = OpenOnFlatLevel();
        Choose(editor, editor.*panel);
        (editor.*panel).tool = tool;
        return editor;
    }

    // The cursor over a ground point, its previous position too.
    void Over(float wx, float wy) {
        PointAt(static_cast<int>(std::lround((wx - m_origin.x) / m_unitsPerPixelX)),
                static_cast<int>(std::lround((wy - m_origin.y) / m_unitsPerPixelY)));
    }
    // Only the current position: a move the panel sees as motion.
    void MoveTo(float wx, float wy) {
        g_Mouse.x = static_cast<int>(std::lround((wx - m_origin.x) / m_unitsPerPixelX));
        g_Mouse.y = static_cast<int>(std::lround((wy - m_origin.y) / m_unitsPerPixelY));
    }
    // Over the middle of a cell.
    void OverCell(int c, int r) { Over(static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f); }
    void MoveToCell(int c, int r) { MoveTo(static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f); }
    // The buttons for the next frame.
    static void Buttons(bool left, bool right = false) {
        g_Mouse.left = left ? 1 : 0;
        g_Mouse.right = right ? 1 : 0;
    }
    // A left (or right) click over a ground point: pressed, then released.
    void ClickAt(float wx, float wy, bool right = false) {
        Over(wx, wy);
        Buttons(!right, right);
        ASSERT_TRUE(Frame());
        Buttons(false, false);
        ASSERT_TRUE(Frame());
    }
    int Snapshots(CLevelEditor& editor) const { return static_cast<int>(editor.undoHistory.size()); }
    // Every cell's ground to one raw height.
    void FlatGround(float raw) {
        for (int c = 0; c < kLevelSize; ++c)
            for (int r = 0; r < kLevelSize; ++r) World().EditTerrain().SetGround(c, r, raw);
        MeasureGround();
    }

    Vec2 m_origin;
    float m_unitsPerPixelX = 1.0f;
    float m_unitsPerPixelY = 1.0f;
};

// The panels' fixture with the file dialogs answered (AnsweringDialog).
class AnsweredPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        SetFileDialogProvider(&chooser);
    }
    void TearDown() override {
        SetFileDialogProvider(nullptr);
        PanelTest::TearDown();
    }

    AnsweringDialog chooser;
};

} // namespace editortest
