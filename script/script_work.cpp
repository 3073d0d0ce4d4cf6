#include "script/script_work.h"

#include "script/qel_command_table.h"

#include <functional>
#include <unordered_set>

namespace {

struct ScriptWorkMeter {
    int frames = 0;    // open frames, nested
    int exempt = 0;    // open exemptions, nested
    std::size_t done = 0;
    std::size_t budget = kScriptFrameWork;
    bool spent = false;
    // Hashes of the error texts shown: a text may be megabytes long.
    std::unordered_set<std::size_t> shown;
    bool moreNotShown = false; // kScriptErrorsNotShown has been said
    bool workTold = false;     // the spent budget has been said
};

// Kept beyond the end of the program's static objects: scripts may run in
// their destructors.
ScriptWorkMeter& Meter() {
    static auto* meter = new ScriptWorkMeter;
    return *meter;
}

// In play, the different error texts shown before the rest are not: each
// box stops the game until it is answered, and a script whose error text
// changes each time (a growing name) would raise one a call.
constexpr std::size_t kMostShownErrors = 32;

} // namespace

CScriptFrame::CScriptFrame() : m_outer(Meter().frames == 0) {
    ScriptWorkMeter& m = Meter();
    ++m.frames;
    if (m_outer) {
        m.done = 0;
        m.spent = false;
    }
}

CScriptFrame::~CScriptFrame() { --Meter().frames; }

CScriptWorkExempt::CScriptWorkExempt() { ++Meter().exempt; }
CScriptWorkExempt::~CScriptWorkExempt() { --Meter().exempt; }

bool ScriptFrameOpen() { return Meter().frames > 0 && Meter().exempt == 0; }

bool ChargeScriptWork(std::size_t bytes) {
    ScriptWorkMeter& m = Meter();
    if (!ScriptFrameOpen()) return true;
    if (!m.spent && bytes <= m.budget - m.done) {
        m.done += bytes;
        return true;
    }
    if (!m.spent) {
        m.spent = true;
        // Said once until the runtime is reset, whatever else was shown.
        if (!m.workTold) {
            m.workTold = true;
            ShowScriptErrorBox("QEL: Too Much Script Work In One Frame.");
        }
    }
    return false;
}

std::size_t ScriptCopyWork(const ScriptValue& value, std::size_t bytes) {
    if (value.Is(SK_STRING) || bytes > SIZE_MAX / 3) return bytes;
    return 3 * bytes;
}

bool ScriptFrameSpent() { return ScriptFrameOpen() && Meter().spent; }

std::size_t ScriptFrameWorkLeft() {
    const ScriptWorkMeter& m = Meter();
    if (!ScriptFrameOpen()) return SIZE_MAX;
    return m.spent ? 0 : m.budget - m.done;
}

std::size_t ScriptRunWork(std::size_t textLength) {
    constexpr std::size_t most = SIZE_MAX - kScriptRunStartWork;
    if (textLength > most / kScriptTextByteWork) return most;
    return kScriptRunWork + textLength * kScriptTextByteWork;
}

std::size_t ScriptRunStartWork(std::size_t textLength) { return ScriptRunWork(textLength) + kScriptStatementWork; }

bool ScriptFrameCanStartRun(std::size_t textLength) {
    return !ScriptFrameSpent() && ScriptFrameWorkLeft() >= ScriptRunStartWork(textLength);
}

std::size_t ScriptFrameWorkDone() { return Meter().done; }

std::size_t ScriptFrameBudget() { return Meter().budget; }

void SetScriptFrameBudget(std::size_t bytes) {
    ScriptWorkMeter& m = Meter();
    m.budget = bytes;
    if (m.done > m.budget) m.done = m.budget;
}

ScriptErrorShowing ShowScriptErrorOnce(const std::string& text) {
    ScriptWorkMeter& m = Meter();
    if (!ScriptFrameOpen()) return ScriptErrorShowing::Show;
    const std::size_t hash = std::hash<std::string>{}(text);
    if (m.shown.count(hash)) return ScriptErrorShowing::Hide;
    if (m.shown.size() < kMostShownErrors) {
        m.shown.insert(hash);
        return ScriptErrorShowing::Show;
    }
    if (m.moreNotShown) return ScriptErrorShowing::Hide;
    m.moreNotShown = true;
    return ScriptErrorShowing::SayNoMore;
}

void ForgetShownScriptErrors() {
    ScriptWorkMeter& m = Meter();
    m.shown.clear();
    m.moreNotShown = false;
    m.workTold = false;
}
