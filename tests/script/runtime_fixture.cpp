/*
 * Gives runtime tests a clean script environment and ways to observe what a script did. SetUp
 * resets the shared runtime state, then Run, Value and Text each execute text in a fresh script
 * instance. Results come back through the bound variable, the list filled by the note command, the
 * message box journal or the calls kept by RecordingAudio. SetUp leaves the audio device at null,
 * so a test about sound has to install its recorder afterwards.
 */
#include "tests/script/runtime_fixture.h"

#include "script/command_registry.h"

#include <cstdio>

namespace rttest {

namespace {

// Joins its arguments with commas into one entry. Numbers use %g and so keep six significant
// digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06". Other kinds go through AsString, which
// yields its fixed default text for anything but a string.
int Note(ScriptCallContext* ctx) {
    std::string text;
    for (const ScriptValue& a : ctx->args) {
        if (!text.empty()) text += ",";
        if (a.Is(SK_NUMBER)) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%g", a.AsNumber());
            text += buffer;
        } else {
            text += a.AsString();
        }
    }
    Notes().push_back(text);
    ctx->result.SetNumber(1.0);
    return 1;
}

// The constructor registers the command during static initialization, so no test has to do it.
const struct ProbeCommands {
    ProbeCommands() { RegisterScriptCommand(Note, "note"); }
} s_probes;

const char* const kFolders[] = {"path_script", "path_sound", "path_music"};

} // namespace

std::vector<std::string>& Notes() {
    // Created on first use, so it does not depend on the order in which static objects are
    // initialized.
    static std::vector<std::string> notes;
    return notes;
}

void SetFolderVar(const std::string& name, const std::string& value) {
    // Removing any earlier variable of this name gives a fresh one of string type, which the
    // dereference below relies on.
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_STRING, false);
    *GlobalVars().GetGlobalVarString(name) = value;
}

// ---- RecordingAudio ----

RecordingAudio::SoundCall* RecordingAudio::Find(const CSoundVoice& voice) {
    // The latest first: a voice may live where a retired one lived.
    for (auto it = sounds.rbegin(); it != sounds.rend(); ++it)
        if (it->voice == &voice) return &*it;
    // A voice that was never attached ends here, and the voice setters pass that on as false.
    return nullptr;
}

bool RecordingAudio::LoadSound(CSoundSource& source, const std::string& path, std::int32_t buffers, bool is3D) {
    SoundCall call;
    call.path = path;
    call.buffers = buffers;
    call.is3D = is3D;
    sounds.push_back(call);
    // Entry i here belongs to sounds[i]; AttachVoice uses one index for both lists, so they must
    // grow together. A load is recorded even when loadSucceeds makes it report failure.
    m_sources.push_back(&source);
    return loadSucceeds;
}

bool RecordingAudio::AttachVoice(CSoundSource& source, CSoundVoice& voice) {
    // Runs backwards so that the latest load of a source wins. The index is unsigned, so it is
    // tested before it is lowered: size 2 visits 1, then 0, and an empty list is skipped.
    for (std::size_t i = m_sources.size(); i-- > 0;) {
        if (m_sources[i] == &source) {
            sounds[i].attached = true;
            sounds[i].voice = &voice;
            return true;
        }
    }
    return false;
}

bool RecordingAudio::SetVoicePosition(CSoundVoice& voice, const Vec3& p) {
    SoundCall* s = Find(voice);
    if (!s) return false;
    s->positioned = true;
    s->position = p;
    return true;
}

bool RecordingAudio::SetVoiceMinDistance(CSoundVoice& voice, float d) {
    SoundCall* s = Find(voice);
    // The comma expression stores the distance and yields true, so the result tells only whether
    // the voice was found, even for a distance of 0.
    return s && (s->minDistance = d, true);
}

bool RecordingAudio::SetVoiceMaxDistance(CSoundVoice& voice, float d) {
    SoundCall* s = Find(voice);
    return s && (s->maxDistance = d, true);
}

bool RecordingAudio::SetVoiceVolume(CSoundVoice& voice, std::int32_t v) {
    SoundCall* s = Find(voice);
    return s && (s->volume = v, true);
}

bool RecordingAudio::PlayVoice(CSoundVoice& voice, bool loop) {
    SoundCall* s = Find(voice);
    if (!s) return false;
    s->played = true;
    s->loop = loop;
    return true;
}

bool RecordingAudio::StopVoice(CSoundVoice& voice) {
    SoundCall* s = Find(voice);
    return s && (s->stopped = true, true);
}

// One flag answers for every voice. PlayVoice and StopVoice do not change it, so a test sets it to
// simulate a sound that ends.
bool RecordingAudio::IsVoicePlaying(const CSoundVoice&) { return voicesPlay; }

std::int16_t RecordingAudio::LoadMusic(const std::string& path, bool midi) {
    music.push_back("load " + path + (midi ? " midi" : " wave"));
    // The id is not advanced here; a test that needs different ids for two loads changes it in
    // between.
    return nextMusicId;
}

bool RecordingAudio::UnloadMusic(std::int16_t id) {
    music.push_back("unload " + std::to_string(id));
    return true;
}

void RecordingAudio::PlayMusic(std::int16_t id, std::int16_t volume, bool loop, float fade) {
    char buffer[128];
    // Id 3 at volume 100, looped, with a fade of 0.5 is recorded as "play 3 100 1 0.5".
    std::snprintf(buffer, sizeof buffer, "play %d %d %d %g", id, volume, loop ? 1 : 0, fade);
    music.push_back(buffer);
}

void RecordingAudio::StopMusic(std::int16_t id, float fade) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "stop %d %g", id, fade);
    music.push_back(buffer);
}

bool RecordingAudio::IsMusicPlaying(std::int16_t id) {
    // Looked up with find so that asking adds no entry. An unknown id counts as silent, and
    // PlayMusic does not mark an id as playing; the test fills the map.
    auto it = musicPlaying.find(id);
    return it != musicPlaying.end() && it->second;
}

// ---- RuntimeTest ----

void RuntimeTest::SetUp() {
    ResetScriptRuntime();
    SetScriptAudio(nullptr);
    SetScriptTimeScale(1.0f);
    ClearMessageBoxJournal();
    // A fixed seed gives each test the same random sequence, whichever tests ran before it.
    KestSeedRandom(1);
    Notes().clear();
    // All the folder variables lead to the one test directory, so a file written there is found
    // through any of them.
    for (const char* name : kFolders) SetFolderVar(name, dir.Path());
}

void RuntimeTest::TearDown() {
    ResetScriptRuntime();
    SetScriptAudio(nullptr);
    SetScriptTimeScale(1.0f);
    for (const char* name : kFolders) GlobalVars().Remove(name);
}

void RuntimeTest::Run(const std::string& text) {
    CScriptInstance instance;
    std::istringstream in(text);
    instance.Run(in);
}

double RuntimeTest::Value(const std::string& expression) {
    CScriptInstance instance;
    std::istringstream in("*out = " + expression + ";");
    // Returned unchanged if the script never assigns the variable, for example after a fault, so
    // no test should expect this number as a real result.
    double out = -12345.0;
    instance.RunBindingValue(in, &out, "out");
    return out;
}

std::string RuntimeTest::Text(const std::string& expression) {
    CScriptInstance instance;
    std::istringstream in("*out = " + expression + ";");
    // Plays the same part as the preset number in Value: it shows that nothing was assigned.
    std::string out = "<unset>";
    instance.RunBindingString(in, &out, "out");
    return out;
}

void RuntimeTest::Gus(const std::string& name, const std::string& text) { dir.Write(name + ".gus", text); }

// Gives one "caption|text" entry per box in journal order; the journal was emptied in SetUp, so
// boxes of earlier tests do not appear.
std::vector<std::string> RuntimeTest::Boxes() {
    std::vector<std::string> v;
    for (const MessageBoxRecord& r : MessageBoxJournal()) v.push_back(r.caption + "|" + r.text);
    return v;
}

} // namespace rttest
