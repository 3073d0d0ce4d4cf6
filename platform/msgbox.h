// The one message sink of the program. Every box any subsystem shows goes
// through ShowMessageBox: in a normal run it is a real modal box, in an
// automated run (KEST_MESSAGE_BOXES=log) it is one line on standard error,
// answered at once from KEST_MESSAGE_ANSWERS. What must never wait for
// anyone (what a network peer sent wrong, which a box on the host would let
// any peer stop the host's frame with) goes to the sink's log instead:
// LogMessage, one line on standard error in every run.
#pragma once

#include <string>
#include <vector>

// Button sets and icons: a set in the low four bits (OK alone when they
// are 0), an icon in the next four; callers pass one of each, ORed.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};

// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows a box and returns the button chosen.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);
// Shows a box at once even while a gathering holds the boxes that only
// inform: for the last message of a program about to end (a failed
// invariant check), which no gathering would live to show.
int ShowMessageBoxNow(const std::string& text, const std::string& caption, unsigned flags = MB_OK);

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    unsigned flags;
    int answer;
};

// Holds the boxes of one operation for a single message of its caller.
// While a gathering lives, every box that only informs (OK alone) is kept
// in it instead of shown, and answered OK; a box that asks is shown as
// ever. Gatherings nest: the innermost keeps. What is still held when it
// ends is shown then, in order, so no message is lost. Window thread only.
class MessageGathering {
public:
    MessageGathering();
    ~MessageGathering();
    MessageGathering(const MessageGathering&) = delete;
    MessageGathering& operator=(const MessageGathering&) = delete;

    bool Empty() const { return m_held.empty(); }
    // The held boxes as "caption: text", one after another on lines of
    // their own, and forgets them.
    std::string TakeText();
    // The held boxes, oldest first, and forgets them.
    std::vector<MessageBoxRecord> Take();

private:
    friend int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);
    std::vector<MessageBoxRecord> m_held;
};

// One line "Log [<caption>] <text>" (line feeds as \n) on standard error,
// never a box: for what the program notes and no one answers. Callers keep
// its volume down (a peer's faults are logged at most once a second a kind).
void LogMessage(const std::string& text, const std::string& caption);
// What LogMessage wrote, oldest first (tests); bounded like the journal.
const std::vector<MessageBoxRecord>& LogJournal();
void ClearLogJournal();

// Test hooks: force the log mode, queue answers, read what was shown.
void SetMessageBoxLogMode(bool log);
bool MessageBoxLogMode();
void QueueMessageBoxAnswers(const std::vector<int>& answers);
const std::vector<MessageBoxRecord>& MessageBoxJournal();
void ClearMessageBoxJournal();
// Parses "OK,Cancel,Yes,No" into answers; unknown words are skipped.
std::vector<int> ParseMessageBoxAnswers(const std::string& list);
