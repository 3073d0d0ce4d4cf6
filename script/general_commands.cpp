/*
 * Runs the script commands for variables, number and text conversion, timers, sound, music and
 * global scripts, and lets the game play sounds along the same path. A handler checks its
 * arguments first, does its work, puts its answer in ctx->result and returns 1, or returns -1 when
 * it cannot go on. Timers, sounds and music ids are kept in TheScriptRuntime(), so a name or
 * handle from one command is looked up there by a later one. Loading and killing global scripts
 * are only queued here. PlayScriptSound and PlayPlainScriptSound build an argument list and run
 * SoundPlay on it as a script would.
 */
#include "script/internal/general_commands.h"

#include "platform/paths.h"
#include "platform/random.h"
#include "script/command_family.h"
#include "script/internal/qel_stream.h"
#include "script/qel_command_table.h"
#include "script/script_runtime.h"
#include "script/script_work.h"
#include "script/sequence.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

// Every sound and music command needs the audio; reported under its name.
ScriptAudio* RequireAudio(const std::string& command) {
    // A null return has been reported already, so callers just return -1 without a message of
    // their own.
    ScriptAudio* audio = GetScriptAudio();
    if (!audio) ReportScriptError("QEL " + command + ": No Sound Handler Specified.");
    return audio;
}

// The folder variable joined with a script's file name. A missing folder has
// shown its "Global Var Error" box; a refused name is the command's error.
bool ScriptFilePath(const std::string& command, const char* folderVar, const std::string& file,
                    const std::string& failure, std::string& path) {
    const std::string* folder = GlobalVars().GetGlobalVarString(folderVar);
    if (!folder) {
        ReportScriptError("QEL " + command + ": " + failure + file + ".");
        return false;
    }
    // The caller may use path only after a true return; both failures have been reported by then
    // under the command's name.
    if (!ResolvePath(*folder, file, path)) {
        ReportScriptError("QEL " + command + ": Invalid File Name: " + file + ".");
        return false;
    }
    return true;
}

// The count is checked before args[0] is touched. With one argument a null pointer goes on to
// AccessScriptVariable in place of a value, with two the address of the second; a false from it
// becomes -1.
int AVar(ScriptCallContext* ctx) {
    const std::size_t n = ctx->args.size();
    if (n < 1 || n > 2) {
        ReportScriptError("QEL avar: Requires Exactly 1 Or 2 Args.");
        return -1;
    }
    if (!ctx->args[0].Is(SK_STRING)) {
        ReportScriptError("QEL avar: Arg 1 Must Be A String Var Name.");
        return -1;
    }
    if (n == 2 && !ctx->args[1].Is(SK_NUMBER) && !ctx->args[1].Is(SK_STRING)) {
        ReportScriptError("QEL avar: Arg 2 Must Be A Number Or String.");
        return -1;
    }
    return AccessScriptVariable(TheScriptRuntime().avars, "avar", ctx->args[0].AsString(),
                                n == 2 ? &ctx->args[1] : nullptr, ctx->result)
               ? 1
               : -1;
}

int GVar(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr};
    if (CheckScriptArgs(ctx, "gvar", 1, 1, kinds) < 0) return -1;
    GlobalVarTable& table = GlobalVars();
    const std::string& name = ctx->args[0].AsString();
    // Held until the result is set, because v and text point into the table and another thread
    // could change or remove the record meanwhile.
    CLockGuard guard(table.Lock());
    const GlobalVar* v = table.Find(name);
    if (v && v->Type() == GVT_STRING) {
        const auto* text = static_cast<const std::string*>(v->GetData(GVT_STRING));
        // The copy is paid for before it is made, so a string the work budget refuses is never
        // copied into the result.
        if (!ChargeScriptWork(ScriptStringBytes(text->size()))) return -1;
        ctx->result.SetString(*text);
    } else {
        // A name the table lacks gives 0 and no error, so a script cannot tell it from a numeric
        // variable that holds 0.
        ctx->result.SetNumber(v ? v->Number() : 0.0);
    }
    return 1;
}

int Rand(ScriptCallContext* ctx) {
    if (ctx->args.size() > 2) {
        ReportScriptError("QEL rand: Requires 2 Or Fewer Args.");
        return -1;
    }
    for (const ScriptValue& a : ctx->args) {
        if (!a.Is(SK_NUMBER)) {
            ReportScriptError("QEL rand: All Args Must Be Numbers.");
            return -1;
        }
    }
    // The far end of the range comes first and the near end second: arguments 10 and 4 give 4 + r
    // * 6, which is 7 for r = 0.5. One argument makes the range start at 0, and none makes it 0 to
    // 1.
    const double hi = ctx->args.size() > 0 ? ctx->args[0].AsNumber() : 1.0;
    const double lo = ctx->args.size() > 1 ? ctx->args[1].AsNumber() : 0.0;
    ctx->result.SetNumber(lo + DrawScriptRandom() * (hi - lo));
    return 1;
}

int NumToStr(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kNum, kNum};
    if (CheckScriptArgs(ctx, "num_to_str", 1, 2, kinds) < 0) return -1;
    std::ostringstream out;
    // Keeps the decimal point a dot and the digits ungrouped whatever the program's global locale
    // is.
    out.imbue(std::locale::classic());
    // A nonzero second argument writes the number as a double with the stream's default six
    // significant digits: 2.5 gives 2.5, but 1234567 gives 1.23457e+06. Without it, or with 0, the
    // number goes through AsInt first and is written as an integer.
    if (ctx->args.size() > 1 && ctx->args[1].AsNumber() != 0.0)
        out << ctx->args[0].AsNumber();
    else
        out << ctx->args[0].AsInt();
    ctx->result.SetString(out.str());
    return 1;
}

// A text stream's number extraction: leading blanks skipped, the longest
// valid prefix taken, 0 when nothing reads.
double ReadLeadingNumber(const std::string& text) {
    ScriptStream in(text);
    double value = 0.0;
    in.ExtractNumber(value);
    return value;
}

int StrToNum(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr};
    if (CheckScriptArgs(ctx, "str_to_num", 1, 1, kinds) < 0) return -1;
    // Text with no number at its start is not an error: "12 apples" gives 12 and "apples" gives 0.
    ctx->result.SetNumber(ReadLeadingNumber(ctx->args[0].AsString()));
    return 1;
}

// ---- timers ----

ScriptTimer* FindTimer(const std::string& name) {
    auto& timers = TheScriptRuntime().timers;
    auto it = timers.find(name);
    return it == timers.end() ? nullptr : &it->second;
}

int TimerMake(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum, kStr};
    if (CheckScriptArgs(ctx, "timer_make", 3, 3, kinds) < 0) return -1;
    // The code is kept, and copied again each time the timer fires. The
    // timers hold at most the size limit of one value, names and code.
    const std::string& name = ctx->args[0].AsString();
    const std::string& code = ctx->args[2].AsString();
    auto& timers = TheScriptRuntime().timers;
    // The charge covers the copy of the code and the walk over all timers below, so it grows with
    // both.
    if (!ChargeScriptWork(ScriptStringBytes(code.size()) + timers.size() * kScriptVariableBytes)) return -1;
    // Counts what the timers would hold after this call. A timer of the same name is left out of
    // the loop because its code is about to be replaced, so making a timer again does not count it
    // twice.
    std::size_t bytes = kScriptVariableBytes + name.size() + code.size();
    for (const auto& [other, timer] : timers)
        if (other != name) bytes += kScriptVariableBytes + other.size() + timer.code.size();
    if (bytes > ScriptValueLimit()) {
        ReportScriptError("QEL timer_make: Timers Larger Than The Size Limit.");
        return -1;
    }
    // A timer whose firing, and the start of its run, no frame has the work
    // for would stay due for ever.
    const std::size_t budget = ScriptFrameBudget(), start = ScriptRunStartWork(code.size());
    // budget < start is tested first because the sizes are unsigned: with a budget of 10 and a
    // start of 15, budget - start would wrap to a huge number and the second test would pass.
    if (budget < start || ScriptTimerFiringWork(code) > budget - start) {
        ReportScriptError("QEL timer_make: Code Larger Than A Frame Can Fire.");
        return -1;
    }
    // Reached only after every check, so a refused call leaves an existing timer of this name as
    // it was. An existing one is overwritten, and set running again even if it had been stopped.
    ScriptTimer& timer = timers[name];
    timer.time = ScriptNumberToFloat(ctx->args[1].AsNumber());
    timer.code = code;
    timer.running = 1;
    ctx->result.SetNumber(1.0);
    return 1;
}

int TimerKill(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr};
    if (CheckScriptArgs(ctx, "timer_kill", 1, 1, kinds) < 0) return -1;
    auto& timers = TheScriptRuntime().timers;
    auto it = timers.find(ctx->args[0].AsString());
    if (it == timers.end()) {
        // An unknown name is an answer, not an error: the script gets -1 and goes on.
        ctx->result.SetNumber(-1.0);
        return 1;
    }
    // The time is read before the erase, which makes the iterator invalid.
    ctx->result.SetNumber(it->second.time);
    timers.erase(it);
    return 1;
}

// Shared by timer_start and timer_stop, which differ only in the flag they pass. The time is left
// alone, so a stopped timer goes on from the value it had. The result is 1 when the timer exists
// and 0 when not.
int TimerRun(ScriptCallContext* ctx, const char* command, std::uint8_t running) {
    static const std::uint32_t kinds[] = {kStr};
    if (CheckScriptArgs(ctx, command, 1, 1, kinds) < 0) return -1;
    ScriptTimer* timer = FindTimer(ctx->args[0].AsString());
    if (timer) timer->running = running;
    ctx->result.SetNumber(timer ? 1.0 : 0.0);
    return 1;
}

int TimerStart(ScriptCallContext* ctx) { return TimerRun(ctx, "timer_start", 1); }
int TimerStop(ScriptCallContext* ctx) { return TimerRun(ctx, "timer_stop", 0); }

int TimerGet(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr};
    if (CheckScriptArgs(ctx, "timer_get", 1, 1, kinds) < 0) return -1;
    const ScriptTimer* timer = FindTimer(ctx->args[0].AsString());
    // Gives the stored time whether the timer is running or stopped, and -1 when there is no timer
    // of that name.
    ctx->result.SetNumber(timer ? timer->time : -1.0);
    return 1;
}

int TimerSet(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum};
    if (CheckScriptArgs(ctx, "timer_set", 2, 2, kinds) < 0) return -1;
    ScriptTimer* timer = FindTimer(ctx->args[0].AsString());
    // Changes the time only; the code and the running flag stay. The result is read back from the
    // timer, so it is the value after conversion to float and may differ slightly from the
    // argument.
    if (timer) timer->time = ScriptNumberToFloat(ctx->args[1].AsNumber());
    ctx->result.SetNumber(timer ? timer->time : -1.0);
    return 1;
}

// ---- sound and music ----

// Volume 0.001 to 1 as whole decibels below full, in hundredths. In single
// precision, as the floor must come out at exactly 60 decibels below full.
std::int32_t VoiceVolume(float volume) {
    if (!(volume >= 0.001f)) volume = 0.001f; // also NaN
    if (volume > 1.0f) volume = 1.0f;
    // Truncation drops the fraction towards zero: a volume of 0.5 is about -6.02 decibels, becomes
    // -6 and returns -600. Full volume returns 0 and the floor of 0.001 returns -6000.
    const float db = std::trunc(20.0f * std::log10(volume));
    return std::clamp(static_cast<std::int32_t>(100.0f * db), -10000, 0);
}

int SoundPlay(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum, kNum, kNum, kNum, kNum, kNum};
    if (CheckScriptArgs(ctx, "sound_play", 1, 7, kinds) < 0) return -1;
    ScriptAudio* audio = RequireAudio("sound_play");
    if (!audio) return -1;

    const auto& a = ctx->args;
    const std::size_t n = a.size();
    // The argument count alone picks the layout. Up to three arguments are file, loop, volume;
    // four or more are file, x, y, z, distance, loop, volume. So the second argument is the loop
    // flag in a call with three and the x coordinate in a call with four.
    const bool positioned = n >= 4;
    bool loop = false;
    float volume = 1.0f;
    float distance = 12.0f;
    Vec3 position{};
    if (positioned) {
        position = Vec3{static_cast<float>(a[1].AsNumber()), static_cast<float>(a[2].AsNumber()),
                        static_cast<float>(a[3].AsNumber())};
        if (n >= 5) distance = static_cast<float>(a[4].AsNumber());
        if (n >= 6) loop = a[5].AsNumber() != 0.0;
        if (n >= 7) volume = static_cast<float>(a[6].AsNumber());
    } else {
        if (n >= 2) loop = a[1].AsNumber() != 0.0;
        if (n >= 3) volume = static_cast<float>(a[2].AsNumber());
    }

    const std::string& file = a[0].AsString();
    std::string path;
    if (!ScriptFilePath("sound_play", "path_sound", file, "Failed Loading Sound: ", path)) return -1;
    // Held by a unique_ptr until it enters the table, so the return after a failed load frees it.
    auto sound = std::make_unique<ScriptSound>();
    if (!audio->LoadSound(sound->source, path, 3, positioned)) {
        ReportScriptError("QEL sound_play: Failed Loading Sound: " + file + ".");
        return -1;
    }
    audio->AttachVoice(sound->source, sound->voice);
    if (positioned) {
        audio->SetVoicePosition(sound->voice, position);
        audio->SetVoiceMinDistance(sound->voice, distance);
        // The far distance follows from the near one: the default of 12 gives 288.
        audio->SetVoiceMaxDistance(sound->voice, 24.0f * distance);
    }

    auto& sounds = TheScriptRuntime().sounds;
    // The handle is a random number from 0 up to but not including 1, and it is the key in the
    // sounds table. It is drawn again while a sound already has it, since storing under a used key
    // would destroy that sound.
    double handle = DrawScriptRandom();
    while (sounds.count(handle)) handle = DrawScriptRandom();
    // Ownership passes to the table and the local pointer is empty from here on, hence the
    // reference. The sound object itself does not move, so the voice attached above stays at the
    // same address.
    ScriptSound& entered = *(sounds[handle] = std::move(sound));

    // Set before the voice starts, so that no part of the sound is heard at another volume.
    audio->SetVoiceVolume(entered.voice, VoiceVolume(volume));
    audio->PlayVoice(entered.voice, loop);
    ctx->result.SetNumber(handle);
    return 1;
}

int SoundStop(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kNum};
    if (CheckScriptArgs(ctx, "sound_stop", 1, 1, kinds) < 0) return -1;
    ScriptAudio* audio = RequireAudio("sound_stop");
    if (!audio) return -1;
    const double handle = ctx->args[0].AsNumber();
    auto& sounds = TheScriptRuntime().sounds;
    auto it = sounds.find(handle);
    // A handle that is not in the table gives 0 and no error. The lookup needs the exact number
    // sound_play returned, as the handle is the key.
    if (it == sounds.end()) {
        ctx->result.SetNumber(0.0);
        return 1;
    }
    // Only the voice is stopped; this command leaves the entry in the table, so stopping the same
    // handle again finds it as long as it is there.
    audio->StopVoice(it->second->voice);
    ctx->result.SetNumber(handle);
    return 1;
}

// Music counts as MIDI unless its extension is "wav", in any case.
bool IsMidiName(const std::string& file) {
    // Only the text after the last dot counts, so "a.mid.WAV" is a wave file. A name without a dot
    // is compared whole: "theme" counts as MIDI.
    const std::size_t dot = file.rfind('.');
    std::string ext = dot == std::string::npos ? file : file.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext != "wav";
}

int MusicPlay(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr, kNum, kNum, kNum};
    if (CheckScriptArgs(ctx, "music_play", 1, 4, kinds) < 0) return -1;
    ScriptAudio* audio = RequireAudio("music_play");
    if (!audio) return -1;
    const auto& a = ctx->args;
    const std::string& file = a[0].AsString();
    const float fade = a.size() > 1 ? static_cast<float>(a[1].AsNumber()) : 0.0f;
    // The range also keeps the value within 16 bits for the cast in the PlayMusic call below.
    // Unlike sound_play, this command takes its volume as a number from -9600 to 0, with 0 when it
    // is left out.
    const std::int32_t volume = a.size() > 2 ? std::clamp(a[2].AsInt(), -9600, 0) : 0;
    const bool loop = a.size() > 3 && a[3].AsNumber() != 0.0;

    std::string path;
    if (!ScriptFilePath("music_play", "path_music", file, "Failed Loading Music: ", path)) return -1;
    const std::int16_t id = audio->LoadMusic(path, IsMidiName(file));
    // Stops the id at once, with no fade, before playing it, so that a second music_play of the
    // same file starts again with the new volume, loop and fade.
    audio->StopMusic(id, 0.0f);
    audio->PlayMusic(id, static_cast<std::int16_t>(volume), loop, fade);
    TheScriptRuntime().music.emplace(id, 0.0f); // an id watched already keeps its entry
    ctx->result.SetNumber(id);
    return 1;
}

int MusicStop(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kNum, kNum};
    if (CheckScriptArgs(ctx, "music_stop", 1, 2, kinds) < 0) return -1;
    ScriptAudio* audio = RequireAudio("music_stop");
    if (!audio) return -1;
    // The number is narrowed to the 16-bit id type that music_play returned. The result is 1
    // whether or not that id was playing.
    const auto id = static_cast<std::int16_t>(ctx->args[0].AsInt());
    const float fade = ctx->args.size() > 1 ? static_cast<float>(ctx->args[1].AsNumber()) : 0.0f;
    audio->StopMusic(id, fade);
    ctx->result.SetNumber(1.0);
    return 1;
}

// ---- global scripts ----

int ScriptLoad(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr};
    if (CheckScriptArgs(ctx, "script_load", 1, 1, kinds) < 0) return -1;
    const std::string& name = ctx->args[0].AsString();
    // Only the name is checked now; the file is read at the next step.
    std::string path;
    // The joined path is thrown away; the call is made for its checks, so that a missing folder
    // variable or a refused name fails in the calling script. A result of 1 therefore means the
    // load is queued, not that the file exists.
    if (!ScriptFilePath("script_load", "path_script", name + ".gus", "Failed Loading Script: ", path)) return -1;
    // A name not queued yet pays for opening its file and making its script
    // at the next step: a script queueing new names without end queues a
    // frame's work of them, and no more than the steps can load. A name
    // queued already is loaded once.
    if (!GlobalScriptLoadQueued(name) && !ChargeScriptWork(kScriptLoadWork)) return -1;
    QueueGlobalScriptLoad(name);
    ctx->result.SetNumber(1.0);
    return 1;
}

int ScriptKill(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {kStr};
    if (CheckScriptArgs(ctx, "script_kill", 1, 1, kinds) < 0) return -1;
    // The name is not looked up here, so the result is 1 even when no script of that name is
    // loaded.
    QueueGlobalScriptKill(ctx->args[0].AsString());
    ctx->result.SetNumber(1.0);
    return 1;
}

// Pairs each handler with the name scripts call it by. The handlers spell the same name again in
// their checks and error messages, so renaming a command means changing both places.
const ScriptCommandFamily s_generalCommands{
    {AVar, "avar"},
    {GVar, "gvar"},
    {Rand, "rand"},
    {NumToStr, "num_to_str"},
    {StrToNum, "str_to_num"},
    {TimerMake, "timer_make"},
    {TimerKill, "timer_kill"},
    {TimerStart, "timer_start"},
    {TimerStop, "timer_stop"},
    {TimerGet, "timer_get"},
    {TimerSet, "timer_set"},
    {SoundPlay, "sound_play"},
    {SoundStop, "sound_stop"},
    {MusicPlay, "music_play"},
    {MusicStop, "music_stop"},
    {ScriptLoad, "script_load"},
    {ScriptKill, "script_kill"},
};

} // namespace

// Joins two draws into one 30-bit number and divides it by 2 to the power 30, so the result is at
// least 0 and below 1. With low = 0 and high = 0x4000 the joined number is 2 to the power 29 and
// the result is 0.5.
double DrawScriptRandom() {
    // The game's source gives 15 bits a draw: the first draw is the low half.
    const std::uint32_t low = static_cast<std::uint32_t>(KestRand()) & 0x7FFF;
    // A separate statement from the first draw, so the order of the two calls is fixed; inside one
    // expression the compiler could choose it.
    const std::uint32_t high = static_cast<std::uint32_t>(KestRand()) & 0x7FFF;
    return static_cast<double>(low | (high << 15)) / 1073741824.0;
}

namespace {

// sound_play run on prepared arguments: the handle, or 0.0 after its box.
// A game that runs without sound (it has told the player once) plays its
// objects' own sounds as silence: a box for every footstep would stop play.
double RunSoundPlay(ScriptCallContext& ctx) {
    // Tested before SoundPlay is called, because RequireAudio in there would report the missing
    // audio.
    if (!GetScriptAudio()) return 0.0;
    if (SoundPlay(&ctx) < 0) return 0.0;
    return ctx.result.AsNumber();
}

} // namespace

// Fills all seven arguments so that SoundPlay takes its positioned layout; the order here must
// match the one it reads.
double PlayScriptSound(const std::string& name, const Vec3& position, bool loop, float volume) {
    ScriptCallContext ctx;
    ctx.args.resize(7);
    ctx.args[0].SetString(name);
    ctx.args[1].SetNumber(position.x);
    ctx.args[2].SetNumber(position.y);
    ctx.args[3].SetNumber(position.z);
    // The near distance, twice the default of sound_play; SoundPlay makes the far distance 24 * 24
    // = 576 from it.
    ctx.args[4].SetNumber(24.0);
    ctx.args[5].SetNumber(loop ? 1.0 : 0.0);
    ctx.args[6].SetNumber(volume);
    return RunSoundPlay(ctx);
}

// A single argument selects the layout without a position, so the sound plays once at full volume.
double PlayPlainScriptSound(const std::string& name) {
    ScriptCallContext ctx;
    ctx.args.resize(1);
    ctx.args[0].SetString(name);
    return RunSoundPlay(ctx);
}
