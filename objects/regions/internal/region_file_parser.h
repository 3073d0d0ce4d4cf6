// The reader of region files (.drd): entries in the description-file form,
// read into one region. Categories (char_over, char_enter, char_exit,
// char_examine, continuous) choose the action list that the terms fill:
// action appends a script, and an event block (the event term, a begin
// entry holding the event description, an end entry, the last two
// introduced by "##") appends an event. A parser lives for one
// CRegion::LoadRegionFile and changes only its region.
#pragma once

#include "objects/regions/region.h"
#include "script/ded_parser.h"

#include <string>

class CRegionFileParser : public CDedParser {
public:
    explicit CRegionFileParser(CRegion* region) : m_region(region) {}

    // The path also names the file in the error boxes.
    bool Load(const std::string& path) override;
    // One entry; false (after its box) stops the file.
    bool HandleEntry(const std::string& name, const std::string& text) override;

private:
    // The list the action and begin terms fill, found anew for every term
    // (appending a trigger may move the others): which list, and for the
    // trigger categories the trigger's index.
    enum class Category { kNone, kOver, kEnter, kExit, kExamine, kContinuous };
    RegionActions* CurrentList();
    // The character name a category's text gives, read by running "*s=" +
    // text; false when the run fails.
    bool ReadCharacterName(const std::string& text, std::string& name);

    CRegion* const m_region; // not owned
    Category m_category = Category::kNone;
    std::size_t m_trigger = 0;
};
