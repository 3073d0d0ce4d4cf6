// The world of one level: the terrain, the collision world, the scene
// renderer, the effect managers (particles, light sprites, the strokes being
// painted, the stroke renderer, the floating texts and the screen effects),
// the time-of-day clock, the camera, the 2D widgets drawn over the scene, and
// the lists of the level's obstacles, factory-made entities and spawn points.
// The session object of a game or of the level editor makes one; the
// start-level mode and the editor make it g_ActionWorld, on which the world's
// script commands act.
//
// Joining it: entity types register with the class registry
// (world/world_entity.h) and the world makes them by class id; obstacles come
// through the obstacle factory objects/ installs (world/world_obstacle.h).
// The world never includes the folders above it. The screenFX_* commands
// find the action world's screen effects through the source the world
// installs (effects/screen_fx_manager.h).
//
// Characters come through the character factory characters/ installs
// (world/world_character.h).
//
// Level changes: teleport_player sets the pending level, the save folder
// and the wipe flag; the next update carries the player over into the next
// level, autosaving into the save folder first (world/save_game_file.h).
//
// Dialogues: run_event, load_event and interactions set the pending event;
// the next update starts it in the dialogue window (StartEvent), and the
// update after its event finishes ends it (EndEvent). While the window's
// event runs the dialogue holds the world: the update steps only the
// camera and the widgets, the world's clock is paused and the cursor shown.
//
// Ownership: the world owns every obstacle, character and entity in its lists and every
// per-type list; it deletes them in its destructor (the lists emptied before
// any member goes) and through DeleteObject and DeleteEntity. Each object
// leaves its lists in its own destructor. The parts (terrain, collision
// world, renderer, camera, effect managers, clock, dialogue window, widgets)
// are made in the constructor in the order of their members and held behind
// pointers, so that this header names their classes only; the world's own
// files include them through world/internal/world_parts.h, and a file that
// uses a part includes its header. The sound manager belongs to the
// application. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "core/vector.h"
#include "render/resource_list.h"
#include "script/script_world.h"
#include "world/class_id.h"
#include "world/replication/view_registry.h"

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCameraController;
class CCameraSubject;
class CCollisionWorld;
class CConvexVolume;
class CDialogueWindow;
class CFloatingTextList;
class CIndicatorList;
class CLightSpriteManager;
class CPaintItem;
class CPaintSwirl;
class CParticleHandle;
class CParticleSystem;
class CPushable;
class CScreenFXManager;
class CShape;
class CStrokeList;
class CStrokeRenderer;
class CTerrain;
class CTexture;
class CWidgetContainer;
class CWorldCharacter;
class CWorldClock;
class CWorldEntity;
class CWorldObject;
class CWorldObstacle;
class SceneRenderer;
class TObjectList;
struct FloatingText;
struct ScreenBox;
struct WorldBody;
struct WorldReport;
struct ScriptCallContext;
template <typename T> class THandleList;
class DirectSoundManager;

class CKestWorld : public CViewable, public CViewContext, public CScriptWorld {
public:
    // No two spawn points lie closer than this.
    static constexpr float kSpawnRadius = 1.0f;

    explicit CKestWorld(DirectSoundManager* soundManager = nullptr);
    // Ends a shown dialogue, clears g_ActionWorld when it points here, deletes
    // the obstacles, the entities and the per-type lists, then the members in
    // reverse order.
    ~CKestWorld() override;
    CKestWorld(const CKestWorld&) = delete;
    CKestWorld& operator=(const CKestWorld&) = delete;

    // ---- the frame (kest_world_frame.cpp, world_draw.cpp)

    // First a pending level change (ChangeLevel). Then ends a finished
    // dialogue and starts the pending event (emptied whatever came of it);
    // then, unless a dialogue holds the world, steps the terrain
    // (maps_time), the collision world, the particles (part_time), the
    // light sprites (light_time), the entities (world_time; those that die
    // are deleted at once, those made meanwhile updated in the same pass),
    // applies the time of day while playing, steps the stroke renderer, the
    // indicators, the floating texts, the screen effects and the scene
    // renderer, and sets the script runtime's time scale to 1 (0 while a
    // dialogue holds the world). Timings are milliseconds, written only to
    // float globals that exist. Then, during dialogues too: the player's
    // brush, the camera, the renderer's outline, shadow and highlight
    // switches from the integer globals gfx_outlines, gfx_shadows and
    // gfx_highlights (non-zero is on; a missing one is reported once and
    // leaves its switch as it was), the mouse offered to the widgets and
    // their update.
    void Update(float dt);
    // Applies the camera's view, hands the renderer its view matrix, that
    // matrix's inverse and the camera's look distance, marks the terrain's
    // chunks and cells in the camera's view volume, draws the scene (its overlays
    // last), then the editor displays the switches ask for, then the
    // widgets in 2D pixels.
    void Draw();

    // ---- levels (level_io.cpp, required_resources.cpp; world/level_file.h)

    // Empties the world for a new level named name: the required resources
    // reset to the six empty kinds, no on-load script, 2 and 16 players, no
    // obstacle, character, entity, spawn point, light sprite or particle;
    // the ambient term on at (0.6, 0.6, 0.6) (faded in over 0.5 s, the
    // time-of-day weight 1); a flat terrain of width × height cells of 1.0
    // at raw height 10000 of the first loaded land type (none when none is
    // loaded), the collision quadtree over it grown by a tenth on every
    // side; a shown dialogue ended.
    void NewLevel(const std::string& name, int width, int height);
    // The same under the level's present name.
    void NewLevel(int width, int height) { NewLevel(m_levelName, width, height); }
    // The level's file as it would be written: the required resources
    // gathered afresh (a failure shows "Error Getting Required Resources."
    // and the list gathered so far is written), the header, the list and the
    // body. False when a record cannot be written; failedPart then names it
    // ("the terrain", "the character Bob").
    bool LevelFileBytes(std::string& bytes, std::string* failedPart = nullptr);
    // Writes LevelFileBytes to folder + level name + ".lvl", path_level when
    // the folder is empty. The file is replaced only once every byte is on
    // the disk: a failure leaves any old file as it was and shows one box
    // saying what failed and what to do ("Could Not Create: " + path and the
    // disk's reason, or the record that could not be written).
    bool WriteLevel(const std::string& folder);
    // Replaces the world's level by the stored level of that name: folder's
    // copy when the folder is given and has one (as its saved set has it,
    // PlatformSavedFilePath; none while a new game there has no save,
    // BeginNewGameIn), else path_level's. False
    // without a message when it is found nowhere or its name is refused; a
    // saved copy that is there but cannot be read says why (the shipped
    // level is not read in its place), a level needing resources the
    // catalogue lacks shows the missing report and a damaged file says so
    // (all "LevelIO Error"). Nothing changes
    // before the header and resource list are read and checked; a body
    // failing part-way is undone (the old level, its player and its on-load
    // script stay). On success the descriptions the list names are loaded,
    // the level takes name, the old on-load script's stop is queued and,
    // when a folder was given, the new one's start.
    bool ReadLevel(const std::string& name, const std::string& folder);
    // The body alone, on any stream (the editor's undo keeps it in memory).
    // Writing sets the ambient alpha to the time-of-day weight while the
    // ambient term is on. Reading empties the world first and leaves what it
    // got to when it fails.
    // failedPart, when given, names the record that could not be written.
    bool WriteLevelBody(std::ostream& out, std::string* failedPart = nullptr);
    bool ReadLevelBody(std::istream& in);
    // Requests and loads every obstacle description and land type the list
    // names; false when it lacks the kind "obstacle" or "landtype".
    bool LoadRequiredDescriptions(const ResourceList& list);
    // Adds what the level needs to a list ResetResourceList prepared: the
    // terrain's water textures, the land types of its cells, the obstacles'
    // descriptions, what entities name, then ExpandRequiredResources. False
    // when the terrain has no land-type layer, an obstacle has no
    // description, or a named description or land type is not loaded.
    bool GatherRequiredResources(ResourceList& list);
    // Adds what the listed obstacle descriptions need (their debris
    // descriptions in turn, each once) and the listed land types' textures.
    bool ExpandRequiredResources(ResourceList& list);

    // ---- display switches

    // Each does nothing when the switch already has the value. Terrain: its
    // two drawables join or leave the scene renderer. Obstacles: every
    // obstacle's renderable joins the renderer or leaves it; new obstacles
    // join it only while the switch is on.
    void ShowTerrain(bool show);
    void ShowObstacles(bool show);
    bool TerrainShown() const { return m_terrainShown; }
    bool ObstaclesShown() const { return m_obstaclesShown; }

    // ---- saved games (save_game.cpp; world/save_game_file.h)

    // Saves the game into folder (made with the folders above it when
    // missing): the current level as its .lvl and lump.sav naming nextLevel
    // (empty: the current level) and the level file saved with it, the two
    // replacing the old pair as one (platform/file_set.h), so a save cut off
    // anywhere leaves the old pair or the new one. False, nothing written and
    // fault empty, when the world is not in play, has no player, its player
    // is in a death sequence or the folder is empty; false with fault saying
    // why ("the disk is full. Free some space on the disk.") when a record
    // or the disk fails, the old save as it was.
    bool WriteSaveGame(const std::string& folder, const std::string& nextLevel, std::string* fault = nullptr);
    // Finishes or undoes a save cut off in folder (one that cannot be
    // finished, on a read-only disk, is read as it was saved: its waiting
    // parts in place), then reads lump.sav from
    // it, the level it names (the folder's copy, else path_level's), the
    // clock (its light applied at once), a new player from its record and the
    // other records; a save made at a level change queues the level's on-load
    // script once more. A lump.sav that names the level file saved with it
    // is refused when the folder's file is another. False at the first
    // failure (the world as far as the read came), an empty folder or one a
    // new game has not saved into yet (BeginNewGameIn); fault,
    // when given, then names the file and what of it failed. The reader
    // shows no box of its own (the level and character readers do).
    bool ReadSaveGame(const std::string& folder, std::string* fault = nullptr);
    // Tells the player that the game could not be saved into folder
    // (SaveFailureText, then kSaveFailedPlayGoesOn, or kSaveFailedNoSaveYet
    // while the game has none) in a box, unless this failure is the one the
    // last box told and no save has worked since: a save point passed again
    // and again on a full disk says it once.
    void ReportSaveFailure(const std::string& folder, const std::string& fault);
    // A new game begins saving into folder. What the folder holds (an
    // earlier game's save) stays there untouched but is no longer this
    // game's: ReadSaveGame refuses the folder ("no save of this game exists
    // yet"), ReadLevel reads no level from it, until the game's first save is
    // whole; that save replaces every file of the folder as one with its own
    // pair (only a folder inside path_save that holds none of the game's
    // data; another keeps its other files), so a save cut off leaves the old
    // game or the new one.
    void BeginNewGameIn(const std::string& folder);
    // False from BeginNewGameIn(folder) until that game's first save is
    // whole; true for any other folder.
    bool HasSaveIn(const std::string& folder) const;

    // ---- spawn points, the player's start positions

    // Refuses (false) a point closer than kSpawnRadius to another.
    bool AddSpawnPoint(float x, float y);
    // Removes the last point closer than kSpawnRadius to (x, y), putting the
    // last point in its place; false when there is none.
    bool RemoveSpawnPoint(float x, float y);
    // Whether a point lies closer than kSpawnRadius + r.
    bool IsNearSpawnPoint(float x, float y, float r) const;
    const std::vector<Vec2>& SpawnPoints() const { return m_spawnPoints; }

    // ---- obstacles

    // An obstacle from the loaded description at index, linked into the
    // world; null (nothing changed) for a bad index or a failed creation.
    CWorldObstacle* MakeObstacle(float x, float y, int descriptionIndex);
    // An obstacle read from its level record and linked into the world; null
    // when the record does not load (the obstacle is deleted).
    CWorldObstacle* ReadObstacle(std::istream& in);
    // Empties out, then adds in list order every obstacle whose shape
    // overlaps the rectangle (x1, y1)-(x2, y2).
    void FindObstaclesInRect(std::vector<CWorldObstacle*>& out, float x1, float y1, float x2, float y2) const;
    // Empties out, then adds in list order every obstacle whose type name
    // is exactly typeName.
    void FindObstaclesByType(std::vector<CWorldObstacle*>& out, const std::string& typeName) const;
    // Deletes the obstacle (it leaves its lists itself); null is ignored.
    // Always true.
    bool DeleteObject(CWorldObstacle* obstacle);
    const std::vector<CWorldObstacle*>& Obstacles() const { return m_obstacles; }

    // ---- characters (world_characters.cpp)

    // A new character of the creation value (0 for local characters, a
    // joining player's id), linked into the list, the terrain, the
    // collision world, the scene renderer, the light sprites and the
    // pushable list, standing on the ground at a random spawn point ((0, 0)
    // without one) and, on the server side of a registry, registered there.
    // Null when no character factory is installed.
    CWorldCharacter* MakeCharacter(int creationValue);
    // The first living character (list order) named exactly name, or null.
    CWorldCharacter* FindCharacter(const std::string& name) const;
    // Empties out, then adds every living character named exactly name.
    void FindCharacters(std::vector<CWorldCharacter*>& out, const std::string& name) const;
    // Empties out, then adds every character (dead ones too) whose shape
    // overlaps the rectangle (x1, y1)-(x2, y2), in list order.
    void FindCharactersInRect(std::vector<CWorldCharacter*>& out, float x1, float y1, float x2, float y2) const;
    // Deletes the first character of the creation value; false when none.
    bool DeleteCharacterOfView(int creationValue);
    // Deletes the character (it leaves its lists itself); null is ignored.
    bool DeleteObject(CWorldCharacter* character);
    void SetAllCharactersActive(bool active);
    const std::vector<CWorldCharacter*>& Characters() const { return m_characters; }

    // ---- entities (world_entities.cpp)

    // A new entity of the registered type: made, Init'ed with this world
    // (deleted when that fails), appended to the entity list and the
    // terrain, then attached to the collision world, the scene renderer, the
    // light sprites, the pushable list and, on the server side of a
    // replication registry, to that registry. Null for an unregistered id or
    // a refused entity, the world unchanged.
    CWorldEntity* CreateObject(const ClassId& id);
    // Deletes the entity (it leaves its lists itself); null is ignored.
    // Always true.
    bool DeleteEntity(CWorldEntity* entity);
    // The world's list of the type, made on first use; null for an
    // unregistered id (no list is made).
    TObjectList* GetTypeList(const ClassId& id);
    const std::vector<CWorldEntity*>& Entities() const { return m_entities; }
    const std::map<ClassId, TObjectList*>& TypeLists() const { return m_typeLists; }

    // ---- effects and requests

    // A particle of the named description, its drawable in the scene
    // renderer's blended list; an empty handle when the description cannot
    // be loaded.
    CParticleHandle MakeParticle(const std::string& name);
    // The event to start at the next update: a file under path_event when
    // fromFile, else the event's text.
    void SetPendingEvent(const std::string& text, bool fromFile);

    // ---- dialogues (world_dialogue.cpp)

    // Loads the event (path_event + name + ".ded" through the path resolver,
    // or the text itself), starts it and shows it in the dialogue window,
    // laid out from the screen size; when no dialogue ran before, shows the
    // cursor (nested, PlatformShowCursorNested). Pauses the world's clock
    // and fades the player's brush out over 1 s. False when the event does
    // not load (after its message): nothing changes.
    bool StartEvent(const std::string& nameOrText, bool fromFile);
    // Empties the window; when it was shown, takes it away, hides the cursor
    // again, restarts the clock and fades the player's brush back in over
    // 4 s. False (nothing else changes) when no window was shown.
    bool EndEvent();
    // Whether a dialogue holds the world: the window's event runs.
    bool DialogueHolds() const;
    // Where the dialogue's window stands in the window's pixels, as it last
    // was laid out (grown for a long text); false while none shows.
    bool DialogueBox(ScreenBox& box) const;
    // Hands the light manager at once (no fade) the ambient light of a clock
    // time: the day's colour at that time, wrapped into one day, mixed with
    // the world's ambient colour by the time-of-day weight
    // (world/world_clock.h).
    void ApplyTimeOfDay(float time);

    // ---- the ground and the camera

    // The ground's height at (x, y) in world units (CTerrain::GetHeight).
    float GroundHeight(float x, float y) const;
    // Hands a paint item to the terrain, painted at its next flush.
    void QueuePaint(std::unique_ptr<CPaintItem> item);
    // Where the ray through the window pixel (x, y) meets the plane
    // z = height, by the camera's last view (CCameraController).
    Vec2 ScreenToWorldRay(int x, int y, float height = 0.0f) const;
    void ShakeCamera(float magnitude, float time);
    // The rectangle the camera's follow view keeps its character inside.
    void SetCameraBounds(const Vec2& min, const Vec2& max);
    // The terrain to read; to change it, EditTerrain: the level editor's
    // ground tools, the scripts' paint source, the tools and tests. Others
    // ask the world (QueuePaint, QueueSwirl, SetPaintTiles, ...).
    const CTerrain& Terrain() const { return *m_terrain; }
    CTerrain& EditTerrain() { return *m_terrain; }
    // The game camera, for the camera commands and the level editor, which
    // steer it themselves (CCameraController::Free, HoldAt, Reset, its last
    // view's matrices). Others ask the world (StartCameraOn,
    // FollowWithCamera, ShakeCamera, SetCameraBounds, ...).
    CCameraController& Camera() { return *m_camera; }
    const CCameraController& Camera() const { return *m_camera; }

    // ---- what callers ask of the world's parts (world_requests.cpp)

    // The stroke joins the world's strokes (drawn over the scene) unless it
    // is among them.
    void AddStroke(CShape& stroke);
    // A text floating up over the scene (world/floating_text.h).
    void ShowFloatingText(const FloatingText& text);
    // The swirl takes the ground's paint under it, then is queued as
    // QueuePaint queues.
    void QueueSwirl(std::unique_ptr<CPaintSwirl> swirl);
    // The pushable whose model the segment start + t × direction meets at
    // the least t in [0, maxT], other than skip; the first in the list on a
    // tie; null when none. *at (when given) takes its t.
    CPushable* FirstPushableHit(const Vec3& start, const Vec3& direction, float maxT, const CPushable* skip,
                                float* at) const;
    // True when no renderable that casts a shadow stands on the segment
    // from a to b.
    bool LineOfSight(const Vec3& a, const Vec3& b) const;
    // The character leaves the picture and the pushes; it stays in the
    // lists and is still found by name.
    void HideCharacter(CWorldCharacter& character);
    // The camera starts afresh, follows (place and look) the character of
    // that name and stands at it at once.
    void StartCameraOn(const std::string& name);
    // The camera follows (place and look) this very character, under its
    // name, and moves there.
    void FollowWithCamera(CCameraSubject& character, const std::string& name);
    // The look of the first frame, before any update: the light sprites and
    // the camera stepped by nothing, the time of day applied and the clock
    // showing its time.
    void SettleLook();
    // The clock among the widgets, centred at the bottom of a screen of
    // that size; lowered by a share of its height (0 to 1: out of sight).
    void ShowClock(int screenWidth, int screenHeight, float lowered = 0.0f);
    // The markers pointing out of the view keep clear of these boxes of the
    // window (what the game draws over the view), of the clock's, where it
    // stands among the widgets, and of the texts put on the screen.
    void KeepMarkersClearOf(const std::vector<ScreenBox>& boxes);
    // Play ends: the world stops playing, the indicators and screen effects
    // are cleared and the clock leaves the widgets.
    void LeavePlay();
    // The ground's settings: the size of its splats, its paint tiles
    // (CTerrain::SetPaintTiles) and its water texture.
    void SetSmallSplats(bool on);
    void SetPaintTiles(int paintWidth, int paintHeight, int tileSize);
    void SetWaterTexture(CTexture* texture);
    // The level's ambient term: whether the light manager has it on; turned
    // on or off and faded to colour over seconds, the colour kept as the
    // level's ambient (SetAmbient).
    bool AmbientOn() const;
    void FadeAmbient(bool on, const ColorRGBA& colour, float seconds);

    // ---- editor displays (world_draw.cpp); texturing is off

    // Three red discs and "SPAWN" at every spawn point.
    void DrawSpawnPoints();
    // The editor icon of every light object's light.
    void DrawLightIcons();

    // The world's replication view.
    std::unique_ptr<CViewBase> MakeView() override;

    // ---- the level's settings (written with the level)

    // The ambient term's colour and the weight of the time-of-day colour in
    // the ambient light (ApplyTimeOfDay).
    const ColorRGBA& Ambient() const { return m_ambient; }
    void SetAmbient(const ColorRGBA& colour) { m_ambient = colour; }
    float TimeOfDayWeight() const { return m_timeOfDayWeight; }
    void SetTimeOfDayWeight(float weight) { m_timeOfDayWeight = weight; }
    // The name WriteLevel writes under; NewLevel and ReadLevel set it.
    const std::string& LevelName() const { return m_levelName; }
    void SetLevelName(const std::string& name) { m_levelName = name; }
    // The global script started when the level is entered from a save.
    const std::string& OnLoadScript() const { return m_onLoadScript; }
    void SetOnLoadScript(const std::string& script) { m_onLoadScript = script; }
    int MinPlayers() const { return m_minPlayers; }
    int MaxPlayers() const { return m_maxPlayers; }
    void SetPlayerRange(int minPlayers, int maxPlayers) {
        m_minPlayers = minPlayers;
        m_maxPlayers = maxPlayers;
    }
    // What the level needs, as last gathered or read.
    const ResourceList& RequiredResources() const { return m_requiredResources; }

    // ---- play and the requests the next update carries out

    // Set by the playing mode while a game runs.
    bool Playing() const { return m_playing; }
    void SetPlaying(bool playing) { m_playing = playing; }
    const std::string& PendingEvent() const { return m_pendingEvent; }
    bool PendingEventFromFile() const { return m_pendingEventFromFile; }
    // The level the next update reads (ChangeLevel), the running saved
    // game's folder and whether the level starts a new game.
    void RequestLevelChange(const std::string& level, const std::string& saveFolder, bool wipe) {
        m_pendingLevel = level;
        m_saveFolder = saveFolder;
        m_wipe = wipe;
    }
    const std::string& PendingLevel() const { return m_pendingLevel; }
    const std::string& SaveFolder() const { return m_saveFolder; }
    bool PendingWipe() const { return m_wipe; }

    // ---- what Draw shows besides the scene (the editor's layers)

    void ShowSpawnPoints(bool show) { m_showSpawnPoints = show; }
    void ShowObstacleOutlines(bool show) { m_showObstacleOutlines = show; }
    void ShowLightIcons(bool show) { m_showLightIcons = show; }
    bool SpawnPointsShown() const { return m_showSpawnPoints; }
    bool ObstacleOutlinesShown() const { return m_showObstacleOutlines; }
    bool LightIconsShown() const { return m_showLightIcons; }

    // ---- what a run steering the program is told (world_report.cpp)

    // The window pixel where the world point shows in the frame drawn next,
    // by the camera as it stands (CCameraController::NextViewProjection):
    // where a click fed now lands; false behind the eye.
    bool WindowPoint(const Vec3& point, Vec2& at) const;
    // Whether the point shows inside the window of the frame last drawn,
    // which the player sees now.
    bool InView(const Vec3& point) const;
    // Whether the point lies outside the frame last drawn, or within `inset`
    // pixels of its edge, so that the player does not see it; never while
    // no frame has been drawn (a world run without a window).
    bool OutOfView(const Vec3& point, float inset) const;
    // The camera, every character (each giving up the hits it took since
    // the last report), the dialogue shown, the floating texts on the
    // screen and the markers of the indicators not going
    // (world/world_report.h). Nothing else changes.
    void Report(WorldReport& report);

    // ---- the world's parts, for the tests, benchmarks and tools that look
    // into one part or step it without the world's update; the engine's
    // files ask the world's verbs instead (scripts/check_includes.sh)

    // The dialogue window, among the widgets while a dialogue shows.
    CDialogueWindow& Dialogue() { return *m_dialogue; }
    const CDialogueWindow& Dialogue() const { return *m_dialogue; }
    // The time of day; the current clock from its construction. The playing
    // mode shows it among the widgets.
    CWorldClock& Clock() { return *m_clock; }
    const CWorldClock& Clock() const { return *m_clock; }
    SceneRenderer& Scene() { return *m_sceneRenderer; }
    const SceneRenderer& Scene() const { return *m_sceneRenderer; }
    // Every object pushing effects can move.
    THandleList<CPushable>& Pushables() { return *m_pushables; }
    CLightSpriteManager& LightSprites() { return *m_lightSprites; }
    CCollisionWorld& CollisionWorld() { return *m_collisionWorld; }
    const CCollisionWorld& CollisionWorld() const { return *m_collisionWorld; }
    CParticleSystem& ParticleSystem() { return *m_particleSystem; }
    const CParticleSystem& ParticleSystem() const { return *m_particleSystem; }
    // Not owned; null without sound.
    DirectSoundManager* SoundManager() const { return m_soundManager; }
    // The strokes being painted and their renderer.
    const CStrokeList& Strokes() const { return *m_strokes; }
    CStrokeRenderer& StrokeRenderer() { return *m_strokeRenderer; }
    // Markers over points and characters.
    CIndicatorList& Indicators() { return *m_indicators; }
    CFloatingTextList& FloatingTexts() { return *m_floatingTexts; }
    const CFloatingTextList& FloatingTexts() const { return *m_floatingTexts; }
    CScreenFXManager& ScreenEffects() { return *m_screenEffects; }
    // 2D, over the scene.
    CWidgetContainer& Widgets() { return *m_widgets; }

private:
    // ---- the world's parts, in construction order

    ColorRGBA m_ambient{0.6f, 0.6f, 0.6f};
    float m_timeOfDayWeight = 1.0f;
    bool m_playing = false;
    ResourceList m_requiredResources;
    std::string m_levelName;
    std::string m_onLoadScript;
    int m_minPlayers = 2;
    int m_maxPlayers = 16;
    std::unique_ptr<CDialogueWindow> m_dialogue;
    std::string m_pendingEvent;        // started at the next update
    bool m_pendingEventFromFile = false;
    std::string m_pendingLevel;        // read at the next update
    bool m_paintWarmUpPending = false; // the terrain's paint warm-up, at the first update with tiles
    std::string m_saveFolder;          // of the running saved game
    bool m_wipe = false;               // the pending level starts a new game
    std::unique_ptr<CTerrain> m_terrain;                // also the list of every object's terrain contact
    std::vector<Vec2> m_spawnPoints;
    std::vector<CWorldObstacle*> m_obstacles;
    std::vector<CWorldCharacter*> m_characters;
    std::vector<CWorldEntity*> m_entities;
    std::map<ClassId, TObjectList*> m_typeLists;
    std::unique_ptr<CWorldClock> m_clock;
    // The display switches, in their order; terrain and obstacles change
    // through ShowTerrain and ShowObstacles.
    bool m_terrainShown = false;       // ShowTerrain (true) at construction
    bool m_showSpawnPoints = true;
    bool m_obstaclesShown = true;
    bool m_showObstacleOutlines = false;
    bool m_showLightIcons = true;
    std::unique_ptr<CCameraController> m_camera;        // the game camera; follows the action world's characters
    std::unique_ptr<SceneRenderer> m_sceneRenderer;
    std::unique_ptr<THandleList<CPushable>> m_pushables;
    std::unique_ptr<CLightSpriteManager> m_lightSprites;
    std::unique_ptr<CCollisionWorld> m_collisionWorld;
    std::unique_ptr<CParticleSystem> m_particleSystem;
    DirectSoundManager* const m_soundManager;
    std::unique_ptr<CStrokeList> m_strokes;
    std::unique_ptr<CStrokeRenderer> m_strokeRenderer;
    std::unique_ptr<CIndicatorList> m_indicators;
    std::unique_ptr<CFloatingTextList> m_floatingTexts;
    std::unique_ptr<CScreenFXManager> m_screenEffects;  // the last overlay
    std::unique_ptr<CWidgetContainer> m_widgets;

    friend class CWorldEntity;
    friend class CWorldObstacle;
    friend class CWorldCharacter;

    // Appends to the world's list of the object's kind (leaving another
    // world's first), and removes with the last taking the gap
    // (world/internal/world_lists.h).
    template <typename T> void Link(T* item);
    template <typename T> void Unlink(T* item);
    std::vector<CWorldEntity*>& ListOf(CWorldEntity*) { return m_entities; }
    std::vector<CWorldObstacle*>& ListOf(CWorldObstacle*) { return m_obstacles; }
    std::vector<CWorldCharacter*>& ListOf(CWorldCharacter*) { return m_characters; }
    // Puts a new obstacle into the list and links its body (its renderable
    // while obstacles are shown).
    CWorldObstacle* AddObstacle(CWorldObstacle* obstacle);
    // The one place a body joins the world's parts (world_bodies.cpp), in
    // this order: the terrain, the collision world, the scene renderer (when
    // shown and not in it yet), the light sprites, the pushable list; then,
    // when given, the spawned object stands on the ground at a random spawn
    // point ((0, 0) without one); then, on the server side of a replication
    // registry, the viewable is registered.
    void LinkBody(const WorldBody& body, bool shown = true, CWorldObject* spawned = nullptr);
    // The body's renderable joins the scene renderer or leaves it (each only
    // when it is not there yet, or is).
    void ShowBody(const WorldBody& body, bool show);
    // The body leaves the picture and the pushes.
    void HideBody(const WorldBody& body);
    // Deletes every obstacle, character, entity and per-type list.
    void DeleteContents();
    // The update's steps that a dialogue holds still, and the graphics
    // switches from their globals (kest_world_frame.cpp).
    void StepWorld(float dt);
    // The pending level change: with the wipe flag, a new game begun in the
    // save folder (BeginNewGameIn), the indicators cleared, the script runtime reset
    // and the global script "main" queued; the player written into memory;
    // the autosave (save folder set, no wipe, the player written and alive;
    // a failure told as ReportSaveFailure tells it); the next level read (unchecked); the time of
    // day applied; the player made and read back when the world then has no
    // living player; the pending level and save folder emptied.
    void ChangeLevel();
    // Whether a new game's first save may remove the other files of folder:
    // only when it lies strictly inside path_save (no link followed) and
    // holds neither the working folder nor a data folder (any other path_*
    // folder).
    static bool SaveFolderMayBeEmptied(const std::string& folder);
    void UpdateGraphicsSwitches();
    void DrawObstacleOutlines();

    bool m_switchReported[3] = {};
    std::string m_reportedSaveFault; // the failed save the last box told of
    std::string m_newGameFolder;     // BeginNewGameIn's, until its first save is whole
    std::unique_ptr<CConvexVolume> m_viewVolume; // the camera's, rebuilt at every draw
};

// A failed save in words a player can act on: where the game could not be
// saved and why (WriteSaveGame's fault). The boxes that tell it are
// captioned kSaveFailedCaption; the one of play (ReportSaveFailure) adds
// kSaveFailedPlayGoesOn (kSaveFailedNoSaveYet) on a line of its own.
std::string SaveFailureText(const std::string& folder, const std::string& fault);
constexpr const char* kSaveFailedCaption = "Game Not Saved";
constexpr const char* kSaveFailedPlayGoesOn = "Play goes on; the last good save stays as it was.";
constexpr const char* kSaveFailedNoSaveYet = "Play goes on; no save of this game exists yet.";

// The action world: set by the start-level mode and the level editor, none
// before; a world clears it when it goes. Each script call is handed the
// action world of its moment in its context (script/script_world.h), and the
// commands act on that world, never on this variable.
extern CKestWorld* g_ActionWorld;

// The world a script call acts on, from its context; null without one.
CKestWorld* CallWorld(const ScriptCallContext* ctx);
// The world the script layer carries, as the world it is (every CScriptWorld
// is a CKestWorld); null for null.
CKestWorld* WorldOfScript(CScriptWorld* world);
