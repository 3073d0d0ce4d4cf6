// The fixture of the sequence, runtime and general-command tests: a clean
// script runtime, script, sound and music folders in a temporary folder, a
// probe command `note` that logs its argument, and an audio recorder that
// stands where the audio manager would be.
#pragma once

#include "platform/msgbox.h"
#include "platform/random.h"
#include "script/script_audio.h"
#include "script/script_instance.h"
#include "script/script_runtime.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rttest {

// What note(x) was called with, in order: numbers as %g, texts as they are.
std::vector<std::string>& Notes();

// Records what the commands ask of the audio, answers as it is told, and
// touches no device.
class RecordingAudio : public ScriptAudio {
public:
    struct SoundCall {
        std::string path;
        int buffers = 0;
        bool is3D = false;
        bool attached = false;
        bool positioned = false;
        Vec3 position{};
        float minDistance = -1.0f, maxDistance = -1.0f;
        int volume = 1;
        bool played = false, loop = false, stopped = false;
        const CSoundVoice* voice = nullptr;
    };
    std::vector<SoundCall> sounds;
    // Music calls as text: "load <path> midi|wave", "play <id> <volume> <loop> <fade>",
    // "stop <id> <fade>", "unload <id>".
    std::vector<std::string> music;
    bool loadSucceeds = true;
    bool voicesPlay = true;          // what IsVoicePlaying answers
    std::map<int, bool> musicPlaying; // what IsMusicPlaying answers (false when absent)
    std::int16_t nextMusicId = 0;

    SoundCall* Find(const CSoundVoice& voice);
    bool LoadSound(CSoundSource& source, const std::string& path, std::int32_t buffers, bool is3D) override;
    std::int16_t LoadMusic(const std::string& path, bool midi) override;
    bool UnloadMusic(std::int16_t id) override;
    void PlayMusic(std::int16_t id, std::int16_t volume, bool loop, float fade) override;
    void StopMusic(std::int16_t id, float fade) override;
    bool IsMusicPlaying(std::int16_t id) override;
    bool AttachVoice(CSoundSource& source, CSoundVoice& voice) override;
    bool SetVoicePosition(CSoundVoice& voice, const Vec3& p) override;
    bool SetVoiceMinDistance(CSoundVoice& voice, float d) override;
    bool SetVoiceMaxDistance(CSoundVoice& voice, float d) override;
    bool SetVoiceVolume(CSoundVoice& voice, std::int32_t v) override;
    bool PlayVoice(CSoundVoice& voice, bool loop) override;
    bool StopVoice(CSoundVoice& voice) override;
    bool IsVoicePlaying(const CSoundVoice& voice) override;

private:
    std::vector<CSoundSource*> m_sources; // index matches sounds
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs QEL text in a fresh script instance (as timer code runs).
    void Run(const std::string& text);
    // The value a QEL expression gives, run through a bound double.
    double Value(const std::string& expression);
    std::string Text(const std::string& expression);
    // Writes <name>.gus into the script folder.
    void Gus(const std::string& name, const std::string& text);
    // "caption|text" of every box shown since the test began.
    static std::vector<std::string> Boxes();
    static ScriptRuntime& Rt() { return TheScriptRuntime(); }

    TempDir dir;
};

// The script folder etc. as global variables for one test.
void SetFolderVar(const std::string& name, const std::string& value);

} // namespace rttest
