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
    bin::WriteF32(out, m_vitals.hurtTotal);
    bin::WriteF32(out, m_vitals.squashFade);
    bin::WriteI16(out, m_vitals.deathState);
    bin::WriteU16(out, 0);
    bin::WriteI32(out, static_cast<std::int32_t>(m_kit.SlotCount()));
    for (int i = 0; i < m_kit.SlotCount(); ++i) {
        const CSkill* skill = m_kit.SkillAt(i);
        bin::WriteU8(out, skill ? 1 : 0);
        if (skill) bin::WriteString(out, skill->Desc() ? skill->Desc()->name : std::string("none"));
    }
    bin::WriteI32(out, m_kit.SelectedSkill());
    bin::WriteString(out, m_name);
    bin::WriteString(out, m_profile.cName);
    bin::WriteString(out, m_profile.npcName);
    bin::WriteCount(out, m_attributes.Stats().size());
    for (const auto& [statName, stat] : m_attributes.Stats()) {
        bin::WriteString(out, statName);
        bin::WriteF64(out, stat.base);
    }
    if (!m_brush.Save(out)) return false;
    bin::WriteCount(out, m_controllers.size());
    for (CController* controller : m_controllers) {
        CControlCommand command(CControlCommand::Push, controller->name, controller->parameters, controller->flag);
        if (!command.Write(out) || !controller->SaveState(out)) return false;
    }
    if (!m_emitter.Save(out)) return false;
    bin::WriteCount(out, m_values.Stats().size());
    for (const auto& [valueName, value] : m_values.Stats()) {
        bin::WriteString(out, valueName);
        bin::WriteF64(out, value);
    }
    m_kit.PurgeItems();
    bin::WriteCount(out, m_kit.Items().size());
    for (const CItemDesc& item : m_kit.Items())
        if (!item.SaveState(out)) return false;
    if (!m_kit.Items().empty()) bin::WriteI32(out, m_kit.SelectedItem());
    if (!m_links.Save(out)) return false;
    bin::WriteU8(out, m_colourOverride ? 1 : 0);
    if (m_colourOverride) {
        bin::WriteF32(out, m_overrideColour.r);
        bin::WriteF32(out, m_overrideColour.g);
        bin::WriteF32(out, m_overrideColour.b);
        bin::WriteF32(out, m_overrideColour.a);
    }
    bin::WriteU8(out, m_active);
    bin::WriteU8(out, 0);
    return static_cast<bool>(out);
}

bool CCharacter::Load(std::istream& in) {
    if (!CWorldObject::Load(in)) return false;
    if (auto* ground = dynamic_cast<CTerrain*>(m_contact.owner); ground && shape)
        shape->z = ground->GetHeight(GetX(), GetY());

    std::uint16_t reserved = 0;
    if (!bin::ReadF32(in, m_vitals.hurtTotal) || !bin::ReadF32(in, m_vitals.squashFade) ||
        !bin::ReadI16(in, m_vitals.deathState) || !bin::ReadU16(in, reserved))
        return false;

    std::uint32_t slotCount = 0;
    if (!bin::ReadCount(in, slotCount, kMinSlot) || slotCount < 1 || slotCount > INT_MAX) return false;
    m_kit.RemoveSlots();
    for (std::uint32_t i = 0; i < slotCount; ++i) {
        std::uint8_t filled = 0;
        if (!bin::ReadU8(in, filled)) return false;
        m_kit.AddEmptySlot();
        if (filled != 1) continue;
        std::string descName;
        if (!ReadText(in, descName)) return false;
        SetSkill(static_cast<int>(i), descName);
    }
    std::int32_t selected = -1;
    if (!bin::ReadI32(in, selected)) return false;
    m_kit.SelectSkill(selected);

    if (!ReadText(in, m_name) || !ReadText(in, m_profile.cName) || !ReadText(in, m_profile.npcName)) return false;
    // A character never loaded from a file has no .npc name to load.
    if (!m_profile.npcName.empty() && !LoadNpcFile(m_profile.npcName)) return false;

    std::uint32_t count = 0;
    if (!bin::ReadCount(in, count, kMinNamedValue)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string statName;
        double base = 0.0;
        if (!ReadText(in, statName) || !bin::ReadF64(in, base)) return false;
        CStat& stat = m_attributes.Insert(statName);
        stat.base = base;
        stat.dirty = true;
    }
    if (!m_brush.Load(in)) return false;

    ClearControllers();
    if (!bin::ReadCount(in, count, kMinController)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        CControlCommand command;
        if (!command.Read(in) || !PushControlFromCommand(command)) return false;
        if (!m_controllers.back()->LoadState(in)) return false;
    }

    if (!m_emitter.Load(in)) return false;
    m_values.Stats().clear();
    if (!bin::ReadCount(in, count, kMinNamedValue)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string valueName;
        double value = 0.0;
        if (!ReadText(in, valueName) || !bin::ReadF64(in, value)) return false;
        m_values.Insert(valueName) = value;
    }

    m_kit.Items().clear();
    m_kit.SelectItem(-1);
    if (!bin::ReadCount(in, count, kMinItem)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        CItemDesc item;
        if (!item.LoadState(in)) return false;
        m_kit.Items().push_back(std::move(item));
    }
    std::int32_t selectedItem = -1;
    if (count > 0 && !bin::ReadI32(in, selectedItem)) return false;
    m_kit.SelectItem(selectedItem);

    if (!m_links.Load(in)) return false;
    std::uint8_t flag = 0;
    if (!bin::ReadU8(in, flag)) return false;
    m_colourOverride = flag;
    if (m_colourOverride == 1 &&
        !(bin::ReadF32(in, m_overrideColour.r) && bin::ReadF32(in, m_overrideColour.g) &&
          bin::ReadF32(in, m_overrideColour.b) && bin::ReadF32(in, m_overrideColour.a)))
        return false;
    std::uint8_t endMark = 1;
    return bin::ReadU8(in, m_active) && bin::ReadU8(in, endMark) && endMark == 0;
}

bool CCharacter::PushControlFromCommand(CControlCommand& command) {
    const CControllerFactory* factory = ControllerRegistry::Find(command.name);
    if (!factory) return false;
    CController* controller = factory->Create(this);
    if (!controller) return false;
    m_controllers.push_back(controller);
    controller->name = command.name;
    controller->parameters = command.parameters;
    controller->flag = command.flag;

    std::string text;
    if (command.flag == 0) {
        text = command.parameters;
        command.parameters = "inline";
    } else if (command.parameters.empty()) {
        text = m_profile.localControlText;
        command.parameters = "local";
    } else {
        std::string path;
        // A folder or a device named by the record is a file that does not open.
        if (!JoinUnder("path_script", command.parameters + ".gus", path) || !PlatformReadFile(path, text)) return false;
    }
    return controller->ParseParameters(text, command.parameters);
}
