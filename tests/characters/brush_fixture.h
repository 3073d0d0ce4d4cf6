// A paint brush in a world of its own, with the bundled data's folders, a
// grasper model of a small cube carrying the hand's three animations, and a
// recogniser that records what it is handed.
#pragma once

#include "characters/paint_brush.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "scene/dam_file.h"
#include "scene/model_desc.h"
#include "script/global_var.h"
#include "tests/common/gl_window.h"
#include "tests/scene/mesh_fixtures.h"
#include "world/kest_world.h"
#include "tests/common/source_dir.h"

#include <sstream>
#include <string>
#include <vector>

struct RecordedStroke {
    std::size_t points;
    SpellMap spells;
    CKestWorld* world;
};

inline std::vector<RecordedStroke>& RecordedStrokes() {
    static std::vector<RecordedStroke> seen;
    return seen;
}

inline float RecordingRecogniser(CShape& stroke, CKestWorld& world, const SpellMap& spells) {
    RecordedStrokes().push_back({stroke.points.size(), spells, &world});
    return -1.0f;
}

inline void SetBrushStringVar(const std::string& name, const std::string& value) {
    AddGlobalVar(name, GVT_STRING, false);
    *GetGlobalVarString(name) = value;
}

class BrushTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ClearMessageBoxJournal();
        KestSeedRandom(7);
        const std::string data = SourcePath("Data/");
        for (const char* folder : {"texture", "particle", "sound"})
            SetBrushStringVar(std::string("path_") + folder, data + folder + "s/");
        SetBrushStringVar("path_var", data + "var/");
        AddGlobalVar("spell_add_point_dist", GVT_FLOAT, false);
        *static_cast<float*>(GetGlobalVar("spell_add_point_dist", GVT_FLOAT)) = 0.5f;
        m_before = SetShapeRecogniser(RecordingRecogniser);
        RecordedStrokes().clear();
        world.NewLevel(32, 32);
    }
    void TearDown() override { SetShapeRecogniser(m_before); }

    // Gives the grasper a cube model with the hand's animations.
    void GiveModel() {
        DamFile f = meshfx::ModelOf(meshfx::Cube(0.2f));
        f.animations.push_back({"idle", 1.0f, {0, 1}, {1.0f, 1.0f}});
        f.animations.push_back({"make_fist", 1.0f, {0, 1}, {1.0f, 1.0f}});
        f.animations.push_back({"fist", 1.0f, {1, 1}, {1.0f, 1.0f}});
        std::ostringstream out;
        ASSERT_TRUE(WriteDamFile(out, f));
        std::istringstream in(out.str());
        ASSERT_TRUE(desc.Read(in));
        ASSERT_TRUE(desc.Attach(&brush.grasper));
    }
    // Updates until the queue is empty; answers how many updates it took.
    int Settle(float dt = 0.01f) {
        int n = 0;
        while (!brush.Commands().empty() && n < 1000) {
            brush.Update(dt, world);
            ++n;
        }
        return n;
    }
    void StartPainting(float x, float y) {
        brush.SetTarget(x, y);
        brush.Queue(HandCommand::Push, new CPaintingPose(), 8.0f);
        Settle();
    }
    std::size_t Pending() const { return world.Terrain().PendingPaint().size(); }

    CKestWorld world;
    CModelDesc desc; // outlives the brush's model
    CPaintBrush brush;

private:
    ShapeRecogniser m_before = nullptr;
};
