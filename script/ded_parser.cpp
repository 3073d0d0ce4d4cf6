#include "script/ded_parser.h"

#include "platform/msgbox.h"
#include "platform/read_file.h"
#include "script/script_work.h"

#include <istream>
#include <limits>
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

// Reads as the description's rules put it, a byte at a time, but hands the
// runs of bytes between the marker's and the separator's first bytes to the
// stream whole (ignore, getline): a script of a megabyte is read in a few
// milliseconds instead of a frame's worth of them each ten kilobytes.
bool CDedParser::ReadEntry(std::istream& in, std::string& name, std::string& text) {
    // The marker: everything before it is skipped.
    for (;;) {
        if (in.eof()) return false;
        in.ignore(std::numeric_limits<std::streamsize>::max(), std::char_traits<char>::to_int_type(m_entryMarker[0]));
        if (in.eof() || in.fail()) return false;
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
    std::string run;
    for (;;) {
        // The bytes up to the separator's first one, which is read too; at
        // the end of the stream the text runs to it.
        std::getline(in, run, m_separator[0]);
        if (text.empty()) text.swap(run);
        else text += run;
        if (in.eof() || in.fail()) return true;
        const std::streampos after = in.tellg();
        if (Follows(in, m_separator, 1)) {
            in.seekg(after - static_cast<std::streamoff>(1));
            return true;
        }
        in.seekg(after);
        in.clear();
        text += m_separator[0];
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
