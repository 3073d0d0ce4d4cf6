// The level editor: one widget covering the whole screen, the only child of
// the level-editor mode's widget root. It edits the world of the mode's
// session object: every frame it writes the cursor's ground point into the
// globals mouse_x and mouse_y (world units while the editor runs), steps
// the edited world, serves the pending dialog, and otherwise moves its
// camera and lets the current tool panel work. Mouse events that no child
// widget takes go to the current tool panel, even while a dialog is open.
//
// The camera: the editor looks down at the ground point (cameraX, cameraY)
// through the world's own camera controller, which it drives itself (free
// position, absolute look): the arrow keys and a middle-button drag pan, Q
// and E zoom, and the narrow view (3 degrees, nearly orthographic, from
// straight above) stands higher by just what shows as much ground as the
// normal view at the same zoom.
//
// Undo and redo step through whole level bodies kept in memory, taken
// before every change to the level, with the ground splats of their time; new, open and save work through the
// world's level files under path_level, and test play runs the level in a
// playing mode and then restores the world from the snapshot taken before.
//
// Dialogs are polled, one slot for each bit of pendingDialogs
// (1 save question, 2 new level, 4 open level, 8 level info, 0x10 obstacle
// properties, 0x20 ambient light, 0x40 light properties). While any bit is
// set the camera and the panels stand still; bit 1 is served alone, the
// others in bit order.
//
// Ownership: the editor owns its panels, its buttons, its dialogs and its
// camera state; the session object (and its world) belong to the mode.
// Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "editor/character_tool_panel.h"
#include "editor/icon_buttons.h"
#include "editor/land_tool_panel.h"
#include "editor/light_tool_panel.h"
#include "editor/obstacle_tool_panel.h"
#include "editor/region_tool_panel.h"
#include "editor/tool_panel.h"
#include "editor/water_tool_panel.h"
#include "shell/gui/widget_container.h"
#include "terrain/terrain.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class CAmbientLightDialog;
class CKestWorld;
class CLevelEditor;
class CLevelInfoDialog;
class CLightObject;
class CLightPropertiesDialog;
class CNewLevelDialog;
class COpenLevelDialog;
class CSaveQuestionDialog;
class CWorldUniverse;

// One dialog slot of the editor. With its bit set and no dialog, the
// editor makes one with `make` (none: a panel fills the slot itself),
// centres it on the screen and adds it as a child. Once a frame after that
// `poll` reads the dialog's answer and acts on it: true once the dialog is
// done with (it goes and its bit is cleared), false while it waits or
// stays open (clearing the answer it refused is its own job).
struct EditorDialogSlot {
    std::unique_ptr<CWidget> dialog;
    std::function<std::unique_ptr<CWidget>()> make;
    std::function<bool(CWidget& dialog)> poll;
};

class CLevelEditor : public CWidgetContainer {
public:
    // The pending-dialog bits.
    enum : int {
        kSaveQuestionBit = 0x01,
        kNewLevelBit = 0x02,
        kOpenLevelBit = 0x04,
        kLevelInfoBit = 0x08,
        kObstaclePropertiesBit = 0x10,
        kAmbientLightBit = 0x20,
        kLightPropertiesBit = 0x40,
    };
    static constexpr int kDialogCount = 7;
    // The editor's rectangle, which takes every point of any screen but
    // those with x or y exactly 0.
    static constexpr float kExtent = 1000000.0f;
    // The fresh level of Enter.
    static constexpr const char* kDefaultLevel = "default";
    static constexpr int kDefaultLevelSize = 80;
    static constexpr int kPaintTileSize = 256;

    // Camera constants: pan speed of the keys (units a second), zoom rates
    // of the keys (a second), zoom limits of the keys and of the buttons,
    // the height at zoom 1, and the narrow view's field of view (degrees).
    static constexpr float kPanSpeed = 8.0f;
    static constexpr float kZoomOutRate = 0.8f;
    static constexpr float kZoomInRate = 1.25f;
    static constexpr float kMaxZoom = 2.0f;
    static constexpr float kMinKeyZoom = 0.05f;
    static constexpr float kMinButtonZoom = 0.07f;
    static constexpr float kBaseHeight = 20.0f;
    static constexpr float kNarrowFov = 3.0f;

    // The undo history's limits: the count, and the bytes it may hold (a
    // snapshot holds the whole terrain, and levels may be 1000 cells square).
    // The ground splats kept with the snapshots have a budget of their own.
    static constexpr int kMaxUndoSnapshots = 150;
    static constexpr std::size_t kUndoByteBudget = std::size_t{512} << 20;
    static constexpr std::size_t kKeptSplatBudget = std::size_t{512} << 20;

    // The toolbar: new, open, save, undo, redo, zoom in, zoom out, info,
    // view, test, server test, client test and quit.
    static constexpr int kToolbarButtons = 13;

    // Messages.
    static constexpr const char* kInvalidNameText = "Invalid Name";
    static constexpr const char* kInvalidNameCaption = "Input Error";
    static constexpr const char* kNewLevelCaption = "New Level";
    static constexpr const char* kNoSpawnsText = "No Valid Spawns";
    static constexpr const char* kNoSpawnsCaption = "Testing Error";

    explicit CLevelEditor(CWorldUniverse* universe);
    // Takes its dialogs, buttons and shown panel off itself, empties the
    // history, then goes.
    ~CLevelEditor() override;

    // As the mode is pushed: the descriptions the world's required list
    // names, the toolbar and the mode bar, the current panel shown, a fresh level "default" of 80 by 80
    // with its paint tiles (gfx_terrain_detail), the world made the action
    // world, its camera reset, the view on the level's middle and the
    // cam_fov view applied.
    void Enter();
    // As the mode is popped: every obstacle description and land type freed.
    void Leave();

    CKestWorld& GetWorld();

    // ---- the widget

    // The interface pass's 2D projection is set: the layers' visibility, the
    // camera keys, the world, the current panel and the regions in the
    // world's projection, then the child widgets on top.
    void Draw() override;
    // The frame: the cursor's ground point into mouse_x and mouse_y, the
    // return from test play, the world's update, the pending dialogs, then
    // (with none pending) camera, toolbar and panels, then the children.
    void Update(float dt) override;
    // Only strictly inside the rectangle: the children are offered the
    // event (childTookMouse keeps whether one took it) and the answer is
    // true.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    // An event no child took goes to the current panel.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;

    // Switches the shown panel to the current one when they differ, then
    // updates the current panel.
    void UpdatePanels(float dt);

    // ---- the undo history (undo_history.cpp)

    // Records the present world (clearing levelSaved whatever follows),
    // dropping the redo branch, and the oldest snapshots beyond the count
    // or the byte budget. The terrain's ground splats are kept with it,
    // shared with the terrain block by block; beyond their own budget the
    // oldest snapshots let theirs go. False, the history unchanged, when the
    // world cannot be written.
    bool TakeUndoSnapshot();
    // Back one snapshot (the present world recorded first when it has
    // none), and forward one; each clears the obstacle selection before it
    // reads. A snapshot read back puts back the ground splats kept with it,
    // the random source moved on as a scatter would move it; one without
    // them is scattered anew. False when there is nowhere to go or the read
    // fails.
    bool Undo();
    bool Redo();
    void ClearUndoHistory();

    // ---- the level as a whole (level_operations.cpp)

    // Writes the level to path_level under its name; levelSaved takes the
    // write's result.
    bool SaveLevel();
    // The obstacle dialog's answer, with the handler the obstacle panel
    // puts in the slot with the dialog: OK applies it once more; OK and
    // Cancel close it (obstacle_properties_dialog.cpp).
    bool HandleObstacleProperties(CObstaclePropertiesDialog& dialog);
    // The dialogs' handlers: each acts on its dialog's answer and says
    // whether the dialog is done with. A failed save in "Save?" drops what
    // waited behind it, as Cancel does; a refused or existing name keeps
    // "New Level" open, as does a level that cannot be read the open list.
    bool HandleSaveQuestion(CSaveQuestionDialog& dialog);
    bool HandleNewLevel(CNewLevelDialog& dialog);
    bool HandleOpenLevel(COpenLevelDialog& dialog);

    // OK (after an undo snapshot) writes the player counts (the minimum
    // never above the maximum), the on-load script and the water texture;
    // Cancel writes nothing (level_info.cpp).
    bool HandleLevelInfo(CLevelInfoDialog& dialog);

    // ---- the light dialogs (light_handlers.cpp)

    // With no dialog pending: an undo snapshot, then the light's properties
    // dialog, centred, in its slot with bit 0x40 set. False (nothing done)
    // while a dialog is pending.
    bool OpenLightProperties(CLightObject& light);
    // OK applies once more; Cancel undoes to the snapshot taken before the
    // dialog opened.
    bool HandleLightProperties(CLightPropertiesDialog& dialog);
    // OK (after an undo snapshot) sets the ambient term, the colour with
    // the sun influence as alpha (faded in over 0.5 s) and the sun
    // influence; Cancel writes nothing.
    bool HandleAmbientLight(CAmbientLightDialog& dialog);

    // ---- the toolbar and the mode bar (toolbar.cpp)

    // Pictures (path_level_editor), places, children; each once.
    void BuildToolbar();
    void RemoveToolbar();
    void BuildModeBar();
    void RemoveModeBar();
    // The latched clicks and the Ctrl keys, once a frame with no dialog
    // pending; the view toggle's view; the quit button in the corner.
    void HandleToolbar(float dt);

    // ---- the camera (editor_camera.cpp)

    // Arrow keys, middle-button drag, limits, zoom keys, the camera height.
    void UpdateCamera(float dt);
    // Free position and absolute look modes at every call; the field of
    // view (3 degrees, or cam_fov) only when the view changes.
    void SetNarrowView(bool narrow);
    // The ground point under a screen point: x with the cursor's current y,
    // and y with the cursor's current x, by the matrices of the last draw,
    // where the ray meets the terrain's ground (not the plane z = 0: a
    // level's ground stands 20 high, and the tilted view would put the
    // tools far from the cursor).
    float CursorWorldX(float screenX);
    float CursorWorldY(float screenY);
    // The ground's height under (x, y), held to the grid: the height the
    // flat marks on the map (regions, rubber bands) are drawn at, so they
    // stand where the cursor put them.
    float GroundHeightAt(float x, float y);
    // The look key and the eye key of the world's camera from the editor's
    // camera (the camera step of Draw): the look on the ground under
    // (cameraX, cameraY), the eye cameraHeight above that ground.
    void PlaceCamera();
    // The view on the middle of the world's level: a level opened, made or
    // entered shows all around its centre, not one corner.
    void CentreView();

    // ---- state: the dialog slots in the order of their pendingDialogs bits,
    // the buttons, the mode bar's buttons and the tool panels in mode order,
    // then the undo history

    EditorDialogSlot saveQuestionDialog;
    EditorDialogSlot newLevelDialog;
    EditorDialogSlot openLevelDialog;
    EditorDialogSlot levelInfoDialog;
    EditorDialogSlot obstacleDialog;
    EditorDialogSlot ambientLightDialog;
    EditorDialogSlot lightDialog;

    CEditorLatchButton newButton;
    CEditorLatchButton openButton;
    CEditorLatchButton saveButton;
    CEditorLatchButton undoButton;
    CEditorLatchButton redoButton;
    CEditorLatchButton zoomInButton;
    CEditorLatchButton zoomOutButton;
    CEditorLatchButton infoButton;
    CEditorLatchButton testButton;
    CEditorLatchButton quitButton;
    CEditorToggleButton viewToggle;
    // Test play hosts a session with the first on, joins one with only the
    // second on (CLevelEditorMode).
    CEditorToggleButton serverTestToggle;
    CEditorToggleButton clientTestToggle;

    CEditorToolPanel* currentPanel = nullptr;
    CEditorToolPanel* shownPanel = nullptr;

    CModeBarButton landModeButton;
    CModeBarButton waterModeButton;
    CModeBarButton obstacleModeButton;
    CModeBarButton characterModeButton;
    CModeBarButton regionModeButton;
    CModeBarButton lightModeButton;

    CLandToolPanel landPanel;
    CWaterToolPanel waterPanel;
    CObstacleToolPanel obstaclePanel;
    CCharacterToolPanel characterPanel;
    CRegionToolPanel regionPanel;
    CLightToolPanel lightPanel;

    int pendingDialogs = 0;
    bool childTookMouse = false;
    // Snapshots oldest first; the cursor is the index of the present
    // world's snapshot, or the count when it has none.
    std::deque<std::string> undoHistory;
    int undoCursor = 0;
    std::size_t undoByteBudget = kUndoByteBudget;
    std::size_t keptSplatBudget = kKeptSplatBudget;
    bool levelSaved = true;
    CWorldUniverse* universe; // not owned

    float cameraX = 0.0f;
    float cameraY = 0.0f;
    float cameraHeight = 0.0f;
    float zoom = 0.75f;
    bool narrowView = false;
    float maxCameraX = 0.0f;
    float maxCameraY = 0.0f;
    // One per editing mode in mode-bar order: land, water, obstacle,
    // character, region, light. Nothing reads the water layer's flag.
    bool layerVisible[6] = {true, true, true, true, true, true};
    enum : int { kLandLayer, kWaterLayer, kObstacleLayer, kCharacterLayer, kRegionLayer, kLightLayer };
    int testCountdown = 0;
    bool quitRequested = false;

    // The slots in bit order (bit 1 first).
    EditorDialogSlot* DialogSlot(int index);

    // One toolbar button with its picture and place, in build order.
    struct ToolbarEntry {
        CEditorIconButton* button;
        const char* picture;
        float x, y;
    };
    ToolbarEntry ToolbarLayout(int index);

    // The bytes the history holds, and those of the ground splat blocks its
    // snapshots keep (each block once, whole).
    std::size_t UndoBytes() const { return m_undoBytes; }
    std::size_t KeptSplatBytes() const { return m_keptSplatBytes; }
    // Whether snapshot i keeps its ground splats.
    bool SnapshotKeepsSplats(std::size_t i) const { return i < m_undoSplats.size() && !m_undoSplats[i].blocks.empty(); }

private:
    // The handlers of the save question, the new level and the open list.
    void SetUpLevelDialogs();
    void SetUpLightDialogs();
    void SetUpLevelInfoDialog();
    bool LevelFileExists(const std::string& name) const;
    void DropOldestSnapshot();
    void DropNewestSnapshot();
    bool ReadSnapshot(int index);
    // Counts the kept splats' blocks in, or out (and lets them go).
    void CountKeptSplats(const CKeptSplats& kept);
    void ReleaseKeptSplats(CKeptSplats& kept);

    // Serves one bit: makes the dialog of an empty slot, or polls the open
    // one and removes it once it is done with.
    void ServeDialog(int bit, EditorDialogSlot& slot);
    // The variable's storage when it exists with that type; otherwise its
    // box, shown only the first time this editor finds it so, and null.
    void* Setting(const char* name, int type, int reportBit);

    enum : int {
        kReportMouseX = 1,
        kReportMouseY = 2,
        kReportFov = 4,
        kReportTilt = 8,
        kReportDetail = 16,
    };
    int m_reported = 0;
    std::size_t m_undoBytes = 0;
    // The ground splats kept with each snapshot of undoHistory, at the same
    // places; how many of them keep each block, and the blocks' bytes.
    std::deque<CKeptSplats> m_undoSplats;
    std::unordered_map<const CSplatBlock*, std::uint32_t> m_keptBlocks;
    std::size_t m_keptSplatBytes = 0;
};

// A marker on the ground for the tool panels, in the world's projection:
// a faint dark wall and a bright additive band 2 high standing on the
// ground of the action world round (x, y) of the radius, and a disc on
// that ground (height 0 without a world). Blending is the caller's to
// enable.
void DrawGroundMarker(float x, float y, float radius, const ColorRGBA& colour);
// A disc of 32 segments at height z, and a band of 32 quads between z0 and z1.
void DrawFlatDisc(float x, float y, float z, float radius, const ColorRGBA& colour);
void DrawCylinderBand(float x, float y, float z0, float z1, float radius, const ColorRGBA& colour);
