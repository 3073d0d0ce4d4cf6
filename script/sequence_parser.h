// The description text of a runner's sequences, in the "#"-entry form:
//
//   #sequence "patrol";
//   # move_to("gate");
//   # wait(2);
//   #sequence "rest";
//   # wait(10);
//
// A "#sequence" entry starts a sequence and names it; each entry with an
// empty name ("#" and a blank) is one operation of the current sequence. The
// first sequence becomes the runner's base frame.
#pragma once

#include "script/ded_parser.h"
#include "script/sequence.h"

class CSequenceParser : public CDedParser {
public:
    explicit CSequenceParser(CSequenceRunner* runner) : m_runner(runner) {}

    // Empties the runner's stack and table, then fills them from the text.
    bool Parse(std::istream& in) override;
    bool HandleEntry(const std::string& name, const std::string& text) override;

private:
    void FilePending();

    bool m_pending = false;
    CSequence m_sequence; // the one being filled
    CSequenceRunner* m_runner;
};
