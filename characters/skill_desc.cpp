// The skill description registry and the description file: its keys, the
// two modifier commands that exist only while a description loads, and the
// activation scheme's text.
#include "characters/skill.h"

#include "platform/msgbox.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"

#include <map>

namespace {

// One registered type: its maker, and its description while one is made.
struct SkillType {
    SkillDescMaker make = nullptr;
    std::unique_ptr<CSkillDesc> desc;
};

// In name order; made on first use (the types' registrars run before the
// program entry) and never destroyed. Shut-down deletes the descriptions but
// keeps the makers, so a later start-up in the same process has every type.
std::map<std::string, SkillType>& Registry() {
    static auto* types = new std::map<std::string, SkillType>;
    return *types;
}

// The type's description, made first if shut-down deleted it.
CSkillDesc* DescOf(const std::string& typeName, SkillType& type) {
    if (!type.desc && type.make) {
        type.desc = type.make();
        if (type.desc) type.desc->name = typeName;
    }
    return type.desc.get();
}

// The lists the modifier commands append to while a description loads.
std::vector<AttModifierTerm>* g_loadingActive = nullptr;
std::vector<AttModifierTerm>* g_loadingContinuous = nullptr;

// {attribute, mult, add} from a call, or the command's message and false.
bool ReadModifierArgs(const ScriptCallContext* ctx, AttModifierTerm& term) {
    const char* fault = nullptr;
    if (ctx->args.size() != 3)
        fault = "Requires Exactly 3 Arguments.";
    else if (!ctx->args[0].Is(SK_STRING))
        fault = "Arg 1 Not An Attribute Name.";
    else if (!ctx->args[1].Is(SK_NUMBER))
        fault = "Arg 2 Not A Number.";
    else if (!ctx->args[2].Is(SK_NUMBER))
        fault = "Arg 3 Not A Number.";
    if (fault) {
        // The one message both commands share, spelling and all.
        ReportScriptError(std::string("QEL add_***_att_modifer: ") + fault);
        return false;
    }
    term.attribute = ctx->args[0].AsString();
    term.mult = static_cast<float>(ctx->args[1].AsNumber());
    term.add = static_cast<float>(ctx->args[2].AsNumber());
    return true;
}

int AddModifier(ScriptCallContext* ctx, std::vector<AttModifierTerm>* list) {
    AttModifierTerm term;
    if (!list || !ReadModifierArgs(ctx, term)) return -1;
    list->push_back(std::move(term));
    ctx->result.SetNumber(1.0);
    return 1;
}

int AddActiveAttModifier(ScriptCallContext* ctx) { return AddModifier(ctx, g_loadingActive); }
int AddContinuousAttModifier(ScriptCallContext* ctx) { return AddModifier(ctx, g_loadingContinuous); }

// Points the commands at a description's lists for the length of its load.
class CLoadingLists {
public:
    explicit CLoadingLists(CSkillDesc& desc) {
        g_loadingActive = &desc.activeModifiers;
        g_loadingContinuous = &desc.continuousModifiers;
    }
    ~CLoadingLists() { g_loadingActive = g_loadingContinuous = nullptr; }
    CLoadingLists(const CLoadingLists&) = delete;
    CLoadingLists& operator=(const CLoadingLists&) = delete;
};

} // namespace

std::int32_t CSkillDesc::SchemeFromText(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "toggle") return kToggle;
    if (lower == "hold") return kHold;
    if (lower == "timed") return kTimed;
    if (lower == "custom") return kCustom;
    return 0;
}

bool CSkillDesc::Load(const std::string& typeName) {
    name = typeName;
    std::string icon;            // read and thrown away
    std::string scheme = "custom";
    PropertyBinder binder;
    binder.BindString("help_message", &helpMessage);
    binder.BindString("icon", &icon);
    binder.BindFloat("active_light_leak", &activeLightLeak);
    binder.BindFloat("active_health_leak", &activeHealthLeak);
    binder.BindFloat("continuous_light_leak", &continuousLightLeak);
    binder.BindFloat("continuous_health_leak", &continuousHealthLeak);
    binder.BindFloat("light_activation_cost", &lightActivationCost);
    binder.BindFloat("health_activation_cost", &healthActivationCost);
    static const BoundScriptCommands s_skillFileCommands{
        {AddActiveAttModifier, "add_active_att_modifier"},
        {AddContinuousAttModifier, "add_continuous_att_modifier"},
    };
    CommandTable table;
    table.Bind(s_skillFileCommands);
    binder.BindString("activation_scheme", &scheme);
    binder.BindFloat("active_time", &activeTime);
    binder.BindInt("min_light_bracket", &minLightBracket);
    binder.BindInt("max_light_bracket", &maxLightBracket);
    binder.BindStringList("animations", &animations);
    BindTypeKeys(binder);

    bool stopped = false;
    {
        const CLoadingLists lists(*this);
        if (!RunDataFile("path_skill", typeName, binder, &stopped, &table)) return false;
    }
    if (stopped) return false;

    if (const std::int32_t number = SchemeFromText(scheme)) {
        activationScheme = number;
    } else {
        ReportScriptError("SkillDescLoading Error:\n"
                          "  activation_scheme string must be one of the following values:\n"
                          "    \"toggle\"\n"
                          "    \"hold\"\n"
                          "    \"timed\"\n"
                          "    \"custom\"");
    }
    AfterLoad();
    return true;
}

void CSkillDesc::BindTypeKeys(PropertyBinder&) {}
void CSkillDesc::AfterLoad() {}

void RegisterSkillDesc(const std::string& typeName, SkillDescMaker make) {
    if (!make) return;
    SkillType& type = Registry()[typeName];
    type.make = make;
    type.desc.reset();
    DescOf(typeName, type);
}

CSkillDesc* FindSkillDesc(const std::string& name) {
    auto it = Registry().find(name);
    if (it != Registry().end())
        if (CSkillDesc* desc = DescOf(it->first, it->second)) return desc;
    ShowMessageBox(name + " is an unrecognized skill identifier.", "Skill Desc Error!");
    return nullptr;
}

void LoadAllSkillDescs() {
    for (auto& [typeName, type] : Registry())
        if (CSkillDesc* desc = DescOf(typeName, type)) desc->Load(typeName);
}

void FreeAllSkillDescs() {
    for (auto& entry : Registry()) entry.second.desc.reset();
}
