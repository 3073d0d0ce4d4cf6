// The world's character list and its operations.
#include "world/kest_world.h"

#include "physics/world_object.h"
#include "world/internal/world_lists.h"
#include "world/internal/world_parts.h"

// Returns null when no factory is installed or it makes nothing. Otherwise the character joins the
// list first, then its body is linked as shown and spawned, which puts it at a random spawn point,
// or at the origin without one, on the terrain's height.
CWorldCharacter* CKestWorld::MakeCharacter(int creationValue) {
    CCharacterFactory* factory = GetCharacterFactory();
    CWorldCharacter* character = factory ? factory->Make(creationValue) : nullptr;
    if (!character) return nullptr;
    Link(character);
    LinkBody(character->BodyParts(), true, &character->WorldObject());
    return character;
}

namespace {

bool Alive(const CWorldCharacter* character) {
    return !const_cast<CWorldCharacter*>(character)->WorldObject().dead;
}

} // namespace

// A dead namesake is passed over, so a living one further down the list is still found.
CWorldCharacter* CKestWorld::FindCharacter(const std::string& name) const {
    for (CWorldCharacter* character : m_characters)
        if (character->CharacterName() == name && Alive(character)) return character;
    return nullptr;
}

void CKestWorld::FindCharacters(std::vector<CWorldCharacter*>& out, const std::string& name) const {
    out.clear();
    for (CWorldCharacter* character : m_characters)
        if (character->CharacterName() == name && Alive(character)) out.push_back(character);
}

void CKestWorld::FindCharactersInRect(std::vector<CWorldCharacter*>& out, float x1, float y1, float x2,
                                      float y2) const {
    FindInRect(m_characters, out, x1, y1, x2, y2);
}

bool CKestWorld::DeleteCharacterOfView(int creationValue) {
    for (CWorldCharacter* character : m_characters) {
        // Returning at once matters: the deletion unlinks the character from the list this loop
        // walks.
        if (character->CreationValue() == creationValue) return DeleteObject(character);
    }
    return false;
}

bool CKestWorld::DeleteObject(CWorldCharacter* character) {
    delete character;
    return true;
}

void CKestWorld::SetAllCharactersActive(bool active) {
    for (CWorldCharacter* character : m_characters) character->SetActive(active);
}

// A character not yet linked has no world to leave. The derived part is already destroyed here, so
// Unlink must not rely on BodyParts or other overrides.
CWorldCharacter::~CWorldCharacter() {
    if (m_world) m_world->Unlink(this);
}

namespace {
// Null before any dynamic initialisation, so a static registrar in another source file can install
// its factory without this line overwriting it.
CCharacterFactory* g_characterFactory = nullptr;
} // namespace

CCharacterFactory* GetCharacterFactory() { return g_characterFactory; }
void SetCharacterFactory(CCharacterFactory* factory) { g_characterFactory = factory; }
