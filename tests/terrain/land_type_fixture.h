// A clean land type state for each test: no land types, an empty queue, and
// the folder variables path_land_type and path_texture pointing into a
// fresh temporary folder (or wherever a test points them).
#pragma once

#include "platform/msgbox.h"
#include "script/global_var.h"
#include "terrain/land_type.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"

#include <string>
#include <vector>

class LandTypeTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ClearLandTypes();
        g_PendingLandTypeNames.clear();
        SetFolders(dir.Path() + "land_types/", dir.Path() + "textures/");
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        ClearLandTypes();
        g_PendingLandTypeNames.clear();
        GlobalVars().Remove("path_land_type");
        GlobalVars().Remove("path_texture");
    }

    static void SetFolder(const char* variable, const std::string& folder) {
        AddGlobalVar(variable, GVT_STRING, false);
        *GetGlobalVarString(variable) = folder;
    }
    static void SetFolders(const std::string& landTypes, const std::string& textures) {
        SetFolder("path_land_type", landTypes);
        SetFolder("path_texture", textures);
    }

    void WriteLandType(const std::string& name, const std::string& text) {
        dir.Write("land_types/" + name + ".qel", text);
    }

    // The texts of the boxes shown under a caption, in order.
    static std::vector<std::string> Boxes(const std::string& caption) {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& box : MessageBoxJournal())
            if (box.caption == caption) texts.push_back(box.text);
        return texts;
    }

    TempDir dir;
};
