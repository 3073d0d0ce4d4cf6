// The char_* family: the script commands through which any script reads and
// changes the characters of the action world by name (their position, names,
// paint, attributes, velocity, control stack, activity, colour, carried
// items, skills and health), and makes, clones and kills characters.
//
// The commands keep no character between calls. The getters and
// char_set_paint take the first living character of the name, char_kill
// every one in turn, char_clone its source by c_name (dead or not), and the
// rest act on every living character of the name and answer how many they
// found or what they summed. Finding nobody is no error: the result then
// tells (0, -1 or ""). Control changes only queue; the character's next
// update applies them.
#include "characters/character.h"

#include "characters/skill.h"
#include "physics/rigid_body.h"
#include "script/command_family.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kName[] = {SK_STRING};
constexpr std::uint32_t kNameNumber[] = {SK_STRING, SK_NUMBER};
constexpr std::uint32_t kNameText[] = {SK_STRING, SK_STRING};
constexpr std::uint32_t kAttribute[] = {SK_STRING, SK_STRING, SK_NUMBER};
constexpr std::uint32_t kVelocity[] = {SK_STRING, SK_NUMBER, SK_NUMBER, SK_NUMBER};
constexpr std::uint32_t kControl[] = {SK_STRING, SK_STRING, SK_STRING, SK_NUMBER};
constexpr std::uint32_t kItems[] = {SK_STRING, SK_STRING, SK_NUMBER};
constexpr std::uint32_t kClone[] = {SK_STRING, SK_NUMBER, SK_NUMBER, SK_STRING};
constexpr std::uint32_t kMake[] = {SK_STRING, SK_NUMBER, SK_NUMBER, SK_STRING, SK_NUMBER};
constexpr std::uint32_t kSkill[] = {SK_STRING, SK_NUMBER, SK_STRING};

// The most items one call makes or removes per character.
constexpr double kMaxItemCount = 1000.0;
// The time step of a hidden character's two updates.
constexpr float kHiddenStep = 0.001f;

// The arguments' check, then the world's: bad arguments show only their own
// message, even without a world.
int CheckCharCommandArgs(const ScriptCallContext* ctx, const std::string& name, int minArgs, int maxArgs,
                         const std::uint32_t* kinds) {
    if (CheckScriptArgs(ctx, name, minArgs, maxArgs, kinds) < 0) return -1;
    return RequireActionWorld(CallWorld(ctx), name, MissingWorld::Kest) ? 1 : -1;
}

std::string Text(const ScriptCallContext* ctx, std::size_t i) { return ctx->args[i].AsString(); }
double Number(const ScriptCallContext* ctx, std::size_t i) { return ctx->args[i].AsNumber(); }

// The world's characters are the character factory's.
CCharacter* First(const ScriptCallContext* ctx, const std::string& name) {
    return dynamic_cast<CCharacter*>(CallWorld(ctx)->FindCharacter(name));
}

std::vector<CCharacter*> All(const ScriptCallContext* ctx, const std::string& name) {
    std::vector<CWorldCharacter*> found;
    CallWorld(ctx)->FindCharacters(found, name);
    std::vector<CCharacter*> out;
    for (CWorldCharacter* c : found)
        if (auto* character = dynamic_cast<CCharacter*>(c)) out.push_back(character);
    return out;
}

// A count argument (default 1) truncated toward zero and held to
// 0..kMaxItemCount before it becomes an integer.
int ItemCount(const ScriptCallContext* ctx) {
    const double count = ctx->args.size() > 2 ? Number(ctx, 2) : 1.0;
    return count >= kMaxItemCount ? static_cast<int>(kMaxItemCount) : count > 0.0 ? static_cast<int>(count) : 0;
}

// Moves a new character to (x, y) and stands it on the ground of the call's
// world.
void PlaceOnGround(const ScriptCallContext* ctx, CCharacter& c, float x, float y) {
    c.SetPosition(x, y);
    c.SetZ(CallWorld(ctx)->GroundHeight(c.GetX(), c.GetY()));
}

// ---- getters

int CharGetPosition(ScriptCallContext* ctx, const char* name, int axis) {
    if (CheckCharCommandArgs(ctx, name, 1, 1, kName) < 0) return -1;
    const CCharacter* c = First(ctx, Text(ctx, 0));
    ctx->result.SetNumber(!c ? 0.0 : axis == 0 ? c->GetX() : axis == 1 ? c->GetY() : c->GetZ());
    return 1;
}

int CharGetX(ScriptCallContext* ctx) { return CharGetPosition(ctx, "char_get_x", 0); }
int CharGetY(ScriptCallContext* ctx) { return CharGetPosition(ctx, "char_get_y", 1); }
int CharGetZ(ScriptCallContext* ctx) { return CharGetPosition(ctx, "char_get_z", 2); }

int CharGetCName(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_get_c_name", 1, 1, kName) < 0) return -1;
    const CCharacter* c = First(ctx, Text(ctx, 0));
    ctx->result.SetString(c ? c->Profile().cName : std::string());
    return 1;
}

int CharGetPaint(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_get_paint", 1, 1, kName) < 0) return -1;
    const CCharacter* c = First(ctx, Text(ctx, 0));
    ctx->result.SetNumber(c ? c->Brush().grasper.paintLevel : -1.0);
    return 1;
}

int CharSetPaint(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_set_paint", 2, 2, kNameNumber) < 0) return -1;
    CCharacter* c = First(ctx, Text(ctx, 0));
    if (c) {
        // Refilling starts afresh from the new level.
        c->Brush().grasper.paintLevel = static_cast<float>(Number(ctx, 1));
        c->Brush().grasper.refillDelay = 0.0f;
    }
    ctx->result.SetNumber(c ? c->Brush().grasper.paintLevel : -1.0);
    return 1;
}

int CharGetAttribute(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_get_attribute", 2, 2, kNameText) < 0) return -1;
    const CCharacter* c = First(ctx, Text(ctx, 0));
    // The base without modifiers; a missing attribute is not made.
    const CStat* stat = c ? c->Attributes().Find(Text(ctx, 1)) : nullptr;
    ctx->result.SetNumber(stat ? stat->base : -1.0);
    return 1;
}

// ---- setters on every living character of the name

int CharSetAttribute(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_set_attribute", 3, 3, kAttribute) < 0) return -1;
    const std::vector<CCharacter*> found = All(ctx, Text(ctx, 0));
    for (CCharacter* c : found) {
        CStat& stat = c->Attributes().Get(Text(ctx, 1)); // made when missing, after the tracker's warning
        stat.base = Number(ctx, 2);
        stat.dirty = true;
    }
    ctx->result.SetNumber(static_cast<double>(found.size()));
    return 1;
}

int CharSetVel(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_set_vel", 4, 4, kVelocity) < 0) return -1;
    const std::vector<CCharacter*> found = All(ctx, Text(ctx, 0));
    for (CCharacter* c : found) {
        CRigidBody* body = c->Body();
        if (!body) continue; // counted all the same
        body->velocity = {static_cast<float>(Number(ctx, 1)), static_cast<float>(Number(ctx, 2))};
        body->verticalVelocity = static_cast<float>(Number(ctx, 3));
        body->airborne = true;
    }
    ctx->result.SetNumber(static_cast<double>(found.size()));
    return 1;
}

int CharControl(ScriptCallContext* ctx, const char* name, std::int32_t op) {
    if (CheckCharCommandArgs(ctx, name, 2, 4, kControl) < 0) return -1;
    const std::string controller = Text(ctx, 1);
    const std::string parameters = ctx->args.size() > 2 ? Text(ctx, 2) : std::string();
    // The text names a script file unless a fourth argument other than 0
    // says it is the script itself.
    const std::uint8_t fromFile = ctx->args.size() > 3 && Number(ctx, 3) != 0.0 ? 0 : 1;
    const std::vector<CCharacter*> found = All(ctx, Text(ctx, 0));
    for (CCharacter* c : found) {
        if (op == CControlCommand::Push)
            c->QueuePushControl(controller, parameters, fromFile);
        else
            c->QueueControl(op, controller, parameters, fromFile);
    }
    ctx->result.SetNumber(static_cast<double>(found.size()));
    return 1;
}

int CharControlJump(ScriptCallContext* ctx) { return CharControl(ctx, "char_control_jump", CControlCommand::Jump); }
int CharControlPush(ScriptCallContext* ctx) { return CharControl(ctx, "char_control_push", CControlCommand::Push); }

int CharControlPop(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_control_pop", 1, 1, kName) < 0) return -1;
    const std::vector<CCharacter*> found = All(ctx, Text(ctx, 0));
    for (CCharacter* c : found) c->QueuePopControl();
    ctx->result.SetNumber(static_cast<double>(found.size()));
    return 1;
}

int CharActivate(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_activate", 2, 2, kNameNumber) < 0) return -1;
    const std::vector<CCharacter*> found = All(ctx, Text(ctx, 0));
    for (CCharacter* c : found) c->SetActive(Number(ctx, 1) != 0.0);
    ctx->result.SetNumber(found.empty() ? 0.0 : 1.0);
    return 1;
}

int CharOverrideColor(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_override_color", 1, 2, kNameNumber) < 0) return -1;
    const std::vector<CCharacter*> found = All(ctx, Text(ctx, 0));
    for (CCharacter* c : found) {
        if (ctx->args.size() > 1)
            c->SetOverrideColour(Number(ctx, 1));
        else
            c->ClearColourOverride(); // the colour stays for the next override
    }
    ctx->result.SetNumber(static_cast<double>(found.size()));
    return 1;
}

// ---- carried items

int CharItems(ScriptCallContext* ctx, const char* name, bool make) {
    if (CheckCharCommandArgs(ctx, name, 2, 3, kItems) < 0) return -1;
    const std::string item = Text(ctx, 1);
    const int count = ItemCount(ctx);
    int total = 0;
    std::vector<CItemDesc*> carried;
    for (CCharacter* c : All(ctx, Text(ctx, 0))) {
        if (make) {
            total += c->Kit().GiveItems(item, count);
            continue;
        }
        c->Kit().FindItemsByName(item, carried);
        const std::size_t n = std::min(carried.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < n; ++i) carried[i]->kill = 1;
        total += static_cast<int>(n);
        c->Kit().PurgeItems();
    }
    ctx->result.SetNumber(total);
    return 1;
}

int CharItemMake(ScriptCallContext* ctx) { return CharItems(ctx, "char_item_make", true); }
int CharItemKill(ScriptCallContext* ctx) { return CharItems(ctx, "char_item_kill", false); }

int CharItemTotal(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_item_total", 2, 2, kNameText) < 0) return -1;
    std::size_t total = 0;
    std::vector<CItemDesc*> carried;
    for (CCharacter* c : All(ctx, Text(ctx, 0))) {
        c->Kit().FindItemsByName(Text(ctx, 1), carried);
        total += carried.size();
    }
    ctx->result.SetNumber(static_cast<double>(total));
    return 1;
}

// ---- skills

// char_set_skill(name, slot, skill): a new skill of that description in the
// slot of every living character of the name, selected, so that the
// character's next use is it (a level's script hands out what the player
// finds or earns). An empty skill name takes the slot's skill away instead,
// leaving the selection as it is (a script hands the talking skill of slot
// 0 back with its own call). A slot outside the character's slots, or a
// name no skill description has (after the skill registry's box, shown
// once), changes nothing.
// Answers how many characters took the skill (or lost it).
int CharSetSkill(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_set_skill", 3, 3, kSkill) < 0) return -1;
    const double slot = Number(ctx, 1);
    const std::string skill = Text(ctx, 2);
    int total = 0;
    // An unknown description shows its box once, not once a character.
    if (!skill.empty() && !FindSkillDesc(skill)) {
        ctx->result.SetNumber(0.0);
        return 1;
    }
    for (CCharacter* c : All(ctx, Text(ctx, 0))) {
        if (!(slot >= 0.0 && slot < static_cast<double>(c->Kit().SlotCount()))) continue;
        const int index = static_cast<int>(slot);
        if (skill.empty()) {
            if (c->Kit().SkillAt(index) && c->Kit().PutSkill(index, nullptr)) ++total;
            continue;
        }
        if (!c->SetSkill(index, skill)) continue;
        // A new skill in the slot already selected takes its flag here:
        // selecting the current slot again changes nothing.
        if (c->Kit().SelectedSkill() == index) c->Kit().SkillAt(index)->selected = 1;
        else c->Kit().SelectSkill(index);
        ++total;
    }
    ctx->result.SetNumber(total);
    return 1;
}

// ---- health

int CharHealth(ScriptCallContext* ctx, const char* name, bool damage) {
    if (CheckCharCommandArgs(ctx, name, 2, 2, kNameNumber) < 0) return -1;
    const float amount = static_cast<float>(Number(ctx, 1));
    double total = 0.0;
    for (CCharacter* c : All(ctx, Text(ctx, 0)))
        total += damage ? c->TakeDamage(amount, kDamagePiercing) : c->Heal(amount);
    ctx->result.SetNumber(total);
    return 1;
}

int CharDamage(ScriptCallContext* ctx) { return CharHealth(ctx, "char_damage", true); }
int CharHeal(ScriptCallContext* ctx) { return CharHealth(ctx, "char_heal", false); }

// ---- making, cloning and killing

int CharClone(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_clone", 3, 4, kClone) < 0) return -1;
    ctx->result.SetNumber(0.0);
    const std::string sourceName = Text(ctx, 0);
    const CCharacter* source = nullptr;
    for (CWorldCharacter* c : CallWorld(ctx)->Characters()) {
        auto* character = dynamic_cast<CCharacter*>(c);
        if (character && character->Profile().cName == sourceName) {
            source = character;
            break;
        }
    }
    if (!source) return 1;
    auto* copy = dynamic_cast<CCharacter*>(CallWorld(ctx)->MakeCharacter(0));
    if (!copy) return 1;
    CCharacter::Clone(*source, *copy);
    copy->SetActive(true);
    PlaceOnGround(ctx, *copy, static_cast<float>(Number(ctx, 1)), static_cast<float>(Number(ctx, 2)));
    copy->Profile().cName = ctx->args.size() > 3 ? Text(ctx, 3) : sourceName;
    ctx->result.SetNumber(1.0);
    return 1;
}

int CharMake(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_make", 3, 5, kMake) < 0) return -1;
    if (!RoomForWorldObject(CallWorld(ctx)->Characters().size(), "char_make")) return -1;
    ctx->result.SetNumber(0.0);
    auto* c = dynamic_cast<CCharacter*>(CallWorld(ctx)->MakeCharacter(0));
    if (!c) return 1;
    PlaceOnGround(ctx, *c, static_cast<float>(Number(ctx, 1)), static_cast<float>(Number(ctx, 2)));
    const std::string file = Text(ctx, 0);
    if (c->LoadNpcFile(file)) {
        c->SetActive(true);
        ctx->result.SetNumber(1.0);
    } else {
        // The character stays with its defaults for the script to decide;
        // its record names no character file, so a level saved with it
        // still reads back.
        c->Profile().npcName = {};
    }
    c->Profile().cName = ctx->args.size() > 3 ? Text(ctx, 3) : file;
    if (ctx->args.size() > 4 && Number(ctx, 4) != 0.0) {
        // Hidden: set up by two short updates, then out of collisions, the
        // picture and pushes, and idle; still in the list and found by name.
        c->Update(kHiddenStep);
        c->Update(kHiddenStep);
        c->SetCollides(false);
        CallWorld(ctx)->HideCharacter(*c);
        c->SetActive(false);
    }
    return 1;
}

int CharKill(ScriptCallContext* ctx) {
    if (CheckCharCommandArgs(ctx, "char_kill", 1, 1, kName) < 0) return -1;
    const std::string name = Text(ctx, 0);
    double killed = 0.0;
    // The dead flag hides each one from the next search.
    while (CCharacter* c = First(ctx, name)) {
        c->MarkDead();
        killed = 1.0;
    }
    ctx->result.SetNumber(killed);
    return 1;
}

const ScriptCommandFamily s_charCommands{
    {CharGetX, "char_get_x"},
    {CharGetY, "char_get_y"},
    {CharGetZ, "char_get_z"},
    {CharGetCName, "char_get_c_name"},
    {CharGetPaint, "char_get_paint"},
    {CharSetPaint, "char_set_paint"},
    {CharGetAttribute, "char_get_attribute"},
    {CharSetAttribute, "char_set_attribute"},
    {CharSetVel, "char_set_vel"},
    {CharControlJump, "char_control_jump"},
    {CharControlPush, "char_control_push"},
    {CharControlPop, "char_control_pop"},
    {CharActivate, "char_activate"},
    {CharOverrideColor, "char_override_color"},
    {CharItemMake, "char_item_make"},
    {CharItemKill, "char_item_kill"},
    {CharItemTotal, "char_item_total"},
    {CharSetSkill, "char_set_skill"},
    {CharDamage, "char_damage"},
    {CharHeal, "char_heal"},
    {CharClone, "char_clone"},
    {CharMake, "char_make"},
    {CharKill, "char_kill"},
};

} // namespace
