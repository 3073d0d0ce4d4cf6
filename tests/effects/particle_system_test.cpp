// Particles: description files (every key, defaults, colours, textures and
// the failures that keep a description out of the cache), the random draws
// of a new particle, its life, fades, motion and acceleration, deletion
// inside the system's update, and handles that empty when their particle
// dies.
#include "effects/particle_system.h"

#include "platform/msgbox.h"
#include "platform/random.h"
#include "render/texture.h"
#include "script/global_var.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "tests/render/image_fixtures.h"
#include "tests/common/source_dir.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps the order in which the boxes were shown and leaves out other captions, so a parsing error
// and a missing variable can be checked apart.
std::vector<std::string> Boxes(const std::string& caption) {
    std::vector<std::string> texts;
    for (const MessageBoxRecord& box : MessageBoxJournal())
        if (box.caption == caption) texts.push_back(box.text);
    return texts;
}

// The spread draw the particle system makes: (rand % 1001) × 0.001.
float Draw() { return static_cast<float>(KestRand() % 1001) * 0.001f; }

// A plain particle: no texture rectangle games, a fixed life.
std::string Plain(float life, float fadeIn, float fadeOut) {
    // Equal least and greatest lives make the life exact whatever the random draw, and a scale
    // factor of 1 does the same for the size. The green of 0.5 reads back as 127 / 255, because
    // colorRGB truncates.
    return "*texture = \"dot.tga\";\n*width = 1; *height = 1; *random_scale_factor = 1;\n"
           "*min_life = " + std::to_string(life) + "; *max_life = " + std::to_string(life) + ";\n"
           "*fade_in_time = " + std::to_string(fadeIn) + "; *fade_out_time = " + std::to_string(fadeOut) + ";\n"
           "*col_diffuse = colorRGB(1, 0.5, 0);\n";
}

// Gives each test its own folder for descriptions and textures, reached through the two path
// variables. The journal, the variables and the random seed are shared by the whole program, so
// SetUp puts them into a known state and TearDown takes the variables away again.
class ParticleTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetFolder("path_particle", dir.Path() + "particles/");
        SetFolder("path_texture", dir.Path() + "textures/");
        dir.Write("textures/dot.tga", fixture::Tga(2, 2, 32, [](int, int) { return fixture::RGBA{255, 255, 255, 255}; }));
        ClearMessageBoxJournal();
        KestSeedRandom(7);
    }
    void TearDown() override {
        GlobalVars().Remove("path_particle");
        GlobalVars().Remove("path_texture");
    }

    // File names are appended straight to the folder, so it has to end in a slash.
    static void SetFolder(const char* variable, const std::string& folder) {
        AddGlobalVar(variable, GVT_STRING, false);
        *GetGlobalVarString(variable) = folder;
    }
    void Write(const std::string& name, const std::string& text) { dir.Write("particles/" + name + ".qel", text); }

    TempDir dir;
    CParticleSystem system;
};

// Loads the description directly, without the system, so neither the cache nor the first short
// update takes part. Neighbouring keys get different values, so that two swapped fields would
// show.
TEST_F(ParticleTest, EveryKeyReachesItsField) {
    Write("full",
          "*random_rotation = 3; *width = 0.5; *height = 0.25; *random_scale_factor = 2;\n"
          "*min_life = 1.5; *max_life = 2.5; *fade_in_time = 0.2; *fade_out_time = 0.7;\n"
          "*curvature = 1.5; *lit = 1; *additive = 2; *texture = \"dot.tga\";\n"
          "*tex_left = 0.125; *tex_right = 0.875; *tex_top = 0.25; *tex_bottom = 0.75;\n"
          "*col_ambient = colorRGB(1, 0, 0); *col_emission = colorRGB(0, 1, 0);\n"
          "*col_diffuse = colorRGB(0.2, 0.4, 1);\n");
    CParticleDesc desc;
    ASSERT_TRUE(desc.Load("full"));
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_EQ(desc.name, "full");
    EXPECT_EQ(desc.random_rotation, 3);
    EXPECT_FLOAT_EQ(desc.width, 0.5f);
    EXPECT_FLOAT_EQ(desc.height, 0.25f);
    EXPECT_FLOAT_EQ(desc.random_scale_factor, 2.0f);
    EXPECT_FLOAT_EQ(desc.min_life, 1.5f);
    EXPECT_FLOAT_EQ(desc.max_life, 2.5f);
    EXPECT_FLOAT_EQ(desc.fade_in_time, 0.2f);
    EXPECT_FLOAT_EQ(desc.fade_out_time, 0.7f);
    EXPECT_FLOAT_EQ(desc.curvature, 1.5f); // kept raw
    EXPECT_EQ(desc.lit, 1);
    EXPECT_EQ(desc.additive, 2);
    ASSERT_NE(desc.texture, nullptr);
    EXPECT_EQ(desc.texture->name, dir.Path() + "textures/dot.tga");
    EXPECT_FLOAT_EQ(desc.tex_left, 0.125f);
    EXPECT_FLOAT_EQ(desc.tex_right, 0.875f);
    EXPECT_FLOAT_EQ(desc.tex_top, 0.25f);
    EXPECT_FLOAT_EQ(desc.tex_bottom, 0.75f);
    auto expectColour = [](const ColorRGBA& c, float r, float g, float b) {
        EXPECT_FLOAT_EQ(c.r, r);
        EXPECT_FLOAT_EQ(c.g, g);
        EXPECT_FLOAT_EQ(c.b, b);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    };
    expectColour(desc.ambient, 1, 0, 0);
    expectColour(desc.emission, 0, 1, 0);
    // colorRGB truncates: 0.2 → 51, 0.4 → 102.
    expectColour(desc.diffuse, 51.0f / 255, 102.0f / 255, 1);

    // The particle gets the flags as bytes and the curvature held to 0..1.
    CParticle* p = desc.CreateParticle();
    // The description keeps lit and additive as the numbers in the file; in the particle they are
    // plain flags, so an additive of 2 is simply true.
    EXPECT_TRUE(p->lit);
    EXPECT_TRUE(p->additive);
    EXPECT_FLOAT_EQ(p->bulge, 1.0f);
    EXPECT_EQ(p->texture, desc.texture);
    EXPECT_FLOAT_EQ(p->uvMin.x, 0.125f);
    EXPECT_FLOAT_EQ(p->uvMin.y, 0.25f);
    EXPECT_FLOAT_EQ(p->uvMax.x, 0.875f);
    EXPECT_FLOAT_EQ(p->uvMax.y, 0.75f);
    expectColour(p->ambient, 1, 0, 0);
    EXPECT_EQ(p->Description(), &desc);
    // A description counts its living particles. The particle is deleted before the description
    // goes out of scope, and its destructor has to take itself off that count.
    EXPECT_EQ(desc.Count(), 1);
    delete p;
    EXPECT_EQ(desc.Count(), 0);
}

TEST_F(ParticleTest, OmittedKeysGiveZeroAndBlack) {
    Write("bare", "*texture = \"dot.tga\";\n");
    CParticleDesc desc;
    ASSERT_TRUE(desc.Load("bare"));
    for (float v : {desc.width, desc.height, desc.random_scale_factor, desc.min_life, desc.max_life,
                    desc.fade_in_time, desc.fade_out_time, desc.curvature, desc.tex_left, desc.tex_right,
                    desc.tex_top, desc.tex_bottom})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(desc.random_rotation, 0);
    EXPECT_EQ(desc.lit, 0);
    EXPECT_EQ(desc.additive, 0);
    // Omitted colours are black but opaque: the alpha is 1 although the file never mentions it.
    for (const ColorRGBA* c : {&desc.ambient, &desc.emission, &desc.diffuse}) {
        EXPECT_EQ(c->r + c->g + c->b, 0.0f);
        EXPECT_EQ(c->a, 1.0f);
    }
}

TEST_F(ParticleTest, CurvatureIsClampedOnlyInTheParticle) {
    const struct {
        const char* value;
        float raw, particle;
    } cases[] = {{"1.5", 1.5f, 1.0f}, {"-0.2", -0.2f, 0.0f}, {"0.25", 0.25f, 0.25f}};
    for (const auto& c : cases) {
        // All cases reuse one file name. That works only because each makes a new CParticleDesc,
        // which reads the file again; the system's cache would keep handing out the first
        // curvature.
        Write("curved", std::string("*texture = \"dot.tga\"; *curvature = ") + c.value + ";");
        CParticleDesc desc;
        ASSERT_TRUE(desc.Load("curved"));
        CParticle* p = desc.CreateParticle();
        EXPECT_FLOAT_EQ(desc.curvature, c.raw) << c.value;
        EXPECT_FLOAT_EQ(p->bulge, c.particle) << c.value;
        delete p;
    }
}

// A missing texture is reported but does not fail the description: the particle is made with a
// null texture, so code that uses the texture must allow for that. The message gives the name as
// the file wrote it, without the folder.
TEST_F(ParticleTest, MissingTextureIsReportedAndTheDescriptionKept) {
    Write("lost", "*texture = \"nowhere.tga\"; *min_life = 1; *max_life = 1;");
    CParticleHandle h = system.MakeParticle("lost");
    ASSERT_TRUE(h.Linked());
    EXPECT_EQ(h->texture, nullptr);
    EXPECT_EQ(Boxes("QEL Parsing Error"), std::vector<std::string>{"Couldn't load nowhere.tga texture in lost.qel."});
    EXPECT_EQ(system.Descriptions().Count(), 1);
}

TEST_F(ParticleTest, FailedDescriptionsAreReportedAtEveryRequest) {
    Write("broken", "*width = 2;\n*height = (;\n");
    const struct {
        const char* name;
        const char* box; // the start of the message shown each time
    } cases[] = {
        {"absent", "Could Not Open "},
        {"broken", "Error In "},
        {"../textures/dot", "Could Not Open "},
        {"/etc/passwd", "Could Not Open "},
        {"..\\escape", "Could Not Open "},
    };
    for (const auto& c : cases) {
        // Asks twice, with the journal emptied in between. A failed description must not enter the
        // cache, so the second request reads it again and shows its own single box.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ClearMessageBoxJournal();
            CParticleHandle h = system.MakeParticle(c.name);
            EXPECT_FALSE(h.Linked()) << c.name;
            EXPECT_EQ(h.Particle(), nullptr);
            const std::vector<std::string> boxes = Boxes("QEL Parsing Error");
            ASSERT_EQ(boxes.size(), 1u) << c.name << " attempt " << attempt;
            // Looking backwards from position 0 can match only at the start, so this asks whether
            // the message begins with the expected words; the rest of it is not compared.
            EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        }
    }
    EXPECT_EQ(system.Descriptions().Count(), 0);
    EXPECT_EQ(system.Particles().Count(), 0);
}

TEST_F(ParticleTest, MissingFolderVariableLoadsNothing) {
    GlobalVars().Remove("path_particle");
    // The file is written all the same, so the missing variable is the only reason left for the
    // failure.
    Write("spark", Plain(1, 0, 0));
    EXPECT_FALSE(system.MakeParticle("spark").Linked());
    EXPECT_FALSE(Boxes("Global Var Error").empty());
}

TEST_F(ParticleTest, ADescriptionIsReadOnceAndNeverAgain) {
    Write("puff", Plain(1, 0, 0));
    CParticleHandle a = system.MakeParticle("puff");
    // With the file gone, the second request can succeed only from the cache. Both particles are
    // separate objects that share one description, which therefore counts 2.
    std::filesystem::remove(dir.Path() + "particles/puff.qel");
    CParticleHandle b = system.MakeParticle("puff");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.Particle(), b.Particle());
    EXPECT_EQ(a->Description(), b->Description());
    EXPECT_EQ(a->Description()->Count(), 2);
    EXPECT_EQ(system.Descriptions().Count(), 1);
    // Names match byte for byte.
    EXPECT_FALSE(system.MakeParticle("Puff").Linked());
    EXPECT_TRUE(MessageBoxJournal().size() == 1u);
}

TEST_F(ParticleTest, ANewParticleDrawsRotationSizeAndLifeInOrder) {
    Write("spin", "*texture = \"dot.tga\"; *random_rotation = 1; *width = 2; *height = 0.5;\n"
                  "*random_scale_factor = 3; *min_life = 1; *max_life = 4; *fade_in_time = 0.5;\n");
    for (std::uint32_t seed : {1u, 99u, 12345u}) {
        KestSeedRandom(seed);
        // Each variable in one declaration is initialised in turn, so the draws are taken in the
        // order rotation, size, life. The same seed then gives the system the same three numbers;
        // another order or an extra draw in there would break the comparisons.
        const float rotationDraw = Draw(), sizeDraw = Draw(), lifeDraw = Draw();
        KestSeedRandom(seed);
        CParticleHandle h = system.MakeParticle("spin");
        ASSERT_TRUE(h);
        float rotation = rotationDraw * 6.283f;
        rotation -= std::floor(rotation / 6.2831855f) * 6.2831855f;
        // The scale runs from 1 to the factor: a draw of 0.5 with a factor of 3 gives 2. The
        // description's width of 2 then becomes a half width of 4, so the size in the file is half
        // the side of the quad.
        const float scale = sizeDraw * 2.0f + 1.0f;
        EXPECT_FLOAT_EQ(h->angle, rotation);
        EXPECT_FLOAT_EQ(h->halfWidth, 2.0f * scale);
        EXPECT_FLOAT_EQ(h->halfHeight, 0.5f * scale);
        EXPECT_FLOAT_EQ(h->life, lifeDraw * 3.0f + 1.0f - 0.001f); // after the first 0.001 s
        EXPECT_FLOAT_EQ(h->fade_in_left, 0.5f - 0.001f);
        EXPECT_EQ(h->HandleCount(), 1);
    }
}

TEST_F(ParticleTest, SizeFactorRange) {
    // A factor of 1 gives exactly the description's size; one below 1 sizes
    // between the factor and 1.
    Write("exact", "*texture = \"dot.tga\"; *width = 1.5; *height = 0.75; *random_scale_factor = 1;");
    Write("small", "*texture = \"dot.tga\"; *width = 1; *height = 1; *random_scale_factor = 0.25;");
    // The sizes are random, so fifty particles are tried. With a factor of 0.25 the scale is 1 -
    // 0.75 * draw, which stays between 0.25 and 1.
    for (int i = 0; i < 50; ++i) {
        CParticleHandle exact = system.MakeParticle("exact");
        EXPECT_EQ(exact->halfWidth, 1.5f);
        EXPECT_EQ(exact->halfHeight, 0.75f);
        CParticleHandle small = system.MakeParticle("small");
        EXPECT_GE(small->halfWidth, 0.25f);
        EXPECT_LE(small->halfWidth, 1.0f);
    }
}

TEST_F(ParticleTest, FadesInAndOut) {
    // Life 1 s, fade-in 0.2 s, fade-out 0.4 s; updates of 0.1 s after the
    // first 0.001 s one.
    Write("fade", Plain(1, 0.2f, 0.4f));
    CParticleHandle h = system.MakeParticle("fade");
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(h->diffuse.a, 0.0f); // the first update starts from no fade-in at all
    EXPECT_FLOAT_EQ(h->diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(h->diffuse.g, 127.0f / 255.0f); // 0.5 truncates to 127
    // The two fades read their clocks at different moments. Fade-in uses the time left before the
    // step is taken off, so the first entry is 1 - 0.199 / 0.2 = 0.005. Fade-out uses the life
    // left after it: the sixth update brings 0.499 down to 0.399, and 0.399 / 0.4 = 0.9975.
    const float expected[] = {
        1.0f - 0.199f / 0.2f,         // fade-in left 0.199 before this update
        1.0f - 0.099f / 0.2f,
        1.0f, 1.0f, 1.0f,             // fade-in over; life 0.699 to 0.499
        0.399f / 0.4f,                // life 0.399 left
        0.299f / 0.4f,
        0.199f / 0.4f,
        0.099f / 0.4f,
    };
    for (float alpha : expected) {
        system.Update(0.1f);
        // An empty handle must stop the test here, since the next line reads through it.
        ASSERT_TRUE(h);
        EXPECT_NEAR(h->diffuse.a, alpha, 1e-4f);
        EXPECT_FALSE(h->finished);
    }
    // The tenth step takes the life from 0.099 to -0.001, and the particle is deleted within that
    // same call.
    system.Update(0.1f);
    EXPECT_FALSE(h.Linked());
    EXPECT_EQ(system.Particles().Count(), 0);
}

TEST_F(ParticleTest, ALifeStartingInsideTheFadeOutStartsFaded) {
    Write("short", Plain(0.2f, 0, 0.4f));
    CParticleHandle h = system.MakeParticle("short");
    // The first update of 0.001 s already applies the fade-out: 0.199 of 0.4 left gives about
    // 0.4975, with no frame at full strength.
    EXPECT_NEAR(h->diffuse.a, 0.199f / 0.4f, 1e-5f);
}

TEST_F(ParticleTest, AParticleMadeWithoutLifeIsGoneAtOnce) {
    // A zero life (or a range at or below 0) would never run out.
    Write("zero", Plain(0, 0, 0));
    Write("negative", "*texture = \"dot.tga\"; *min_life = -1; *max_life = -0.5;");
    for (const char* name : {"zero", "negative"}) {
        // The particle is still handed out, so the caller gets a linked handle, but it is already
        // finished and fully transparent. The next update removes it.
        CParticleHandle h = system.MakeParticle(name);
        ASSERT_TRUE(h) << name;
        EXPECT_TRUE(h->finished);
        EXPECT_EQ(h->diffuse.a, 0.0f);
        system.Update(0.016f);
        EXPECT_FALSE(h.Linked()) << name;
    }
}

TEST_F(ParticleTest, MovesSpinsAndAccelerates) {
    Write("still", Plain(10, 0, 0));
    CParticleHandle h = system.MakeParticle("still");
    h->SetPosition({1, 2, 3});
    // Cleared after SetPosition so that the check below shows that the motion marks the box too.
    h->boxDirty = false;
    h->velocity = {2, 0, -1};
    h->spin = 4.0f;
    system.Update(0.5f);
    EXPECT_EQ(h->position, (Vec3{2, 2, 2.5f})); // no acceleration: the plain motion
    EXPECT_TRUE(h->boxDirty);
    EXPECT_FLOAT_EQ(h->angle, 2.0f);
    system.Update(1.5f); // 2 + 6 = 8 wraps past 2π
    EXPECT_FLOAT_EQ(h->angle, 8.0f - 6.2831855f);
    h->spin = -1.0f;
    h->angle = 0.25f;
    system.Update(0.5f);
    // 0.25 - 0.5 falls below 0, and the angle is wrapped up by a full turn, so it stays within 0
    // to 2π in both directions.
    EXPECT_FLOAT_EQ(h->angle, 6.2831855f - 0.25f);

    // The acceleration changes the velocity before the move.
    h->SetPosition({0, 0, 10});
    h->velocity = {1, 0, 0};
    h->acceleration = {0, 0, -10};
    h->spin = 0.0f;
    // The order shows in z: the velocity first becomes -5 and then moves the particle 2.5 down, to
    // 7.5. Moving before accelerating would have left it at 10 after this step.
    system.Update(0.5f);
    EXPECT_EQ(h->velocity, (Vec3{1, 0, -5}));
    EXPECT_EQ(h->position, (Vec3{0.5f, 0, 7.5f}));
    system.Update(0.5f);
    EXPECT_EQ(h->velocity, (Vec3{1, 0, -10}));
    EXPECT_EQ(h->position, (Vec3{1, 0, 2.5f}));
}

TEST_F(ParticleTest, UpdateDeletesFinishedParticlesInTheSamePass) {
    // Lives 1..6 s; every particle in the list (including those moved into
    // a freed slot) is updated exactly once per call.
    std::vector<CParticleHandle> handles;
    for (int life = 1; life <= 6; ++life) {
        Write("life" + std::to_string(life), Plain(static_cast<float>(life), 0, 0));
        // The vector copies handles as it grows, so each copy has to register with its particle
        // for the checks below to see the particle die.
        handles.push_back(system.MakeParticle("life" + std::to_string(life)));
    }
    // The short lives first in the list, so each deletion moves a long one forward.
    for (int step = 1; step <= 6; ++step) {
        // Making a particle already used 0.001 s, so a life of n seconds ends at -0.001 in step n,
        // not exactly at 0.
        system.Update(1.0f);
        for (int life = 1; life <= 6; ++life) {
            const CParticleHandle& h = handles[static_cast<std::size_t>(life - 1)];
            if (life <= step) {
                EXPECT_FALSE(h.Linked()) << "life " << life << " step " << step;
            } else {
                ASSERT_TRUE(h.Linked()) << "life " << life << " step " << step;
                // Finds a wrong pass over the list: a particle skipped after a deletion would have
                // a second too much life left, and one updated twice a second too little.
                EXPECT_NEAR(h->life, static_cast<float>(life - step) - 0.001f, 1e-4f);
            }
        }
        EXPECT_EQ(system.Particles().Count(), 6 - step);
    }
}

TEST_F(ParticleTest, HandlesCopyAndAllEmptyWhenTheParticleDies) {
    Write("dot", Plain(1, 0, 0));
    CParticleHandle a = system.MakeParticle("dot");
    CParticleHandle b(a);
    CParticleHandle c;
    c = b;
    CParticleHandle empty;
    CParticleHandle fromEmpty(empty);
    EXPECT_FALSE(fromEmpty.Linked());
    EXPECT_EQ(a->HandleCount(), 3);
    EXPECT_EQ(b.Particle(), a.Particle());
    EXPECT_EQ(c.Particle(), a.Particle());
    {
        // The scope ends the handle's life, and its destructor must take it off the particle's
        // count again.
        CParticleHandle scoped(a);
        EXPECT_EQ(a->HandleCount(), 4);
    }
    EXPECT_EQ(a->HandleCount(), 3);
    c = empty; // assigning an empty handle empties it
    EXPECT_FALSE(c.Linked());
    EXPECT_EQ(a->HandleCount(), 2);

    // A step of 2 s outlasts the life of 1 s. The two remaining handles must be emptied by the
    // particle's death, and a copy made from one of them afterwards is empty too, not a pointer to
    // freed memory.
    system.Update(2.0f);
    EXPECT_FALSE(a.Linked());
    EXPECT_FALSE(b.Linked());
    CParticleHandle late(a);
    EXPECT_FALSE(late.Linked());
}

TEST_F(ParticleTest, DeletingParticlesAndTheSystemEmptiesHandles) {
    Write("dot", Plain(5, 0, 0));
    // Declared outside the block so that it outlives the system. The system's destruction has to
    // empty it just as DeleteAllParticles empties the other two.
    CParticleHandle kept;
    {
        CParticleSystem local;
        CParticleHandle a = local.MakeParticle("dot");
        CParticleHandle b = local.MakeParticle("dot");
        local.DeleteAllParticles();
        EXPECT_FALSE(a.Linked());
        EXPECT_FALSE(b.Linked());
        EXPECT_EQ(local.Descriptions().Count(), 1); // kept for the next level
        kept = local.MakeParticle("dot");
        EXPECT_TRUE(kept.Linked());
    }
    EXPECT_FALSE(kept.Linked());
}

TEST_F(ParticleTest, AParticleOutlivingItsDescriptionStopsFading) {
    Write("dot", Plain(1, 0, 0.5f));
    CParticleHandle h = system.MakeParticle("dot");
    system.DeleteAllDescriptions();
    EXPECT_EQ(h->Description(), nullptr);
    const float alpha = h->diffuse.a;
    // The life falls from 0.999 to 0.249, well inside the fade-out of 0.5, where the alpha would
    // be about 0.5. Without a description there are no fade times to go by, so it stays as it was
    // while the life runs on.
    system.Update(0.75f);
    EXPECT_EQ(h->diffuse.a, alpha);
    EXPECT_FLOAT_EQ(h->life, 0.249f);
}

// The bundled descriptions: each loads with its texture and no message,
// names a rectangle of the sheet, has a life and a size, and shows colour.
TEST_F(ParticleTest, BundledDescriptionsLoadCleanly) {
    // Points both variables away from the temporary folder to the program's own data; TearDown
    // removes them as usual.
    const std::string data = SourcePath("Data/");
    SetFolder("path_particle", data + "particles/");
    SetFolder("path_texture", data + "textures/");
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data + "particles")) {
        const std::string name = entry.path().stem().string();
        ASSERT_EQ(entry.path().extension(), ".qel") << name;
        CParticleHandle h = system.MakeParticle(name);
        ASSERT_TRUE(h) << name;
        const CParticleDesc& d = *h->Description();
        EXPECT_NE(d.texture, nullptr) << name;
        EXPECT_GT(d.tex_right, d.tex_left) << name;
        // The bottom may lie on either side of the top, so only a rectangle of no height is ruled
        // out, while left and right have a fixed order.
        EXPECT_NE(d.tex_bottom, d.tex_top) << name;
        EXPECT_GT(d.min_life, 0.0f) << name;
        EXPECT_GE(d.max_life, d.min_life) << name;
        EXPECT_GT(d.width * d.height, 0.0f) << name;
        EXPECT_GT(d.diffuse.r + d.diffuse.g + d.diffuse.b, 0.0f) << name;
        ++count;
    }
    // Without a least count the loop would pass on an empty folder. When a description is taken
    // out on purpose, this number may have to go down with it.
    EXPECT_GE(count, 11);
    EXPECT_TRUE(MessageBoxJournal().empty());
    for (const char* used : {"rock_dust_01", "sparkle_01", "steam_01", "dust_grass", "dust_dirt", "dust_small"})
        EXPECT_TRUE(system.MakeParticle(used).Linked()) << used;
}

} // namespace
