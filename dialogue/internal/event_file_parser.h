// The reader of event text: a description-file parser whose entries (prompt,
// response, text, action and guard, in any letter case) fill the CKestEvent
// it is bound to. Used by CKestEvent's loads only; the event owns what is
// read, the parser nothing.
#pragma once

#include "script/ded_parser.h"

#include <string>

class CKestEvent;

class CEventFileParser : public CDedParser {
public:
    explicit CEventFileParser(CKestEvent& event) : m_event(event) {}

    // One entry into the event; an unknown entry, or one given where its
    // prompt or response is missing, is reported and stops the parse.
    bool HandleEntry(const std::string& name, const std::string& text) override { return ParseTerm(name, text); }
    bool ParseTerm(const std::string& name, const std::string& text);

private:
    CKestEvent& m_event;
};
