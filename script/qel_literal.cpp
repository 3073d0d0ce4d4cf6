/*
 * Puts text in quotes: a"b becomes "a\"b", one backslash added.
 */
#include "script/qel_literal.h"

#include <ostream>

void WriteQelStringLiteral(std::ostream& out, const std::string& text) {
    out << '"';
    for (char c : text) {
        if (c == '"' || c == '\\' || c == '\0') out << '\\';
        out << c;
    }
    out << '"';
}
