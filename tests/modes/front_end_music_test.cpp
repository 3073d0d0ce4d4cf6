// The front end's theme heard on the loopback device, a steady tone standing
// in for theme.mid: it fades in while the front-end screens update, plays on
// without restarting, fades out when the front end is left and comes back
// when it shows again; a theme that cannot play is told once and left alone.
#include "modes/front_end_music.h"

#include "script/global_var.h"
#include "tests/audio/audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace audiotest;

namespace {

class FrontEndMusic : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        AddGlobalVar("path_music", GVT_STRING, false);
        *GetGlobalVarString("path_music") = dir.Path();
        SetApplicationAudio(&manager);
        SetFrontEndMusic(&theme);
    }
    void TearDown() override {
        theme.Release();
        SetFrontEndMusic(nullptr);
        SetApplicationAudio(nullptr);
        GlobalVars().Remove("path_music");
        LoopbackTest::TearDown();
    }
    // Frames of a front-end screen: each asks for the theme, then a sixtieth
    // of a second passes. The level heard over the last tenth of a second.
    double ShowFrontEnd(double seconds) {
        Samples heard;
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            PlayFrontEndMusic();
            const Samples frame = Run(1.0 / 60.0);
            heard.insert(heard.end(), frame.begin(), frame.end());
        }
        return LastTenth(heard);
    }
    double Elsewhere(double seconds) { return LastTenth(Run(seconds)); }
    double LastTenth(const Samples& s) const {
        const std::size_t tenth = static_cast<std::size_t>(rate / 10);
        return Rms(s, s.size() / 2 - tenth, tenth).Mean();
    }

    CFrontEndMusic theme;
};

} // namespace

TEST_F(FrontEndMusic, FadesInOnTheFrontEndOutWhenLeftAndInAgainOnReturn) {
    // The tone as music at full volume, for the theme's level to be measured by.
    const std::string path = File(CFrontEndMusic::kFile, ToneWave(330, 1.0));
    const std::int16_t probe = manager.LoadMusic(path, true);
    manager.PlayMusic(probe, 0, true, 0.0f);
    const double plain = Hear().Mean();
    manager.UnloadMusic(probe);

    const double early = ShowFrontEnd(CFrontEndMusic::kFadeInSeconds / 2);
    const double full = ShowFrontEnd(CFrontEndMusic::kFadeInSeconds);
    EXPECT_GT(early, 0.2 * full) << "heard as it fades in";
    EXPECT_LT(early, 0.8 * full) << "still fading in";
    EXPECT_NEAR(full / plain, std::pow(10.0, CFrontEndMusic::kVolume / 2000.0), 0.05) << "at the theme's volume";
    const std::int16_t id = theme.MusicId();
    EXPECT_NEAR(ShowFrontEnd(1.0), full, 0.05 * full) << "every screen's update leaves it playing";
    EXPECT_EQ(theme.MusicId(), id);

    FadeOutFrontEndMusic();
    EXPECT_LT(Elsewhere(CFrontEndMusic::kFadeOutSeconds / 2), 0.9 * full);
    EXPECT_LT(Elsewhere(CFrontEndMusic::kFadeOutSeconds / 2 + 0.2), 1.0) << "faded and stopped";
    EXPECT_FALSE(manager.IsMusicPlaying(id));

    EXPECT_LT(ShowFrontEnd(CFrontEndMusic::kFadeInSeconds / 2), 0.8 * full) << "back, fading in again";
    EXPECT_NEAR(ShowFrontEnd(CFrontEndMusic::kFadeInSeconds), full, 0.1 * full);
    EXPECT_EQ(theme.MusicId(), id) << "loaded once";
    EXPECT_TRUE(Boxes().empty());

    theme.Release();
    EXPECT_LT(Elsewhere(0.2), 1.0);
    EXPECT_EQ(manager.LoadMusic(path, true), id) << "its slot is free again";
}

TEST_F(FrontEndMusic, AThemeThatCannotPlayIsToldOnceAndLeftAlone) {
    const struct {
        const char* what;
        bool withFolder;
        std::string box;
    } kCases[] = {
        {"no file", true, "DMusicEngine Error|Could not play given musicID, because musicID does not exist."},
        {"no folder", false, "Global Var Error|path_music does not exist or is of the incorrect type."},
    };
    for (const auto& k : kCases) {
        CFrontEndMusic fresh;
        SetFrontEndMusic(&fresh);
        if (!k.withFolder) GlobalVars().Remove("path_music");
        ClearMessageBoxJournal();
        EXPECT_LT(ShowFrontEnd(0.5), 1.0) << k.what;
        EXPECT_EQ(Boxes(), std::vector<std::string>{k.box}) << k.what;
        EXPECT_EQ(fresh.MusicId(), -1) << k.what;
        FadeOutFrontEndMusic();
        fresh.Release();
    }
    SetFrontEndMusic(&theme);
    // Without an audio manager the front end is simply silent.
    SetApplicationAudio(nullptr);
    ClearMessageBoxJournal();
    ShowFrontEnd(0.1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(theme.MusicId(), -1);
}
