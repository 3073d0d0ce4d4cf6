// The base of the parsers of description files (events, items, characters,
// regions, sequences): entries begin with "#" and a name at the start of a
// line, and an entry's text runs to the line feed before the next such "#".
#pragma once

#include <iosfwd>
#include <string>

class CDedParser {
public:
    CDedParser();
    virtual ~CDedParser();

    // Opens the file and parses it; "Could Not Open File." when it cannot.
    virtual bool Load(const std::string& path);
    // Hands every entry to HandleEntry; false when that refuses one.
    virtual bool Parse(std::istream& in);
    // Name exactly as read, text as it stands; false stops the parse (report
    // the reason with ReportError first).
    virtual bool HandleEntry(const std::string& name, const std::string& text) = 0;

    // The next entry; false when no further entry can be read.
    bool ReadEntry(std::istream& in, std::string& name, std::string& text);
    // A box captioned "DED Parsing Error In " + the file name.
    void ReportError(const std::string& message);
    // Handlers compare entry names with the letters A to Z lowered (only those).
    static std::string LowerEntryName(std::string name);

    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& FileName() const { return m_fileName; }

protected:
    std::string m_entryMarker;
    std::string m_separator;
    std::string m_fileName;
};
