// The world's factory of entities and its per-type lists.

#include "world/kest_world.h"

#include "world/internal/world_lists.h"
#include "world/internal/world_parts.h"

CWorldEntity* CKestWorld::CreateObject(const ClassId& id) {
    const ClassRegistry& registry = GetClassRegistry();
    const auto found = registry.find(id);
    if (found == registry.end()) return nullptr;
    CWorldEntity* entity = found->second->Create();
    if (!entity) return nullptr;
    // Init runs before the entity is in any of the world's lists.
    if (!entity->Init(this)) {
        delete entity;
        return nullptr;
    }
    Link(entity);
    LinkBody(entity->BodyParts());
    return entity;
}

bool CKestWorld::DeleteEntity(CWorldEntity* entity) {
    delete entity;
    return true;
}

TObjectList* CKestWorld::GetTypeList(const ClassId& id) {
    if (const auto held = m_typeLists.find(id); held != m_typeLists.end()) return held->second;
    const ClassRegistry& registry = GetClassRegistry();
    const auto found = registry.find(id);
    if (found == registry.end()) return nullptr;
    TObjectList* list = found->second->MakeList();
    if (list) m_typeLists[id] = list;
    return list;
}
