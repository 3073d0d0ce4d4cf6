/*
 * Holds the map from class id to registration and the entity defaults, and moves entities in and
 * out of a world's lists. Registrations add and remove themselves; JoinTypeList reaches the map
 * through the world's GetTypeList.
 */
#include "world/world_entity.h"

#include "world/internal/world_lists.h"
#include "world/kest_world.h"

CClassRegistration::CClassRegistration(const ClassId& id) : m_id(id) { GetClassRegistry()[id] = this; }

CClassRegistration::~CClassRegistration() {
    ClassRegistry& registry = GetClassRegistry();
    const auto it = registry.find(m_id);
    // A later registration may have taken over this id; its entry must stay.
    if (it != registry.end() && it->second == this) registry.erase(it);
}

ClassRegistry& GetClassRegistry() {
    // Never destroyed: registrations are statics whose destructors may run
    // after any other static's.
    static auto* registry = new ClassRegistry;
    return *registry;
}

CWorldEntity::~CWorldEntity() {
    if (m_world) m_world->Unlink(this);
}

WorldBody CWorldEntity::BodyParts() { return {.contact = this}; }
ResourceList CWorldEntity::GetRequiredResources() const { return {}; }
void CWorldEntity::Update(float) {}

bool CWorldEntity::JoinTypeList(CKestWorld* world) {
    TObjectList* list = world ? world->GetTypeList(classId) : nullptr;
    return list && list->Add(&typeLink);
}
