// The script runtime: everything scripted that outlives one script run. The
// runtime variables (avars), named timers, the global scripts loaded from
// .gus files and running as sequences, the queues of global-script loads and
// kills, the sounds and music scripts started, and the script time scale.
//
// The playing mode steps it once a frame with UpdateScriptRuntime; each step
// runs, in order: due timers, retirement of finished sounds and music,
// queued loads, one Run of every global script, queued kills.
#pragma once

#include "audio/sound_resource.h"
#include "script/global_var.h"
#include "script/script_audio.h"
#include "script/script_work.h"
#include "script/sequence.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CommandTable;

struct ScriptTimer {
    float time = -1.0f;      // seconds left; due below 0
    std::string code;        // QEL run when the timer fires
    std::uint8_t running = 1; // 1 counting down, 0 paused
};

// The work a timer's firing copies its code with: into the frame's list of
// due timers, into the stream and out of it (script/script_work.h). A timer
// whose firing and the start of its run pass a frame's budget is refused
// when it is made.
std::size_t ScriptTimerFiringWork(const std::string& code);

// The work of starting a global script from its file, counted as a step
// starts a queued one: the file opened and an empty script made
// (kScriptLoadWork, which script_load pays when it queues a name not queued
// yet), then the text, by what its reading costs: its bytes, its entries
// and a run for each sequence's header (bench/script_frame.cpp measures
// them). A script whose text passes a whole frame's budget is never started
// from the queue ("Script Larger Than A Frame Can Load").
constexpr std::size_t kScriptLoadWork = 2 * kScriptRunWork;
constexpr std::size_t kScriptLoadByteWork = 4;
constexpr std::size_t kScriptLoadEntryWork = 8192;
std::size_t GlobalScriptTextWork(const std::string& text);

// A sound started by sound_play. The source goes before the voice (members
// die in reverse order), which stops the sound.
struct ScriptSound {
    CSoundVoice voice;
    CSoundSource source;
    float elapsed = 0.0f; // seconds since it started
};

// A running .gus script.
class CGlobalScript : public CSequenceScript {
public:
    ~CGlobalScript() override;
    // The sequence commands, then kill_this for this script.
    void BindCommands(CommandTable& table) override;
    // As the runner's, but a killed script that has run past the last
    // operation of its sequence steps no further: its Run ends there instead
    // of starting the sequence over (a script's opening runs once).
    int CanStep() const override;

    std::uint8_t killed = 0; // set by kill_this: deleted after its Run
};

struct ScriptRuntime {
    // Shared so that a script stays alive through its own Run even if
    // something in that Run resets the runtime.
    std::map<std::string, std::shared_ptr<CGlobalScript>> scripts;
    std::vector<std::string> loadQueue;          // each name once
    std::unordered_set<std::string> queuedLoads; // the names in loadQueue
    std::vector<std::string> killQueue;
    std::map<double, std::unique_ptr<ScriptSound>> sounds; // by handle, in [0, 1)
    std::map<std::int16_t, float> music;                    // id to seconds watched
    GlobalVarTable avars;
    std::map<std::string, ScriptTimer> timers;
    CGlobalScript* currentScript = nullptr; // whose commands were bound last; read by kill_this
    float timeScale = 1.0f;
};

// The one runtime, made on first use and kept to the end of the process.
// The load queue and its set change only through the functions below.
ScriptRuntime& TheScriptRuntime();

// One frame: nothing unless dt > 0; then a step with dt times the time scale.
void UpdateScriptRuntime(float dt);
void StepScriptRuntime(float dt);
void SetScriptTimeScale(float scale);
float GetScriptTimeScale();

// Queued for the next step, unless it is queued already (loading a script
// twice in a row starts it as loading it once does); always true.
bool QueueGlobalScriptLoad(const std::string& name);
bool GlobalScriptLoadQueued(const std::string& name);
bool QueueGlobalScriptKill(const std::string& name);

// Stops and forgets every avar, timer, sound, music, script and queued
// name, and which script errors were shown. The time scale and the audio
// stay.
void ResetScriptRuntime();

// Starts path_script + name + ".gus" at once, replacing a script of that
// name. False, with no message, when the file does not open; a description
// error has shown its own box.
bool LoadGlobalScriptNow(const std::string& name);
// Makes a global script from its file without starting it (null on failure).
std::shared_ptr<CGlobalScript> MakeGlobalScript(const std::string& name);
bool KillGlobalScriptNow(const std::string& name);

// The avars and timers as text, for the "Action Dump" box (F12).
std::string BuildScriptDebuggerText();
std::string GetScriptDebuggerText();
