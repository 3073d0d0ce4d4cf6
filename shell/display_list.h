// Display lists die with the GL context, and F11 destroys the context with
// the window. Every object that compiles display lists therefore keeps them in
// a DisplayListHolder registered in the one registry: when the window goes,
// every holder forgets its lists; when a new window exists, every holder
// builds them again.
#pragma once

#include "core/handle_list.h"

class DisplayListRegistry;

class DisplayListHolder : public THandleListMember {
public:
    DisplayListHolder() = default;
    // Deletes the lists, then leaves the registry.
    ~DisplayListHolder() override;

    // Deletes the lists, if there are any, and forgets them.
    void DeleteLists();
    // DeleteLists, then Rebuild.
    void RebuildLists();
    // The owner generates its lists in the current context and writes the
    // first name and the count through the references (normally this
    // holder's own firstList and listCount).
    virtual void Rebuild(unsigned& first, int& count) = 0;

    unsigned firstList = 0; // 0 when there are no lists
    int listCount = 0;
};

class DisplayListRegistry : public THandleList<DisplayListHolder> {
public:
    // Registers a holder, moving it from any other list; a holder already
    // here stays where it is. Owners register a holder as soon as they have
    // one and, when it has no lists yet, call Rebuild on it at once.
    void Add(DisplayListHolder* holder) { THandleList<DisplayListHolder>::Add(holder); }
    // Every holder deletes and forgets its lists, in registry order. After
    // the context is gone only the forgetting matters.
    void DeleteAll();
    // Every holder rebuilds its lists, in registry order.
    void RebuildAll();
};

// The program's registry; destroying it unlinks the holders still in it and
// leaves their lists alone.
extern DisplayListRegistry g_DisplayListRegistry;
