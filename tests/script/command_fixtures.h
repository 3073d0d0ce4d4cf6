// Helpers of the tests that run script commands through a script instance:
// the value a text leaves in a bound variable, the message boxes shown, as
// "caption|text", and whether a family's commands stand in the registry.
#pragma once

#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "script/script_instance.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace cmdtest {

// Whether the commands stand in the registry together, in this order, as a
// family's table enters them.
inline ::testing::AssertionResult RegisteredTogether(const std::vector<std::string>& names) {
    const auto& registry = ScriptCommandRegistry();
    std::size_t at = 0;
    while (at < registry.size() && registry[at].name != names.front()) ++at;
    if (at + names.size() > registry.size())
        return ::testing::AssertionFailure() << names.front() << " and the " << names.size() - 1
                                             << " after it are not in the registry";
    for (const std::string& name : names) {
        if (registry[at].name != name)
            return ::testing::AssertionFailure() << name << " is not where the family puts it; "
                                                 << registry[at].name << " stands there";
        ++at;
    }
    return ::testing::AssertionSuccess();
}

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
