// The character file parser: reads a .npc file into a constructed character
// entry by entry as the entries are read (CCharacter::LoadNpcFile makes one
// for each file). The entries set the character's general values (through
// CCharacter::ParseNpcGeneral), its scripts, attributes, interaction, paint
// brush scripts and first behaviours; `event` and `control` entries switch
// the entry markers to "##" so that the BEGIN/END block after them can carry
// "#" entries of another format.
//
// The parser keeps only its block, pending-BEGIN and pending-attribute state,
// for one file; everything it reads goes straight into the character, which
// it does not own. An entry it cannot use is reported through the base's
// ReportError (the message, then the entry's text) and stops the file.
#pragma once

#include "script/ded_parser.h"

#include <string>

class CCharacter;

class CNpcFileParser : public CDedParser {
public:
    // The kind of the last block entry.
    enum Block : int { None = 0, General = 1, Script = 2, Attribute = 3, Interaction = 4, Punch = 5, Spell = 6,
                       Control = 7 };

    explicit CNpcFileParser(CCharacter* character) : m_character(character) {}

    // Reads the file at path (its name is the errors' caption); after the
    // last entry commits the pending attribute. False when the file does not
    // open or an entry stops it.
    bool Load(const std::string& path) override;
    bool HandleEntry(const std::string& name, const std::string& text) override { return ParseNpcFile(name, text); }
    // Handles one entry; false (after the box) stops the file.
    bool ParseNpcFile(const std::string& entryName, const std::string& entryText);
    // Commits the pending attribute when the block is an attribute block,
    // then sets the block.
    void SetBlock(int kind);

private:
    // Into the character's attributes: the stat made without the warning,
    // its base and dirty flag, and a level-up record when the step is not 0.
    void CommitAttribute();
    // The text run as "*s=" + text or "*num=" + text, its errors naming
    // the file; false when the run fails or stops at a statement it cannot
    // read.
    bool StringValue(const std::string& text, std::string& out) const;
    bool NumberValue(const std::string& text, double& out) const;
    bool Fail(const std::string& message, const std::string& text);

    CCharacter* m_character; // not owned
    int m_block = None;
    int m_pendingBegin = 0; // 1 after `event`, 2 after `control`
    std::string m_attributeName;
    std::string m_attributeHelp;
    double m_attributeBase = 0.0;
    double m_attributeStep = 0.0;
};
