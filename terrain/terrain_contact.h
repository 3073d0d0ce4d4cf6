// The terrain part of everything that stands on the ground: world entities,
// obstacles and characters each hold one and, through it, are members of
// their terrain's member list (the terrain is the list's owner, so a member
// finds the ground it stands on through `owner`).
//
// Only the membership exists so far; the contact effects and surface sounds
// join this class when the world's objects that touch the ground do. The
// terrain never deletes a member; a destroyed member leaves its list by
// itself, and a destroyed terrain detaches every member still in it.
#pragma once

#include "core/handle_list.h"

class CTerrainContact : public THandleListMember {
public:
    CTerrainContact() = default;
    ~CTerrainContact() override = default;
};
