/*
 * Writes and reads a light's record, and finds lights by name. Save and Load hand the emitter its
 * part first, then treat name and end byte in the same order, so a change to one must be matched
 * in the other. The name search walks the type list that Init joins.
 */
#include "objects/lights/light_object.h"

#include "platform/binstream.h"
#include "world/kest_world.h"

#include <istream>
#include <ostream>

namespace {

const TClassRegistrar<CLightObject> s_lightObjectClass(kLightObjectClassId);

} // namespace

CLightObject::CLightObject() { classId = GetClass(&kLightObjectClassId)->Id(); }

// The emitter goes first (leaving the light sprites, its light the scene's
// lights), then the entity base leaves the light list and the entity list.
CLightObject::~CLightObject() = default;

CClassRegistration* CLightObject::GetClass(const ClassId* id) { return ClassRegistrationOf<CLightObject>(id); }

WorldBody CLightObject::BodyParts() { return {.contact = this, .emitter = &emitter}; }

bool CLightObject::Save(std::ostream& out) const {
    if (!emitter.Save(out)) return false;
    return bin::WriteString(out, name) && bin::WriteU8(out, 0);
}

bool CLightObject::Load(std::istream& in) {
    if (!emitter.Load(in)) return false;
    std::string readName;
    std::uint8_t end = 0;
    // A missing end byte is caught by ReadU8's result, since end already starts at 0.
    if (!bin::ReadString(in, readName, kLightNameMaxBytes) || !bin::ReadU8(in, end) || end != 0) return false;
    name = std::move(readName);
    return true;
}

bool CLightObject::Init(CKestWorld* world) { return JoinTypeList(world); }

const TObjectList& GetWorldLightList(CKestWorld* world) {
    // Held by pointer so that no destructor runs at exit and references handed out stay valid.
    static const TObjectList* const none = new TObjectList(kLightObjectClassId);
    const TObjectList* lights = world ? world->GetTypeList(kLightObjectClassId) : nullptr;
    return lights ? *lights : *none;
}

void FindLights(const std::string& name, std::vector<CLightObject*>& out) { FindLights(g_ActionWorld, name, out); }

void FindLights(CKestWorld* world, const std::string& name, std::vector<CLightObject*>& out) {
    out.clear();
    const TObjectList& lights = GetWorldLightList(world);
    // Matches are copied out before callers act, so light_kill can delete them without disturbing
    // this walk.
    for (int i = 0; i < lights.Count(); ++i) {
        auto* light = dynamic_cast<CLightObject*>(lights.Entity(i));
        if (light && light->name == name) out.push_back(light);
    }
}
