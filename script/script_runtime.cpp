#include "script/script_runtime.h"

#include "platform/paths.h"
#include "platform/read_file.h"
#include "script/qel_command_table.h"
#include "script/script_instance.h"
#include "script/script_work.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <utility>

namespace {

int KillThis(ScriptCallContext* ctx) {
    if (!ctx->args.empty()) {
        ReportScriptError("QEL kill_this: Requires Exactly 0 Args.");
        return -1;
    }
    if (CGlobalScript* script = TheScriptRuntime().currentScript) script->killed = 1;
    ctx->result.SetNumber(1.0);
    return 1;
}

bool VoicePlaying(const ScriptSound& sound) {
    ScriptAudio* audio = GetScriptAudio();
    return audio ? audio->IsVoicePlaying(sound.voice) : sound.voice.IsPlaying();
}

void StopAllMusic(ScriptRuntime& rt) {
    if (ScriptAudio* audio = GetScriptAudio()) {
        for (const auto& [id, elapsed] : rt.music) {
            audio->StopMusic(id, 0.0f);
            audio->UnloadMusic(id);
        }
    }
    rt.music.clear();
}

// The global script file of that name: path_script + name + ".gus"; false
// when the variable is missing (after its box) or the name is refused.
bool GlobalScriptFile(const std::string& name, std::string& path) {
    const std::string* folder = GlobalVars().GetGlobalVarString("path_script");
    return folder && ResolvePath(*folder, name + ".gus", path);
}

std::shared_ptr<CGlobalScript> GlobalScriptFromText(const std::string& text, const std::string& name) {
    auto script = std::make_shared<CGlobalScript>();
    if (!script->LoadSequences(text, name)) return nullptr;
    return script;
}

// LoadGlobalScriptNow for a queued name, its file's load counted first
// (GlobalScriptTextWork; kScriptLoadWork was paid when a script queued it).
// False, with nothing done, when the frame has too little work left for it:
// it waits for the next step. A file too large for any frame is refused once
// said; the script of that name stops all the same, as after a load that
// fails.
bool StartQueuedScript(const std::string& name) {
    // Loading outside play (or in a level read meanwhile) weighs nothing.
    if (!ScriptFrameOpen()) {
        LoadGlobalScriptNow(name);
        return true;
    }
    std::string path;
    std::uint64_t size = 0;
    if (!GlobalScriptFile(name, path) || !PlatformRegularFileSize(path, size)) {
        KillGlobalScriptNow(name);
        return true;
    }
    const std::size_t budget = ScriptFrameBudget(), left = ScriptFrameWorkLeft();
    const auto tooLarge = [&] {
        KillGlobalScriptNow(name);
        ReportScriptError("Script Larger Than A Frame Can Load: " + path + ".");
        return true;
    };
    if (size > budget / kScriptLoadByteWork) return tooLarge();
    if (size * kScriptLoadByteWork > left) return false;
    std::string text;
    int error = 0;
    if (!PlatformReadFile(path, text, static_cast<std::size_t>(size), &error)) {
        if (error == EFBIG) return false; // it grew since: weighed again next step
        KillGlobalScriptNow(name);
        return true;
    }
    const std::size_t work = GlobalScriptTextWork(text);
    if (work > budget) return tooLarge();
    if (work > left) return false;
    ChargeScriptWork(work);
    KillGlobalScriptNow(name);
    // Counted whole above: the making runs nothing else that counts.
    const CScriptWorkExempt counted;
    if (std::shared_ptr<CGlobalScript> script = GlobalScriptFromText(text, name))
        TheScriptRuntime().scripts[name] = std::move(script);
    return true;
}

} // namespace

CGlobalScript::~CGlobalScript() {
    ScriptRuntime& rt = TheScriptRuntime();
    if (rt.currentScript == this) rt.currentScript = nullptr;
}

void CGlobalScript::BindCommands(CommandTable& table) {
    CSequenceRunner::BindCommands(table);
    TheScriptRuntime().currentScript = this;
    static const BoundScriptCommands s_globalScriptCommands{{KillThis, "kill_this"}};
    table.Bind(s_globalScriptCommands);
}

int CGlobalScript::CanStep() const {
    if (killed && !Stack().empty()) {
        const CSequence& top = Stack().back();
        if (top.step >= 0 && static_cast<std::size_t>(top.step) >= top.operations.size()) return -1;
    }
    return CSequenceScript::CanStep();
}

ScriptRuntime& TheScriptRuntime() {
    // Never destroyed: sounds left in it at exit must not outlive the audio
    // they belong to in a destructor run after it.
    static ScriptRuntime* runtime = new ScriptRuntime;
    return *runtime;
}

void SetScriptTimeScale(float scale) { TheScriptRuntime().timeScale = scale; }
float GetScriptTimeScale() { return TheScriptRuntime().timeScale; }

void UpdateScriptRuntime(float dt) {
    if (!(dt > 0.0f)) return; // also NaN
    StepScriptRuntime(dt * TheScriptRuntime().timeScale);
}

void StepScriptRuntime(float dt) {
    ScriptRuntime& rt = TheScriptRuntime();
    // The frame's scripts share one budget of work (the playing mode's frame
    // when it has opened one).
    const CScriptFrame frame;

    // 1. Count down; collect the due timers as copies, so that their code may
    // change the timer map freely. The copies a firing makes are counted
    // first; a timer the frame has no work left for (its copies and the start
    // of its run) stays due for the next frame, and leaves the work to the
    // timers after it and the frame's other scripts rather than spending the
    // frame.
    std::vector<std::pair<std::string, ScriptTimer>> due;
    for (auto& [name, timer] : rt.timers) {
        if (timer.running == 1) timer.time -= dt;
        const std::size_t work = ScriptTimerFiringWork(timer.code), left = ScriptFrameWorkLeft();
        const std::size_t start = ScriptRunStartWork(timer.code.size());
        if (timer.time < 0.0f && left >= start && work <= left - start && ChargeScriptWork(work))
            due.emplace_back(name, timer);
    }

    // 2. Fire them. A timer whose code gave it time again stays; one the
    // frame has too little work left to start stays due.
    for (const auto& [name, timer] : due) {
        if (!ScriptFrameCanStartRun(timer.code.size())) break;
        {
            CScriptInstance instance;
            instance.SetSourceName("Timer " + name);
            std::istringstream in(timer.code);
            instance.Run(in);
        }
        auto it = rt.timers.find(name);
        if (it != rt.timers.end() && it->second.time <= 0.0f) rt.timers.erase(it);
    }

    // 3. Retire sounds: each is kept a second at least, a looping one until
    // it is stopped.
    for (auto it = rt.sounds.begin(); it != rt.sounds.end();) {
        ScriptSound& sound = *it->second;
        if (sound.elapsed < 1.0f) {
            sound.elapsed += dt;
            ++it;
        } else if (!VoicePlaying(sound)) {
            it = rt.sounds.erase(it);
        } else {
            ++it;
        }
    }

    // 4. Retire music that has ended.
    ScriptAudio* audio = GetScriptAudio();
    for (auto it = rt.music.begin(); it != rt.music.end();) {
        if (it->second < 1.0f) {
            it->second += dt;
            ++it;
        } else if (audio && !audio->IsMusicPlaying(it->first)) {
            audio->StopMusic(it->first, 0.0f);
            audio->UnloadMusic(it->first);
            it = rt.music.erase(it);
        } else {
            ++it;
        }
    }

    // 5. Start queued scripts, each once the frame has the work left to
    // load its file; the first it has not waits for the next step, and those
    // after it with it, ahead of the names queued while these load.
    std::vector<std::string> loads;
    loads.swap(rt.loadQueue);
    rt.queuedLoads.clear();
    std::size_t started = 0;
    while (started < loads.size() && StartQueuedScript(loads[started])) ++started;
    if (started < loads.size()) {
        std::vector<std::string> meanwhile;
        meanwhile.swap(rt.loadQueue);
        rt.queuedLoads.clear();
        for (std::size_t i = started; i < loads.size(); ++i) QueueGlobalScriptLoad(loads[i]);
        for (const std::string& name : meanwhile) QueueGlobalScriptLoad(name);
    }

    // 6. Run every script once, in name order.
    std::vector<std::string> names;
    names.reserve(rt.scripts.size());
    for (const auto& entry : rt.scripts) names.push_back(entry.first);
    for (const std::string& name : names) {
        auto it = rt.scripts.find(name);
        if (it == rt.scripts.end()) continue;
        const std::shared_ptr<CGlobalScript> script = it->second;
        script->Run(dt);
        it = rt.scripts.find(name);
        if (script->killed && it != rt.scripts.end() && it->second == script) rt.scripts.erase(it);
    }

    // 7. Stop queued scripts.
    std::vector<std::string> kills;
    kills.swap(rt.killQueue);
    for (const std::string& name : kills) KillGlobalScriptNow(name);
}

std::size_t ScriptTimerFiringWork(const std::string& code) {
    const std::size_t bytes = ScriptStringBytes(code.size());
    return bytes > SIZE_MAX / 3 ? SIZE_MAX : 3 * bytes;
}

bool QueueGlobalScriptLoad(const std::string& name) {
    ScriptRuntime& rt = TheScriptRuntime();
    if (rt.queuedLoads.insert(name).second) rt.loadQueue.push_back(name);
    return true;
}

bool GlobalScriptLoadQueued(const std::string& name) { return TheScriptRuntime().queuedLoads.count(name) != 0; }

bool QueueGlobalScriptKill(const std::string& name) {
    TheScriptRuntime().killQueue.push_back(name);
    return true;
}

void ResetScriptRuntime() {
    ScriptRuntime& rt = TheScriptRuntime();
    ForgetShownScriptErrors();
    rt.avars.Clear();
    rt.timers.clear();
    rt.sounds.clear();
    StopAllMusic(rt);
    // Emptied before the scripts go, so nothing sees a half-cleared map.
    auto scripts = std::move(rt.scripts);
    rt.scripts.clear();
    scripts.clear();
    rt.loadQueue.clear();
    rt.queuedLoads.clear();
    rt.killQueue.clear();
}

std::shared_ptr<CGlobalScript> MakeGlobalScript(const std::string& name) {
    std::string path, text;
    // A name that leads to a folder, or a file that fails to read, is a
    // file that does not open.
    if (!GlobalScriptFile(name, path) || !PlatformReadFile(path, text)) return nullptr;
    return GlobalScriptFromText(text, name);
}

bool LoadGlobalScriptNow(const std::string& name) {
    KillGlobalScriptNow(name);
    std::shared_ptr<CGlobalScript> script = MakeGlobalScript(name);
    if (!script) return false;
    TheScriptRuntime().scripts[name] = std::move(script);
    return true;
}

std::size_t GlobalScriptTextWork(const std::string& text) {
    // Entries begin at the first "#" and at each "#" after a line feed; a
    // header is one whose name is "sequence" in any case (counted by its
    // first letters: a longer name fails the load sooner).
    std::size_t entries = 0, headers = 0;
    for (std::size_t mark = text.find('#'); mark != std::string::npos;) {
        ++entries;
        static constexpr char kHeader[] = "sequence";
        std::size_t i = 0;
        while (i + 1 < sizeof kHeader && mark + 1 + i < text.size() &&
               (text[mark + 1 + i] | 0x20) == kHeader[i])
            ++i;
        if (i + 1 == sizeof kHeader) ++headers;
        const std::size_t next = text.find("\n#", mark + 1);
        mark = next == std::string::npos ? next : next + 1;
    }
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    if (text.size() > most / 4 / kScriptLoadByteWork || entries > most / 4 / kScriptLoadEntryWork ||
        headers > most / 4 / kScriptRunStartWork)
        return most;
    return text.size() * kScriptLoadByteWork + entries * kScriptLoadEntryWork + headers * kScriptRunStartWork;
}

bool KillGlobalScriptNow(const std::string& name) {
    ScriptRuntime& rt = TheScriptRuntime();
    auto it = rt.scripts.find(name);
    if (it == rt.scripts.end()) return false;
    rt.scripts.erase(it);
    return true;
}

std::string BuildScriptDebuggerText() {
    ScriptRuntime& rt = TheScriptRuntime();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "Avars:\n\n";
    rt.avars.Dump(out);
    out << "\n\nTimers:\n\n";
    for (const auto& [name, timer] : rt.timers) {
        out << "Name: " << name << '\n';
        out << "Time: " << timer.time << (timer.running == 0 ? " (paused)" : "") << '\n';
        out << "Code: " << '\n' << timer.code << "\n\n";
    }
    return out.str();
}

std::string GetScriptDebuggerText() { return BuildScriptDebuggerText(); }
