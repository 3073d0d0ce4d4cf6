/*
 * Keeps one list of casters per interface and asks its casters in turn, so registration order
 * decides which answer wins.
 */
#include "characters/casters.h"

std::vector<CFactionCaster*>& GetFactionCasterList() {
    // Built inside the call, the list is ready even for a registrar running during another file's
    // static initialisation.
    static auto* list = new std::vector<CFactionCaster*>;
    return *list;
}

std::vector<CInteractableCaster*>& GetInteractableCasterList() {
    static auto* list = new std::vector<CInteractableCaster*>;
    return *list;
}

std::vector<CAttractedItemCaster*>& GetAttractedItemCasterList() {
    static auto* list = new std::vector<CAttractedItemCaster*>;
    return *list;
}

CFactionSet* FindFactionSet(CCollisionShape* shape) {
    for (CFactionCaster* caster : GetFactionCasterList())
        if (CFactionSet* set = caster->FindFactions(shape)) return set;
    return nullptr;
}

CInteractable* FindInteractable(CCollisionShape* shape) {
    for (CInteractableCaster* caster : GetInteractableCasterList())
        if (CInteractable* found = caster->FindInteractable(shape)) return found;
    return nullptr;
}

CWorldObject* FindAttractedItem(CCollisionShape* shape) {
    // A caster must not register another while answering: growing the vector would invalidate this
    // loop's iterators.
    for (CAttractedItemCaster* caster : GetAttractedItemCasterList())
        if (CWorldObject* found = caster->FindAttracted(shape)) return found;
    return nullptr;
}
