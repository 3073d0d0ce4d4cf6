// The plug-in as the modeller first meets it: the library, its entry and the
// plug-in object's kind and title.
#include "tests/exporter/plugin_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(PluginEntry, EachCallGivesAnIndependentObject) {
    PluginHost host;
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    std::unique_ptr<ModellerPlugin> first = host.Create();
    std::unique_ptr<ModellerPlugin> second = host.Create();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->Title(), second->Title());

    first.reset(); // deleted through the host's view of the object
    EXPECT_EQ(second->Kind(), 2);
    EXPECT_STREQ(second->Title(), "KEST Frame...");
}

TEST(PluginEntry, ShowsTheHostOnlyItsEntryPointsAndNeedsNoGameLibrary) {
    PluginHost host;
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    EXPECT_NE(host.Symbol("CreatePlugIn"), nullptr);
    EXPECT_NE(host.Symbol("InstallExportServices"), nullptr);
    // The writer's own functions stay inside the library.
    EXPECT_EQ(host.Symbol("_Z16FrameTexturePathB5cxx11PKc"), nullptr);
    EXPECT_EQ(host.Symbol("_Z19WriteFileAtomicallyRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES6_"),
              nullptr);
    // Loading it pulled in nothing of the game's engine.
    EXPECT_EQ(dlopen("libkest.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
}
