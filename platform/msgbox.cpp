/*
 * Sends each message box either to a real SDL dialog or, in log mode, to a line on standard error
 * with a queued or default answer, and records the result. ShowMessageBox first lets the innermost
 * gathering hold a box that only informs; ShowMessageBoxNow skips that step. Settings, answers,
 * journals and the stack of gatherings live in one Sink, set up from the environment on first
 * need.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

// The mutex is recursive because ShowMessageBox calls ShowMessageBoxNow, and a gathering's
// destructor calls ShowMessageBox, with the lock already held. The gathering pointers are not
// owned: each gathering adds and removes itself.
struct Sink {
    std::recursive_mutex lock;
    bool configured = false;
    bool log = false;
    std::deque<int> answers;
    std::vector<MessageBoxRecord> journal;
    std::vector<MessageBoxRecord> logJournal;
    std::vector<MessageGathering*> gatherings; // innermost last

    void Configure() {
        if (configured) return;
        configured = true;
        const char* mode = std::getenv("KEST_MESSAGE_BOXES");
        // Only the exact word "log" turns log mode on; unset or anything else means real boxes.
        log = mode && std::strcmp(mode, "log") == 0;
        if (const char* a = std::getenv("KEST_MESSAGE_ANSWERS")) {
            for (int v : ParseMessageBoxAnswers(a)) answers.push_back(v);
        }
    }
};

Sink& TheSink() {
    // Built on the first call, so a message from another file's static initialiser finds it ready.
    static Sink sink;
    return sink;
}

// MB_YESNO | MB_ICONWARNING is 0x34, which leaves 0x04, MB_YESNO.
unsigned ButtonSet(unsigned flags) { return flags & 0x0F; }

int DefaultAnswer(unsigned flags) {
    switch (ButtonSet(flags)) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
    }
}

// An answer that the box does not offer falls back to its default.
bool Offers(unsigned flags, int answer) {
    switch (ButtonSet(flags)) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    default: return answer == IDOK;
    }
}

std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

int ShowReal(const std::string& text, const std::string& caption, unsigned flags) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    auto add = [&](int id, const char* label, Uint32 f) { buttons.push_back({f, id, label}); };
    switch (ButtonSet(flags)) {
    case MB_OKCANCEL:
        add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MB_YESNO:
        add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDNO, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MB_YESNOCANCEL:
        add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        // No gets no key of its own here, since Escape belongs to Cancel.
        add(IDNO, "No", 0);
        add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    default:
        add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    // Question and information icons both keep the information kind.
    unsigned icon = flags & 0xF0;
    if (icon == MB_ICONSTOP) kind = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;

    SDL_MessageBoxData data{};
    data.flags = kind;
    data.window = nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    // Stays below every real answer unless SDL reports a button; that case and an SDL error both
    // end in the default answer.
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen < 0) {
        // No box could be shown (no display server): the text still reaches the user.
        std::fprintf(stderr, "MessageBox [%s] %s\n", caption.c_str(), Escaped(text).c_str());
        return DefaultAnswer(flags);
    }
    return chosen;
}

} // namespace

std::vector<int> ParseMessageBoxAnswers(const std::string& list) {
    std::vector<int> out;
    size_t start = 0;
    // The test is <= so that an empty last word still ends the loop cleanly: end becomes the size
    // and start one past it. "Yes, No" gives 6 and 7 once the space is trimmed.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string word = list.substr(start, end - start);
        while (!word.empty() && word.front() == ' ') word.erase(word.begin());
        while (!word.empty() && word.back() == ' ') word.pop_back();
        if (word == "OK") out.push_back(IDOK);
        else if (word == "Cancel") out.push_back(IDCANCEL);
        else if (word == "Yes") out.push_back(IDYES);
        else if (word == "No") out.push_back(IDNO);
        start = end + 1;
    }
    return out;
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.Configure();
    // A box with a choice cannot be held, because its caller needs the answer now; OK alone has
    // just one.
    if (!s.gatherings.empty() && ButtonSet(flags) == MB_OK) {
        // A held box is not in the journal yet. It gets there only if it is shown later, not if
        // the gathering's owner takes it.
        s.gatherings.back()->m_held.push_back({caption, text, flags, IDOK});
        return IDOK;
    }
    return ShowMessageBoxNow(text, caption, flags);
}

int ShowMessageBoxNow(const std::string& text, const std::string& caption, unsigned flags) {
    Sink& s = TheSink();
    // Held until the box is answered, so boxes from other threads wait their turn.
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.Configure();
    int answer;
    if (s.log) {
        answer = DefaultAnswer(flags);
        if (!s.answers.empty()) {
            int queued = s.answers.front();
            // A queued answer is used up even when the box does not offer it. With No, Yes queued,
            // an OK box consumes No and answers OK, and the next yes/no box gets Yes.
            s.answers.pop_front();
            if (Offers(flags, queued)) answer = queued;
        }
        std::fprintf(stderr, "MessageBox [%s] %s\n", caption.c_str(), Escaped(text).c_str());
        std::fflush(stderr);
    } else {
        answer = ShowReal(text, caption, flags);
    }
    s.journal.push_back({caption, text, flags, answer});
    // A long run that shows many boxes must not grow the journal for ever.
    if (s.journal.size() > 4096) s.journal.erase(s.journal.begin(), s.journal.begin() + 1024);
    return answer;
}

void LogMessage(const std::string& text, const std::string& caption) {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::fprintf(stderr, "Log [%s] %s\n", caption.c_str(), Escaped(text).c_str());
    std::fflush(stderr);
    s.logJournal.push_back({caption, text, MB_OK, IDOK});
    // The 4097th entry drops the oldest 1024 and leaves 3073, so the costly shift happens once in
    // 1024 messages, not on each.
    if (s.logJournal.size() > 4096) s.logJournal.erase(s.logJournal.begin(), s.logJournal.begin() + 1024);
}

// Refers to the live journal and takes no lock; copy what must outlast the next LogMessage or
// clear.
const std::vector<MessageBoxRecord>& LogJournal() { return TheSink().logJournal; }

void ClearLogJournal() {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.logJournal.clear();
}

MessageGathering::MessageGathering() {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.gatherings.push_back(this);
}

MessageGathering::~MessageGathering() {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Must come before the loop: still registered, this gathering would be handed its own boxes
    // again and m_held would grow while it is walked. Once it is gone, an outer gathering, if
    // there is one, takes them over.
    std::erase(s.gatherings, this);
    for (const MessageBoxRecord& box : m_held) ShowMessageBox(box.text, box.caption, box.flags);
}

std::string MessageGathering::TakeText() {
    std::string text;
    // Two boxes give "A: x", a line feed, then "B: y", with no line feed at the end.
    for (const MessageBoxRecord& box : m_held) text += (text.empty() ? "" : "\n") + box.caption + ": " + box.text;
    m_held.clear();
    return text;
}

std::vector<MessageBoxRecord> MessageGathering::Take() {
    std::vector<MessageBoxRecord> held;
    // The swap leaves m_held empty, so the destructor does not show these boxes again.
    held.swap(m_held);
    return held;
}

void SetMessageBoxLogMode(bool log) {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Reads the environment first; otherwise the first box after this call would do so and
    // overwrite the mode set here.
    s.Configure();
    s.log = log;
}

bool MessageBoxLogMode() {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.Configure();
    return s.log;
}

void QueueMessageBoxAnswers(const std::vector<int>& answers) {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Comes first so that answers from the environment stay ahead of those added here.
    s.Configure();
    for (int a : answers) s.answers.push_back(a);
}

const std::vector<MessageBoxRecord>& MessageBoxJournal() { return TheSink().journal; }

void ClearMessageBoxJournal() {
    Sink& s = TheSink();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.journal.clear();
    // Unused answers go too, so none leaks into the next test. The log mode stays, and the
    // environment's answers are not read again.
    s.answers.clear();
}
