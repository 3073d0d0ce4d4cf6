// A loaded plug-in, a host that answers its dialog, and a folder to export to.
#pragma once

#include "tests/common/temp_dir.h"
#include "tests/exporter/frame_file.h"
#include "tests/exporter/plugin_host.h"

#include <gtest/gtest.h>

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }

    // Exports the model to the folder's file of that name (the dialog's answer).
    int ExportTo(msModel* model, const std::string& name) {
        host.dialog.Answer(dir.File(name));
        return host.Export(model);
    }

    // Exports and reads the written file back; fails the test when it does not parse.
    FrameFile ExportAndRead(msModel* model) {
        FrameFile frame;
        EXPECT_EQ(ExportTo(model, "out.frm"), 0);
        EXPECT_TRUE(ParseFrameFile(TempDir::Read(dir.File("out.frm")), frame));
        return frame;
    }

    PluginHost host;
    TempDir dir;
};
