// The this_* commands: the family a controller binds into a script that runs
// for its character, and the binding that holds g_ThisCharacter for each run.
//
// The binding is a binder of the instance (script/command_registry.h): it
// binds the family again before every run of the instance and, when the run
// ends, gives back the g_ThisCharacter the run found, so a run started from
// inside another character's run (char_damage running another character's
// damage script) leaves the outer run acting on its own character. Every
// binder is listed while it lives, so a character that goes clears itself
// from g_ThisCharacter and from what the binders would give back.
#include "characters/character.h"
#include "characters/internal/this_binding.h"

#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "script/script_instance.h"
#include "world/kest_world.h"

#include <algorithm>
#include <vector>

// Each command handler here follows one order: check the arguments, fetch the character through
// Bound, act, then write ctx->result. It returns -1 when a check fails and 1 otherwise, so running
// without a character is an ordinary answer to the script, not a failure. RegisterThisCommands
// finds or makes an instance's binder and arms it; each Bind then saves a character and installs
// its own, and the matching Unbind restores the saved one.
CCharacter* g_ThisCharacter = nullptr;

namespace {

// The vector is allocated once and never freed, so a binder destroyed during program exit can
// still take itself out of the list.
std::vector<CThisCommandsBinder*>& LiveBinders() {
    static auto* binders = new std::vector<CThisCommandsBinder*>;
    return *binders;
}

// The character the command acts on; without one the command answers -1.
CCharacter* Bound(ScriptCallContext* ctx) {
    if (!g_ThisCharacter) ctx->result.SetNumber(-1.0);
    return g_ThisCharacter;
}

// The argument-less commands' own check.
bool NoArgs(ScriptCallContext* ctx, const char* name, const char* wording) {
    // The wording lands directly before "0 Args.", so it must bring its own trailing space:
    // "Exactly " gives "Requires Exactly 0 Args.", an empty one "Requires 0 Args."
    if (ctx->args.empty()) return true;
    ReportScriptError(std::string("QEL ") + name + ": Requires " + wording + "0 Args.");
    return false;
}

// Axis 0 is x, 1 is y and any other value z. The name only serves the error message.
int ThisPosition(ScriptCallContext* ctx, const char* name, int axis) {
    if (!NoArgs(ctx, name, "Exactly ")) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    const float value = axis == 0 ? c->GetX() : axis == 1 ? c->GetY() : c->GetZ();
    ctx->result.SetNumber(value);
    return 1;
}

int ThisX(ScriptCallContext* ctx) { return ThisPosition(ctx, "this_x", 0); }
int ThisY(ScriptCallContext* ctx) { return ThisPosition(ctx, "this_y", 1); }
int ThisZ(ScriptCallContext* ctx) { return ThisPosition(ctx, "this_z", 2); }

// Without a character the answer is Bound's number -1, not a string.
int ThisCName(ScriptCallContext* ctx) {
    if (!NoArgs(ctx, "this_c_name", "Exactly ")) return -1;
    if (CCharacter* c = Bound(ctx)) ctx->result.SetString(c->Profile().cName);
    return 1;
}

constexpr std::uint32_t kStringArg[] = {SK_STRING};
constexpr std::uint32_t kStringNumberArgs[] = {SK_STRING, SK_NUMBER};
constexpr std::uint32_t kControlArgs[] = {SK_STRING, SK_STRING, SK_NUMBER};
constexpr std::uint32_t kNumberArg[] = {SK_NUMBER};
constexpr std::uint32_t kSightArgs[] = {SK_STRING, SK_NUMBER, SK_NUMBER};

// An unknown attribute answers -1, the same as a missing character or a stat whose base is -1.
int ThisGetAttribute(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "this_get_attribute", 1, 1, kStringArg) < 0) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    const CStat* stat = c->Attributes().Find(ctx->args[0].AsString());
    ctx->result.SetNumber(stat ? stat->base : -1.0);
    return 1;
}

// An unknown name creates no stat and answers 0, which a script can't tell from a successful set
// to 0; a missing character still answers -1.
int ThisSetAttribute(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "this_set_attribute", 2, 2, kStringNumberArgs) < 0) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    CStat* stat = c->Attributes().Find(ctx->args[0].AsString());
    if (stat) {
        stat->base = ctx->args[1].AsNumber();
        stat->dirty = true;
    }
    ctx->result.SetNumber(stat ? stat->base : 0.0);
    return 1;
}

int ThisControl(ScriptCallContext* ctx, const char* name, std::int32_t op) {
    if (CheckScriptArgs(ctx, name, 1, 3, kControlArgs) < 0) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    // The text names a script file ("" the character's own control text)
    // unless a third argument other than 0 says it is the script itself.
    const bool inlineText = ctx->args.size() > 2 && ctx->args[2].AsNumber() != 0.0;
    // The last parameter is the reverse of the script's third argument: leaving it out or passing
    // 0 queues 1, while passing 1 queues 0.
    c->QueueControl(op, ctx->args[0].AsString(), ctx->args.size() > 1 ? ctx->args[1].AsString() : "",
                    inlineText ? 0 : 1);
    ctx->result.SetNumber(1.0);
    return 1;
}

int ThisControlJump(ScriptCallContext* ctx) { return ThisControl(ctx, "this_control_jump", CControlCommand::Jump); }
int ThisControlPush(ScriptCallContext* ctx) { return ThisControl(ctx, "this_control_push", CControlCommand::Push); }

// The answer 1 says that the request was queued, not that a controller has been popped.
int ThisControlPop(ScriptCallContext* ctx) {
    if (!NoArgs(ctx, "this_control_pop", "")) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    c->QueuePopControl();
    ctx->result.SetNumber(1.0);
    return 1;
}

// Only a call without an argument clears the override; a 0 is passed on as a colour like any other
// number.
int ThisOverrideColor(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "this_override_color", 0, 1, kNumberArg) < 0) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    if (ctx->args.empty())
        c->ClearColourOverride();
    else
        c->SetOverrideColour(ctx->args[0].AsNumber());
    ctx->result.SetNumber(1.0);
    return 1;
}

int ThisItemMake(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "this_item_make", 1, 2, kStringNumberArgs) < 0) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    const double count = ctx->args.size() > 1 ? ctx->args[1].AsNumber() : 1.0;
    ctx->result.SetNumber(c->Kit().GiveItems(ctx->args[0].AsString(), count));
    return 1;
}

// The world is checked before the character, so a missing world fails the call even when no
// character is bound. The limits may come in either order, since DistanceToSeenCharacter swaps
// them: 30 and -30 search from -30 to 30. It answers -1 when nobody is seen.
int ThisSeesChar(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "this_sees_char", 1, 3, kSightArgs) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "this_sees_char", MissingWorld::Kest);
    if (!world) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    const float lowest = ctx->args.size() > 1 ? static_cast<float>(ctx->args[1].AsNumber()) : kSightDefaultMin;
    const float highest = ctx->args.size() > 2 ? static_cast<float>(ctx->args[2].AsNumber()) : kSightDefaultMax;
    ctx->result.SetNumber(DistanceToSeenCharacter(*c, *world, ctx->args[0].AsString(), lowest, highest));
    return 1;
}

int ThisDamage(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "this_damage", 1, 1, kNumberArg) < 0) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    ctx->result.SetNumber(c->TakeDamage(static_cast<float>(ctx->args[0].AsNumber()), kDamagePiercing));
    return 1;
}

int ThisKill(ScriptCallContext* ctx) {
    if (!NoArgs(ctx, "this_kill", "")) return -1;
    CCharacter* c = Bound(ctx);
    if (!c) return 1;
    c->MarkDead();
    ctx->result.SetNumber(1.0);
    return 1;
}

// The handlers repeat these names in their error messages, so a renamed command must change in
// both places.
const BoundScriptCommands s_thisCommands{
    {ThisX, "this_x"},
    {ThisY, "this_y"},
    {ThisZ, "this_z"},
    {ThisCName, "this_c_name"},
    {ThisGetAttribute, "this_get_attribute"},
    {ThisSetAttribute, "this_set_attribute"},
    {ThisControlJump, "this_control_jump"},
    {ThisControlPush, "this_control_push"},
    {ThisControlPop, "this_control_pop"},
    {ThisOverrideColor, "this_override_color"},
    {ThisItemMake, "this_item_make"},
    {ThisSeesChar, "this_sees_char"},
    {ThisDamage, "this_damage"},
    {ThisKill, "this_kill"},
};

} // namespace

// ---- the binder

CThisCommandsBinder::CThisCommandsBinder(CCharacter* character) : m_character(character) {
    LiveBinders().push_back(this);
}

// Leaving the list here keeps Forget from walking into a destroyed binder.
CThisCommandsBinder::~CThisCommandsBinder() {
    auto& live = LiveBinders();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CThisCommandsBinder::Arm(CCharacter* character) {
    m_character = character;
    // Only the first Arm before a run records the outer character. With A current, Arm(B) then
    // Arm(C) still keeps A; recording again would save B and lose A.
    if (!m_armed) m_before = g_ThisCharacter;
    m_armed = true;
    g_ThisCharacter = character;
}

void CThisCommandsBinder::Bind(CScriptInstance* instance) {
    // Arm has already overwritten the global, so an armed binder saves m_before instead. With A
    // current, Arm(B) sets B, Bind saves A, and Unbind brings A back.
    m_saved.push_back(m_armed ? m_before : g_ThisCharacter);
    // Disarming makes a nested Bind save the character current at that moment, not the older
    // m_before.
    m_armed = false;
    g_ThisCharacter = m_character;
    instance->Bind(s_thisCommands);
}

void CThisCommandsBinder::Unbind() {
    // An Unbind without a matching Bind leaves the current character alone.
    if (m_saved.empty()) return;
    g_ThisCharacter = m_saved.back();
    m_saved.pop_back();
}

// The copy takes only the character: saved entries and the armed state belong to the original's
// runs. Its constructor lists it too, so Forget reaches it.
std::unique_ptr<CScriptBinder> CThisCommandsBinder::Clone() const {
    return std::make_unique<CThisCommandsBinder>(m_character);
}

void CThisCommandsBinder::Forget(CCharacter* gone) {
    if (g_ThisCharacter == gone) g_ThisCharacter = nullptr;
    for (CThisCommandsBinder* b : LiveBinders()) {
        if (b->m_character == gone) b->m_character = nullptr;
        if (b->m_before == gone) b->m_before = nullptr;
        // Entries are nulled, not erased, so the stack keeps one entry for each Unbind still to
        // come.
        std::replace(b->m_saved.begin(), b->m_saved.end(), gone, static_cast<CCharacter*>(nullptr));
    }
}

// Reuses a binder already on the instance, even one made for another character, because Arm points
// it at this owner.
void CController::RegisterThisCommands(CScriptInstance& instance) {
    CThisCommandsBinder* binder = nullptr;
    for (auto& b : instance.Binders())
        if ((binder = dynamic_cast<CThisCommandsBinder*>(b.get()))) break;
    if (!binder) {
        auto made = std::make_unique<CThisCommandsBinder>(owner);
        // The raw pointer is taken before the move empties made; the binder itself stays at the
        // same address.
        binder = made.get();
        instance.Binders().push_back(std::move(made));
    }
    binder->Arm(owner);
    // Binds the commands at once, without waiting for the Bind of the next run.
    instance.Bind(s_thisCommands);
}
