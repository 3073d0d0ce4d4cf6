// The work scripts do in one frame, and the bound on it, so that no script
// can freeze the game: a cap on steps alone let three lines that double a
// string copy megabytes three hundred times a frame.
//
// Work is counted in bytes: every value a script copies or builds counts its
// bytes before it is made, every statement read and every command performed
// counts a fixed amount, about what copying that many bytes costs, and a
// run's text counts its length before any of it is read.
// While a frame is open (CScriptFrame: the playing mode opens one around its
// update, a step of the script runtime one of its own when none is open),
// work past the frame's budget is refused: the statement asking for it
// fails, which ends its run, every run after it in the frame stops at its
// first statement, and sequence runners step no further, as at their cap of
// steps; the frame says so once. Outside a frame (loading, the editor,
// tools) nothing is refused, and so it is inside CScriptWorkExempt (a level
// read in the middle of a frame runs every file of it at once).
//
// The same frame shows a script error once: a text shown before since the
// script runtime was last reset is not shown again while a frame is open,
// and past a few dozen different texts none is: the first past them is
// replaced by kScriptErrorsNotShown. The spent budget is said once too.
#pragma once

#include "script/qel_value.h"

#include <cstddef>
#include <string>

// What a run (its table of commands bound), a statement and a command call
// count, and a frame's budget: some 4 ms of the release build's work
// (bench/script_frame.cpp measures it), where a frame of play takes 7 ms and
// more.
constexpr std::size_t kScriptRunWork = std::size_t(64) << 10;
constexpr std::size_t kScriptStatementWork = 4096;
constexpr std::size_t kScriptCallWork = 2048;
constexpr std::size_t kScriptFrameWork = std::size_t(8) << 20;
// What a byte of a run's text counts, taken before any of it is read: the
// copies made of the text and its characters read (a megabyte of an
// operation that reads as little costs 2 ms, bench/script_frame.cpp). A
// long statement costs its length, however little of it reads.
constexpr std::size_t kScriptTextByteWork = 16;
// The work a run takes before its first statement runs: its table bound, its
// text, and that statement read (for an empty text, and for one of a length).
constexpr std::size_t kScriptRunStartWork = kScriptRunWork + kScriptStatementWork;
std::size_t ScriptRunStartWork(std::size_t textLength);
// The run's own share of that: its table and its text.
std::size_t ScriptRunWork(std::size_t textLength);

// What counting a value's size costs for each value it visits
// (ScriptValueBytes walks a list's elements): a refused push_back counts
// the list it would not grow, some 11 ms for 32 MB of numbers, a million
// of them (bench/qel_read.cpp).
constexpr std::size_t kScriptCountWork = 64;

// The work of copying a value of that many bytes (ScriptValueBytes): a
// text's bytes, a list's or container's three times theirs (each element is
// allocated on its own).
std::size_t ScriptCopyWork(const ScriptValue& value, std::size_t bytes);

// Opens a frame when none is open (the outermost one resets the work done
// and closes it again); an inner one changes nothing.
class CScriptFrame {
public:
    CScriptFrame();
    ~CScriptFrame();
    CScriptFrame(const CScriptFrame&) = delete;
    CScriptFrame& operator=(const CScriptFrame&) = delete;

private:
    bool m_outer;
};

// While one lives nothing is counted or refused, and a spent frame does not
// stop the runs made meanwhile.
class CScriptWorkExempt {
public:
    CScriptWorkExempt();
    ~CScriptWorkExempt();
    CScriptWorkExempt(const CScriptWorkExempt&) = delete;
    CScriptWorkExempt& operator=(const CScriptWorkExempt&) = delete;
};

// Counts work in the open frame: false, with nothing counted, when it would
// pass the budget; the frame is spent from then on and says so (once). True
// outside a frame.
bool ChargeScriptWork(std::size_t bytes);
// Whether the open frame has refused work (false outside a frame and while
// exempt).
bool ScriptFrameSpent();
// The work the open frame has left, counting nothing: SIZE_MAX outside a
// frame and while exempt, 0 once the frame is spent. For work that may wait
// for the next frame without ending anything (a due timer).
std::size_t ScriptFrameWorkLeft();
// Whether the open frame has the work left to start a run of a text of that
// length and read its first statement (true outside a frame). A sequence's
// operation or a timer started without it would be refused before anything
// of it ran, and count as run; they wait for the next frame instead.
bool ScriptFrameCanStartRun(std::size_t textLength = 0);
bool ScriptFrameOpen();
// The work counted since the outermost frame opened (it stays readable after
// the frame has closed, until the next one opens).
std::size_t ScriptFrameWorkDone();
// The budget of a frame; tests and benchmarks set another.
std::size_t ScriptFrameBudget();
void SetScriptFrameBudget(std::size_t bytes);

// Whether a script error of that text is to be shown: always outside a
// frame; inside one only the first time since ForgetShownScriptErrors, and
// only while fewer than a few dozen different texts have been shown. The
// first text past them is told of as SayNoMore: show kScriptErrorsNotShown
// in its place; every later one is hidden.
enum class ScriptErrorShowing { Show, Hide, SayNoMore };
ScriptErrorShowing ShowScriptErrorOnce(const std::string& text);
inline constexpr const char* kScriptErrorsNotShown = "QEL: Too Many Script Errors. Further Ones Are Not Shown.";
// The script runtime's reset forgets which errors were shown, and that the
// budget's message and kScriptErrorsNotShown were.
void ForgetShownScriptErrors();
