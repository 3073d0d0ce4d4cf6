// World entities and the class registry: the objects a world makes by class
// id (explosions, projectiles, regions, light objects, items, land changers,
// the objects of skills), the program-wide registry of their types, and a
// world's per-type lists of them.
//
// Joining with a new type (in the type's own folder, above world/):
//
//   class CLightObject : public CWorldEntity {
//   public:
//       CLightObject() { classId = GetClass()->Id(); }
//       static CClassRegistration* GetClass(const ClassId* id = nullptr) {
//           return ClassRegistrationOf<CLightObject>(id);
//       }
//       bool Init(CKestWorld* world) override { return JoinTypeList(world); }
//       ...
//   };
//   // in its .cpp, so the type is registered before the program entry:
//   static const TClassRegistrar<CLightObject> s_lightObjectClass(kLightObjectClassId);
//
// Ownership: registrations are made once per type and live until the program
// ends; the registry only points at them. A world owns its entities and its
// type lists (world/kest_world.h); a type list never owns the entities in it.
// An entity leaves the world's entity list, its type list and the terrain's
// contact list in its own destructor. Window thread only; the registry is
// filled before the program entry and only read afterwards.
#pragma once

#include "core/body_owner.h"
#include "core/handle_list.h"
#include "render/resource_list.h"
#include "terrain/terrain_contact.h"
#include "world/class_id.h"
#include "world/world_body.h"

#include <iosfwd>
#include <map>

class CKestWorld;
class CLight;
class CWorldEntity;
class TObjectList;

// One entity type: its id and how to make its objects and its per-world list.
// Constructing one enters it in the registry under its id, replacing an
// earlier registration of that id.
class CClassRegistration {
public:
    explicit CClassRegistration(const ClassId& id);
    // Leaves the registry when the registry still holds this registration.
    virtual ~CClassRegistration();
    CClassRegistration(const CClassRegistration&) = delete;
    CClassRegistration& operator=(const CClassRegistration&) = delete;

    // A new, default-constructed object of the type.
    virtual CWorldEntity* Create() = 0;
    // A new, empty per-type list for a world, carrying the type's id.
    virtual TObjectList* MakeList() = 0;

    const ClassId& Id() const { return m_id; }

private:
    ClassId m_id;
};

// Every registered type by id, made on first use and never destroyed.
using ClassRegistry = std::map<ClassId, CClassRegistration*>;
ClassRegistry& GetClassRegistry();

// The registration of a type T that is default-constructible.
template <typename T>
class TClassRegistration : public CClassRegistration {
public:
    explicit TClassRegistration(const ClassId& id) : CClassRegistration(id) {}
    CWorldEntity* Create() override { return new T; }
    TObjectList* MakeList() override;
};

// The body of a type's class getter: the first call with an id makes the
// type's registration, which every call returns; without an id and before
// that, none.
template <typename T>
CClassRegistration* ClassRegistrationOf(const ClassId* id) {
    static CClassRegistration* registration = nullptr;
    if (!registration && id) registration = new TClassRegistration<T>(*id);
    return registration;
}

// A static registrar: registers T under id (through T::GetClass) before the
// program entry runs.
template <typename T>
struct TClassRegistrar {
    explicit TClassRegistrar(const ClassId& id) { T::GetClass(&id); }
};

// An entity's place in its world's list of its type.
class CObjectListLink : public THandleListMember {
public:
    explicit CObjectListLink(CWorldEntity* owningEntity) : entity(owningEntity) {}
    CWorldEntity* const entity;
};

// A world's objects of one type, in the order they joined (removal moves the
// last into the gap). Made by the type's registration on first use; deleting
// it unlinks every member and deletes none.
class TObjectList : public THandleList<CObjectListLink> {
public:
    explicit TObjectList(const ClassId& typeId) : id(typeId) {}

    CWorldEntity* Entity(int i) const { return At(i)->entity; }
    // The member at i as its own type; the caller knows the list's type.
    template <typename T>
    T* As(int i) const {
        return static_cast<T*>(Entity(i));
    }

    const ClassId id;
};

template <typename T>
TObjectList* TClassRegistration<T>::MakeList() {
    return new TObjectList(Id());
}

// Base of every factory-made object. Through its CTerrainContact base it is a
// member of its terrain's contact list. The world makes it with
// CKestWorld::CreateObject: Init first, then it joins the world's entity list,
// then its body is linked as every body is (the terrain first, the view
// registry only on the server side).
class CWorldEntity : public CTerrainContact, public CBodyOwner {
public:
    CWorldEntity() = default;
    // Leaves the world's entity list (the last entity takes its place) and
    // its type list; then the terrain contact part leaves the terrain.
    ~CWorldEntity() override;
    CWorldEntity(const CWorldEntity&) = delete;
    CWorldEntity& operator=(const CWorldEntity&) = delete;

    // Its parts that join the world's parts (world/world_body.h); the base
    // has its terrain contact alone.
    virtual WorldBody BodyParts();
    // The entity's own record in level and save files (after its class id).
    virtual bool Save(std::ostream& out) const = 0;
    virtual bool Load(std::istream& in) = 0;
    // What a level holding the entity needs; the base needs nothing.
    virtual ResourceList GetRequiredResources() const;
    // Once a frame from the world's update; the base does nothing.
    virtual void Update(float dt);
    // Made ready for world, before the entity joins any of its lists; false
    // refuses it (the world deletes it).
    virtual bool Init(CKestWorld* world) = 0;

    // Joins world's list of this entity's type (made on first use), leaving
    // any other list first; false when the type is not registered or the
    // entity is already in that list. What most types' Init does.
    bool JoinTypeList(CKestWorld* world);

    // The world whose entity list holds the entity and its place there.
    CKestWorld* World() const { return m_world; }
    int WorldIndex() const { return m_index; }

    ClassId classId;  // each type's constructor copies its registration's id
    bool dead = false; // set: the world deletes the entity after its update
    CObjectListLink typeLink{this};

private:
    friend class CKestWorld;
    CKestWorld* m_world = nullptr;
    int m_index = -1;
};

// An entity carrying a light that the level editor shows as an icon: the
// world's editor display finds light objects through it.
class CLightOwner {
public:
    virtual ~CLightOwner() = default;
    virtual const CLight& Light() const = 0;
};
