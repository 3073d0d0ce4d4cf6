/*
 * Groups faults by their exact text and limits the log lines of each kind separately. Note counts
 * a fault and writes at once if its kind is due; otherwise the count waits for a later Note or
 * Flush. Both go through Write, which sets the waiting count back to zero.
 */
#include "world/replication/peer_faults.h"

#include "platform/msgbox.h"

#include <cmath>
#include <utility>

CPeerFaultLog::CPeerFaultLog(std::string caption, std::string from)
    : m_caption(std::move(caption)), m_from(std::move(from)) {}

void CPeerFaultLog::Note(const std::string& text, float now) {
    ++m_total;
    Kind* kind = nullptr;
    for (Kind& k : m_kinds)
        if (k.text == text) kind = &k;
    if (!kind) {
        m_kinds.push_back(Kind{text});
        kind = &m_kinds.back();
    }
    ++kind->total;
    // Faults at 0.0, 0.2 and 0.5 s write "(1 time" at once; the other two wait, and a Flush at 1.0
    // s writes "(2 times".
    ++kind->unlogged;
    // |now - last| so that a clock set back does not silence a kind.
    if (!kind->logged || std::fabs(now - kind->lastLine) >= kLineInterval) Write(*kind, now);
}

void CPeerFaultLog::Flush(float now) {
    for (Kind& kind : m_kinds)
        if (kind.unlogged > 0 && std::fabs(now - kind.lastLine) >= kLineInterval) Write(kind, now);
}

int CPeerFaultLog::Count(const std::string& text) const {
    for (const Kind& k : m_kinds)
        if (k.text == text) return k.total;
    return 0;
}

void CPeerFaultLog::Write(Kind& kind, float now) {
    std::string line = kind.text + " (" + std::to_string(kind.unlogged) + (kind.unlogged == 1 ? " time" : " times");
    if (!m_from.empty()) line += " from " + m_from;
    line += ")";
    LogMessage(line, m_caption);
    kind.unlogged = 0;
    kind.logged = true;
    kind.lastLine = now;
}
