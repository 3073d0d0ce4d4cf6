// Construction, destruction, the parts' small operations, the casters and
// the registrations of the character unit.
#include "characters/character.h"

#include "characters/internal/this_binding.h"
#include "physics/collision_circle.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

int g_lightBrackets = 1;
float g_bracketSize = 100.0f;

// The character's damage part behind the shape, or null.
CDamageProps* DamagePartOf(CCollisionShape* shape) {
    CCharacter* c = CharacterFromWorldObject(shape);
    return c ? &c->DamagePart() : nullptr;
}

struct DamageCaster : CBodyCaster {
    CDamageReceiver* FindReceiver(CCollisionShape* s) override { return DamagePartOf(s); }
};
struct PropsCaster : CCollisionPropsCaster {
    CCollisionProps* FindProps(CCollisionShape* s) override { return DamagePartOf(s); }
};
struct FactionCaster : CFactionCaster {
    CFactionSet* FindFactions(CCollisionShape* s) override {
        CCharacter* c = CharacterFromWorldObject(s);
        return c ? &c->FactionPart() : nullptr;
    }
};
struct InteractableCaster : CInteractableCaster {
    CInteractable* FindInteractable(CCollisionShape* s) override {
        CCharacter* c = CharacterFromWorldObject(s);
        return c ? &c->InteractPart() : nullptr;
    }
};

// Once per run, at the first construction.
void RegisterCasters() {
    static bool done = false;
    if (done) return;
    done = true;
    static DamageCaster damage;
    static PropsCaster props;
    static FactionCaster factions;
    static InteractableCaster interactable;
    GetBodyCasterList().push_back(&damage);
    GetCollisionPropsCasterList().push_back(&props);
    GetFactionCasterList().push_back(&factions);
    GetInteractableCasterList().push_back(&interactable);
}

// The controller kind "do nothing": it holds its place on the stack.
class CDoNothingController : public CController {
public:
    using CController::CController;
};

const TControllerRegistrar<CDoNothingController> s_doNothing("do nothing");

class CMakeCharacters : public CCharacterFactory {
public:
    CWorldCharacter* Make(int creationValue) override { return new CCharacter(creationValue); }
};

const struct CharacterFactoryInstaller {
    CharacterFactoryInstaller() {
        static CMakeCharacters factory;
        SetCharacterFactory(&factory);
    }
} s_characterFactory;

} // namespace

int CharacterLightBrackets() { return g_lightBrackets; }
float CharacterBracketSize() { return g_bracketSize; }

CCharacter::CCharacter(int creationValueIn) : m_creationValue(creationValueIn) {
    RegisterCasters();

    MakeCircle(-100.0f, -100.0f, 0.1f);
    MakeRigidBody();
    deleteWhenRemoved = true;
    SetCategoryFlags(kCharacterCategory);
    ignoreMask = kCharacterIgnoreMask;

    const GlobalVarTable& vars = GlobalVars();
    m_kit.SetSlotCount(static_cast<int>(vars.GetNumber("ch_max_skills")));
    const float lightMax = static_cast<float>(vars.GetNumber("ch_light_max"));
    if (lightMax > 0.0001f) m_emitter.maximum = lightMax;
    m_emitter.SetLevel(static_cast<float>(vars.GetNumber("ch_light_start")));
    m_emitter.attract = static_cast<float>(vars.GetNumber("ch_light_attract"));
    m_emitter.range = static_cast<float>(vars.GetNumber("ch_light_range"));
    m_emitter.offset = static_cast<float>(vars.GetNumber("ch_light_offset"));
    m_emitter.glowLevel = static_cast<float>(vars.GetNumber("ch_light_glow_lvl"));
    m_emitter.light.spotExponent = static_cast<float>(vars.GetNumber("ch_light_soft"));
    m_emitter.colour = ColorRGBA{1.0f, 0.9f, 0.9f};
    m_emitter.ownerObject = &m_renderable;

    // A count below 1 counts as 1, so the bracket size stays finite.
    const double brackets = vars.GetNumber("ch_light_brackets");
    g_lightBrackets = brackets >= 1.0 && brackets < 2147483647.0 ? static_cast<int>(brackets) : 1;
    g_bracketSize = m_emitter.maximum / static_cast<float>(g_lightBrackets);

    m_pushable.radius = 0.75f;

    SetSkill(0, "interact");
    m_kit.SelectSkill(0);
}

CCharacter::~CCharacter() {
    CThisCommandsBinder::Forget(this);
    m_kit.ClearSkills();
    ClearControllers();
    // Leaving the world's list is CWorldCharacter's; the rest leave their
    // lists in their own destructors, the attached handles with the owner list.
    m_attached.DetachAll();
}

void CCharacter::ClearControllers() {
    while (!m_controllers.empty()) {
        delete m_controllers.back();
        m_controllers.pop_back();
    }
    m_commandQueue.clear();
}

// ---- parts

namespace {
CharacterViewFactory g_viewFactory = nullptr;
} // namespace

void SetCharacterViewFactory(CharacterViewFactory factory) { g_viewFactory = factory; }

void CCharacter::Report(CharacterReport& out) {
    out.name = m_name;
    out.position = {GetX(), GetY(), GetZ()};
    out.height = shape ? shape->height : 0.0f;
    // The model's matrix as the next draw takes it: a character's update
    // marks it for renewal from the body, so a body moved since (set down
    // by a command) is drawn at the old place until the next update.
    const float* m = m_renderable.WorldMatrix().m;
    const float up = 0.5f * std::max(out.height, 0.0f);
    out.drawnMiddle = {m[8] * up + m[12], m[9] * up + m[13], m[10] * up + m[14]};
    CStat* health = m_attributes.Find("health");
    out.health = health ? health->Value() : 0.0;
    out.hurt = m_vitals.hurtTotal;
    out.dead = dead || m_vitals.deathState != 0;
    out.awake = m_active != 0;
    out.control = m_controllers.empty() ? std::string() : m_controllers.back()->name;
    out.damage = std::move(m_damageRecords);
    m_damageRecords.clear();
}

std::unique_ptr<CViewBase> CCharacter::MakeView() { return g_viewFactory ? g_viewFactory(*this) : nullptr; }

void CCharacter::DrawOutline(float eyeX, float eyeY, float eyeZ) { m_model.DrawOutline(eyeX, eyeY, eyeZ); }

void CCharacter::DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) {
    m_model.DrawShadowVolume(lx, ly, lz, noCapsNeeded);
}

void CCharacter::ComputeLocalBounds(Vec3* min, Vec3* max) { m_model.ComputeLocalBounds(min, max); }

bool CCharacter::HitSegment(const Vec3* start, const Vec3* end) { return m_model.HitSegment(start, end); }

void CCharacter::OnCollide(CCollisionShape* other) {
    CWorldObject::OnCollide(other);
    CViewRegistry* registry = m_view.Registry();
    if (registry && registry->IsServer() && shape) ComputeCollisionDamage(shape, other);
}

Vec3 CCharacter::GetPosition() const {
    if (!shape) return {};
    return {GetX(), GetY(), GetZ()};
}

float CCharacter::DistanceTo(float x, float y, float z) {
    const Vec3 p = GetPosition();
    const float dx = p.x - x, dy = p.y - y, dz = p.z - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) - GetSize() * 0.5f;
}

void CCharacter::Highlight(float strength) {
    if (static_cast<float>(KestRand() % 1000) * 0.001f >= strength) return;
    if (m_profile.interactionAction.empty() && m_profile.interactionEvent.empty()) return;
    for (int i = 0; i < 3; ++i) EmitParticles("sparkle_01");
}

// The action script runs with the top controller's this_* commands; an
// action that stops at a statement it cannot read fails the interaction and
// starts no event.
bool CCharacter::Interact() {
    CScriptInstance script;
    if (!m_controllers.empty()) m_controllers.back()->RegisterThisCommands(script);
    std::istringstream in(m_profile.interactionAction);
    if (!script.Run(in) || script.LastRunFailed()) return false;
    if (!m_profile.interactionEvent.empty())
        if (CKestWorld* world = GetWorld()) world->SetPendingEvent(m_profile.interactionEvent, false);
    return true;
}

void CCharacter::SetOverrideColour(double packed) {
    // Truncated through a 64-bit integer to its low 32 bits; a number out of
    // that range (or not a number) counts as 0.
    std::uint32_t c = 0;
    if (packed > -9223372036854775808.0 && packed < 9223372036854775808.0)
        c = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(packed)));
    const auto channel = [c](int shift) { return static_cast<float>((c >> shift) & 0xFFu) / 255.0f; };
    m_overrideColour = ColorRGBA{channel(0), channel(8), channel(16)};
    m_colourOverride = 1;
}

void CCharacter::MarkDead() {
    dead = true;
    if (shape) shape->dead = true;
}

CCharacter* CharacterFromWorldObject(CCollisionShape* shape) {
    if (!shape || !(shape->categoryFlags & kCategoryCharacter)) return nullptr;
    CWorldObject* owner = nullptr;
    if (shape->kind == kShapeCircle) {
        if (auto* circle = dynamic_cast<CWorldObjectCircle*>(shape)) owner = circle->owner;
    } else if (shape->kind == kShapePolygon) {
        if (auto* polygon = dynamic_cast<CWorldObjectPolygon*>(shape)) owner = polygon->owner;
    }
    return owner ? dynamic_cast<CCharacter*>(owner) : nullptr;
}
