// The obstacle descriptions the obstacle record target reads its records
// against, and the seed maker writes them with: a movable rock whose debris
// are chips, and a fixed lamp post that hoards light and hides, both drawn
// by a tetrahedron model with every animation a description may ask for.
// The files go to the private folder (path_obstacle and path_model point
// there) and are loaded once per process; the registry keeps them.
#pragma once

#include "fuzz/support/fuzz_support.h"
#include "objects/obstacles/obstacle_desc.h"
#include "tests/scene/model_fixtures.h"

inline void FuzzObstacleDescriptions() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    FuzzFolderVars({"path_obstacle", "path_model"});
    DamFile model = modelfx::Tetra();
    model.animations.clear();
    for (const char* name : {"damage", "idle", "hide", "unhide"})
        model.animations.push_back({name, 1.0f, {0, 1}, {0.5f, 0.5f}});
    FuzzWriteFile("tetra.dam", modelfx::Bytes(model));
    FuzzWriteFile("chip.qel", "*shape = \"circle\"; *rad = 0.1; *vis_res_model = \"tetra\"; *mass = 2;\n");
    FuzzWriteFile("rock.qel",
                  "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"tetra\"; *mass = 40; *life = 60;\n"
                  "*deb_types = {\"obstacle\"}; *deb_names = {\"chip\"}; *deb_die_nums = {2}; *deb_time_ls = {1};\n"
                  "*deb_time_hs = {2}; *deb_life_ls = {5}; *deb_life_hs = {10}; *deb_speed_ls = {1}; *deb_speed_hs = {2};\n");
    FuzzWriteFile("lamp.qel",
                  "*shape = \"polygon\"; *vert_x = {-1, 1, 0}; *vert_y = {0, 0, 2}; *vis_res_model = \"tetra\";\n"
                  "*is_mobile = 0; *anim_type = \"idle\"; *hide_life = 40; *hide_time = 2; *is_light_hoarder = 1;\n"
                  "*start_light = 60; *max_light = 100;\n");
    for (const char* name : {"rock", "lamp"}) ObstacleDescRegistry::Request(name);
    ObstacleDescRegistry::LoadRequested();
}
