// Reading item files: the entries and the general keys.
#include "items/item_desc.h"

#include "platform/paths.h"
#include "script/global_var.h"
#include "script/script_instance.h"

#include <sstream>

namespace {

// Contents of nothing but blanks, tabs and line ends are empty.
std::string TrimBlank(const std::string& contents) {
    // Text holding any other character comes back whole, its own leading and trailing blanks
    // included; only all-blank text turns into the empty string.
    return contents.find_first_not_of(" \n\r\t") == std::string::npos ? std::string() : contents;
}

} // namespace

bool CItemFileParser::Load(const std::string& path) {
    // Goes first because Parse, reached through HandleEntry for each entry, uses this name as the
    // source name of the scripts it runs.
    SetFileName(path);
    return CDedParser::Load(path);
}

bool CItemFileParser::HandleEntry(const std::string& name, const std::string& text) {
    return m_desc->Parse(*this, name, text);
}

bool CItemDesc::LoadFile(const std::string& itemName) {
    fileName = itemName; // kept whatever follows: it names the description in saves
    const std::string* folder = GetGlobalVarString("path_item");
    if (!folder) return false; // after the "Global Var Error" box
    const std::string base = *folder;
    CItemFileParser parser(this);
    std::string path;
    // A name that would leave the item folder is a file that does not open.
    if (!ResolvePath(base, fileName + ".itm", path)) {
        // This path never reaches parser.Load, so the file name for the report has to be set by
        // hand.
        parser.SetFileName(base + fileName + ".itm");
        parser.ReportError("Could Not Open File.");
        return false;
    }
    return parser.Load(path);
}

bool CItemDesc::Parse(CItemFileParser& parser, const std::string& entry, const std::string& contents) {
    // Lowered first, so "General" and "general" reach the same branch below.
    const std::string key = CDedParser::LowerEntryName(entry);
    const std::string text = TrimBlank(contents);
    if (key == "general") {
        if (ParseGeneral(text, parser.FileName())) return true;
        parser.ReportError("Could Not Interpret General Item Info:\n" + text);
        return false;
    }
    if (key == "on_creation") {
        // The script runs at once, in file order: the description then holds what the entries
        // above have set, but nothing from those below. RunScript binds the item commands in this
        // fresh instance; the general keys are not bound here.
        CScriptInstance instance;
        instance.SetSourceName(parser.FileName());
        if (RunScript(instance, text)) return true;
        parser.ReportError("Could Not Interpret Item #ON_CREATION Script:\n" + text);
        return false;
    }
    // These four texts are only stored; an entry given twice keeps its last text. An unknown name
    // leaves the pointer null and fails the load.
    std::string* stored = key == "on_damage"    ? &onDamage
                          : key == "on_pick_up" ? &onPickUp
                          : key == "equip"      ? &equip
                          : key == "unequip"    ? &unequip
                                                : nullptr;
    if (!stored) {
        parser.ReportError(".itm Parser Could Not Interpret Term: " + key + ", With Contents:\n" + text);
        return false;
    }
    *stored = text;
    return true;
}

bool CItemDesc::ParseGeneral(const std::string& contents, const std::string& source) {
    CScriptInstance instance;
    instance.SetSourceName(source);
    instance.BindStringProperty(&name, "name");
    instance.BindStringProperty(&desc, "desc");
    instance.BindIntProperty(&stackable, "stackable");
    instance.BindStringProperty(&model, "model");
    instance.BindFloatProperty(&modelScale, "model_scale");
    instance.BindIntProperty(&modelSphereMap, "model_sphere_map");
    instance.BindStringProperty(&tex, "tex");
    instance.BindFloatProperty(&rad, "rad");
    instance.BindFloatProperty(&mass, "mass");
    instance.BindFloatProperty(&elasticity, "elasticity");
    instance.BindFloatProperty(&drag, "drag");
    instance.BindFloatProperty(&friction, "friction");
    instance.BindFloatProperty(&hardness, "hardness");
    instance.BindFloatProperty(&lifetime, "lifetime");
    instance.BindIntProperty(&playerOnly, "player_only");
    instance.BindIntProperty(&attracted, "attracted");
    // The colour travels packed; it is taken back only from a run that
    // went through, with alpha 1.
    kest_long packed = PackItemColor(color);
    // White, the default, goes in as 255 + 65280 + 16711680 = 16777215. A text that sets no color
    // leaves packed at its starting value.
    instance.BindIntProperty(&packed, "color");
    std::istringstream in(contents);
    // Only color is held back from a failed run; the other fields are bound directly and may
    // already have changed.
    if (!instance.Run(in) || instance.LastRunFailed()) return false;
    // This also happens when the text set no color, so a channel that is not a whole 255th is
    // rounded down: 0.5 packs as 127.
    color.SetPacked(static_cast<std::uint32_t>(packed));
    color.a = 1.0f;
    return true;
}
