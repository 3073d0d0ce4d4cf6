// Letter case for file names, extensions and script keywords: ASCII only,
// independent of the locale, so a name compares the same everywhere.
#pragma once

#include <string>

// text with the ASCII letters A-Z made lower case, every other byte kept.
inline std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}
