// The audio manager's life: start-up on each kind of output, shut-down, and
// a machine without a sound card.
#include "audio/internal/music_engine.h"
#include "audio/internal/sound_device.h"
#include "audio/internal/sound_listener.h"
#include "audio/sound_manager.h"
#include "audio/sound_resource.h"
#include "tests/audio/audio_fixtures.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// Sets the output for one test and restores the system output on every way out, including a failed
// ASSERT, which returns from the test body at once. Each test declares it before the manager, so
// the output is set before Initialize and is restored only after the manager has been destroyed.
struct OutputScope {
    explicit OutputScope(SoundOutput o) {
        SetSoundOutput(o);
        // The journal outlives a single test, so it is emptied here to keep boxes from earlier
        // tests out of the counts.
        ClearMessageBoxJournal();
    }
    ~OutputScope() { SetSoundOutput(SoundOutput::System); }
};

} // namespace

TEST(AudioManager, StartsOnTheSystemOutputAndShutsDownInOrder) {
    OutputScope scope(SoundOutput::System); // the null driver under test
    DirectSoundManager m;
    EXPECT_FALSE(m.Initialised());
    // Before start-up a load answers -1, which no slot uses: the first slot is 0, as the load
    // further down shows.
    EXPECT_EQ(m.LoadMusic("any.mid", true), -1);
    m.Update(1.0f);
    m.SetListener({1, 2, 3}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
    ASSERT_TRUE(m.Initialize());
    EXPECT_FALSE(m.Device()->IsLoopback());
    EXPECT_EQ(m.Device()->Frequency(), 22050);
    // Kept to compare addresses: a second Initialize must leave the same device in place.
    SoundDevice* device = m.Device();
    ASSERT_TRUE(m.Initialize()) << "a second start-up does nothing";
    EXPECT_EQ(m.Device(), device);
    SoundListenerParams p;
    ASSERT_NE(m.Listener(), nullptr);
    m.Listener()->GetAllParameters(&p);
    EXPECT_EQ(m.ListenerParams()->front.z, 1.0f);
    EXPECT_EQ(m.ListenerParams()->rolloffFactor, 1.0f);

    TempDir dir;
    CSoundSource s;
    ASSERT_TRUE(m.LoadSound(&s, dir.Write("t.wav", ToneWave(440, 0.1)), 3, true));
    EXPECT_EQ(m.LoadMusic(dir.Write("m.wav", ToneWave(440, 0.1)), false), 0);

    EXPECT_TRUE(m.Shutdown());
    EXPECT_FALSE(m.Initialised());
    EXPECT_EQ(m.Count(), 0);
    // The source belongs to the test and outlives the shutdown, so it must not keep a pointer to
    // its released resource.
    EXPECT_EQ(s.Resource(), nullptr);
    EXPECT_EQ(m.Device(), nullptr);
    EXPECT_EQ(m.Listener(), nullptr);
    EXPECT_EQ(m.Music(), nullptr);
    EXPECT_EQ(m.LoadMusic("m.wav", false), -1);
    EXPECT_FALSE(m.UnloadMusic(0));
    EXPECT_FALSE(m.IsMusicPlaying(0));
    m.SetListener({1, 2, 3}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0});
    m.PlayMusic(0, 0, false, 0.0f);
    // A running engine shows a box for an id without music; a manager that is shut down stays
    // quiet.
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_TRUE(m.Shutdown());
}

TEST(AudioManager, WithoutASoundCardTheGameRunsSilently) {
    OutputScope scope(SoundOutput::Unavailable);
    TempDir dir;
    const std::vector<std::string> told = {"Audio Error|No sound device could be opened. The game runs without sound."};
    DirectSoundManager m;
    ASSERT_TRUE(m.Initialize());
    std::vector<std::string> boxes;
    for (const MessageBoxRecord& r : MessageBoxJournal()) boxes.push_back(r.caption + "|" + r.text);
    EXPECT_EQ(boxes, told);
    EXPECT_TRUE(m.Device()->IsSilent());

    // Sounds and music play, and end when they would have ended, with no
    // one listening.
    CSoundSource s;
    CSoundVoice v;
    ASSERT_TRUE(m.LoadSound(&s, dir.Write("t.wav", ToneWave(440, 0.2)), 3, true));
    ASSERT_TRUE(s.AttachVoice(&v));
    ASSERT_TRUE(v.SetPosition({3, 0, 0}));
    ASSERT_TRUE(v.Play(false));
    const std::int16_t id = m.LoadMusic(dir.Write("m.wav", ToneWave(440, 0.3)), false);
    // The volume is in hundredths of a decibel, so -300 is -3 dB. The 0.2 s fade-in ends before
    // the 0.3 s piece does.
    m.PlayMusic(id, -300, false, 0.2f);
    EXPECT_TRUE(v.IsPlaying());
    EXPECT_TRUE(m.IsMusicPlaying(id));
    // 30 frames of 1/60 s make 0.5 s, past both the 0.2 s sound and the 0.3 s music. The loop
    // never sleeps, so that time exists only in the values handed to Update.
    for (int frame = 0; frame < 30; ++frame) m.Update(1.0f / 60.0f);
    EXPECT_FALSE(v.IsPlaying());
    EXPECT_FALSE(m.IsMusicPlaying(id));

    // Said once a run, not at every start.
    m.Shutdown();
    ASSERT_TRUE(m.Initialize());
    // The journal was not cleared after the first start, so a size of 1 means the second added
    // nothing.
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
}
