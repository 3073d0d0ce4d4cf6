// Light objects: named lights placed in a level. A CLightObject embeds the
// light-sprite emitter whose spot light lights the scene; the world's light
// sprites step that emitter every frame, the light object itself does nothing
// per frame. It adds what a level object needs: a class id, a place in the
// world's list of lights, a name by which the light_* script commands
// (light_commands.cpp) and the level editor find it, and its record in level
// and save files.
//
// Record (after the class id, little-endian): the emitter record with its
// light record (effects/light_emitter_record.h, scene/light_record.h), the
// name as NUL-terminated bytes (at most kLightNameMaxBytes, may be empty),
// then an end byte, written 0 and required to be 0 on loading.
//
// Ownership: the world owns its light objects (CKestWorld::CreateObject,
// DeleteEntity); a light object owns its emitter, which leaves the light
// sprites (its light leaving the scene's lights) when the object is
// destroyed, before the object leaves the light list and the entity list.
// The program-wide empty list GetWorldLightList hands out is never deleted.
// Window thread only.
#pragma once

#include "core/vector.h"
#include "effects/light_sprites.h"
#include "world/world_entity.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class CKestWorld;

// The longest name a light record may carry.
constexpr std::size_t kLightNameMaxBytes = 1024;

class CLightObject : public CWorldEntity, public CLightOwner {
public:
    // In no list, the emitter with its defaults, an empty name.
    CLightObject();
    ~CLightObject() override;

    // The light type's registration, made by the first call (the static
    // registrar's, before the program entry).
    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // Its emitter joins the world's light sprites, leaving any list it was
    // in; nothing when it is already there.
    WorldBody BodyParts() override;
    // Writes the record; false (nothing more written) when the emitter's
    // record fails.
    bool Save(std::ostream& out) const override;
    // Reads the record; false on a failed emitter record, a name running to
    // the end of the stream or past kLightNameMaxBytes, a missing end byte
    // or one other than 0. The name is kept only on success; a failed load
    // may have read the emitter, and the reader deletes the object.
    bool Load(std::istream& in) override;
    // Joins world's light list, leaving any other list first; false when the
    // world has no light list or the light is already in it.
    bool Init(CKestWorld* world) override;
    // Always (0, 0, 0): the light's place is its emitter's.
    Vec3 GetPosition() const override { return {}; }
    // The light the level editor shows as an icon.
    const CLight& Light() const override { return emitter.light; }

    CLightSpriteEmitter emitter;
    std::string name; // several lights may share one
};

// The world's list of light objects (made on first use), or a program-wide
// empty list when world is null or has none.
const TObjectList& GetWorldLightList(CKestWorld* world);
// Empties out, then appends in the order of the world's light list every
// light whose name equals name byte for byte; nothing without a world. The
// first form looks in the action world.
void FindLights(CKestWorld* world, const std::string& name, std::vector<CLightObject*>& out);
void FindLights(const std::string& name, std::vector<CLightObject*>& out);
