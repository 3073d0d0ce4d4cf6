// The character file: CCharacter::LoadNpcFile and the entries of a .npc file.
#include "characters/internal/npc_file_parser.h"

#include "characters/character.h"
#include "platform/paths.h"
#include "script/global_var.h"
#include "script/script_instance.h"

#include <sstream>

namespace {

// The markers: the usual ones, and both while a BEGIN/END block is expected.
const char* const kLineMarker = "\n#";
const char* const kBlockMarker = "\n##";

// A text of nothing but blanks, tabs and line ends is empty.
std::string BlankIsEmpty(const std::string& text) {
    // Only an all-blank text is changed; any other keeps its leading and trailing blanks.
    return text.find_first_not_of(" \n\r\t") == std::string::npos ? std::string() : text;
}

} // namespace

bool CCharacter::LoadNpcFile(const std::string& fileName) {
    // Set before anything can fail, so the character keeps the name even when its file does not
    // load.
    m_profile.npcName = fileName;
    CNpcFileParser parser(this);
    const std::string* folderVar = GetGlobalVarString("path_character");
    if (!folderVar) return false; // after the variable table's box
    const std::string folder = *folderVar;
    std::string path;
    // A name that would leave the character folder is a file that does not open.
    if (!ResolvePath(folder, fileName + ".npc", path)) {
        // CNpcFileParser::Load normally sets the caption, but it is not reached on this path, so
        // the error needs the name set here.
        parser.SetFileName(folder + fileName + ".npc");
        parser.ReportError("Could Not Open File.");
        return false;
    }
    return parser.Load(path);
}

bool CNpcFileParser::Load(const std::string& path) {
    SetFileName(path);
    if (!CDedParser::Load(path)) return false;
    // An attribute is otherwise committed by the next block entry, and the last one in a file has
    // none after it. When an entry stops the file this is skipped: the pending attribute is lost,
    // while what earlier entries wrote stays in the character.
    CommitAttribute();
    return true;
}

void CNpcFileParser::SetBlock(int kind) {
    // The commit has to come before m_block changes, because CommitAttribute looks at the old kind
    // to decide whether anything is pending.
    CommitAttribute();
    m_block = kind;
}

void CNpcFileParser::CommitAttribute() {
    if (m_block != Attribute || m_attributeName.empty()) return;
    CStat& stat = m_character->Attributes().Insert(m_attributeName);
    stat.base = m_attributeBase;
    stat.dirty = true;
    // The help text travels only in the level-up record, so an attribute with a step of 0 is
    // stored without it.
    if (m_attributeStep != 0.0)
        m_character->Attributes().LevelInfo().push_back(
            {m_attributeName, m_attributeBase, m_attributeStep, m_attributeHelp});
}

// The entry's text is script, not a plain string: it becomes the right side of an assignment to s,
// which is bound to out. Each call has its own script instance, so one entry's variables do not
// reach the next.
bool CNpcFileParser::StringValue(const std::string& text, std::string& out) const {
    CScriptInstance script;
    script.SetSourceName(FileName());
    std::istringstream in("*s=" + text);
    return script.RunBindingString(in, &out, "s") && !script.LastRunFailed();
}

bool CNpcFileParser::NumberValue(const std::string& text, double& out) const {
    CScriptInstance script;
    script.SetSourceName(FileName());
    // A text of 12 runs as "*num=12"; the name in the prefix must match the one bound below.
    std::istringstream in("*num=" + text);
    return script.RunBindingValue(in, &out, "num") && !script.LastRunFailed();
}

bool CNpcFileParser::Fail(const std::string& message, const std::string& text) {
    ReportError(message + text);
    return false;
}

bool CNpcFileParser::ParseNpcFile(const std::string& entryName, const std::string& entryText) {
    const std::string name = LowerEntryName(entryName);
    const std::string text = BlankIsEmpty(entryText);
    CCharacter& c = *m_character;

    if (name == "general") {
        SetBlock(General);
        std::istringstream in(text);
        if (!c.ParseNpcGeneral(in, FileName())) return Fail("Could Not Interpret General Character Info:\n", text);
        return true;
    }
    if (name == "on_damage" || name == "on_death") {
        SetBlock(Script);
        (name == "on_damage" ? c.Vitals().onDamageScript : c.Vitals().onDeathScript) = text;
        return true;
    }
    if (name == "attribute") {
        // SetBlock goes first because it commits the attribute before this one. Clearing the
        // fields earlier would empty m_attributeName, and CommitAttribute would then skip that
        // attribute.
        SetBlock(Attribute);
        m_attributeName.clear();
        m_attributeHelp.clear();
        m_attributeBase = m_attributeStep = 0.0;
        if (!StringValue(text, m_attributeName)) return Fail("Could Not Interpret Attribute Name:\n", text);
        return true;
    }
    if (name == "help") {
        if (m_block != Attribute) return Fail("Help Text Declared Outside Of An Attribute Block:\n", text);
        if (!StringValue(text, m_attributeHelp)) return Fail("Could Not Interpret Attribute Help Text:\n", text);
        return true;
    }
    if (name == "base") {
        if (m_block != Attribute)
            return Fail("Attribute Base Value Declared Outside Of An Attribute Block:\n", text);
        if (!NumberValue(text, m_attributeBase)) return Fail("Could Not Interpret Attribute Base Value:\n", text);
        return true;
    }
    if (name == "step") {
        if (m_block != Attribute)
            return Fail("Attribute Level Step Declared Outside Of An Attribute Block:\n", text);
        if (!NumberValue(text, m_attributeStep)) return Fail("Could Not Interpret Attribute Level Step:\n", text);
        return true;
    }
    if (name == "interaction") {
        SetBlock(Interaction);
        // Both are emptied so that a second interaction block replaces the first whole, even if it
        // gives only an action or only an event.
        c.Profile().interactionAction = {};
        c.Profile().interactionEvent = {};
        return true;
    }
    if (name == "action") {
        if (m_block != Interaction) return Fail("Action Declared Outside Of An Interaction Block:\n", text);
        c.Profile().interactionAction = text;
        return true;
    }
    if (name == "event") {
        // The block is not checked here: an event outside an interaction is reported when its
        // BEGIN arrives.
        m_pendingBegin = 1;
        m_entryMarker = m_separator = kBlockMarker;
        return true;
    }
    if (name == "on_punch") {
        SetBlock(Punch);
        c.Brush().punchScript = text;
        return true;
    }
    // A search from position 0 backwards matches only at the start of the name. The prefix has
    // nine characters, so "on_spell_circle" files its script under "circle".
    if (name.rfind("on_spell_", 0) == 0) {
        SetBlock(Spell);
        c.Brush().SetSpellEvent(name.substr(9), text);
        return true;
    }
    if (name == "control") {
        SetBlock(Control);
        std::string controller;
        if (!StringValue(text, controller)) return Fail("Could Not Interpret Control Name:\n", text);
        // The controller is queued now, before its block has been read; the text reaches
        // localControlText at BEGIN.
        c.QueuePushControl(controller, std::string(), 1);
        m_pendingBegin = 2;
        m_entryMarker = m_separator = kBlockMarker;
        return true;
    }
    if (name == "begin") {
        if (m_pendingBegin == 1) {
            if (m_block != Interaction) return Fail("Event Declared Outside Of An Interaction Block:\n", text);
            c.Profile().interactionEvent = text;
        } else if (m_pendingBegin == 2) {
            c.Profile().localControlText = text;
        } else {
            return Fail("BEGIN/END Block Must Follow Directly After EVENT Or CONTROL Term.\n", text);
        }
        // Cleared so that another BEGIN without a new event or control entry is refused.
        m_pendingBegin = 0;
        // Only the separator goes back here. The entry marker stays "##" until the end entry
        // restores it, so both entries are needed to return to the usual format.
        m_separator = kLineMarker;
        return true;
    }
    if (name == "end") {
        m_entryMarker = kLineMarker;
        return true;
    }
    return Fail(".npc Parser Could Not Interpret Term: " + name + ", With Contents:\n", text);
}
