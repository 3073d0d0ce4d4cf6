#include "shell/display_list.h"

#include "platform/gl.h"
#include "platform/window.h"

DisplayListRegistry g_DisplayListRegistry;

DisplayListHolder::~DisplayListHolder() {
    DeleteLists();
    if (owner) owner->RemoveMember(this);
}

void DisplayListHolder::DeleteLists() {
    if (listCount == 0) return;
    // Without a context the lists have died with it; GL must not be called.
    if (PlatformHasWindow()) glDeleteLists(firstList, listCount);
    firstList = 0;
    listCount = 0;
}

void DisplayListHolder::RebuildLists() {
    DeleteLists();
    Rebuild(firstList, listCount);
}

void DisplayListRegistry::DeleteAll() {
    for (DisplayListHolder* holder : *this) holder->DeleteLists();
}

void DisplayListRegistry::RebuildAll() {
    // A holder's Rebuild may register further holders; index rather than
    // iterate so a growing registry does not invalidate the walk.
    for (int i = 0; i < Count(); ++i) At(i)->RebuildLists();
}
