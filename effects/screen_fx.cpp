/*
 * Carries what the filters share: binding parameters, saving and loading, work textures and
 * creation by filter name. Binding, Save and Load each ask the derived class for its key list
 * through ListKeys, so the order of that list is also the layout of the record. CreateScreenFX
 * searches the registry for a factory, whose Create makes the effect and links it back for
 * TypeName.
 */
#include "effects/screen_fx.h"

#include "platform/binstream.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "script/script_instance.h"

#include <variant>

namespace {

constexpr int kMaxWorkTextureSide = 1024;

// A name of 255 characters is written; one of 256 is refused before a byte of it reaches the
// stream.
bool WriteName(std::ostream& out, const std::string& name) {
    return name.size() <= kMaxScreenFXName && bin::WriteString(out, name);
}

} // namespace

CScreenFX::~CScreenFX() { ReleaseWorkTextures(); }

void CScreenFX::Update(float) {}

void CScreenFX::ListKeys(CScreenFXKeys&) {}

const std::string& CScreenFX::TypeName() const {
    static const std::string kNone;
    return m_factory ? m_factory->Name() : kNone;
}

// BoundOnly keys are bound here too. Each cast undoes the conversion to void* in the matching Add
// function, so a key's kind must agree with its field's real type.
void CScreenFX::BindParameters(CScriptInstance* instance) {
    CScreenFXKeys keys;
    ListKeys(keys);
    for (const CScreenFXKeys::Key& key : keys.Keys()) {
        switch (key.kind) {
        case CScreenFXKeys::Int: instance->BindIntProperty(static_cast<kest_long*>(key.field), key.name); break;
        case CScreenFXKeys::Float: instance->BindFloatProperty(static_cast<float*>(key.field), key.name); break;
        case CScreenFXKeys::String:
            instance->BindStringProperty(static_cast<std::string*>(key.field), key.name);
            break;
        }
    }
}

bool CScreenFX::Save(std::ostream& out) {
    CScreenFXKeys keys;
    ListKeys(keys);
    for (const CScreenFXKeys::Key& key : keys.Keys()) {
        // A BoundOnly key leaves nothing in the record: paint, whose keys are all of that use,
        // writes no bytes and still succeeds.
        if (key.use != CScreenFXKeys::BoundAndSaved) continue;
        bool written = false;
        switch (key.kind) {
        case CScreenFXKeys::Int: written = bin::WriteI32(out, *static_cast<kest_long*>(key.field)); break;
        case CScreenFXKeys::Float: written = bin::WriteF32(out, *static_cast<float*>(key.field)); break;
        case CScreenFXKeys::String: written = WriteName(out, *static_cast<std::string*>(key.field)); break;
        }
        if (!written) return false;
    }
    return true;
}

bool CScreenFX::Load(std::istream& in) {
    CScreenFXKeys keys;
    ListKeys(keys);
    // Everything is read before anything is stored.
    std::vector<std::variant<kest_long, float, std::string>> values;
    for (const CScreenFXKeys::Key& key : keys.Keys()) {
        if (key.use != CScreenFXKeys::BoundAndSaved) continue;
        bool read = false;
        switch (key.kind) {
        case CScreenFXKeys::Int: {
            std::int32_t v = 0;
            read = bin::ReadI32(in, v);
            values.emplace_back(static_cast<kest_long>(v));
            break;
        }
        case CScreenFXKeys::Float: {
            float v = 0.0f;
            read = bin::ReadF32(in, v);
            values.emplace_back(v);
            break;
        }
        case CScreenFXKeys::String: {
            std::string v;
            read = bin::ReadString(in, v, kMaxScreenFXName);
            values.emplace_back(std::move(v));
            break;
        }
        }
        // If a letter box record ends after color, this returns with both m_color and m_size
        // untouched.
        if (!read) return false;
    }
    std::size_t next = 0;
    // This pass must skip the same keys as the first, since next counts only values that were
    // read. Out of step, std::get would meet another type and throw, or a field would take its
    // neighbour's value.
    for (const CScreenFXKeys::Key& key : keys.Keys()) {
        if (key.use != CScreenFXKeys::BoundAndSaved) continue;
        auto& value = values[next++];
        switch (key.kind) {
        case CScreenFXKeys::Int: *static_cast<kest_long*>(key.field) = std::get<kest_long>(value); break;
        case CScreenFXKeys::Float: *static_cast<float*>(key.field) = std::get<float>(value); break;
        case CScreenFXKeys::String: *static_cast<std::string*>(key.field) = std::move(std::get<std::string>(value)); break;
        }
    }
    return true;
}

bool CScreenFX::SaveBase(std::ostream& out) const {
    return WriteName(out, instanceName) && bin::WriteF32(out, strength) && bin::WriteF32(out, fadeRate) &&
           bin::WriteF32(out, fadeTarget) && bin::WriteU8(out, removeAtZero ? 1 : 0);
}

bool CScreenFX::LoadBase(std::istream& in) {
    std::string name;
    float s = 0.0f, rate = 0.0f, target = 0.0f;
    std::uint8_t remove = 0;
    if (!bin::ReadString(in, name, kMaxScreenFXName) || !bin::ReadF32(in, s) || !bin::ReadF32(in, rate) ||
        !bin::ReadF32(in, target) || !bin::ReadU8(in, remove))
        return false;
    instanceName = std::move(name);
    strength = s;
    fadeRate = rate;
    fadeTarget = target;
    removeAtZero = remove != 0;
    return true;
}

void CScreenFX::MakeWorkTextures(int side, bool single) {
    ReleaseWorkTextures();
    if (side > kMaxWorkTextureSide) side = kMaxWorkTextureSide;
    for (int i = 0; i < (single ? 1 : 2); ++i) {
        m_work[i] = CreateAnonymousTexture(side, side);
        if (m_work[i]) m_workNames[i] = m_work[i]->name;
    }
}

bool CScreenFX::ReadyWorkTextures(int side, bool single) {
    // One missing texture remakes the whole set. Textures already there are kept whatever their
    // size, so side matters only when they are made.
    if (!m_work[0] || (!single && !m_work[1])) MakeWorkTextures(side, single);
    return m_work[0] && (single || m_work[1]);
}

void CScreenFX::ReleaseWorkTextures() {
    for (int i = 0; i < 2; ++i) {
        if (m_work[i]) ReleaseTexture(m_workNames[i]);
        // The null pointer lets the destructor call this again after a Load that already released
        // the textures.
        m_work[i] = nullptr;
        m_workNames[i].clear();
    }
}

std::unique_ptr<CScreenFX> CScreenFXFactory::Create() const {
    std::unique_ptr<CScreenFX> effect = m_maker();
    // An effect constructed without a factory keeps a null m_factory, which TypeName answers with
    // an empty name.
    if (effect) effect->m_factory = this;
    return effect;
}

std::vector<const CScreenFXFactory*>& GetScreenFXRegistry() {
    // Built on the first call, so registrars in other source files can run before this file's own
    // statics. It is never deleted, so destruction at exit cannot take it from a late user.
    static auto* registry = new std::vector<const CScreenFXFactory*>;
    return *registry;
}

std::unique_ptr<CScreenFX> CreateScreenFX(const std::string& filterName) {
    for (const CScreenFXFactory* factory : GetScreenFXRegistry())
        if (factory->Name() == filterName) return factory->Create();
    return nullptr;
}
