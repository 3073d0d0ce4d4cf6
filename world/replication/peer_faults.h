// What a session's peers send wrong, counted and logged without ever
// blocking. A box on the host would let any peer stop the host's frame (and
// with it every connection) by sending something wrong, so the host's view
// handlers and its session note each fault here instead: every kind of fault
// writes at most one line a second to the message sink's log (LogMessage),
// saying how many of it came since its last line, so a flood of faults costs
// a line a second a kind. The owner keeps one log and hands it the time.
#pragma once

#include <string>
#include <vector>

class CPeerFaultLog {
public:
    // Seconds between two lines of one kind.
    static constexpr float kLineInterval = 1.0f;

    // caption: the log lines' caption ("View Handler Error", ...); from: who
    // sent the faults, appended to each line ("player slot 0").
    CPeerFaultLog(std::string caption, std::string from);

    // Counts one fault of the kind named by text at now (seconds); writes
    // its line at once when the kind's last line is a second old or more.
    void Note(const std::string& text, float now);
    // Writes the line of every kind counted since its last line once that
    // line is a second old.
    void Flush(float now);

    // Faults noted so far, of every kind and of one.
    int Total() const { return m_total; }
    int Count(const std::string& text) const;

private:
    struct Kind {
        std::string text;
        int total = 0;
        int unlogged = 0;
        bool logged = false;
        float lastLine = 0.0f;
    };
    void Write(Kind& kind, float now);

    std::string m_caption;
    std::string m_from;
    std::vector<Kind> m_kinds;
    int m_total = 0;
};
