/*
 * Members join and leave lists through the virtual base, so no element type is needed here.
 */
#include "core/handle_list.h"

THandleListMember::~THandleListMember() {
    if (owner) owner->RemoveMember(this);
}

void THandleListMember::Assign(const THandleListMember& other) {
    if (&other == this || (owner && owner == other.owner)) return;
    if (owner) owner->RemoveMember(this);
    if (other.owner) other.owner->AddMember(this);
}
