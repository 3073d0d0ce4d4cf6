// The model draw read back from GL: the state it leaves, the highlight pass,
// colour-material terms, display lists compiled once the vertices stand
// still and rebuilt with a new window, and the bundled crate's pixels
// through the game's camera.
#include "scene/model_desc.h"

#include "platform/msgbox.h"
#include "render/color_material.h"
#include "render/render_state.h"
#include "render/texture_manager.h"
#include "scene/light_manager.h"
#include "scene/model_instance.h"
#include "scene/model_library.h"
#include "scene/scene_renderer.h"
#include "shell/camera.h"
#include "tests/scene/gl_readback.h"
#include "tests/scene/model_fixtures.h"
#include "tests/common/source_dir.h"

#include <unistd.h>

#include <sstream>

using namespace readback;
using modelfx::Bytes;
using modelfx::Tetra;

namespace {

class ModelDrawTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetScreen();
        std::istringstream in(Bytes(Tetra()));
        ASSERT_TRUE(desc.Read(in));
        ASSERT_TRUE(desc.Attach(&instance));
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    static std::array<GLint, 2> BlendFunc() {
        std::array<GLint, 2> f{};
        glGetIntegerv(GL_BLEND_SRC, &f[0]);
        glGetIntegerv(GL_BLEND_DST, &f[1]);
        return f;
    }
    static GLint Integer(GLenum what) {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return v;
    }
    static std::array<float, 4> Material(GLenum term) {
        std::array<float, 4> v{};
        glGetMaterialfv(GL_FRONT, term, v.data());
        return v;
    }
    // Ends the instance's warm-up as two renderer updates would.
    void StandStill() {
        SceneRenderer renderer;
        renderer.AddRenderable(&instance);
        renderer.Update(0.0f);
        renderer.Update(0.0f);
    }

    CModelDesc desc;
    CModelInstance instance;
    CRenderState state;
};

using Blend = std::array<GLint, 2>;

} // namespace

TEST_F(ModelDrawTest, TwoLayersAddUpOverABlackPrePassAndLeaveTheStateAsDescribed) {
    instance.layers = {{0, 0.3f}, {1, 0.7f}};
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_GEN_S);
    instance.Draw(&state);
    EXPECT_EQ(BlendFunc(), (Blend{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // The last layer's diffuse alpha is its weight.
    std::array<float, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_NEAR(colour[3], 0.7f, 1e-6f);
    EXPECT_TRUE(instance.drawn);
    EXPECT_EQ(instance.animateFrames, 2);

    // One layer, additive: added up, no pre-pass, lighting left alone.
    instance.layers = {{0, 1.0f}};
    state.additive = true;
    glDisable(GL_LIGHTING);
    instance.Draw(&state);
    EXPECT_EQ(BlendFunc(), (Blend{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    // keepBlendFunc: never touched, not even by the pre-pass.
    instance.keepBlendFunc = true;
    instance.layers = {{0, 0.5f}, {1, 0.5f}};
    state.additive = false;
    glBlendFunc(GL_ONE, GL_ZERO);
    instance.Draw(&state);
    EXPECT_EQ(BlendFunc(), (Blend{GL_ONE, GL_ZERO}));

    instance.layers.clear(); // nothing to draw: nothing changes
    glDepthFunc(GL_ALWAYS);
    instance.Draw(&state);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);
    glDepthFunc(GL_LESS);
}

TEST_F(ModelDrawTest, TheHighlightPassTakesOnlyShinyMaterials) {
    CModelMaterial m;
    for (const auto& [r, shines] : {std::pair{0.002f, true}, std::pair{0.0019f, false}}) {
        m.specular = ColorRGBA(r, 0.0f, 0.0f);
        EXPECT_EQ(m.Shines(state), shines) << r;
        CRenderState overriding;
        overriding.overrideSpecular = true;
        EXPECT_TRUE(m.Shines(overriding));
    }

    // The last texture bound tells whether the highlight pass ran: skin 0
    // ends with the shiny material 1; skin 1 is all shiny.
    CTexture* highlight = CreateAnonymousTexture(8, 8);
    ASSERT_NE(highlight, nullptr);
    state.highlightTexture = highlight;
    for (const bool stillModel : {false, true}) {
        if (stillModel) StandStill();
        instance.Draw(&state);
        EXPECT_EQ(static_cast<unsigned>(Integer(GL_TEXTURE_BINDING_2D)), highlight->glName) << stillModel;
        state.specularScale = 0.0f;
        instance.Draw(&state);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << stillModel;
        state.specularScale = 1.0f;
    }
    // Materials only the override makes shine.
    desc.materials[1].specular = ColorRGBA(0.0f, 0.0f, 0.0f);
    instance.Draw(&state);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
    state.overrideSpecular = true;
    instance.Draw(&state);
    EXPECT_EQ(static_cast<unsigned>(Integer(GL_TEXTURE_BINDING_2D)), highlight->glName);
    ReleaseTexture(highlight->name);
}

TEST_F(ModelDrawTest, MaterialsSetTheColourMaterialTermsTheStateAsksFor) {
    glEnable(GL_COLOR_MATERIAL);
    SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_AMBIENT, ColorRGBA(0.3f, 0.2f, 0.1f));
    CModelMaterial m;
    m.ambient.Set(0.5f, 0.5f, 1.0f, 0.5f);
    m.diffuse.Set(1.0f, 0.5f, 0.25f, 0.8f);
    m.emissive.Set(0.2f, 0.4f, 0.6f, 0.5f);
    state.ambientScale = -1.0f; // left as it was
    state.diffuseScale = 0.5f;
    state.alphaScale = 0.5f;
    m.Apply(false, state);
    EXPECT_EQ(Material(GL_AMBIENT), (std::array<float, 4>{0.3f, 0.2f, 0.1f, 1.0f}));
    EXPECT_EQ(Material(GL_EMISSION), (std::array<float, 4>{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(Material(GL_DIFFUSE), (std::array<float, 4>{0.5f, 0.25f, 0.125f, 0.4f}));

    state.ambientScale = 2.0f;
    state.overrideDiffuse = true;
    state.diffuseColor.Set(0.1f, 0.2f, 0.3f, 0.4f);
    state.textured = false;
    glEnable(GL_TEXTURE_2D);
    m.Apply(false, state);
    EXPECT_EQ(Material(GL_AMBIENT), (std::array<float, 4>{1.0f, 1.0f, 2.0f, 1.0f}));
    EXPECT_EQ(Material(GL_DIFFUSE)[3], 0.4f * 0.5f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // The highlight pass sends the specular colour as the diffuse term.
    m.specular.Set(0.6f, 0.6f, 0.6f, 1.0f);
    state.specularScale = 0.5f;
    m.Apply(true, state);
    EXPECT_EQ(Material(GL_DIFFUSE), (std::array<float, 4>{0.3f, 0.3f, 0.3f, 0.5f}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(ModelDrawTest, ListsAreCompiledOnceTheVerticesStandStillAndRebuiltWithANewWindow) {
    instance.Draw(&state); // just attached: drawn from the arrays
    EXPECT_EQ(instance.listHolder.listCount, 0);
    {
        SceneRenderer renderer;
        renderer.AddRenderable(&instance);
        renderer.Update(0.0f);
        instance.Draw(&state);
        EXPECT_EQ(instance.listHolder.listCount, 0); // changed in the previous frame
        renderer.Update(0.0f);
        instance.Draw(&state);
    }
    EXPECT_EQ(instance.listHolder.listCount, desc.runCount);
    EXPECT_EQ(desc.runCount, 3);
    const unsigned first = instance.listHolder.firstList;
    EXPECT_TRUE(glIsList(first + 2));

    // A new window: the registry forgets the lists and builds them again.
    ASSERT_TRUE(testgl::RecreateWindow());
    TheTextureManager().ReloadAll(); // as the game's new window does
    g_DisplayListRegistry.DeleteAll();
    g_DisplayListRegistry.RebuildAll();
    EXPECT_EQ(instance.listHolder.listCount, 3);
    EXPECT_TRUE(glIsList(instance.listHolder.firstList + 2));

    // An animation step changes the vertices: the lists go.
    instance.SetAnimationWeight(0, 1.0f, 0.0f);
    instance.Update(0.1f);
    EXPECT_EQ(instance.listHolder.listCount, 0);
    EXPECT_EQ(instance.warmupFrames, 2);
}

TEST_F(ModelDrawTest, WithoutADescriptionTheDrawSaysSo) {
    CModelInstance loose;
    loose.drawn = false;
    loose.Draw(&state);
    EXPECT_TRUE(loose.drawn);
    EXPECT_EQ(loose.animateFrames, 2); // left as constructed
}

// The bundled crate through the game's camera: textured, lit, its front
// faces the near ones.
class CrateThroughTheCamera : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetScreen();
        ClearMessageBoxJournal();
        // Material textures name files under the game's folder.
        ASSERT_EQ(chdir(SourceDir()), 0);
        AddGlobalVar("path_model", GVT_STRING, false);
        *GetGlobalVarString("path_model") = "Data/models/";
        ModelLibrary::Clear();
        ASSERT_TRUE(ModelLibrary::Request("Crate"));
        ModelLibrary::LoadRequested();
        ASSERT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
        CModelDesc* crate = ModelLibrary::Find("crate");
        ASSERT_NE(crate, nullptr);
        ASSERT_NE(crate->materials[0].texture, nullptr);
        ASSERT_TRUE(crate->Attach(&instance));

        camera.eye = {1.2f, -4.0f, 2.6f};
        camera.target = {0.0f, 0.0f, 0.5f};
        camera.targetAbsolute = 1;
        camera.up = {0.0f, 0.0f, 1.0f};
    }
    void TearDown() override {
        ModelLibrary::Clear();
        GlobalVars().Remove("path_model");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Draws the crate with back faces (or front faces) culled; returns the
    // depth at the centre of the window.
    float Draw(GLenum culled) {
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(culled);
        glEnable(GL_BLEND);
        camera.Apply();
        lights.SetLighting(true);
        lights.SetAmbient(ColorRGBA(0.25f, 0.25f, 0.25f), 0.0f);
        lights.SelectLights({0.0f, 0.0f, 0.5f}, 1.0f);
        instance.Draw(&state);
        float depth = 1.0f;
        glReadPixels(400, 300, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        lights.SetLighting(false);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        return depth;
    }

    CModelInstance instance;
    CCamera3D camera;
    CLightManager lights;
    CRenderState state;
};

TEST_F(CrateThroughTheCamera, ShowsItsTexturedLitFrontFaces) {
    CLight sun; // up and to the camera's side of the crate
    sun.position = {3.0f, -6.0f, 6.0f};
    lights.Add(&sun);

    const float farDepth = Draw(GL_FRONT);
    const float nearDepth = Draw(GL_BACK);
    EXPECT_LT(nearDepth, farDepth); // what the camera shows is the outside

    // The centre shows the wood, lit; the corners are the clear colour.
    const RGBA centre = Screen(400, 300, 1, 1).At(0, 0);
    EXPECT_GT(centre[0], 60);
    EXPECT_GT(centre[0], centre[1]);
    EXPECT_GT(centre[1], centre[2]);
    EXPECT_EQ(Screen(5, 5, 1, 1).At(0, 0), (RGBA{0, 0, 0, 255}));

    // The face towards the light is brighter than with ambient light alone.
    lights.Remove(&sun);
    Draw(GL_BACK);
    const RGBA ambientOnly = Screen(400, 300, 1, 1).At(0, 0);
    EXPECT_GT(centre[0], ambientOnly[0] + 20);

    // Untextured, the wood's colours are gone: white modulated by light.
    lights.Add(&sun);
    state.textured = false;
    Draw(GL_BACK);
    const RGBA plain = Screen(400, 300, 1, 1).At(0, 0);
    EXPECT_EQ(plain[0], plain[1]);
    EXPECT_EQ(plain[1], plain[2]);
}
