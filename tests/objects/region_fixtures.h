// Regions in a temporary data folder: path_region points into it, the
// message journal starts empty, and the script command region_note(x) keeps
// what region actions hand it (numbers to three decimals), so tests see
// which actions ran, in which order, and what this_x and this_y gave.
#pragma once

#include "objects/regions/region.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace regionfx {

using Strings = std::vector<std::string>;

Strings& Notes();

// "caption|text" of every box since the journal was cleared.
inline Strings Boxes() {
    Strings v;
    for (const MessageBoxRecord& r : MessageBoxJournal()) v.push_back(r.caption + "|" + r.text);
    return v;
}

inline void SetRegionStringVar(const std::string& name, const std::string& value) {
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_STRING, false);
    *GlobalVars().GetGlobalVarString(name) = value;
}

// A script action that notes text.
inline RegionAction Note(const std::string& text) { return {"region_note(\"" + text + "\");", RegionAction::kScript}; }

class RegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRegionStringVar("path_region", dir.Path() + "regions/");
        // Characters' interaction detectors read their range.
        GlobalVars().Remove("ch_int_detect_range");
        GlobalVars().AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
        ClearMessageBoxJournal();
        Notes().clear();
    }
    void TearDown() override {
        GlobalVars().Remove("path_region");
        GlobalVars().Remove("ch_int_detect_range");
    }
    // Writes regions/<name>.drd.
    void WriteRegionFile(const std::string& name, const std::string& text) const {
        dir.Write("regions/" + name + ".drd", text);
    }

    TempDir dir;
};

} // namespace regionfx
