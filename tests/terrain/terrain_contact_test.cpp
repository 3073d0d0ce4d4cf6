// HandleContact: resting, landings, a steep slope, water (splashes, the
// splash sound's once-per-entry and repeat rules, water pushed into the wet
// neighbours) and stride sounds.
#include "tests/terrain/contact_fixture.h"

#include "physics/collision_circle.h"

#include <cmath>
#include <limits>
#include <numeric>

using namespace contacttest;

TEST_F(ContactTest, RestingObjectStaysOnTheGroundOnlyWhileGravityPullsDown) {
    Ground(2.0f);
    for (float g : {-9.81f, 9.81f}) {
        SCOPED_TRACE(g);
        g_PhysicsGravity = g;
        Put(2.0f, {0.1f, 0.0f, 0.0f}, false);
        Contact(0.05f);
        EXPECT_EQ(Z(), 2.0f);
        EXPECT_EQ(Body().airborne, g > 0.0f);
        EXPECT_FLOAT_EQ(Body().verticalVelocity, g < 0.0f ? 0.0f : 2.0f * g * 0.05f);
        EXPECT_FLOAT_EQ(Body().velocity.x, 0.1f);
    }
    EXPECT_TRUE(audio.sounds.empty());
    EXPECT_TRUE(receiver.hits.empty());
}

TEST_F(ContactTest, LandingsSoftAndHard) {
    contact.impactSounds["grass"] = {"thud.wav"};
    const struct {
        float vz;
        float damage;    // 0: none taken
        std::size_t dust;
        float bouncedVz; // vz + 1.25 × -vz on flat ground
        std::int32_t volume;
    } cases[] = {
        {-3.0f, 0.0f, 0, 0.0f, 1},        // soft: lands, nothing else
        {-8.0f, 6.0f, 4, 2.0f, -2600},    // 2 × 8 - 10; volume 0.092 × 0.5
        {-16.0f, 20.0f, 8, 4.0f, -2000},  // 2 × 16 - 10 = 22, capped; 0.184 × 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vz);
        receiver.hits.clear();
        particles.made.clear();
        audio.sounds.clear();
        Put(-0.1f, {0.0f, 0.0f, c.vz}, true);
        Contact();
        EXPECT_EQ(Z(), 0.0f) << "snapped to the ground";
        EXPECT_EQ(Body().airborne, c.damage > 0.0f) << "a bounce stays airborne";
        EXPECT_FLOAT_EQ(Body().verticalVelocity, c.bouncedVz);
        ASSERT_EQ(receiver.hits.size(), c.damage > 0.0f ? 1u : 0u);
        if (c.damage > 0.0f) {
            EXPECT_FLOAT_EQ(receiver.hits[0].amount, c.damage);
            EXPECT_EQ(receiver.hits[0].kind, kDamageConcussive);
        }
        ASSERT_EQ(particles.made.size(), c.dust);
        for (const auto& m : particles.made) {
            EXPECT_TRUE(m.name == "dust_a" || m.name == "dust_b") << m.name;
            EXPECT_LE(std::fabs(m.values.position.x - 4.0f), 0.375f);
            EXPECT_FALSE(m.values.setAcceleration);
            EXPECT_GE(m.values.velocity.z, 0.0f) << "thrown up along the normal";
        }
        ASSERT_EQ(audio.sounds.size(), c.damage > 0.0f ? 1u : 0u);
        if (!audio.sounds.empty()) {
            EXPECT_EQ(audio.sounds[0].file, "thud.wav");
            EXPECT_EQ(audio.sounds[0].volume, c.volume);
        }
    }
}

TEST_F(ContactTest, HardLandingWithoutWorldReceiverOrDustStillBounces) {
    land->particles.clear();
    Put(-0.1f, {0.0f, 0.0f, -16.0f}, true);
    contact.HandleContact(0.05f, &object, nullptr, &props);
    EXPECT_TRUE(particles.made.empty());
    EXPECT_FLOAT_EQ(Body().verticalVelocity, 4.0f);

    land->particles = {"dust_a"};
    g_particles = nullptr; // no current world
    Put(-0.1f, {0.0f, 0.0f, -16.0f}, true);
    Contact();
    EXPECT_EQ(receiver.hits.size(), 1u);
    EXPECT_FLOAT_EQ(Body().verticalVelocity, 4.0f);

    // A cell whose land type is gone counts as none: hardness 1, no dust.
    ClearLandTypes();
    g_particles = &particles;
    receiver.hits.clear();
    Put(-0.1f, {0.0f, 0.0f, -16.0f}, true);
    Contact();
    ASSERT_EQ(receiver.hits.size(), 1u);
    EXPECT_FLOAT_EQ(receiver.hits[0].amount, 6.0f); // 1 × 16 - 10
    EXPECT_TRUE(particles.made.empty());
    EXPECT_TRUE(audio.sounds.empty());
}

TEST_F(ContactTest, SteepSlopeBouncesHarderWithoutSnapping) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) CTerrainTestAccess::SetGround(terrain, c, r, 4.0f * c * kRawPerWorld);
    const float ground = terrain.GetHeight(4.0f, 4.0f);
    const Vec3 n = terrain.NormalAt(4.0f, 4.0f);
    ASSERT_LE(n.z, 0.5f);
    const Vec3 v{0.0f, 0.0f, -16.0f};
    Put(ground - 0.1f, v, true);
    Contact();
    EXPECT_EQ(Z(), ground - 0.1f);
    const float vn = v.Dot(n);
    const Vec3 bounced = v + n * (-(1.25f + 0.75f * (1.0f - n.z)) * vn);
    EXPECT_FLOAT_EQ(Body().velocity.x, bounced.x);
    EXPECT_FLOAT_EQ(Body().verticalVelocity, bounced.z);
    EXPECT_TRUE(Body().airborne);
}

TEST_F(ContactTest, FallThroughWaterSplashesAndSoundsOncePerEntry) {
    // The object pushes water aside: each call starts from a level pool.
    auto fill = [&] {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) Water(c, r, 2.0f);
    };
    fill();
    g_SplashSounds = {"splash_a.wav", "splash_b.wav"};
    // The surface (2) cuts the object's extent 1.5..2.5.
    Put(1.5f, {0.0f, 0.0f, -12.0f}, true);
    Contact();
    ASSERT_EQ(particles.made.size(), 12u);
    for (const auto& m : particles.made) {
        EXPECT_EQ(m.name, "rock_dust_01");
        EXPECT_TRUE(m.values.setAcceleration);
        EXPECT_FLOAT_EQ(m.values.acceleration.z, 0.5f * -9.81f);
        EXPECT_GE(m.values.position.z, 1.5f);
        EXPECT_LE(m.values.position.z, 2.0f);
        EXPECT_LE(std::hypot(m.values.position.x - 4.0f, m.values.position.y - 4.0f), 1.33f);
    }
    EXPECT_FLOAT_EQ(Body().verticalForce, 0.25f * -9.81f * 10.0f) << "a quarter of gravity under water";
    ASSERT_EQ(audio.sounds.size(), 1u);
    EXPECT_TRUE(contact.inWater);

    fill();
    Contact(); // still crossing: splashes, no second sound
    EXPECT_EQ(particles.made.size(), 24u);
    EXPECT_EQ(audio.sounds.size(), 1u);

    // Out above the band and in again, twice: a sound each entry, never the
    // one before it while another exists.
    for (int entry = 0; entry < 2; ++entry) {
        fill();
        Put(2.5f, {0.0f, 0.0f, 0.0f}, true);
        Contact();
        EXPECT_FALSE(contact.inWater);
        fill();
        Put(1.5f, {0.0f, 0.0f, -12.0f}, true);
        Contact();
    }
    ASSERT_EQ(audio.sounds.size(), 3u);
    EXPECT_NE(audio.sounds[1].file, audio.sounds[0].file);
    EXPECT_NE(audio.sounds[2].file, audio.sounds[1].file);

    // With one sound the same one plays on every entry.
    g_SplashSounds = {"only.wav"};
    contact.lastSplash = 0;
    audio.sounds.clear();
    for (int entry = 0; entry < 2; ++entry) {
        fill();
        Put(2.5f, {0.0f, 0.0f, 0.0f}, true);
        Contact();
        fill();
        Put(1.5f, {0.0f, 0.0f, -12.0f}, true);
        Contact();
    }
    EXPECT_EQ(audio.Files(), (std::vector<std::string>{"only.wav", "only.wav"}));
}

TEST_F(ContactTest, WaterTakenFromTheCellReappearsInItsWetNeighbours) {
    for (int dryColumn : {-1, 3}) { // all wet; then the -x neighbour dry
        SCOPED_TRACE(dryColumn);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) Water(c, r, c == dryColumn ? 0.0f : 2.0f);
        const std::vector<float> before = terrain.WaterDepthLayer();
        Put(1.5f, {0.0f, 0.0f, -2.0f}, true);
        Contact(0.05f);
        const std::vector<float>& after = terrain.WaterDepthLayer();
        auto at = [&](const std::vector<float>& layer, int c, int r) {
            return layer[static_cast<std::size_t>(c + r * 8)];
        };
        const float taken = at(before, 4, 4) - at(after, 4, 4);
        EXPECT_GT(taken, 0.0f);
        const int wet = dryColumn < 0 ? 4 : 3;
        const int cells[4][2] = {{3, 4}, {5, 4}, {4, 3}, {4, 5}};
        for (const auto& c : cells) {
            const float gain = at(after, c[0], c[1]) - at(before, c[0], c[1]);
            if (c[0] == dryColumn) { EXPECT_EQ(gain, 0.0f); }
            else EXPECT_NEAR(gain, taken / wet, 1e-3f);
        }
        EXPECT_NEAR(std::accumulate(after.begin(), after.end(), 0.0),
                    std::accumulate(before.begin(), before.end(), 0.0), 1e-2);
    }
}

TEST_F(ContactTest, MoveSoundEveryStrideAndNoneWhenSlow) {
    contact.moveSounds["default"] = {"step.wav"};
    contact.stride = 1.0f;
    std::vector<int> soundedAt;
    for (int call = 1; call <= 10; ++call) {
        Put(0.0f, {2.0f, 0.0f, 0.0f}, false);
        const std::size_t before = audio.sounds.size();
        Contact(0.125f);
        if (audio.sounds.size() > before) soundedAt.push_back(call);
    }
    EXPECT_EQ(soundedAt, (std::vector<int>{5, 10}));
    EXPECT_EQ(audio.sounds[0].volume, -1300); // 2 × 0.2 × 0.5 = 0.2
    EXPECT_EQ(audio.sounds[0].position.x, 4.0f);

    Put(0.0f, {2.0f, 0.0f, 0.0f}, false);
    Contact(0.125f);
    Put(0.0f, {0.2f, 0.0f, 0.0f}, false);
    Contact(0.125f);
    EXPECT_EQ(contact.strideDistance, 0.0f) << "a slow object restarts its stride";
}

TEST_F(ContactTest, ContactOutsideAnyTerrainOrWithoutObjectDoesNothing) {
    Put(-1.0f, {0.0f, 0.0f, -16.0f}, true);
    contact.HandleContact(0.05f, nullptr, &receiver, &props);
    terrain.RemoveMember(&contact);
    Contact();
    EXPECT_EQ(Z(), -1.0f);
    EXPECT_EQ(Body().verticalVelocity, -16.0f);
    EXPECT_TRUE(receiver.hits.empty());
}

// Whatever pushed it, an object ends its contact on the level's ground: a
// centre off the samples' area (in the last cell's fall to 0, beyond the
// grid, far beyond the int range of a cell index, or no number at all) goes
// to the nearest point of the area, 0 to 7 on this grid of 8, with its
// velocity out of the level dropped (here in flight, which leaves the
// velocity to gravity alone).
TEST_F(ContactTest, AnObjectPushedOffTheTerrainIsPutBackOnItsNearestGround) {
    Ground(2.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y, vx, vy;
        float ex, ey, evx, evy;
    } cases[] = {
        {4.0f, 4.0f, 3.0f, 1.0f, 4.0f, 4.0f, 3.0f, 1.0f},     // on the ground: left alone
        {7.6f, 4.0f, 3.0f, 1.0f, 7.0f, 4.0f, 0.0f, 1.0f},     // in the fall across the last cell
        {-0.5f, 4.0f, -2.0f, 0.5f, 0.0f, 4.0f, 0.0f, 0.5f},   // beyond the low edge
        {4.0f, -3.0f, 1.0f, 2.0f, 4.0f, 0.0f, 1.0f, 2.0f},    // already heading back in: kept
        {3.0e9f, -3.0e9f, 1.0f, -1.0f, 7.0f, 0.0f, 0.0f, 0.0f},
        {nan, 4.0f, nan, 1.0f, 3.5f, 4.0f, 0.0f, 1.0f},       // no number: the middle
    };
    auto* circle = static_cast<CCollisionCircle*>(object.shape);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        circle->x = c.x;
        circle->y = c.y;
        Put(5.0f, {c.vx, c.vy, 0.0f}, true);
        Contact();
        EXPECT_EQ(object.GetX(), c.ex);
        EXPECT_EQ(object.GetY(), c.ey);
        EXPECT_EQ(Body().velocity.x, c.evx);
        EXPECT_EQ(Body().velocity.y, c.evy);
        EXPECT_EQ(Z(), 5.0f);
    }
}

// An object resting at any rim of the level (the far rims are the last
// samples, where the height falls to 0 across the last cell) walks back in
// and along the rim as on the level ground it stands on: the fall beyond is
// no wall turning its walk aside.
TEST_F(ContactTest, AnObjectAtARimWalksBackInAndAlongIt) {
    Ground(20.0f);
    const struct {
        float x, y, vx, vy;
    } cases[] = {
        {4.0f, 7.0f, 0.0f, -3.0f}, // the south rim, walking north
        {4.0f, 7.0f, 3.0f, 0.0f},  // and along it
        {7.0f, 4.0f, -3.0f, 0.0f}, // the east rim, walking west
        {7.0f, 4.0f, 0.0f, 3.0f},  // and along it
        {4.0f, 0.0f, 0.0f, 3.0f},  // the north rim, walking south
        {0.0f, 4.0f, 3.0f, 0.0f},  // the west rim, walking east
        {7.0f, 7.0f, -2.0f, -2.0f}, // the far corner
    };
    auto* circle = static_cast<CCollisionCircle*>(object.shape);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " going " << c.vx << ", " << c.vy);
        circle->x = c.x;
        circle->y = c.y;
        Put(20.0f, {c.vx, c.vy, 0.0f}, false);
        Contact();
        EXPECT_EQ(Z(), 20.0f);
        EXPECT_FALSE(Body().airborne);
        EXPECT_FLOAT_EQ(Body().velocity.x, c.vx);
        EXPECT_FLOAT_EQ(Body().velocity.y, c.vy);
    }
}

// An object left deep under the ground, here by a hard landing on a cliff
// (which bounces without snapping), or at a height that is no number, ends
// the contact on the ground, its fall stopped; one within
// kDeepestBelowGround of it is left to the bounce.
TEST_F(ContactTest, AnObjectSunkUnderTheGroundIsLiftedOntoIt) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) CTerrainTestAccess::SetGround(terrain, c, r, 4.0f * c * kRawPerWorld);
    const float ground = terrain.GetHeight(4.0f, 4.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float z, vz;
        float ez;
    } cases[] = {
        {ground - 0.2f, -16.0f, ground - 0.2f},
        {ground - 3.0f, -16.0f, ground},
        {nan, -1.0f, ground},
        {-inf, nan, ground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        Put(c.z, {0.0f, 0.0f, c.vz}, true);
        Contact();
        EXPECT_EQ(Z(), c.ez);
        if (c.ez == ground) {
            EXPECT_GE(Body().verticalVelocity, 0.0f) << "no fall on";
        }
    }
}
