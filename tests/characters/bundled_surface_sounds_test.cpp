// The bundled characters' footsteps and landings on the bundled land types:
// every character file, read as the game reads it, gives every land type a
// move and an impact sound (its list for the land type's sound class, or its
// default), each a bundled sound that the audio manager loads for a 3D
// voice; and a figure's steps and landing on grass are not those on dirt.
#include "audio/internal/sound_device.h"
#include "audio/sound_manager.h"
#include "audio/sound_resource.h"
#include "characters/character.h"
#include "platform/msgbox.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "terrain/land_type.h"
#include "tests/common/gl_window.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::string kData = SourcePath("Data/");

// The names of the bundled files of a kind: the folder's files, extension off.
std::vector<std::string> Bundled(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kData + folder))
        if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class BundledSurfaceSounds : public GLTest {
protected:
    // In the program's folder with its globals, as the game starts.
    void SetUp() override {
        GLTest::SetUp();
        ClearMessageBoxJournal();
        GlobalVars().Clear();
        CreateGlobalLock();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(SourceDir()), 0);
        ASSERT_TRUE(GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel"));
        ClearLandTypes();
        for (const std::string& name : Bundled("land_types", ".qel")) LoadLandTypeIfNeeded(name);
        LoadLandType();
        SetSoundOutput(SoundOutput::Loopback);
        ASSERT_TRUE(audio.Initialize());
    }
    void TearDown() override {
        audio.Shutdown();
        SetSoundOutput(SoundOutput::System);
        ClearLandTypes();
        ModelLibrary::Clear(); // the characters' models, for the tests after
        GlobalVars().Clear();
        DeleteGlobalLock();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    // The sounds a map plays on a land type, as PlaySurfaceSound picks them.
    static std::vector<std::string> On(const SurfaceSoundMap& map, const CLandType& land) {
        auto entry = map.find(land.sound_class);
        if (entry == map.end()) entry = map.find("default");
        return entry == map.end() ? std::vector<std::string>{} : entry->second;
    }
    bool Loads3D(const std::string& sound) {
        CSoundSource source;
        return audio.LoadSound(&source, *GetGlobalVarString("path_sound") + sound, 1, true);
    }

    DirectSoundManager audio;
    char m_oldDir[4096] = {};
};

} // namespace

TEST_F(BundledSurfaceSounds, EveryCharacterStepsAndLandsOnEveryLandTypeWithBundledSounds) {
    ASSERT_GE(g_LandTypeList.size(), 2u);
    const CLandType* grass = FindLandType("grass");
    const CLandType* dirt = FindLandType("dirt");
    ASSERT_TRUE(grass && dirt);
    for (const std::string& npc : Bundled("characters", ".npc")) {
        SCOPED_TRACE(npc);
        CCharacter c;
        ASSERT_TRUE(c.LoadNpcFile(npc));
        for (const auto& land : g_LandTypeList) {
            SCOPED_TRACE(land->name);
            EXPECT_FALSE(land->sound_class.empty()) << "every bundled ground sounds";
            for (const SurfaceSoundMap* map : {&c.Contact().moveSounds, &c.Contact().impactSounds}) {
                const std::vector<std::string> sounds = On(*map, *land);
                EXPECT_FALSE(sounds.empty());
                for (const std::string& sound : sounds) EXPECT_TRUE(Loads3D(sound)) << sound;
            }
        }
        if (c.Contact().moveSounds.count("grass")) {
            for (const SurfaceSoundMap* map : {&c.Contact().moveSounds, &c.Contact().impactSounds}) {
                const std::vector<std::string> a = On(*map, *grass), b = On(*map, *dirt);
                EXPECT_TRUE(std::none_of(a.begin(), a.end(), [&b](const std::string& s) {
                    return std::find(b.begin(), b.end(), s) != b.end();
                })) << "grass sounds like grass, dirt like dirt";
            }
        }
    }
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}
