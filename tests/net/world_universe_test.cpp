// The session object of a game: the world it owns, built with the audio
// manager and registered as the view context, and its update, which runs
// the session's own and then the world's.
#include "camera/camera_controller.h"
#include "net/game/world_universe.h"

#include "audio/sound_manager.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "world/replication/view_registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WorldUniverseTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
        for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"}) AddGlobalVar(name, GVT_INT, false);
    }
    void TearDown() override { SetScriptTimeScale(1.0f); }
};

} // namespace

// The world is built with the audio manager (its camera moves that
// listener) and is the registry's world context on the server side, so what
// it makes registers; the update steps the session and then the world.
TEST_F(WorldUniverseTest, ItOwnsAServerSideWorldWithTheAudioManagerAndStepsIt) {
    DirectSoundManager audio;
    auto universe = std::make_unique<CWorldUniverse>(&audio);
    CKestWorld& world = universe->GetWorld();
    EXPECT_EQ(universe->Audio(), &audio);
    EXPECT_EQ(world.SoundManager(), &audio);
    EXPECT_EQ(world.Camera().audioManager, &audio);
    EXPECT_TRUE(universe->IsServer());
    EXPECT_EQ(universe->GetContext(GetWorldContextId().id), &world);
    EXPECT_TRUE(world.IsServerSide());
    EXPECT_FALSE(universe->IsActive()) << "no session is opened";

    world.NewLevel("here", 3, 2);
    SetScriptTimeScale(0.5f);
    universe->Update(0.02f);
    EXPECT_EQ(GetScriptTimeScale(), 1.0f) << "the world's frame ran";
    EXPECT_FLOAT_EQ(universe->MonitorTimer(), 0.02f) << "the session's own update ran";

    universe.reset(); // the world leaves the registry while it still exists
}
