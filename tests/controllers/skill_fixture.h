// The fixture of the skills that make objects in the world (bombs, flares):
// the actions fixture's world, run in the source tree so the bundled models
// load (their textures are Data/ paths), with the step's timings as start-up
// makes them, and the objects of a type list. The variables it sets go when
// the test ends.
#pragma once

#include "script/global_var.h"
#include "tests/characters/actions_fixture.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

class SkillObjectsTest : public charfx::ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        ASSERT_TRUE(root.Ok());
        charfx::SetStringVar("path_model", SourcePath("Data/models/"));
        for (const char* name : {"col_time", "update_time"}) charfx::SetFloatVar(name, 0.0f);
    }
    void TearDown() override {
        for (const char* name : {"path_model", "col_time", "update_time"}) GlobalVars().Remove(name);
        ActionsTest::TearDown();
    }

    int Count(const ClassId& id) {
        TObjectList* list = world.GetTypeList(id);
        return list ? list->Count() : 0;
    }
    // The object at index i of the type's list, the newest when i is -1;
    // null when there is none.
    template <typename T>
    T* Object(const ClassId& id, int i = -1) {
        TObjectList* list = world.GetTypeList(id);
        const int count = list ? list->Count() : 0;
        if (i < 0) i = count - 1;
        return i >= 0 && i < count ? list->As<T>(i) : nullptr;
    }

    const InSourceDir root;
};
