// Finding a game object's interfaces from a collision shape it owns. Code
// that meets only a shape (a sensor's touch, an explosion, the interact
// probe) asks the casters of a list in order and takes the first answer that
// is not null. Characters register their casters here (and their damage
// casters in physics/damage_receiver.h); items and regions, above this
// folder, register interactable casters too.
//
// CInteractable, what the player can interact with, lives here because the
// character is one and the interaction detector is a character part. A
// thing whose body has one holds it as a member, CInteractPart, which asks
// its owner (core/body_owner.h); a region is one itself. The
// attracted-item casters answer the body of an item that the player's item
// pull sensor draws in (items register theirs), and the loose-item maker
// scatters a dying character's carried items as items of its world.
//
// Ownership: the lists point at casters that live for the whole run (static
// objects of their types); the lists are made on first use and never freed.
#pragma once

#include "core/body_owner.h"

#include <vector>

class CCollisionShape;
class CFactionSet;
class CItemDesc;
class CKestWorld;
class CWorldObject;

class CInteractable {
public:
    virtual ~CInteractable() = default;
    // The distance from the point to the object's surface.
    virtual float DistanceTo(float x, float y, float z) = 0;
    // Shows the object as interactable, strength 0..1.
    virtual void Highlight(float strength) = 0;
    // Starts the interaction; false when nothing happened.
    virtual bool Interact() = 0;
};

// The interaction part of a body: what the casters answer for its owner's
// shape. It keeps a reference to its owner and dies with it.
class CInteractPart final : public CInteractable {
public:
    explicit CInteractPart(CBodyOwner& owner) : m_owner(owner) {}
    CInteractPart(const CInteractPart&) = delete;
    CInteractPart& operator=(const CInteractPart&) = delete;

    float DistanceTo(float x, float y, float z) override { return m_owner.DistanceTo(x, y, z); }
    void Highlight(float strength) override { m_owner.Highlight(strength); }
    bool Interact() override { return m_owner.Interact(); }

private:
    CBodyOwner& m_owner;
};

class CFactionCaster {
public:
    virtual ~CFactionCaster() = default;
    virtual CFactionSet* FindFactions(CCollisionShape* shape) = 0;
};

class CInteractableCaster {
public:
    virtual ~CInteractableCaster() = default;
    virtual CInteractable* FindInteractable(CCollisionShape* shape) = 0;
};

class CAttractedItemCaster {
public:
    virtual ~CAttractedItemCaster() = default;
    // The world object of the item owning the shape when its description
    // asks to be attracted, else null.
    virtual CWorldObject* FindAttracted(CCollisionShape* shape) = 0;
};

std::vector<CFactionCaster*>& GetFactionCasterList();
std::vector<CInteractableCaster*>& GetInteractableCasterList();
std::vector<CAttractedItemCaster*>& GetAttractedItemCasterList();

// The interactable caster of a type T whose objects Find finds from the
// shapes they own, and its registration: the first call appends it to the
// list, later calls do nothing.
template <typename T, T* (*Find)(CCollisionShape*)>
class TInteractableCaster : public CInteractableCaster {
public:
    CInteractable* FindInteractable(CCollisionShape* shape) override { return Find(shape); }
};
template <typename T, T* (*Find)(CCollisionShape*)>
void RegisterInteractableCaster() {
    static TInteractableCaster<T, Find> caster;
    static const bool registered = (GetInteractableCasterList().push_back(&caster), true);
    (void)registered;
}

// The first answer of the casters in list order, or null.
CFactionSet* FindFactionSet(CCollisionShape* shape);
CInteractable* FindInteractable(CCollisionShape* shape);
CWorldObject* FindAttractedItem(CCollisionShape* shape);

// Makes a loose item of the world from a carried-item record, lying at
// (x, y), and answers its world object; null when the world makes none.
// The item lives above this folder: objects/ installs the maker with a
// static registrar. Answers the one installed before; null uninstalls.
using LooseItemMaker = CWorldObject* (*)(CKestWorld& world, const CItemDesc& desc, float x, float y);
LooseItemMaker SetLooseItemMaker(LooseItemMaker maker);
