// Helpers of the tests that run script commands through a script instance:
// the value a text leaves in a bound variable, and the message boxes shown,
// as "caption|text".
#pragma once

#include "platform/msgbox.h"
#include "script/script_instance.h"

#include <sstream>
#include <string>
#include <vector>

namespace cmdtest {

// The value the text leaves in the variable "out"; unset when the statement
// was aborted.
inline double RunForOut(const std::string& text, double unset = 99.0) {
    CScriptInstance instance;
    std::istringstream in(text);
    double out = unset;
    instance.RunBindingValue(in, &out, "out");
    return out;
}

inline std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const MessageBoxRecord& box : MessageBoxJournal()) out.push_back(box.caption + "|" + box.text);
    return out;
}

// The first box shown, "" when none (a refused call's own message comes
// before the run's "Error In" box).
inline std::string FirstBox() {
    const std::vector<std::string> boxes = Boxes();
    return boxes.empty() ? std::string() : boxes.front();
}

} // namespace cmdtest
