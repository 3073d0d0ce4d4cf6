#include "tools/intro_level/intro_scene.h"

#include "effects/stroke_renderer.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_desc.h"
#include "objects/regions/region.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "physics/world_object.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "tools/intro_level/intro_spells.h"
#include "world/level_descriptions.h"
#include "world/world_clock.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>

namespace {

constexpr float kStartHeading = -0.5f; // radians
constexpr float kCastEvery = 5.0f; // seconds between changes of animation
constexpr float kCrossFade = 0.6f;
// The level: cells across and deep (its far edge in view, the backdrop above
// it), where the models stand, and paint tiles of this many pixels.
constexpr int kLevelWidth = 24;
constexpr int kLevelDepth = 14;
constexpr float kStandAt = 8.0f;
// Where the crate stands from the centre, and the middle of the brush's loop.
constexpr Vec2 kCrateAt{1.35f, 0.5f};
constexpr float kCrateTurn = 0.35f; // radians, counter-clockwise seen from above
constexpr Vec2 kBrushLoopAt{-2.0f, -1.0f};
constexpr int kTileSize = 256;
// The camera's vertical field of view, degrees.
constexpr float kFieldOfView = 25.0f;

// The player's character file (tools/make_characters.sh).
const char* const kPlayerFile = "player";
// Where the figure stands from the centre.
constexpr Vec2 kFigureAt{-0.55f, 0.0f};
// The player's light: a pool of light 2.5 wide at its feet from 4 above.
// While walking its level rests at half the maximum, where the figure is
// drawn in full and the pool is dark; while casting it swells to
// kCastLight of the maximum (the pool lit, the figure glowing), by
// kLightRate of the maximum a second.
constexpr float kLightOffset = 4.0f;
constexpr float kLightRange = 2.5f;
constexpr float kWalkLight = 0.5f;
constexpr float kCastLight = 0.65f;
constexpr float kLightRate = 0.4f;
constexpr float kPi = 3.14159265358979f;

// The lamp: where it stands from the centre, how high its light and how
// wide the pool it lights on the ground (radius).
constexpr Vec2 kLampAt{-4.5f, -3.5f};
// The gate region around the figure's spot: from the centre, its corners'
// least and greatest x and y (it reaches off to the figure's side away from
// the crate, where its greeting shows), and the half width of the solid
// region at the lamp's foot.
constexpr float kGateX0 = -3.15f, kGateX1 = -0.05f, kGateY0 = -0.5f, kGateY1 = 0.5f;
constexpr float kLampBase = 0.35f;
constexpr float kLampHeight = 4.0f;
constexpr float kLampPool = 3.0f;
// The level's boulder stands in front of the figure off to its side, from
// the centre.
constexpr Vec2 kBoulderAt{-2.0f, -2.0f};

// The spring in the middle of the bowl the land script digs: raw water
// units a second, for the scene's first seconds.
constexpr int kSpringCol = 18;
constexpr int kSpringRow = 10;
constexpr float kPourRate = 2500.0f;

// The time of day: 7 p.m. at the start, weighing half the ambient light.
constexpr float kStartTime = 19.0f * 60.0f;
constexpr float kTimeOfDayWeight = 0.5f;

// The crate's indicator: seconds to fade in, the bob in pixels, how far
// above the lid its arrow points, and its size in pixels.
constexpr float kMarkFadeIn = 1.0f;
constexpr float kMarkBob = 6.0f;
constexpr float kMarkAbove = 0.2f;
constexpr float kMarkSize = 28.0f;

// Seconds between particles.
constexpr float kDustEvery = 0.1f;
constexpr float kWispEvery = 0.12f;
constexpr float kGlintEvery = 0.15f;

// The brush: its pose blend rate (as the hand controls use), how fast its
// target runs round its loop (radians a second) and the loop's half width.
constexpr float kBrushBlendRate = 8.0f;
constexpr float kBrushTurnRate = 2.0f;
constexpr float kBrushLoop = 1.2f;

// The ground paint, made once the first frames have painted the tiles: the
// scorch mark a script stamps in front of the crate (on the action world's
// terrain), then the figure's imprint in front of it and a swirl twisting
// the scorch's rim between the two.
constexpr float kStampAt = 0.2f;
constexpr float kPrintAt = 0.4f;
const char* const kStampScorch =
    "decal_texture_make(\"decal_scorch.tga\", 14.5, 6.2, 2.4, 2.4, 30, colorRGB(0.6, 0.5, 0.45), 0, -0.8);\n";
// Both on the crate's side of the middle, where the land script's hill does
// not repaint the tiles while it rises.
const Vec2 kImprintAt{12.6f, 6.0f};
const Vec2 kSwirlCentre{13.75f, 6.1f};
constexpr float kSwirlRadius = 0.9f;
constexpr float kSwirlTwist = 160.0f;

// Once the scene has run this long, its script requests the bundled event
// "intro" (tools/make_events.sh): the dialogue holds the scene until the
// player has answered.
constexpr float kGreetAt = 5.5f;
const char* const kGreeting = "load_event(\"intro\");\n";

// An even spread over -0.5..0.5.
float Spread() { return static_cast<float>(KestRand() % 1001 - 500) * 0.001f; }

// While on, makes a particle of the kind every `every` seconds, each set up
// by `place`; off, the countdown rests at 0, so the first comes at once.
template <typename Place>
void EmitEvery(CKestWorld& world, float& due, float dt, float every, bool on, const char* kind, Place&& place) {
    for (due -= dt; on && due <= 0.0f; due += every)
        if (CParticleHandle h = world.MakeParticle(kind)) place(h);
    due = std::max(due, 0.0f);
}

// Runs a script text as the level's script would. Its commands act on the
// action world, so it runs only while that is the scene's world.
void RunOnActionWorld(const CKestWorld& world, const char* source) {
    if (g_ActionWorld != &world) return;
    CScriptInstance script;
    std::istringstream text(source);
    script.Run(text); // a failing command has shown its box
}

} // namespace

ResourceList CIntroScene::Descriptions() {
    // The list loads last first: grass gets index 0, the ground of a new level.
    ResourceList list;
    ResetResourceList(list);
    for (const char* obstacle : {"rock", "crate", "lamp_post"}) list.Add("obstacle", obstacle);
    list.Add("landtype", "dirt");
    list.Add("landtype", "grass");
    return list;
}

void CIntroScene::BuildLevel(CKestWorld& world) {
    // The boulder takes a random turn: the level comes out the same whenever
    // it is built.
    KestSeedRandom(1);
    world.NewLevel(kLevelName, kLevelWidth, kLevelDepth);
    const float middle = 0.5f * static_cast<float>(kLevelWidth);
    const Vec2 centre{middle, kStandAt};
    // The crate, turned as the scene's own crate would stand, and a boulder.
    if (const CObstacleDesc* crate = ObstacleDescRegistry::Find("crate"))
        if (CWorldObstacle* obstacle = world.MakeObstacle(centre.x + kCrateAt.x, centre.y + kCrateAt.y, crate->index))
            obstacle->WorldObject().Rotate(-kCrateTurn); // the model is drawn turned by minus the rotation
    if (const CObstacleDesc* rock = ObstacleDescRegistry::Find("rock"))
        world.MakeObstacle(centre.x + kBoulderAt.x, centre.y + kBoulderAt.y, rock->index);
    // The level's own ambient colour, half the light the time of day's: at
    // the evening hour the intro starts at, the bluish grey (0.3, 0.3, 0.36);
    // darker and bluer as the night comes on.
    world.SetAmbient(ColorRGBA(0.3f, 0.3f, 0.42f));
    world.SetTimeOfDayWeight(kTimeOfDayWeight);
    world.Scene().lightManager.SetAmbientOn(true);
}

bool CIntroScene::Start() {
    SceneRenderer& scene = m_world.Scene();
    // The intro's world is its level; without it (after the reader's box,
    // if any) the intro goes on in an empty new level of its size.
    if (!m_world.ReadLevel(kLevelName, "")) {
        ShowMessageBox(std::string("Failed Loading Starting Level: ") + kLevelName, "Level Loading Errror!", MB_OK);
        m_world.NewLevel(kLevelName, kLevelWidth, kLevelDepth);
    }
    // A missing option has shown the table's box: no chunks, no ground.
    const int* detail = static_cast<const int*>(GetGlobalVar("gfx_terrain_detail", GVT_INT));
    const int paint = (detail ? *detail : 0) * 255;
    m_world.EditTerrain().SetPaintTiles(paint, paint, kTileSize);
    const float middle = 0.5f * static_cast<float>(kLevelWidth);
    const Vec3 centre{middle, kStandAt, m_world.GroundHeight(middle, kStandAt)};
    m_centre = centre;

    ModelLibrary::Request("crate");
    ModelLibrary::LoadRequested();
    bool shown = false;
    // The crate stands in the level as an obstacle of its description, its
    // body in the collision world the world steps, drawn by its obstacle;
    // without it the scene draws the model itself.
    for (CWorldObstacle* obstacle : m_world.Obstacles())
        if (!m_crateObstacle && obstacle->DescName() == "crate") m_crateObstacle = obstacle;
    if (m_crateObstacle) {
        shown = m_crateObstacle->BodyParts().renderable->Owner() == &scene;
    } else if (CModelDesc* crate = ModelLibrary::Find("crate"); crate && crate->Attach(&m_crate)) {
        m_crate.Place(centre.PlusXYZ(kCrateAt.x, kCrateAt.y, 0.0f), kCrateTurn);
        scene.AddRenderable(&m_crate);
        shown = true;
    }
    // The player: the world places it, the scene moves it to its spot.
    m_player = dynamic_cast<CCharacter*>(m_world.MakeCharacter(0));
    if (m_player) shown = SetUpPlayer() || shown;

    m_light.position = centre.PlusXYZ(-3.0f, -6.0f, 6.5f);
    m_light.diffuse = ColorRGBA(1.0f, 0.95f, 0.85f);
    m_light.specular = ColorRGBA(1.0f, 1.0f, 0.9f);
    scene.lightManager.Add(&m_light);
    // The level's ambient light under the time of day the intro starts at.
    m_world.Clock().time = kStartTime;
    m_world.ApplyTimeOfDay(m_world.Clock().time);

    // The world's camera from the game's settings, then held in free
    // position and absolute look mode: from the front, looking at the
    // figure's side of the stage, through a narrow field of view.
    CCameraController& camera = m_world.Camera();
    camera.Reset();
    camera.positionMode = CCameraController::kPositionFree;
    camera.lookMode = CCameraController::kLookAbsolute;
    camera.eye.Clear();
    camera.eye.AddKey(centre.PlusXYZ(0.0f, -12.0f, 6.0f), 0.0f);
    camera.absoluteLook.Clear();
    camera.absoluteLook.AddKey(centre.PlusXYZ(0.3f, 0.0f, 0.6f), 0.0f);
    camera.fieldOfView.Clear();
    camera.fieldOfView.AddKey(kFieldOfView, 0.0f);
    camera.Update(0.0f);
    return shown;
}

bool CIntroScene::SetUpPlayer() {
    CCharacter& player = *m_player;
    // Its name, body, figure, grasper and attributes come from its character
    // file; a file that fails has shown its box, and the scene shows what it
    // set.
    player.LoadNpcFile(kPlayerFile);
    const Vec2 at{m_centre.x + kFigureAt.x, m_centre.y + kFigureAt.y};
    player.SetPosition(at.x, at.y);
    player.SetZ(m_world.GroundHeight(at.x, at.y));
    // It starts facing kStartHeading (the character turns its model by its
    // own rotation offset, degrees, on top of its heading); from then on the
    // controller its file names, the player's steering, walks and turns it.
    player.rotation = kStartHeading - player.Profile().modelRotation * kPi / 180.0f;
    CRenderable& drawn = player.RenderPart();
    drawn.localBoundsDirty = drawn.worldMatrixDirty = drawn.inverseWorldDirty = drawn.worldBoxDirty = true;
    const bool shown = player.Model().desc != nullptr;
    if (shown) {
        player.Model().SetAnimationByName("walk", 1.0f, 0.0f);
        // The body stands as tall as the figure: its damage numbers rise
        // from its middle.
        Vec3 low, high;
        player.Model().ComputeLocalBounds(&low, &high);
        player.shape->height = high.z;
    }
    // While the figure walks the player steers it and its hands follow the
    // pointer; while it casts the scene plays it: its controller rests, the
    // mouse does not drive its hands, the scene aims them and changes their
    // poses itself (MoveBrush), and the character's own update moves the
    // brush.
    player.SetActive(!m_casting);
    CPaintBrush& brush = player.Brush();
    brush.grasper.paintLevel = brush.grasper.paintMax;
    brush.hoverHeight = 0.333f;
    GiveIntroSpells(brush);
    player.Profile().aimPoint = {m_centre.x + kBrushLoopAt.x, m_centre.y + kBrushLoopAt.y};
    brush.SetTarget(player.Profile().aimPoint.x, player.Profile().aimPoint.y);
    m_world.StrokeRenderer().brushModel = &brush.grasper;

    // The world keeps the player's light among its light sprites.
    CLightSpriteEmitter& light = player.Emitter();
    light.offset = kLightOffset;
    light.range = kLightRange;
    light.glowLevel = kWalkLight * light.maximum;
    light.SetLevel(kWalkLight * light.maximum);
    light.light.castsShadows = false; // the pool lies under the figure
    AnimatePlayer(0.0f);
    return shown;
}

void CIntroScene::MakeCrate() {
    const CObstacleDesc* crate = ObstacleDescRegistry::Find("crate");
    m_crateObstacle = crate ? m_world.MakeObstacle(m_centre.x + kCrateAt.x, m_centre.y + kCrateAt.y, crate->index)
                            : nullptr;
    // The model is drawn turned by minus the rotation.
    if (m_crateObstacle) m_crateObstacle->WorldObject().Rotate(-kCrateTurn);
}

const CModelInstance& CIntroScene::Crate() const {
    if (auto* crate = dynamic_cast<CObstacle*>(m_crateObstacle)) return crate->model;
    return m_crate;
}

std::string CIntroScene::LampScript() const {
    // light_make stands the base at 4 and aims the cone's rim range out at
    // that height; over higher ground the range grows so the pool keeps
    // kLampPool on the ground.
    const Vec3 at = m_centre.PlusXYZ(kLampAt.x, kLampAt.y, 0.0f);
    const float height = m_centre.z + kLampHeight;
    const float range = kLampPool * (height - 4.0f) / kLampHeight;
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "light_make(\"intro_lamp\", " << at.x << ", " << at.y << ", " << height << ", 1, 0.75, 0.4, 1, " << range
         << ", 1);\n";
    return text.str();
}

std::string CIntroScene::MarkScript() {
    // Over the middle of the crate's lid where it rests (a crate's height
    // above the ground without its model).
    const Vec3 lo = m_crate.WorldBoxMin(), hi = m_crate.WorldBoxMax();
    const Vec3 at = m_crate.desc ? Vec3{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, hi.z}
                                 : m_centre.PlusXYZ(kCrateAt.x, kCrateAt.y, 1.0f);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "indicator_pos_make(\"intro_crate\", " << kMarkFadeIn << ", " << kMarkBob << ", " << at.x << ", " << at.y
         << ", " << at.z + kMarkAbove << ", colorRGB(1, 0.78, 0.2), 1, 1, " << kMarkSize << ", \"indicator_mark.tga\");\n";
    return text.str();
}

void CIntroScene::Update(float dt) {
    // A dialogue holds the scene as it holds the world: only the world's
    // update runs, which shows the dialogue and ends it once answered.
    if (m_world.DialogueHolds()) {
        m_universe.Update(dt);
        return;
    }
    AnimatePlayer(dt);
    HitPlayer(dt);
    if (m_crate.desc) m_crate.Update(dt);
    MoveBrush(dt);
    MakeParticles(dt);
    PourWater(dt);
    PaintGround(dt);
    Greet();
    // The regions' actions act on the action world: they are placed once
    // this world is it, as a level's are when the level starts.
    if (!m_regionsPlaced && g_ActionWorld == &m_world) PlaceRegions();
    m_universe.Update(dt);
    m_world.ApplyTimeOfDay(m_world.Clock().time);
    MoveCrate(dt);
}

void CIntroScene::AnimatePlayer(float dt) {
    if (!m_player) return;
    CCharacter& player = *m_player;
    m_clock += dt;
    if (player.Model().desc) {
        if (m_clock >= kCastEvery) {
            m_clock -= kCastEvery;
            m_casting = !m_casting;
            player.SetActive(!m_casting);
            player.Model().SetAnimationByName("cast", m_casting ? 1.0f : 0.0f, kCrossFade);
            player.Model().SetAnimationByName("walk", m_casting ? 0.0f : 1.0f, kCrossFade);
        }
    }
    CLightSpriteEmitter& light = player.Emitter();
    const float target = (m_casting ? kCastLight : kWalkLight) * light.maximum;
    const float step = kLightRate * light.maximum * dt;
    light.SetLevel(std::clamp(target, light.level - step, light.level + step));
}

void CIntroScene::HitPlayer(float dt) {
    if (!m_player) return;
    m_hitDue -= dt;
    if (m_hitDue > 0.0f) return;
    m_hitDue += kHitEvery;
    m_player->TakeDamage(kHitDamage, kDamageBlunt);
}

void CIntroScene::PlaceRegions() {
    m_regionsPlaced = true;
    const Vec2 lamp{m_centre.x + kLampAt.x, m_centre.y + kLampAt.y};
    const auto box = [](float x0, float y0, float x1, float y1) {
        return std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    struct Placed {
        std::vector<Vec2> corners;
        const char* file;
        bool solid;
    };
    const Placed regions[] = {
        {box(m_centre.x + kGateX0, m_centre.y + kGateY0, m_centre.x + kGateX1, m_centre.y + kGateY1), "intro_gate",
         false},
        {box(lamp.x - kLampBase, lamp.y - kLampBase, lamp.x + kLampBase, lamp.y + kLampBase), "lamp", true},
    };
    for (const Placed& placed : regions) {
        auto* region = dynamic_cast<CRegion*>(m_world.CreateObject(kRegionClassId));
        if (!region) continue;
        region->SetVertices(placed.corners);
        if (placed.solid) region->ResetBody();
        region->LoadRegionFile(placed.file); // a file that fails has shown its box
    }
}

void CIntroScene::MoveCrate(float dt) {
    m_tossDue -= dt;
    if (!m_crateObstacle) {
        // A broken crate is replaced at the next toss.
        if (m_tossDue <= 0.0f && ObstacleDescRegistry::Find("crate")) {
            m_tossDue = kTossEvery;
            MakeCrate();
        }
        return;
    }
    CWorldObject& crate = m_crateObstacle->WorldObject();
    CRigidBody* body = crate.Body();
    if (!body || body->airborne || m_tossDue > 0.0f) return;
    m_tossDue = kTossEvery;
    // Struck from the figure's side: debris flies off towards it.
    if (CDamageReceiver* receiver = FindDamageReceiver(crate.shape))
        receiver->Damage(kStrike, kDamageBlunt, {1.0f, 0.0f, 0.0f});
    if (!crate.shape || crate.shape->dead) {
        // The world deletes the broken crate at its next step.
        m_crateObstacle = nullptr;
        return;
    }
    body->airborne = true;
    body->verticalVelocity = kTossSpeed;
}

void CIntroScene::MoveBrush(float dt) {
    // The hand controls' rule: paint while casting, let go while walking.
    if (!m_player) return;
    CPaintBrush& brush = m_player->Brush();
    const std::size_t n = brush.Commands().size() + brush.Poses().size();
    if (m_casting && n == 1) brush.Queue(HandCommand::Push, new CPaintingPose(), kBrushBlendRate);
    if (!m_casting && brush.Poses().size() > 1 && brush.Commands().empty())
        brush.Queue(HandCommand::Pop, nullptr, kBrushBlendRate);
    // A loop in front of the figure; the player's update in the world's
    // step aims the brush there and moves it.
    m_brushAngle += kBrushTurnRate * dt;
    m_player->Profile().aimPoint = {m_centre.x + kBrushLoopAt.x + kBrushLoop * std::cos(m_brushAngle),
                          m_centre.y + kBrushLoopAt.y + kBrushLoop * 0.6f * std::sin(m_brushAngle)};
}

void CIntroScene::MakeParticles(float dt) {
    if (m_player && m_player->Model().desc) {
        const Vec3 top = m_player->RenderPart().WorldBoxMax();
        const Vec3 at = m_player->Emitter().position;
        // Dust kicked up at the walking figure's feet, settling again.
        EmitEvery(m_world, m_dustDue, dt, kDustEvery, !m_casting, "dust_grass", [&](CParticleHandle& h) {
            h->SetPosition({at.x + Spread() * 0.5f, at.y + Spread() * 0.5f, 0.05f});
            h->velocity = {Spread() * 0.6f, Spread() * 0.6f, 0.25f};
            h->acceleration = {0.0f, 0.0f, -0.3f};
            h->spin = Spread() * 2.0f;
        });
        // Wisps of light rising around the casting figure.
        EmitEvery(m_world, m_wispDue, dt, kWispEvery, m_casting, "whisp_01", [&](CParticleHandle& h) {
            h->SetPosition({at.x + Spread() * 0.8f, at.y + Spread() * 0.8f, top.z * (0.4f + Spread() * 0.4f)});
            h->velocity = {Spread() * 0.3f, Spread() * 0.3f, 0.5f};
            h->spin = Spread() * 3.0f;
        });
    }
    CRenderable* crate = m_crateObstacle ? m_crateObstacle->BodyParts().renderable : m_crate.desc ? &m_crate : nullptr;
    if (crate) {
        // The glint of something to pick up, on the crate's lid.
        const Vec3 lo = crate->WorldBoxMin(), hi = crate->WorldBoxMax();
        EmitEvery(m_world, m_glintDue, dt, kGlintEvery, true, "sparkle_01", [&](CParticleHandle& h) {
            h->SetPosition({(lo.x + hi.x) * 0.5f + Spread() * (hi.x - lo.x), (lo.y + hi.y) * 0.5f + Spread() * (hi.y - lo.y),
                            hi.z + 0.1f});
            h->velocity = {0.0f, 0.0f, 0.2f};
            h->spin = Spread() * 4.0f;
        });
    }
}

void CIntroScene::PourWater(float dt) {
    if (m_pourLeft <= 0.0f) return;
    const float seconds = std::min(dt, m_pourLeft);
    m_pourLeft -= seconds;
    m_world.EditTerrain().AddWater(kSpringCol, kSpringRow, kPourRate * seconds);
}

void CIntroScene::PaintGround(float dt) {
    m_age += dt;
    if (m_paintStep == 0 && m_age >= kStampAt) {
        m_paintStep = 1;
        RunOnActionWorld(m_world, kStampScorch);
    }
    if (m_paintStep == 1 && m_age >= kPrintAt) {
        m_paintStep = 2;
        if (m_player && m_player->Model().desc) {
            auto imprint = std::make_unique<CModelImprint>();
            imprint->position = kImprintAt;
            imprint->rotation = {0.0f, 0.0f, m_player->rotation + m_player->Profile().modelRotation * kPi / 180.0f};
            imprint->CopyPose(m_player->Model());
            m_world.QueuePaint(std::move(imprint));
        }
        auto swirl = std::make_unique<CPaintSwirl>();
        swirl->centre = kSwirlCentre;
        swirl->radius = kSwirlRadius;
        swirl->twist = kSwirlTwist;
        swirl->CaptureFromTerrain(m_world.EditTerrain());
        m_world.QueuePaint(std::move(swirl));
    }
}

void CIntroScene::Greet() {
    if (m_greeted || m_age < kGreetAt) return;
    m_greeted = true;
    RunOnActionWorld(m_world, kGreeting);
}
