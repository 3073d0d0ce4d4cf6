// The shipped game shows every script command the engine registers: each is
// called somewhere in the bundled data under Data/ (global and level
// scripts, character, region, event, item, skill, obstacle and particle
// files), or it is named in kNotShown with the reason the demo cannot show
// it. A command registered later fails here until the data calls it or it
// joins the list with its reason.
#include "script/command_registry.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// The commands no bundled data calls, each with why the demo does not.
const std::map<std::string, std::string> kNotShown = {
    {"game_reset_level", "deletes a level's saved copy in the game's folder, so that the next visit reads it "
                         "afresh: only a game of several levels visits one again, and the demo is one level, whose "
                         "saved copy every save writes anew"},
    {"game_quit", "goes back to the screen behind the game, as Escape answered Yes does: the shrine's leaving "
                  "answer ends the program (game_exit), and a hero who dies loads the last save"},
    {"char_control_pop", "drops the behaviour on top of a character's control stack: the road's foes wake once and "
                         "for good, by char_control_jump, and none is put back to sleep"},
    {"str_to_num", "reads a number out of a text: the demo's scripts keep their numbers as numbers (the road's "
                   "time is kept in \"road_seconds\" beside the text the farewell shows)"},
    {"camera_set_follow_char", "hands the camera to another character: the demo's camera follows the hero but "
                               "in the opening's free flight, and the rockfall only lifts the hero's own view"},
    {"obs_kill", "removes obstacles by type name: the demo's obstacles go by blasts (the high pass's boulders, "
                 "the rocks) or stay (the sluice's gate)"},
};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every name followed by "(" (blanks between allowed) in the text, outside
// "//" comments. A backslash and the character after it part names, so a
// call in a script's quoted text after "\n" counts as itself.
void CollectCalls(const std::string& text, std::set<std::string>& calls) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (text[i] == '\\') {
            i += 2;
            continue;
        }
        if (!IsNameChar(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsNameChar(text[i])) ++i;
        std::size_t j = i;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
        if (j < text.size() && text[j] == '(') calls.insert(text.substr(start, i - start));
    }
}

// The calls in every file under the bundled data.
std::set<std::string> BundledCalls() {
    std::set<std::string> calls;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcePath("Data"))) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CollectCalls(text, calls);
    }
    return calls;
}

TEST(CommandCoverage, EveryRegisteredCommandIsCalledByTheBundledDataOrNamedWithAReason) {
    const std::set<std::string> calls = BundledCalls();
    ASSERT_TRUE(calls.count("game_save")) << "the bundled scripts were not read";
    std::ostringstream missing;
    for (const ScriptCommandEntry& entry : ScriptCommandRegistry())
        if (!calls.count(entry.name) && !kNotShown.count(entry.name)) missing << ' ' << entry.name;
    EXPECT_EQ(missing.str(), "") << "registered, called by no bundled data and not named with a reason";
}

// A name on the list is a command the engine registers (not misspelt, not
// gone), with a reason.
TEST(CommandCoverage, TheListNamesRegisteredCommandsWithTheirReasons) {
    std::set<std::string> registered;
    for (const ScriptCommandEntry& entry : ScriptCommandRegistry()) registered.insert(entry.name);
    for (const auto& [name, reason] : kNotShown) {
        EXPECT_TRUE(registered.count(name)) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
}

} // namespace
