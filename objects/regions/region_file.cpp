// Reading a region file into its region.
#include "objects/regions/internal/region_file_parser.h"

#include "platform/paths.h"
#include "script/global_var.h"
#include "script/script_instance.h"

#include <sstream>

// Sets the region's file name first, so it stays set even when loading fails; FireActions later
// gives it to each script as its source name. The parser lives only for this call and writes
// straight into the region, so entries read before a failure remain there.
bool CRegion::LoadRegionFile(const std::string& name) {
    fileName = name;
    const std::string* folder = GetGlobalVarString("path_region");
    if (!folder) return false; // after the "Global Var Error" box
    const std::string base = *folder;
    CRegionFileParser parser(this);
    // A name that would leave the region folder is a file that does not open.
    std::string path;
    if (!ResolvePath(base, name + ".drd", path)) {
        // Load, which normally gives the parser its file name, is not reached on this path, so the
        // name is set here for the error report.
        parser.SetFileName(base + name + ".drd");
        parser.ReportError("Could Not Open File.");
        return false;
    }
    return parser.Load(path);
}

bool CRegionFileParser::Load(const std::string& path) {
    // Set before any entry is handled, because ReadCharacterName passes FileName() on to its
    // script.
    SetFileName(path);
    return CDedParser::Load(path);
}

// Looks the list up afresh from the category and an index. A kept pointer would dangle once
// overTriggers or passTriggers grows, so use the result before adding a trigger.
RegionActions* CRegionFileParser::CurrentList() {
    switch (m_category) {
    case Category::kOver: return &m_region->overTriggers[m_trigger].actions;
    case Category::kEnter: return &m_region->passTriggers[m_trigger].enterActions;
    case Category::kExit: return &m_region->passTriggers[m_trigger].exitActions;
    case Category::kExamine: return &m_region->examineActions;
    case Category::kContinuous: return &m_region->continuousActions;
    case Category::kNone: break;
    }
    return nullptr;
}

bool CRegionFileParser::ReadCharacterName(const std::string& text, std::string& name) {
    CScriptInstance script;
    script.SetSourceName(FileName());
    // The text is run as a script assignment to *s, which the "s" binding ties to name.
    std::istringstream in("*s=" + text);
    return script.RunBindingString(in, &name, "s") && !script.LastRunFailed();
}

bool CRegionFileParser::HandleEntry(const std::string& entry, const std::string& text) {
    const std::string key = LowerEntryName(entry);
    if (key == "char_over" || key == "char_enter" || key == "char_exit") {
        std::string name;
        // A failed name returns before the category or trigger index changes, so the previous
        // selection stands.
        if (!ReadCharacterName(text, name)) {
            ReportError("Could Not Interpret Character Name For " + key + " Trigger:\n" + text);
            return false;
        }
        // Each char_over adds a trigger of its own, even for a repeated name, whereas enter and
        // exit entries of one name share a pass trigger.
        if (key == "char_over") {
            RegionOverTrigger trigger;
            trigger.name = name;
            m_region->overTriggers.push_back(std::move(trigger));
            m_category = Category::kOver;
            m_trigger = m_region->overTriggers.size() - 1;
            return true;
        }
        std::vector<RegionPassTrigger>& triggers = m_region->passTriggers;
        // The search ends on the match or on size(). With two triggers and no match m_trigger is
        // 2, which is the index of the trigger then appended.
        m_trigger = 0;
        while (m_trigger < triggers.size() && triggers[m_trigger].name != name) ++m_trigger;
        if (m_trigger == triggers.size()) {
            triggers.emplace_back();
            triggers.back().name = name;
        }
        m_category = key == "char_enter" ? Category::kEnter : Category::kExit;
        return true;
    }
    if (key == "char_examine" || key == "continuous") {
        m_category = key == "char_examine" ? Category::kExamine : Category::kContinuous;
        return true;
    }
    if (key == "action" || key == "event" || key == "begin") {
        // Null until a char_ or continuous entry has chosen a category.
        RegionActions* list = CurrentList();
        if (!list) {
            ReportError((key == "action" ? "Action Term:\n" : "Event Term:\n") + text +
                        "\nGiven Before A Catagory Was Specified.");
            return false;
        }
        if (key == "action") {
            list->push_back({text, RegionAction::kScript});
        } else if (key == "event") {
            // An event entry stores nothing itself: its text is dropped and both marker strings
            // get a second #. The begin entry stores the event's text and puts m_separator back;
            // end puts m_entryMarker back.
            m_entryMarker = "\n##";
            m_separator = "\n##";
        } else {
            list->push_back({text, RegionAction::kEvent});
            m_separator = "\n#";
        }
        return true;
    }
    if (key == "end") {
        // The category is left alone, so further actions still join the same list.
        m_entryMarker = "\n#";
        return true;
    }
    ReportError("Could Not Interpret Term: " + key + ".");
    return false;
}
