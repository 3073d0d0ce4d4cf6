// Item descriptions: what an item type is, read from its item file
// (path_item + name + ".itm"). A description is a value: an item lying in a
// world embeds its own copy, a character's carried item is a copy, and
// item_make loads a temporary one. Copying takes every field and the whole
// runner state; the copy runs on its own wait.
//
// The item file is a "#"-entry description file. Its entries: general (QEL
// setting the keys of the table in ParseGeneral), on_creation (run while the
// file loads, with the item commands), and the stored texts on_damage,
// on_pick_up, equip and unequip, which their owners run later through
// RunScript. The item commands are the sequence commands and kill_this,
// which marks the current item description: the one whose commands were
// bound last, given back to the outer one when a nested run ends.
//
// The save record holds only the file name and the runner state: the rest
// comes from the item file again, so loading runs on_creation again.
#pragma once

#include "core/color_rgba.h"
#include "platform/types.h"
#include "script/ded_parser.h"
#include "script/sequence.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CItemFileParser;
class CommandTable;
class CScriptInstance;

class CItemDesc : public CSequenceScript {
public:
    CItemDesc() = default;
    CItemDesc(const CItemDesc&) = default;
    CItemDesc& operator=(const CItemDesc&) = default;
    // A description that goes stops being the current one.
    ~CItemDesc() override;

    // Reads path_item + name + ".itm" onto this description (the name is
    // kept as the file name first). False when the file does not open, the
    // name is refused as a path, path_item is missing, or an entry fails;
    // the entries before a failing one keep their effect.
    bool LoadFile(const std::string& name);
    // One entry of the item file; false (after its report) fails the load.
    bool Parse(CItemFileParser& parser, const std::string& entry, const std::string& contents);
    // Runs a general entry with the item keys bound; false when it failed.
    // source names the text in the script error box.
    bool ParseGeneral(const std::string& contents, const std::string& source = std::string());

    // The file name, the runner state and a zero byte.
    bool SaveState(std::ostream& out) const override;
    // Reads what SaveState wrote and loads the item file again.
    bool LoadState(std::istream& in) override;
    // The sequence commands and kill_this, for this description.
    void BindCommands(CommandTable& table) override;

    // Runs an item script (on_creation, on_damage, on_pick_up, equip) in the
    // instance with the item commands bound for this description, and gives
    // the current description back to the outer one afterwards. Callers bind
    // the script's variables in the instance first. False when a statement
    // could not be read.
    bool RunScript(CScriptInstance& instance, const std::string& text);

    const std::string& GetModelName() const { return model; }

    std::string fileName;
    std::string name;
    std::string desc;
    kest_long stackable = 0;
    std::string model;
    float modelScale = 1.0f;
    kest_long modelSphereMap = 0;
    std::string tex;
    ColorRGBA color{1.0f, 1.0f, 1.0f};
    float rad = 1.0f;
    float mass = 10.0f;
    float elasticity = 0.5f;
    float drag = 0.5f;
    float friction = 5.0f; // static and kinetic
    float hardness = 0.3f;
    float lifetime = -1.0f; // seconds; negative: for ever
    kest_long playerOnly = 0;
    kest_long attracted = 0;
    std::string onDamage;
    std::string onPickUp;
    std::string equip;
    std::string unequip; // stored and copied; nothing runs it
    std::uint8_t kill = 0; // set by kill_this
};

// The current item description, as kill_this reads it; null when none.
CItemDesc* CurrentItemDesc();

// Packs red, green and blue (each clamped to 0..1, times 255, truncated)
// into one integer, red lowest; alpha is not packed.
kest_long PackItemColor(const ColorRGBA& color);

// The item file reader: a description file parser handing each entry to the
// description being filled.
class CItemFileParser : public CDedParser {
public:
    explicit CItemFileParser(CItemDesc* desc) : m_desc(desc) {}

    // Records the path for the error caption, then reads the file.
    bool Load(const std::string& path) override;
    bool HandleEntry(const std::string& name, const std::string& text) override;

private:
    CItemDesc* m_desc; // not owned
};
