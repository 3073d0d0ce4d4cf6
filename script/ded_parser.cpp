#include "script/ded_parser.h"

#include "platform/msgbox.h"
#include "platform/read_file.h"
#include "script/script_work.h"

#include <sstream>

namespace {

bool IsNameChar(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Compares the next bytes with text; the bytes stay read.
bool Follows(std::istream& in, const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (in.get() != static_cast<unsigned char>(text[i])) return false;
    return true;
}

}  // namespace

CDedParser::CDedParser() : m_entryMarker("#"), m_separator("\n#") {}

CDedParser::~CDedParser() = default;

bool CDedParser::Load(const std::string& path) {
    std::string bytes;
    if (!PlatformReadFile(path, bytes)) {
        ReportError("Could Not Open File.");
        return false;
    }
    // Parsed from memory: the entry reader moves back and forth.
    std::istringstream text{std::move(bytes)};
    return Parse(text);
}

bool CDedParser::Parse(std::istream& in) {
    // Reading a description is loading, whichever frame asks for it.
    CScriptWorkExempt loading;
    std::string name, text;
    while (ReadEntry(in, name, text))
        if (!HandleEntry(name, text)) return false;
    return true;
}

bool CDedParser::ReadEntry(std::istream& in, std::string& name, std::string& text) {
    // The marker: everything before it is skipped.
    for (;;) {
        if (in.eof()) return false;
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) return false;
        if (c != static_cast<unsigned char>(m_entryMarker[0])) continue;
        const std::streampos after = in.tellg();
        if (Follows(in, m_entryMarker, 1)) break;
        in.seekg(after);
    }
    // The name, up to the first byte that cannot be part of it.
    name.clear();
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) return false;
        if (!IsNameChar(c)) {
            in.unget();
            break;
        }
        name += static_cast<char>(c);
    }
    // The text, up to the separator (the separator stays in the stream).
    text.clear();
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) return true;
        if (c != static_cast<unsigned char>(m_separator[0])) {
            text += static_cast<char>(c);
            continue;
        }
        const std::streampos after = in.tellg();
        if (Follows(in, m_separator, 1)) {
            in.seekg(after - static_cast<std::streamoff>(1));
            return true;
        }
        in.seekg(after);
        in.clear();
        text += static_cast<char>(c);
    }
}

std::string CDedParser::LowerEntryName(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

void CDedParser::ReportError(const std::string& message) {
    ShowMessageBox(message, "DED Parsing Error In " + m_fileName, MB_OK | MB_ICONWARNING);
}
