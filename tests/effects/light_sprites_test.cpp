// Light sprites: the emitter's light update as numbers (placement, reach,
// cut-off, attenuation, joining and leaving the light list, the glow level
// at the maximum), its record, the settings the manager reads, the sprite
// bookkeeping of SetTarget and Clear, list lifetimes, and the overlay's GL
// state.
#include "effects/light_emitter_record.h"
#include "effects/light_sprites.h"

#include "platform/gl.h"
#include "platform/random.h"
#include "scene/light_record.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "tests/common/gl_window.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Compares addresses, so only the emitter's own light counts as listed, not another light with
// equal values.
bool InLightList(const SceneRenderer& renderer, const CLight& light) {
    for (const CLight* l : renderer.lightManager)
        if (l == &light) return true;
    return false;
}

// The manager keeps to the renderer it is given, so the renderer is declared first. Members die in
// reverse order: the emitter goes first and can still leave the lists of the manager and the
// renderer.
struct LightSpriteTest : ::testing::Test {
    SceneRenderer renderer;
    CLightSpriteManager manager{&renderer};
    CLightSpriteEmitter emitter;
};

TEST_F(LightSpriteTest, EmitterStartsAsASpotPointingDown) {
    EXPECT_EQ(emitter.maximum, 100.0f);
    EXPECT_EQ(emitter.range, 25.0f);
    EXPECT_EQ(emitter.attract, 1.0f);
    EXPECT_EQ(emitter.spare, 10.0f);
    EXPECT_EQ(emitter.level + emitter.pending + emitter.total + emitter.orbiting + emitter.timer, 0.0f);
    EXPECT_TRUE(emitter.light.isSpot);
    EXPECT_FALSE(emitter.light.aimAtTarget);
    EXPECT_EQ(emitter.light.direction, (Vec3{0, 0, -1}));
    EXPECT_EQ(emitter.light.ambient.r + emitter.light.ambient.g + emitter.light.ambient.b, 0.0f);
    EXPECT_EQ(emitter.light.diffuse.r, 1.0f);
    // This is the light's own reach, which a managed update replaces with the light's height. It
    // is separate from emitter.range, 25 above, which sets how wide the cone opens.
    EXPECT_EQ(emitter.light.range, 100.0f); // the light's own defaults otherwise
    EXPECT_EQ(emitter.Manager(), nullptr);
}

TEST_F(LightSpriteTest, UpdateTurnsTheLevelIntoASpotLight) {
    const struct {
        const char* what;
        float level, pending, glow, maximum, z, offset, range;
        bool lit;
        float attenuation, reach, cutoff;
    } cases[] = {
        {"half full", 50, 0, 0, 100, 0, 10, 25, true, 2.0f, 10, 68.19859f},
        {"pending counts", 30, 20, 0, 100, 5, 10, 25, true, 2.0f, 15, 68.19859f},
        {"between glow and maximum", 60, 0, 20, 100, 0, 10, 10, true, 2.0f, 10, 45.0f},
        {"full", 100, 0, 0, 100, 0, 10, 25, true, 1.0f, 10, 68.19859f},
        {"at 1 percent: dark", 1, 0, 0, 100, 0, 10, 25, false, 0, 10, 68.19859f},
        {"below the glow: dark", 10, 0, 20, 100, 0, 10, 25, false, 0, 10, 68.19859f},
        {"offset 0: a 90 degree cone", 50, 0, 0, 100, 3, 0, 25, true, 2.0f, 3, 90.0f},
        {"offset and range 0", 50, 0, 0, 100, 3, 0, 0, true, 2.0f, 3, 90.0f},
        {"negative offset held", 50, 0, 0, 100, 20, -5, 25, true, 2.0f, 15, 0.0f},
        {"owner below the ground", 50, 0, 0, 100, -20, 10, 25, true, 2.0f, 0, 68.19859f},
    };
    for (const auto& c : cases) {
        // Each row gets its own renderer, manager and emitter, so a light that an earlier row put
        // in the list cannot make a dark row look lit.
        SceneRenderer r;
        CLightSpriteManager m(&r);
        CLightSpriteEmitter e;
        m.Add(&e);
        e.level = c.level;
        e.pending = c.pending;
        e.glowLevel = c.glow;
        e.maximum = c.maximum;
        e.position = {4, -2, c.z};
        e.offset = c.offset;
        e.range = c.range;
        // Cleared by hand so that the check below proves the update itself marks the volume for
        // rebuilding, even in the rows that end dark.
        e.light.volumeDirty = false;
        m.Update(0.25f);
        EXPECT_EQ(InLightList(r, e.light), c.lit) << c.what;
        // Dark rows hold a 0 that stands for no result, so their attenuation is not compared.
        if (c.lit) {
            EXPECT_FLOAT_EQ(e.light.constantAttenuation, c.attenuation) << c.what;
        }
        // The light's height is the plain sum of z and offset, even below the ground: -20 + 10
        // puts it at -10. Only the reach is held at 0, as the next check shows for that row.
        EXPECT_EQ(e.light.position, (Vec3{4, -2, c.z + c.offset})) << c.what;
        EXPECT_FLOAT_EQ(e.light.range, c.reach) << c.what;
        EXPECT_NEAR(e.light.spotCutoff, c.cutoff, 1e-3f) << c.what;
        EXPECT_TRUE(e.light.volumeDirty) << c.what;
        EXPECT_EQ(e.timer, 0.25f);
    }
}

// A level of 80 gives an attenuation of 100 / 80 = 1.25. The later 0.5 is under 1 percent of the
// maximum, so the light is taken out of the list, while the timer still counts all three updates.
TEST_F(LightSpriteTest, TheLightLeavesWhenTheLevelSinks) {
    manager.Add(&emitter);
    emitter.offset = 10;
    emitter.level = 80;
    manager.Update(0.1f);
    manager.Update(0.1f); // already there: joins once
    EXPECT_EQ(renderer.lightManager.Count(), 1);
    EXPECT_FLOAT_EQ(emitter.light.constantAttenuation, 1.25f);
    emitter.level = 0.5f;
    manager.Update(0.1f);
    EXPECT_FALSE(InLightList(renderer, emitter.light));
    EXPECT_FLOAT_EQ(emitter.timer, 0.3f);
}

// With the glow at the maximum there is no span left to divide by, so the update skips the light
// altogether. The level of 0 would otherwise take it out of the list, and the move to (9, 9, 9)
// would shift it from the place the first update gave it.
TEST_F(LightSpriteTest, AGlowAtTheMaximumLeavesTheLightAsItWas) {
    manager.Add(&emitter);
    emitter.level = 50;
    emitter.offset = 10;
    manager.Update(0.1f);
    ASSERT_TRUE(InLightList(renderer, emitter.light));
    emitter.glowLevel = emitter.maximum;
    emitter.level = 0;
    emitter.position = {9, 9, 9};
    manager.Update(0.1f);
    EXPECT_TRUE(InLightList(renderer, emitter.light));
    EXPECT_EQ(emitter.light.position, (Vec3{0, 0, 10}));
    EXPECT_FLOAT_EQ(emitter.timer, 0.2f);
}

// Without a manager there is no light list to join, so even a full emitter leaves its light
// unplaced.
TEST_F(LightSpriteTest, AnEmitterInNoManagerOnlyCountsTime) {
    emitter.level = 100;
    emitter.offset = 10;
    emitter.Update(0.5f);
    EXPECT_EQ(emitter.timer, 0.5f);
    EXPECT_EQ(emitter.light.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(renderer.lightManager.Count(), 0);
}

// The light setter moves the total by the change; a negative level is 0.
TEST_F(LightSpriteTest, SetLevelMovesTheTotalByTheChange) {
    // The total follows the change, not the new level: 25 + (40 - 10) = 55. Setting -5 is held at
    // 0 first, so the change is -40 and the total returns to the 15 that never belonged to the
    // level.
    emitter.level = 10;
    emitter.total = 25; // 15 of sprites' light counted besides the level
    emitter.SetLevel(40);
    EXPECT_EQ(emitter.level, 40.0f);
    EXPECT_EQ(emitter.total, 55.0f);
    emitter.SetLevel(-5);
    EXPECT_EQ(emitter.level, 0.0f);
    EXPECT_EQ(emitter.total, 15.0f);
}

// Checks both orders of death. An emitter that dies first must leave the manager's list and the
// light list; a manager that dies first must clear the emitter's pointer to it and withdraw its
// overlay from the renderer.
TEST_F(LightSpriteTest, ListsAreLeftOnDestruction) {
    {
        CLightSpriteEmitter e;
        manager.Add(&e);
        e.level = 50;
        manager.Update(0.1f);
        EXPECT_EQ(manager.Count(), 1);
        EXPECT_EQ(renderer.lightManager.Count(), 1);
    }
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(renderer.lightManager.Count(), 0);

    ASSERT_EQ(renderer.Overlays().size(), 1u);
    {
        CLightSpriteManager second(&renderer);
        second.Add(&emitter); // leaves no trace in the first
        EXPECT_EQ(emitter.Manager(), &second);
        EXPECT_EQ(renderer.Overlays().size(), 2u);
    }
    EXPECT_EQ(emitter.Manager(), nullptr);
    EXPECT_EQ(renderer.Overlays().size(), 1u);
    // A count of 1 would also fit if the wrong overlay had been removed, so the one that remains
    // is compared by address.
    EXPECT_EQ(renderer.Overlays()[0], &manager.Overlay());
}

TEST_F(LightSpriteTest, RecordRoundTripAndLoadResets) {
    emitter.total = 30;
    emitter.maximum = 90;
    emitter.range = 12;
    emitter.attract = 0.5f;
    emitter.spare = 7;
    emitter.position = {1, 2, 3};
    emitter.glowLevel = 5;
    emitter.offset = 8;
    emitter.light.spotCutoff = 40;
    emitter.light.constantAttenuation = 3;
    std::ostringstream out;
    ASSERT_TRUE(emitter.Save(out));
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), kLightEmitterRecordBytes + kLightRecordBytes);
    // The record opens with the total, not the level, which is still 0 here. Loading then puts
    // that 30 into both level and total, so light that sprites had brought is kept as the
    // emitter's own.
    float first;
    std::memcpy(&first, bytes.data(), 4);
    EXPECT_EQ(first, 30.0f);

    // The target starts with values and an orbiting sprite that the record knows nothing of. Load
    // has to reset level, pending and orbiting and let the sprite go; the timer alone keeps its
    // old value.
    CLightSpriteEmitter loaded;
    loaded.level = 70;
    loaded.pending = 4;
    loaded.orbiting = 6;
    loaded.timer = 2;
    CLightSprite sprite;
    sprite.light = 3;
    sprite.SetTarget(&loaded, true);
    std::istringstream in(bytes);
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.level, 30.0f);
    EXPECT_EQ(loaded.total, 30.0f);
    EXPECT_EQ(loaded.pending, 0.0f);
    EXPECT_EQ(loaded.orbiting, 0.0f);
    EXPECT_EQ(loaded.orbitingSprites.Count(), 0);
    EXPECT_EQ(sprite.Emitter(), nullptr);
    EXPECT_EQ(loaded.maximum, 90.0f);
    EXPECT_EQ(loaded.range, 12.0f);
    EXPECT_EQ(loaded.attract, 0.5f);
    EXPECT_EQ(loaded.spare, 7.0f);
    EXPECT_EQ(loaded.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(loaded.glowLevel, 5.0f);
    EXPECT_EQ(loaded.offset, 8.0f);
    EXPECT_EQ(loaded.timer, 2.0f); // not saved
    EXPECT_EQ(loaded.light.spotCutoff, 40.0f);
    EXPECT_EQ(loaded.light.constantAttenuation, 3.0f);

    // A record cut anywhere (in the light's part too) changes nothing.
    for (std::size_t cut : {std::size_t{0}, std::size_t{17}, kLightEmitterRecordBytes, bytes.size() - 1}) {
        // The cuts cover an empty stream, a break early on, a record without its light part, and
        // one byte too few. The level of 11 and the defaults 100 and 30 must all survive, so a
        // failed Load may not leave the emitter half filled.
        CLightSpriteEmitter fresh;
        fresh.level = 11;
        std::istringstream shortIn(bytes.substr(0, cut));
        EXPECT_FALSE(fresh.Load(shortIn)) << cut;
        EXPECT_EQ(fresh.level, 11.0f);
        EXPECT_EQ(fresh.maximum, 100.0f);
        EXPECT_EQ(fresh.light.spotCutoff, 30.0f);
    }
}

TEST_F(LightSpriteTest, TheManagerReadsTheSettingsEveryUpdate) {
    const struct {
        const char* name;
        double value;
    } vars[] = {
        {"ls_update_rate", 20},      {"ls_start_speed", 21},   {"ls_acceleration", 22},
        {"ls_drag", 23},             {"ls_point/light", 24},   {"ls_hit_dist", 0.5},
        {"ls_light/orbital", 4},     {"ls_min_orbit_speed", 2}, {"ls_max_orbit_speed", 7},
        {"ls_orbit_dist_range", 0.3}, {"ls_min_orbit_time", 6}, {"ls_orbit_time_range", 8},
    };
    for (const auto& v : vars) {
        AddGlobalVar(v.name, GVT_FLOAT, false);
        *static_cast<float*>(GetGlobalVar(v.name, GVT_FLOAT)) = static_cast<float>(v.value);
    }
    // The settings are read even when no time passes. Three of them are worked out, not copied:
    // the period is 1 / 20 = 0.05, the orbital share is 1 / 4 = 0.25, and the orbit speed range is
    // 7 - 2 = 5.
    manager.Update(0.0f);
    const LightSpriteSettings& s = LightSpriteSettingsNow();
    EXPECT_FLOAT_EQ(s.updatePeriod, 0.05f);
    EXPECT_FLOAT_EQ(s.startSpeed, 21);
    EXPECT_FLOAT_EQ(s.acceleration, 22);
    EXPECT_FLOAT_EQ(s.drag, 23);
    EXPECT_FLOAT_EQ(s.pointsPerLight, 24);
    EXPECT_FLOAT_EQ(s.hitDistance, 0.5f);
    EXPECT_FLOAT_EQ(s.orbitalPerLight, 0.25f);
    EXPECT_FLOAT_EQ(s.minOrbitSpeed, 2);
    EXPECT_FLOAT_EQ(s.orbitSpeedRange, 5);
    EXPECT_FLOAT_EQ(s.orbitDistanceRange, 0.3f);
    EXPECT_FLOAT_EQ(s.minOrbitTime, 6);
    EXPECT_FLOAT_EQ(s.orbitTimeRange, 8);

    // A missing variable reads as 0 the next time.
    for (const auto& v : vars) GlobalVars().Remove(v.name);
    manager.Update(0.0f);
    // The reference taken earlier shows the new values because the settings are one shared object.
    // A rate of 0 is not guarded against: 1 / 0 becomes infinity in floating point.
    EXPECT_TRUE(std::isinf(s.updatePeriod));
    EXPECT_TRUE(std::isinf(s.orbitalPerLight));
    EXPECT_EQ(s.startSpeed, 0.0f);
    EXPECT_EQ(s.orbitSpeedRange, 0.0f);
    // Puts the defaults back, since the shared settings outlive this test and would reach the ones
    // that run after it.
    LightSpriteSettingsNow() = LightSpriteSettings();
}

TEST_F(LightSpriteTest, SetTargetMovesTheLightBetweenEmitters) {
    LightSpriteSettingsNow() = LightSpriteSettings();
    CLightSpriteEmitter other;
    // Made with new because Clear, further down, deletes the sprites the manager holds.
    auto* sprite = new CLightSprite;
    manager.AddSprite(sprite);
    sprite->light = 2;

    sprite->SetTarget(&emitter, false);
    EXPECT_EQ(sprite->Emitter(), &emitter);
    EXPECT_EQ(emitter.total, 2.0f);
    EXPECT_EQ(emitter.incomingSprites.Count(), 1);

    emitter.orbiting = 18;
    // Draws the two numbers in the order SetTarget takes them, distance and then time, and seeds
    // again so that it gets the same ones. A change of order or an extra draw there breaks the two
    // comparisons below.
    KestSeedRandom(5);
    const int distanceDraw = KestRand() % 1001, timeDraw = KestRand() % 1001;
    KestSeedRandom(5);
    sprite->SetTarget(&other, true);
    EXPECT_EQ(emitter.total, 0.0f);
    EXPECT_EQ(emitter.orbiting, 18.0f); // it was not orbiting here
    EXPECT_EQ(emitter.incomingSprites.Count(), 0);
    EXPECT_EQ(other.total, 2.0f);
    EXPECT_EQ(other.orbiting, 2.0f);
    EXPECT_EQ(other.orbitingSprites.Count(), 1);
    EXPECT_TRUE(sprite->orbiting);
    EXPECT_FALSE(sprite->uncounted);
    // The ring comes from the orbiting light after this sprite has joined: floor(2 * 0.15) = 0
    // here, and floor(20 * 0.15) = 3 after the next move, where 18 was already in orbit.
    EXPECT_EQ(sprite->orbitRing, std::floor(2.0f * 0.15f));
    EXPECT_FLOAT_EQ(sprite->orbitDistanceFactor, 1.0f + (0.5f - distanceDraw * 0.001f) * 0.2f);
    EXPECT_FLOAT_EQ(sprite->orbitTime, 5.0f + timeDraw * 5.0f * 0.001f);

    // An uncounted sprite takes nothing from the total when it leaves.
    sprite->uncounted = true;
    // The total of 10 would fall to 8 if the sprite's light were taken off. The orbiting sum is
    // kept apart from it and does fall by 2, whether or not the sprite is counted.
    other.total = 10;
    sprite->SetTarget(&emitter, true);
    EXPECT_EQ(other.total, 10.0f);
    EXPECT_EQ(other.orbiting, 0.0f);
    EXPECT_EQ(emitter.orbiting, 20.0f);
    EXPECT_EQ(sprite->orbitRing, std::floor(20.0f * 0.15f));

    // Clear takes every sprite off its emitter before deleting it.
    manager.Clear();
    EXPECT_TRUE(manager.Sprites().empty());
    EXPECT_EQ(emitter.orbiting, 18.0f);
    EXPECT_EQ(emitter.total, 0.0f);
    EXPECT_EQ(emitter.orbitingSprites.Count(), 0);
    manager.Clear(); // nothing left: nothing happens
}

// The sprite outlives the emitter and hangs in two of its lists, one joined through SetTarget and
// one by hand. Both links must be undone, or the sprite would later reach into a dead emitter.
TEST_F(LightSpriteTest, ADyingEmitterReleasesItsSprites) {
    CLightSprite sprite;
    {
        CLightSpriteEmitter e;
        sprite.SetTarget(&e, false);
        e.firstSprites.Add(&sprite.firstLink);
    }
    EXPECT_EQ(sprite.Emitter(), nullptr);
    EXPECT_EQ(sprite.firstLink.owner, nullptr);
    EXPECT_EQ(sprite.targetLink.index, -1);
}

using LightSpriteOverlayTest = GLTest;

TEST_F(LightSpriteOverlayTest, OnlyBlendTextureAndLineWidthChange) {
    testgl::ResetForPixels();
    SceneRenderer renderer;
    CLightSpriteManager manager(&renderer);
    const auto before = testgl::ReadPixel(400, 300);
    // Texturing, blending and line width are first set to values other than those the overlay
    // leaves, so the checks below cannot pass on state that was already there.
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(1.0f);
    const_cast<CSceneOverlay&>(manager.Overlay()).Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, CLightSpriteManager::kTrailLineWidth);
    EXPECT_EQ(testgl::ReadPixel(400, 300), before);

    // A sprite with a trail is drawn as lines, with no GL error; a hidden
    // one is not drawn at all.
    auto* sprite = new CLightSprite;
    // The trail runs level at height 300 from x 100 to 700, so the pixel at (200, 300) lies on it
    // and the one at (200, 200) does not.
    sprite->trail = {{100, 300, 0}, {700, 300, 0}};
    manager.AddSprite(sprite);
    glEnable(GL_BLEND);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The hidden sprite is drawn first, and its pixel serves as the background for the visible
    // draw. Both draws share one clear, so the only difference between them is hiddenTime.
    sprite->hiddenTime = 1;
    const_cast<CSceneOverlay&>(manager.Overlay()).Draw();
    const auto grey = testgl::ReadPixel(200, 300);
    sprite->hiddenTime = 0;
    const_cast<CSceneOverlay&>(manager.Overlay()).Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NE(testgl::ReadPixel(200, 300), grey);
    EXPECT_EQ(testgl::ReadPixel(200, 200), grey);
    EXPECT_EQ(sprite->colour.a, 0.0f); // the last point's alpha
    glDisable(GL_BLEND);
}

} // namespace
