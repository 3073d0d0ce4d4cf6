// Sound effects heard on the loopback device: volume, panning, distance,
// pausing, and the sharing of a file's buffers among voices.
#include "audio/internal/sound.h"
#include "audio/internal/sound_buffer.h"
#include "audio/internal/sound_listener.h"
#include "audio/sound_resource.h"
#include "tests/audio/audio_fixtures.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <memory>

using namespace audiotest;

namespace {

class SoundEffects : public LoopbackTest {
protected:
    // A looping voice of a 440 Hz tone, 3D or not.
    void Start(bool is3D, int buffers = 1) {
        const std::string path = File("tone.wav", ToneWave(440, 0.5));
        ASSERT_TRUE(manager.LoadSound(&source, path, buffers, is3D));
        ASSERT_TRUE(source.AttachVoice(&voice));
        ASSERT_TRUE(voice.Play(true));
    }
    Level HearAt(const Vec3& p) {
        EXPECT_TRUE(voice.SetPosition(p));
        return Hear();
    }

    CSoundSource source;
    CSoundVoice voice;
};

} // namespace

TEST_F(SoundEffects, VolumeInHundredthsOfADecibelSetsTheHeardLevel) {
    Start(false);
    const double full = Hear().Mean();
    ASSERT_GT(full, 1000.0);
    const struct {
        int volume;
        double ratio;
    } cases[] = {{-600, 0.5012}, {-2000, 0.1}, {-4000, 0.01}, {0, 1.0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(voice.SetVolume(c.volume));
        EXPECT_NEAR(Hear().Mean() / full, c.ratio, c.ratio * 0.03 + 0.001) << c.volume;
    }
    ASSERT_TRUE(voice.SetVolume(-10000));
    EXPECT_LT(Hear().Mean(), 1.0);
    // Outside DirectSound's scale the volume is refused and kept.
    EXPECT_FALSE(voice.SetVolume(1));
    EXPECT_FALSE(voice.SetVolume(-10001));
}

TEST_F(SoundEffects, ASoundOnTheListenersRightIsHeardOnTheRight) {
    Start(true);
    Level right = HearAt({2, 0, 0});
    Level left = HearAt({-2, 0, 0});
    EXPECT_GT(right.right, 1000.0);
    EXPECT_LT(right.left, right.right * 0.05);
    EXPECT_GT(left.left, 1000.0);
    EXPECT_LT(left.right, left.left * 0.05);

    // Turned to face +x, the listener has -z on its right (left-handed space).
    manager.SetListener({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0});
    Level turned = HearAt({0, 0, -2});
    EXPECT_GT(turned.right, 1000.0);
    EXPECT_LT(turned.left, turned.right * 0.05);
    // A sound straight ahead is heard equally in both ears.
    Level ahead = HearAt({2, 0, 0});
    EXPECT_NEAR(ahead.left / ahead.right, 1.0, 0.02);
}

TEST_F(SoundEffects, LevelFallsWithDistanceAndIsSilentBeyondTheMaximum) {
    Start(true);
    ASSERT_TRUE(voice.SetMinDistance(1.0f));
    ASSERT_TRUE(voice.SetMaxDistance(10.0f));
    // Inside the minimum distance nothing falls off.
    const double near = HearAt({0, 0, 0.5f}).Mean();
    ASSERT_GT(near, 1000.0);
    const struct {
        float distance;
        double ratio;
    } cases[] = {{1, 1.0}, {2, 0.5}, {4, 0.25}, {8, 0.125}, {10, 0.1}};
    for (const auto& c : cases) EXPECT_NEAR(HearAt({0, 0, c.distance}).Mean() / near, c.ratio, c.ratio * 0.03) << c.distance;
    EXPECT_LT(HearAt({0, 0, 10.5f}).Mean(), 1.0);
    EXPECT_LT(HearAt({0, 30, 0}).Mean(), 1.0);
    // Back in range it sounds again; a larger minimum distance lifts the level.
    EXPECT_NEAR(HearAt({0, 0, 4}).Mean() / near, 0.25, 0.01);
    ASSERT_TRUE(voice.SetMinDistance(2.0f));
    EXPECT_NEAR(HearAt({0, 0, 4}).Mean() / near, 0.5, 0.015);
}

TEST_F(SoundEffects, ThreeDSettingsWaitForTheNextCommit) {
    Start(true);
    manager.Update(0.05f); // commits and starts the timer from 0
    ASSERT_EQ(manager.CommitTimer(), 0.0f);
    ASSERT_TRUE(voice.SetPosition({1, 2, 3}));
    manager.SetListener({4, 5, 6}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
    ALfloat p[3] = {};
    manager.Update(0.02f);
    alGetSource3f(voice.buffer->Source(), AL_POSITION, &p[0], &p[1], &p[2]);
    EXPECT_EQ(p[0], 0.0f);
    alGetListener3f(AL_POSITION, &p[0], &p[1], &p[2]);
    EXPECT_EQ(p[0], 0.0f);
    // 0.04 s since the last commit is past 1/30 s: both move, z turned over.
    manager.Update(0.02f);
    alGetSource3f(voice.buffer->Source(), AL_POSITION, &p[0], &p[1], &p[2]);
    EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{1, 2, -3}));
    alGetListener3f(AL_POSITION, &p[0], &p[1], &p[2]);
    EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{4, 5, -6}));
    // The timer started again from 0, dropping the rest.
    EXPECT_EQ(manager.CommitTimer(), 0.0f);
}

TEST_F(SoundEffects, StopPausesAndDetachingRewinds) {
    Start(false);
    Run(0.1);
    ASSERT_TRUE(voice.Stop());
    EXPECT_FALSE(voice.IsPlaying());
    ALint stoppedAt = 0;
    alGetSourcei(voice.buffer->Source(), AL_SAMPLE_OFFSET, &stoppedAt);
    EXPECT_GT(stoppedAt, rate / 20);
    EXPECT_LT(Rms(Run(0.1)).Mean(), 1.0);
    ASSERT_TRUE(voice.Play(false));
    Run(0.01);
    ALint resumedAt = 0;
    alGetSourcei(voice.buffer->Source(), AL_SAMPLE_OFFSET, &resumedAt);
    EXPECT_GT(resumedAt, stoppedAt);
    EXPECT_LT(resumedAt, stoppedAt + rate / 20);

    // Detached and attached again, the voice starts at the beginning.
    ASSERT_TRUE(source.DetachVoice(&voice));
    EXPECT_EQ(voice.buffer, nullptr);
    EXPECT_FALSE(voice.IsPlaying());
    ASSERT_TRUE(source.AttachVoice(&voice));
    ALint offset = -1;
    alGetSourcei(voice.buffer->Source(), AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, 0);
    ASSERT_TRUE(voice.Play(false));
    EXPECT_TRUE(voice.IsPlaying());
    // A one-shot voice ends on its own and frees nothing but its playing.
    Run(0.6);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_NE(voice.buffer, nullptr);
}

TEST_F(SoundEffects, FrequencyChangesThePitch) {
    Start(false);
    EXPECT_EQ(voice.GetSampleRate(), 22050);
    ASSERT_TRUE(voice.SetFrequency(44100));
    Run(0.1);
    const Samples s = Run(0.3);
    EXPECT_GT(ToneStrength(s, 880, rate), 10 * ToneStrength(s, 440, rate));
    EXPECT_FALSE(voice.SetFrequency(50));
    EXPECT_TRUE(voice.SetFrequency(0));
}

TEST_F(SoundEffects, SoundsAtTheRatesOfOldGameFilesAreHeardAtTheirPitch) {
    // Game sounds recorded at 4,143 and 5,564 Hz: a tone in each plays at
    // its own pitch, resampled to the device's rate.
    for (std::uint32_t fileRate : {4143u, 5564u}) {
        SCOPED_TRACE(fileRate);
        CSoundSource low;
        CSoundVoice lowVoice;
        const std::string path = File("low" + std::to_string(fileRate) + ".wav", ToneWave(440, 0.5, 16, 1, fileRate));
        ASSERT_TRUE(manager.LoadSound(&low, path, 1, false));
        ASSERT_TRUE(low.AttachVoice(&lowVoice));
        EXPECT_EQ(lowVoice.GetSampleRate(), static_cast<int>(fileRate));
        ASSERT_TRUE(lowVoice.Play(true));
        Run(0.05);
        const Samples s = Run(0.3);
        EXPECT_GT(ToneStrength(s, 440, rate), 10 * ToneStrength(s, 880, rate));
        EXPECT_GT(ToneStrength(s, 440, rate), 100.0);
    }
}

TEST_F(SoundEffects, VoicesShareTheBuffersOfTheirFile) {
    const std::string path = File("tone.wav", ToneWave(440, 0.2));
    CSoundSource a, b;
    ASSERT_TRUE(manager.LoadSound(&a, path, 3, false));
    // The second load reuses the resource; its count and 3D flag are ignored.
    ASSERT_TRUE(manager.LoadSound(&b, path, 8, true));
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager[0]->Count(), 2);
    EXPECT_EQ(manager[0]->bufferCount, 3);

    std::unique_ptr<CSoundVoice> v[4];
    for (auto& p : v) p = std::make_unique<CSoundVoice>();
    EXPECT_TRUE(a.AttachVoice(v[0].get()));
    EXPECT_TRUE(b.AttachVoice(v[1].get()));
    EXPECT_TRUE(a.AttachVoice(v[2].get()));
    EXPECT_FALSE(b.AttachVoice(v[3].get()));
    EXPECT_EQ(v[3]->buffer, nullptr);
    EXPECT_FALSE(v[1]->SetPosition({1, 0, 0})) << "first loaded without 3D control";
    // All three sound at once.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(v[i]->Play(true));
    Run(0.05);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(v[i]->IsPlaying());
    // A voice that goes stops its buffer and gives it back.
    SoundBuffer* freed = v[1]->buffer;
    v[1].reset();
    ALint state = 0;
    alGetSourcei(freed->Source(), AL_SOURCE_STATE, &state);
    EXPECT_NE(state, AL_PLAYING);
    EXPECT_TRUE(b.AttachVoice(v[3].get()));
    EXPECT_EQ(v[3]->buffer, freed);
}

TEST_F(SoundEffects, AttachingAVoiceAgainNeedsAFreeBuffer) {
    const std::string path = File("tone.wav", ToneWave(440, 0.2));
    CSoundSource a;
    ASSERT_TRUE(manager.LoadSound(&a, path, 1, false));
    CSoundVoice v;
    ASSERT_TRUE(a.AttachVoice(&v));
    SoundBuffer* held = v.buffer;
    EXPECT_FALSE(a.AttachVoice(&v));
    EXPECT_EQ(v.buffer, held);
    EXPECT_EQ(v.Source(), &a);
    // Nor can it move to another source of the file while it holds the only buffer.
    CSoundSource b;
    ASSERT_TRUE(manager.LoadSound(&b, path, 1, false));
    EXPECT_FALSE(b.AttachVoice(&v));
}

TEST_F(SoundEffects, ResourcesLiveAsLongAsTheirSources) {
    const std::string path = File("tone.wav", ToneWave(440, 0.2));
    const std::string other = File("TONE.wav", ToneWave(440, 0.2));
    auto a = std::make_unique<CSoundSource>();
    auto b = std::make_unique<CSoundSource>();
    CSoundVoice v;
    ASSERT_TRUE(manager.LoadSound(a.get(), path, 2, false));
    ASSERT_TRUE(manager.LoadSound(b.get(), other, 2, false));
    EXPECT_EQ(manager.Count(), 2) << "names differing in case are different files";
    ASSERT_TRUE(a->AttachVoice(&v));
    a.reset();
    EXPECT_EQ(v.buffer, nullptr);
    EXPECT_EQ(v.Source(), nullptr);
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager[0]->fileName, other);
    // Loaded again after it went.
    CSoundSource c;
    ASSERT_TRUE(manager.LoadSound(&c, path, 2, false));
    EXPECT_EQ(manager.Count(), 2);
    // Shutting down deletes what is left; the sources are left unattached.
    manager.Shutdown();
    EXPECT_EQ(c.Resource(), nullptr);
    EXPECT_EQ(b->Resource(), nullptr);
}

TEST_F(SoundEffects, FilesThatCannotBeLoadedAreReportedAndLeaveNothing) {
    Fmt adpcm;
    adpcm.tag = 2;
    adpcm.bits = 4;
    adpcm.extra = std::string(32, '\x01');
    const std::string stereo = File("stereo.wav", ToneWave(440, 0.1, 16, 2));
    const std::string compressed = File("adpcm.wav", Wave(adpcm, std::string(256, '\0')));
    const std::string missing = dir.File("missing.wav");
    const std::string empty = File("empty.wav", Wave(Fmt{}, ""));
    const struct {
        std::string path;
        bool is3D;
        std::vector<std::string> boxes;
    } cases[] = {
        {stereo, true, {stereo + "\nMust be mono for 3D playback.", stereo + "\ninvalid format."}},
        {compressed, true, {compressed + "\nMust PCM format for 3D playback.", compressed + "\ninvalid format."}},
        {missing, false, {missing + "\nInvalid wave file format.", missing + "\ninvalid format."}},
        {compressed, false, {"Could not create CSound object for\n" + compressed}},
        {empty, false, {"Could not create CSound object for\n" + empty}},
    };
    for (const auto& c : cases) {
        ClearMessageBoxJournal();
        CSoundSource s;
        EXPECT_FALSE(manager.LoadSound(&s, c.path, 3, c.is3D)) << c.path;
        EXPECT_EQ(manager.Count(), 0);
        EXPECT_EQ(s.Resource(), nullptr);
        std::vector<std::string> want;
        for (const std::string& b : c.boxes) want.push_back("Audio Error|" + b);
        EXPECT_EQ(Boxes(), want);
        for (const MessageBoxRecord& r : MessageBoxJournal()) EXPECT_EQ(r.flags, MB_OK | MB_ICONERROR);
    }
    // A stereo file plays well enough without 3D.
    CSoundSource s;
    EXPECT_TRUE(manager.LoadSound(&s, stereo, 1, false));
}
