// The buffers under the voices: duplicates, lost buffers and refills.
#include "audio/internal/sound.h"
#include "audio/internal/sound_buffer.h"
#include "audio/sound_resource.h"
#include "tests/audio/audio_fixtures.h"

#include <AL/al.h>

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

class SoundBuffers : public LoopbackTest {
protected:
    // The source must have loaded a file first, since the path to the sound goes through its
    // resource. The resource keeps ownership of the sound.
    CSound* SoundOf(CSoundSource& s) { return s.Resource()->sound.get(); }
};

// The position of the buffer's own AL source, in samples. It starts at -1 so that a failed query
// cannot pass for a buffer standing at its beginning.
ALint Offset(const SoundBuffer* b) {
    ALint v = -1;
    alGetSourcei(b->Source(), AL_SAMPLE_OFFSET, &v);
    return v;
}

} // namespace

TEST_F(SoundBuffers, DuplicatesShareDataButPlayOnTheirOwn) {
    CSoundSource s;
    ASSERT_TRUE(manager.LoadSound(&s, File("t.wav", ToneWave(440, 1.0)), 3, false));
    CSound* sound = SoundOf(s);
    ASSERT_EQ(sound->BufferCount(), 3u);
    // One second of 16-bit mono at 22050 Hz is 44100 bytes. Three buffers do not triple it, and
    // index 3 is one past the last.
    EXPECT_EQ(sound->BufferBytes(), 2u * 22050u);
    EXPECT_EQ(sound->GetBuffer(3), nullptr);
    CSoundVoice a, b;
    ASSERT_TRUE(s.AttachVoice(&a));
    ASSERT_TRUE(s.AttachVoice(&b));
    ASSERT_TRUE(a.Play(false));
    Run(0.2);
    ASSERT_TRUE(b.Play(false));
    Run(0.1);
    // The first voice had a head start of 0.2 s, which is rate / 5 samples, with 0.02 s allowed
    // either way. After 0.3 s in all, both are still inside the one-second tone, so neither offset
    // has gone back to 0.
    EXPECT_NEAR(Offset(a.buffer) - Offset(b.buffer), rate / 5, rate / 50);
}

TEST_F(SoundBuffers, ALostBufferThatComesBackIsRefilledAndPlayed) {
    CSoundSource s;
    ASSERT_TRUE(manager.LoadSound(&s, File("t.wav", ToneWave(440, 1.0)), 1, false));
    CSoundVoice v;
    ASSERT_TRUE(s.AttachVoice(&v));
    v.buffer->SimulateLoss(2); // back on the third Restore
    EXPECT_FALSE(v.IsPlaying());
    ASSERT_TRUE(v.Play(true));
    EXPECT_TRUE(v.IsPlaying());
    // An audible tone shows that Play put the samples back as well as restoring the buffer.
    EXPECT_GT(Hear().Mean(), 1000.0);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(SoundBuffers, ABufferThatNeverComesBackIsGivenUp) {
    CSoundSource s;
    ASSERT_TRUE(manager.LoadSound(&s, File("t.wav", ToneWave(440, 0.2)), 1, false));
    CSoundVoice v;
    ASSERT_TRUE(s.AttachVoice(&v));
    v.buffer->SimulateLoss(-1);
    // The refill's own restore gives up after a bounded number of tries.
    bool restored = true;
    // The flag went in as true, so finding it false shows that the failing call wrote it.
    EXPECT_EQ(SoundOf(s)->RestoreBuffer(v.buffer, &restored), DSERR_BUFFERLOST);
    EXPECT_FALSE(restored);
    EXPECT_FALSE(v.Play(false));
    // Two calls have failed by now, yet the journal holds a single box.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Audio Error|Could not restore sound buffer."});
}

TEST_F(SoundBuffers, ARefillFromAShortenedFileEndsInSilence) {
    for (std::uint16_t bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const std::string bytes = ToneWave(440, 0.4, bits);
        const std::string path = File(std::to_string(bits) + "bit.wav", bytes);
        CSoundSource s;
        ASSERT_TRUE(manager.LoadSound(&s, path, 1, false));
        CSoundVoice v;
        ASSERT_TRUE(s.AttachVoice(&v));
        // The file loses the second half of its data; the lost buffer is
        // filled with what is left and silence (0x80 for 8 bits, 0 for 16).
        dir.Write(path.substr(dir.Path().size()), bytes.substr(0, 44 + (bytes.size() - 44) / 2));
        // With 0 the buffer is back on the first Restore, so Play goes straight on to refill it
        // from the shortened file.
        v.buffer->SimulateLoss(0);
        ASSERT_TRUE(v.Play(false));
        const Samples heard = Run(0.4);
        // The cut leaves 0.2 s of tone. The windows cover 0 to 0.167 s and 0.25 to 0.375 s, clear
        // of the change on both sides.
        EXPECT_GT(Rms(heard, 0, rate / 6).Mean(), 1000.0);
        EXPECT_LT(Rms(heard, rate / 4, rate / 8).Mean(), 1.0);
        v.Stop();
    }
}

TEST_F(SoundBuffers, AnEightBitFileSoundsLikeItsSixteenBitTwin) {
    CSoundSource a, b;
    ASSERT_TRUE(manager.LoadSound(&a, File("8.wav", ToneWave(440, 0.5, 8)), 1, false));
    ASSERT_TRUE(manager.LoadSound(&b, File("16.wav", ToneWave(440, 0.5, 16)), 1, false));
    CSoundVoice va, vb;
    ASSERT_TRUE(a.AttachVoice(&va));
    ASSERT_TRUE(b.AttachVoice(&vb));
    ASSERT_TRUE(va.Play(true));
    const double eight = Hear().Mean();
    // Both voices loop, so the first must stop or it would be mixed into the second measurement.
    va.Stop();
    ASSERT_TRUE(vb.Play(true));
    Run(0.1);
    const double sixteen = Hear().Mean();
    EXPECT_NEAR(eight / sixteen, 1.0, 0.02);
}
