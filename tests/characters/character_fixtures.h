// Characters in a temporary data folder: path_character, path_script and
// path_item point into it, the interaction detector's range is set, the
// message journal starts empty, and a controller kind "recorder" keeps the
// parameter text and source it was given and writes a small record of its
// own, so the control stack can be checked through saves and clones.
#pragma once

#include "characters/character.h"
#include "platform/binstream.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace charfx {

using Strings = std::vector<std::string>;

inline void SetStringVar(const std::string& name, const std::string& value) {
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_STRING, false);
    *GlobalVars().GetGlobalVarString(name) = value;
}

inline void SetNumberVar(const std::string& name, double value) {
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_DOUBLE, false);
    *static_cast<double*>(GlobalVars().GetGlobalVar(name, GVT_DOUBLE)) = value;
}

inline void SetFloatVar(const std::string& name, float value) {
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_FLOAT, false);
    *static_cast<float*>(GlobalVars().GetGlobalVar(name, GVT_FLOAT)) = value;
}

// "caption|text" of every box since the journal was cleared.
inline Strings Boxes() {
    Strings v;
    for (const MessageBoxRecord& r : MessageBoxJournal()) v.push_back(r.caption + "|" + r.text);
    return v;
}

// Keeps what it parsed and saves a counter; a parameter text "refuse" is refused.
class RecorderController : public CController {
public:
    using CController::CController;
    bool ParseParameters(const std::string& text, const std::string& source) override {
        parsedText = text;
        parsedSource = source;
        return text != "refuse";
    }
    bool SaveState(std::ostream& out) const override { return bin::WriteI32(out, state); }
    bool LoadState(std::istream& in) override { return bin::ReadI32(in, state); }

    std::string parsedText;
    std::string parsedSource;
    std::int32_t state = 0;
};

class CharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStringVar("path_character", dir.Path() + "npc/");
        SetStringVar("path_script", dir.Path() + "scripts/");
        SetStringVar("path_item", dir.Path() + "items/");
        SetFloatVar("ch_int_detect_range", 2.5f);
        for (const char* name : {"ch_max_skills", "ch_light_max", "ch_light_start", "ch_light_brackets"})
            GlobalVars().Remove(name);
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        for (const char* name : {"path_character", "path_script", "path_item", "ch_int_detect_range", "ch_max_skills",
                                 "ch_light_max", "ch_light_start", "ch_light_brackets"})
            GlobalVars().Remove(name);
    }

    TempDir dir;
};

} // namespace charfx
