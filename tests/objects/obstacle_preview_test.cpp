// The bundled obstacle descriptions with the bundled models, loaded as a
// level names them, and the level editor's preview of each drawn into a
// test viewport.
#include "objects/obstacles/obstacle_desc.h"

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "render/resource_list.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/model_library.h"
#include "tests/common/gl_window.h"
#include "tests/objects/obstacle_fixtures.h"
#include "tests/scene/gl_readback.h"
#include "tests/common/source_dir.h"

#include <unistd.h>

using obstaclefx::Strings;

namespace {

// Each name stands for both a description and its model, since the first test expects the required
// model to be called the same. None of them may request a further description, or the count of 3
// would fail.
const Strings kBundled = {"rock", "crate", "lamp_post"};

class BundledObstacles : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        readback::ResetScreen();
        // Material textures name files under the game's folder.
        ASSERT_EQ(chdir(SourceDir()), 0);
        // Both paths are relative and hold only because of the chdir above.
        obstaclefx::SetStringVar("path_model", "Data/models/");
        obstaclefx::SetStringVar("path_obstacle", "Data/obstacles/");
        ModelLibrary::Clear();
        obstaclefx::EmptyRegistry();
        // Emptied just before loading, so that any box found later comes from these descriptions.
        ClearMessageBoxJournal();
        // Request only queues a name; the files are read by LoadRequested.
        for (const std::string& name : kBundled) ObstacleDescRegistry::Request(name);
        ObstacleDescRegistry::LoadRequested();
    }
    void TearDown() override {
        // Descriptions point to their models, so they are dropped before the model library.
        obstaclefx::EmptyRegistry();
        ModelLibrary::Clear();
        GlobalVars().Remove("path_model");
        GlobalVars().Remove("path_obstacle");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

} // namespace

TEST_F(BundledObstacles, LoadCleanlyWithTheModelsTheirKeysNeed) {
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty journal.
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal().front().text;
    ASSERT_EQ(ObstacleDescRegistry::Count(), 3);
    for (const std::string& name : kBundled) {
        SCOPED_TRACE(name);
        const CObstacleDesc* desc = ObstacleDescRegistry::Find(name);
        ASSERT_NE(desc, nullptr);
        EXPECT_TRUE(desc->IsValid());
        ResourceList needs;
        desc->AddRequiredResources(needs);
        // Exactly one model, named like the description: an extra or missing entry fails too.
        EXPECT_EQ(*needs.FindKind("model"), Strings{name});
        EXPECT_NE(desc->model->materials[0].texture, nullptr);
    }
    const CObstacleDesc& rock = *ObstacleDescRegistry::Find("rock");
    EXPECT_EQ(rock.shapeKind, kObstacleShapeCircle);
    EXPECT_TRUE(rock.isPhysical && rock.isMobile);
    EXPECT_EQ(rock.debKinds, (std::vector<std::uint8_t>{kDebrisItem, kDebrisParticle}));
    const CObstacleDesc& crate = *ObstacleDescRegistry::Find("crate");
    EXPECT_EQ(crate.shapeKind, kObstacleShapePolygon);
    EXPECT_EQ(crate.vertices.size(), 4u);
    EXPECT_TRUE(crate.isMobile); // the intro tosses it
    const CObstacleDesc& lamp = *ObstacleDescRegistry::Find("lamp_post");
    EXPECT_TRUE(lamp.isLightHoarder);
    EXPECT_EQ(lamp.animMode, kObstacleAnimIdle);
    EXPECT_GT(lamp.hideLife, 0.0f);
}

TEST_F(BundledObstacles, ThePreviewDrawsEachModelIntoTheMiddleOfItsViewport) {
    for (const std::string& name : kBundled) {
        SCOPED_TRACE(name);
        const CObstacleDesc* desc = ObstacleDescRegistry::Find(name);
        ASSERT_NE(desc, nullptr);
        testgl::ResetForPixels();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A 120-pixel square panel whose unit square the preview fills.
        glViewport(340, 240, 120, 120);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit spans the 120 pixels of the viewport, and the depth range of 10 either way
        // leaves the model room in front and behind.
        glOrtho(0.0, 1.0, 0.0, 1.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Unequal channels that differ from OpenGL's default ambient of 0.2, so neither a reset to
        // the default nor a mixed-up restore can pass.
        const GLfloat before[4] = {0.5f, 0.4f, 0.3f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, before);
        desc->DrawPreview();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The preview must leave these three states off for whatever the caller draws next.
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        GLfloat ambient[4];
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_FLOAT_EQ(ambient[0], 0.5f) << "the saved ambient is back";
        EXPECT_FLOAT_EQ(ambient[2], 0.3f);

        // Lit pixels around the panel's centre; nothing outside the panel.
        const readback::Image panel = readback::Screen(340, 240, 120, 120);
        int lit = 0;
        // Each pixel whose red, green and blue add up to more than 60 counts as one. The middle 40
        // by 40 pixels hold 1600, so the 150 asked for is a little under a tenth.
        for (int y = 40; y < 80; ++y)
            for (int x = 40; x < 80; ++x) lit += panel.At(x, y)[0] + panel.At(x, y)[1] + panel.At(x, y)[2] > 60;
        EXPECT_GT(lit, 150);
        // This square spans 200 to 299 across and 100 to 199 up, wholly clear of the panel that
        // starts at 340, 240. The sum must be exactly 0, which relies on a black clear colour.
        const readback::Image outside = readback::Screen(200, 100, 100, 100);
        int stray = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) stray += outside.At(x, y)[0] + outside.At(x, y)[1] + outside.At(x, y)[2];
        EXPECT_EQ(stray, 0);
    }
}
