// The intro player's spells: every shape, recognised from a generated
// stroke, runs its spell, which shows itself with particles where the shape
// was drawn (the star's light at its five tips); the circle sets off an
// explosion there and the star a vortex as wide as itself.
#include "tools/intro_level/intro_spells.h"

#include "characters/paint_brush.h"
#include "controllers/shapes/shape_registry.h"
#include "objects/effects/explosion.h"
#include "objects/effects/vortex.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "tests/common/action_world.h"
#include "tests/common/gl_window.h"
#include "tests/controllers/stroke_fixtures.h"
#include "world/faction_file.h"
#include "world/kest_world.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The tests read bundled particle data by relative path, so the fixture moves the process into the
// source folder and sets two script globals naming the particle and texture folders. Both are
// process-wide state, which is why TearDown removes the globals and goes back to the folder saved
// in m_oldDir.
class IntroSpellsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ClearMessageBoxJournal();
        // The old folder has to be saved before the chdir below, or TearDown would have nothing to
        // return to.
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(SourceDir()), 0); // the bundled particles and their texture
        for (const auto& [name, folder] : {std::pair{"path_particle", "Data/particles/"},
                                           std::pair{"path_texture", "Data/textures/"}}) {
            // The variable must exist before its string can be fetched and written through the
            // returned pointer on the next line.
            AddGlobalVar(name, GVT_STRING, false);
            *GetGlobalVarString(name) = folder;
        }
    }
    void TearDown() override {
        GlobalVars().Remove("path_particle");
        GlobalVars().Remove("path_texture");
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    char m_oldDir[4096] = {};
};

TEST_F(IntroSpellsTest, EveryShapeCastsItsSpellWhereItWasDrawn) {
    struct Case {
        const char* shape;
        std::vector<Vec2> points;
        std::map<std::string, int> particles;
        int explosions = 0;
        int vortices = 0;
    };
    const Vec2 at{12.0f, 10.0f};
    // Trailing fields left out take their defaults, so a row without the last two numbers expects
    // no explosion and no vortex. The circle's 1 is an explosion, while the star's 0, 1 means no
    // explosion and one vortex.
    const Case cases[] = {
        {"circle", strokes::Circle(24, 3.0f, at), {}, 1},
        {"line", strokes::Line(12, at), {{"spell_glow", 1}, {"fire_01", 2}}},
        {"fail", {{12.0f, 10.0f}, {13.0f, 11.5f}, {14.0f, 11.0f}}, {{"dust_small", 2}}},
        {"scribble", strokes::Hatch(8, 6.0f, 0.8f), {{"dust_01", 3}}},
        {"spiral", strokes::Spiral(2.5f, 2.0f, 0.25f, true, false, at), {{"whisp_01", 3}, {"spell_glow", 1}}},
        {"star", strokes::Pentagram(5.0f, at), {{"spell_glow", 5}}, 0, 1},
    };
    CKestWorld world;
    world.NewLevel(24, 24);
    // Built on the world's address and declared after it, so it is destroyed while the world still
    // exists.
    const TestActionWorld acting(&world);
    CPaintBrush brush;
    GiveIntroSpells(brush);
    for (const Case& c : cases) {
        // One world serves all the cases, so particles left from the previous shape would be
        // counted for this one.
        world.ParticleSystem().DeleteAllParticles();
        CShape stroke;
        stroke.points = c.points;
        EXPECT_GT(ShapeRecognise(stroke, world, brush.spells), 0.0f) << c.shape;
        std::map<std::string, int> made;
        for (CParticle* p : world.ParticleSystem().Particles()) ++made[p->Description()->name];
        // Comparing whole maps also fails on a kind of particle the case does not list, not just
        // on a wrong count.
        EXPECT_EQ(made, c.particles) << c.shape;
        const TObjectList* blasts = world.GetTypeList(kExplosionClassId);
        const TObjectList* whirls = world.GetTypeList(kVortexClassId);
        // These counts are fatal when wrong because the code below takes element 0 of each list.
        ASSERT_EQ(blasts->Count(), c.explosions) << c.shape;
        ASSERT_EQ(whirls->Count(), c.vortices) << c.shape;
        if (c.explosions) {
            auto* blast = blasts->As<CExplosion>(0);
            EXPECT_NEAR(blast->GetX(), at.x, 0.5f);
            EXPECT_NEAR(blast->GetY(), at.y, 0.5f);
            EXPECT_NEAR(blast->maxRadius, 4.5f, 0.5f); // half as wide again as the circle
            EXPECT_EQ(blast->factionMask, GetFactionBits("player"));
            // Removed so that the next shape, which expects no explosions, does not count this
            // one.
            world.DeleteEntity(blast);
        }
        if (c.vortices) {
            auto* whirl = whirls->As<CVortex>(0);
            EXPECT_NEAR(whirl->GetX(), at.x, 0.5f);
            EXPECT_NEAR(whirl->Radius(), 5.0f, 0.5f); // out to the tips
            world.DeleteEntity(whirl);
        }
        // The shape is a char pointer, and making a string of it compares the text rather than the
        // addresses.
        if (std::string(c.shape) == "star") {
            // Each glow at a tip: 5 from the centre.
            for (CParticle* p : world.ParticleSystem().Particles()) {
                if (p->Description()->name == "spell_glow") {
                    EXPECT_NEAR(std::hypot(p->position.x - at.x, p->position.y - at.y), 5.0f, 0.5f);
                }
            }
        }
    }
    // The message is built only when the expectation fails, so index 0 is read only when the
    // journal holds a box.
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

} // namespace
