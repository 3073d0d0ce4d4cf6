// The character record inside level and save files, the control commands
// it restores.
//
// Record, little-endian, strings NUL-terminated:
//   the world object record; hurt total f32; squash fade f32; death state
//   i16; 2 reserved bytes (0); skill slot count N i32 (at least 1); N slots
//   (a byte, 1 when filled, then the skill's description name); selected
//   skill i32; name; c_name; .npc name; attribute count u32 and each name
//   with its base as f64 (name order); the paint brush record; controller count u32 and each
//   controller, bottom first: its control command record, then its own
//   record; the light emitter record; value count u32 and each name with an
//   f64 (name order); item count u32 and each carried item's record; the
//   selected item i32 only when items were stored; the object reference
//   record; the colour override byte and, when 1, the colour as four f32;
//   the active byte; an end mark 0.
//
// Counts are checked against the bytes left before anything grows, and the
// lists grow one record at a time as they are read, so a broken count fails
// the load instead of asking for memory.
#include "characters/character.h"

#include "characters/skill.h"
#include "platform/binstream.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "script/global_var.h"
#include "terrain/terrain.h"

#include <climits>
#include <sstream>

namespace {

// The smallest record of each counted list: a slot flag; a name's NUL and
// an f64; a command's three bytes; an item's file name NUL and end byte.
constexpr std::size_t kMinSlot = 1;
constexpr std::size_t kMinNamedValue = 9;
constexpr std::size_t kMinController = 3;
constexpr std::size_t kMinItem = 2;

// A string no longer than what is left: never refuses what Save wrote.
bool ReadText(std::istream& in, std::string& s) { return bin::ReadString(in, s, bin::BytesLeft(in)); }

// path_base + name joined through the path gate; false when refused or the
// folder variable is missing.
bool JoinUnder(const char* folderVar, const std::string& name, std::string& path) {
    const std::string* folder = GetGlobalVarString(folderVar);
    return folder && ResolvePath(*folder, name, path);
}

} // namespace

bool CCharacter::Save(std::ostream& out) {
    if (!CWorldObject::Save(out)) return false;
    bin::WriteF32(out, vitals.hurtTotal);
    bin::WriteF32(out, vitals.squashFade);
    bin::WriteI16(out, vitals.deathState);
    bin::WriteU16(out, 0);
    bin::WriteI32(out, static_cast<std::int32_t>(kit.SlotCount()));
    for (int i = 0; i < kit.SlotCount(); ++i) {
        const CSkill* skill = kit.SkillAt(i);
        bin::WriteU8(out, skill ? 1 : 0);
        if (skill) bin::WriteString(out, skill->Desc() ? skill->Desc()->name : std::string("none"));
    }
    bin::WriteI32(out, kit.SelectedSkill());
    bin::WriteString(out, name);
    bin::WriteString(out, cName);
    bin::WriteString(out, npcName);
    bin::WriteCount(out, attributes.Stats().size());
    for (const auto& [statName, stat] : attributes.Stats()) {
        bin::WriteString(out, statName);
        bin::WriteF64(out, stat.base);
    }
    if (!brush.Save(out)) return false;
    bin::WriteCount(out, controllers.size());
    for (CController* controller : controllers) {
        CControlCommand command(CControlCommand::Push, controller->name, controller->parameters, controller->flag);
        if (!command.Write(out) || !controller->SaveState(out)) return false;
    }
    if (!emitter.Save(out)) return false;
    bin::WriteCount(out, values.Stats().size());
    for (const auto& [valueName, value] : values.Stats()) {
        bin::WriteString(out, valueName);
        bin::WriteF64(out, value);
    }
    kit.PurgeItems();
    bin::WriteCount(out, kit.items.size());
    for (const CItemDesc& item : kit.items)
        if (!item.SaveState(out)) return false;
    if (!kit.items.empty()) bin::WriteI32(out, kit.selectedItem);
    if (!CObjectRefList::Save(out)) return false;
    bin::WriteU8(out, colourOverride ? 1 : 0);
    if (colourOverride) {
        bin::WriteF32(out, overrideColour.r);
        bin::WriteF32(out, overrideColour.g);
        bin::WriteF32(out, overrideColour.b);
        bin::WriteF32(out, overrideColour.a);
    }
    bin::WriteU8(out, active);
    bin::WriteU8(out, 0);
    return static_cast<bool>(out);
}

bool CCharacter::Load(std::istream& in) {
    if (!CWorldObject::Load(in)) return false;
    if (auto* ground = dynamic_cast<CTerrain*>(CTerrainContact::owner); ground && shape)
        shape->z = ground->GetHeight(GetX(), GetY());

    std::uint16_t reserved = 0;
    if (!bin::ReadF32(in, vitals.hurtTotal) || !bin::ReadF32(in, vitals.squashFade) ||
        !bin::ReadI16(in, vitals.deathState) || !bin::ReadU16(in, reserved))
        return false;

    std::uint32_t slotCount = 0;
    if (!bin::ReadCount(in, slotCount, kMinSlot) || slotCount < 1 || slotCount > INT_MAX) return false;
    kit.RemoveSlots();
    for (std::uint32_t i = 0; i < slotCount; ++i) {
        std::uint8_t filled = 0;
        if (!bin::ReadU8(in, filled)) return false;
        kit.AddEmptySlot();
        if (filled != 1) continue;
        std::string descName;
        if (!ReadText(in, descName)) return false;
        SetSkill(static_cast<int>(i), descName);
    }
    std::int32_t selected = -1;
    if (!bin::ReadI32(in, selected)) return false;
    kit.SelectSkill(selected);

    if (!ReadText(in, name) || !ReadText(in, cName) || !ReadText(in, npcName)) return false;
    // A character never loaded from a file has no .npc name to load.
    if (!npcName.empty() && !LoadNpcFile(npcName)) return false;

    std::uint32_t count = 0;
    if (!bin::ReadCount(in, count, kMinNamedValue)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string statName;
        double base = 0.0;
        if (!ReadText(in, statName) || !bin::ReadF64(in, base)) return false;
        CStat& stat = attributes.Insert(statName);
        stat.base = base;
        stat.dirty = true;
    }
    if (!brush.Load(in)) return false;

    ClearControllers();
    if (!bin::ReadCount(in, count, kMinController)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        CControlCommand command;
        if (!command.Read(in) || !PushControlFromCommand(command)) return false;
        if (!controllers.back()->LoadState(in)) return false;
    }

    if (!emitter.Load(in)) return false;
    values.Stats().clear();
    if (!bin::ReadCount(in, count, kMinNamedValue)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string valueName;
        double value = 0.0;
        if (!ReadText(in, valueName) || !bin::ReadF64(in, value)) return false;
        values.Insert(valueName) = value;
    }

    kit.items.clear();
    kit.selectedItem = -1;
    if (!bin::ReadCount(in, count, kMinItem)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        CItemDesc item;
        if (!item.LoadState(in)) return false;
        kit.items.push_back(std::move(item));
    }
    if (count > 0 && !bin::ReadI32(in, kit.selectedItem)) return false;

    if (!CObjectRefList::Load(in)) return false;
    std::uint8_t flag = 0;
    if (!bin::ReadU8(in, flag)) return false;
    colourOverride = flag;
    if (colourOverride == 1 &&
        !(bin::ReadF32(in, overrideColour.r) && bin::ReadF32(in, overrideColour.g) &&
          bin::ReadF32(in, overrideColour.b) && bin::ReadF32(in, overrideColour.a)))
        return false;
    std::uint8_t endMark = 1;
    return bin::ReadU8(in, active) && bin::ReadU8(in, endMark) && endMark == 0;
}

bool CCharacter::PushControlFromCommand(CControlCommand& command) {
    const CControllerFactory* factory = ControllerRegistry::Find(command.name);
    if (!factory) return false;
    CController* controller = factory->Create(this);
    if (!controller) return false;
    controllers.push_back(controller);
    controller->name = command.name;
    controller->parameters = command.parameters;
    controller->flag = command.flag;

    std::string text;
    if (command.flag == 0) {
        text = command.parameters;
        command.parameters = "inline";
    } else if (command.parameters.empty()) {
        text = localControlText;
        command.parameters = "local";
    } else {
        std::string path;
        // A folder or a device named by the record is a file that does not open.
        if (!JoinUnder("path_script", command.parameters + ".gus", path) || !PlatformReadFile(path, text)) return false;
    }
    return controller->ParseParameters(text, command.parameters);
}
