// QEL text the program writes around outside strings (the globals file's
// add_var lines, controller parameter texts made by other controllers): a
// string written as a literal that reads back as the same text, so the
// string can neither end the literal early nor add statements.
#pragma once

#include <iosfwd>
#include <string>

// Quotes and backslashes escaped, and the zero byte too (a bare one ends a
// QEL string); every other byte (line feeds too) as it is.
void WriteQelStringLiteral(std::ostream& out, const std::string& text);
