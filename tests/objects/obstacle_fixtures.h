// Obstacle description files and their models in a temporary data folder:
// path_obstacle and path_model point into it while a test runs, the model
// library and the description registry start and end empty, and every box
// shown is read back as "caption|text".
#pragma once

#include "objects/obstacles/obstacle_desc.h"
#include "platform/msgbox.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "tests/common/temp_dir.h"
#include "tests/scene/model_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace obstaclefx {

using Strings = std::vector<std::string>;

inline void SetStringVar(const std::string& name, const std::string& value) {
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_STRING, false);
    *GlobalVars().GetGlobalVarString(name) = value;
}

// The test tetrahedron with the named animations (each the first two
// frames) and the given stored size.
inline DamFile Model(const Strings& animations, const Vec3& size = {1.0f, 2.0f, 3.0f}) {
    DamFile f = modelfx::Tetra();
    f.animations.clear();
    for (const std::string& name : animations) f.animations.push_back({name, 1.0f, {0, 1}, {0.5f, 0.5f}});
    f.reservedVector = size;
    return f;
}

// Empties the registry's queue and loaded list, whatever a test left.
inline void EmptyRegistry() {
    ObstacleDescRegistry::LoadRequested();
    ObstacleDescRegistry::Clear();
}

class ObstacleFolder : public ::testing::Test {
protected:
    void SetUp() override {
        SetStringVar("path_obstacle", obstacles);
        ModelLibrary::Clear();
        EmptyRegistry();
        // "full" has every animation a description may ask for, "plain" none,
        // "flat" a stored size of 0 across.
        models.Write("full", Model({"damage", "idle", "hide", "unhide"}));
        models.Write("plain", Model({}));
        models.Write("flat", Model({"damage"}, {0.0f, 0.0f, 1.0f}));
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        EmptyRegistry();
        ModelLibrary::Clear();
        GlobalVars().Remove("path_obstacle");
        ClearMessageBoxJournal();
    }

    void Desc(const std::string& name, const std::string& text) const {
        dir.Write("obstacles/" + name + ".qel", text);
    }
    static Strings Boxes() {
        Strings v;
        for (const MessageBoxRecord& r : MessageBoxJournal()) v.push_back(r.caption + "|" + r.text);
        return v;
    }

    modelfx::ModelFolder models;
    TempDir dir;
    const std::string obstacles = dir.Path() + "obstacles/";
};

} // namespace obstaclefx
