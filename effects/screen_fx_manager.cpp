/*
 * Keeps the live effects in one list whose order is the drawing order and whose entries are looked
 * up by name with a linear search. Make, kill, fade and move calls change the list or set an
 * effect's rate, target and removal flag, and Update later acts on those fields once per step.
 * Saving writes the list front to back, and loading rebuilds it through MakeEffect, so the order
 * survives.
 */
#include "effects/screen_fx_manager.h"

#include "platform/binstream.h"
#include "script/script_instance.h"

#include <algorithm>
#include <sstream>

namespace {

// The name an effect read from a saved section carries until its own record
// names it.
const char* const kLoadingName = "__reserved_Deserialize_newFX";

// Times in seconds up to about this length are treated as immediate, which keeps the divisions by
// time below away from zero.
constexpr float kInstant = 0.00001f;

ScreenFXManagerSource g_source = nullptr;

} // namespace

CScreenFXManager::~CScreenFXManager() { Clear(); }

CScreenFXManager::EffectList::iterator CScreenFXManager::Find(const std::string& instanceName) {
    return std::find_if(m_effects.begin(), m_effects.end(),
                        [&](const std::unique_ptr<CScreenFX>& fx) { return fx->instanceName == instanceName; });
}

CScreenFX* CScreenFXManager::FindEffect(const std::string& instanceName) const {
    for (const std::unique_ptr<CScreenFX>& fx : m_effects)
        if (fx->instanceName == instanceName) return fx.get();
    return nullptr;
}

bool CScreenFXManager::MakeEffect(const std::string& instanceName, const std::string& filterName,
                                  const std::string& parameters) {
    std::unique_ptr<CScreenFX> effect = CreateScreenFX(filterName);
    if (!effect) return false;
    // The old effect goes only after the new one exists, so an unknown filter leaves it in place.
    // The negative time selects immediate deletion.
    KillEffect(instanceName, -1.0f);
    if (!parameters.empty()) {
        CScriptInstance instance;
        effect->BindParameters(&instance);
        std::istringstream text(parameters);
        instance.Run(text); // keys the text did not reach keep their defaults
    }
    effect->instanceName = instanceName;
    m_effects.push_back(std::move(effect));
    return true;
}

bool CScreenFXManager::KillEffect(const std::string& instanceName, float time) {
    const auto at = Find(instanceName);
    if (at == m_effects.end()) return false;
    if (time > kInstant) {
        CScreenFX& fx = **at;
        // Strength 0.8 over 2 seconds gives a rate of -0.4 a second. The target of -1 lies below
        // zero so that Update's clamp cannot hold the strength above the removal point.
        fx.fadeRate = -fx.strength / time;
        fx.fadeTarget = -1.0f;
        fx.removeAtZero = true;
    } else {
        m_effects.erase(at);
    }
    return true;
}

bool CScreenFXManager::SetFade(const std::string& instanceName, float time, float target) {
    CScreenFX* fx = FindEffect(instanceName);
    if (!fx) return false;
    fx->fadeTarget = target;
    // Going from 0.2 to 0.7 over 2 seconds gives a rate of 0.25 a second.
    if (time < kInstant) fx->strength = std::clamp(target, 0.0f, 1.0f); // the rate stays as it was
    else fx->fadeRate = (target - fx->strength) / time;
    return true;
}

bool CScreenFXManager::MoveEffect(const std::string& instanceName, bool toBack) {
    const auto at = Find(instanceName);
    if (at == m_effects.end()) return false;
    // Splicing relinks the node within the list, so pointers to the effect stay valid.
    m_effects.splice(toBack ? m_effects.end() : m_effects.begin(), m_effects, at);
    return true;
}

float CScreenFXManager::BarShare() const {
    float share = 0.0f;
    for (const auto& fx : m_effects) share = std::max(share, fx->BarShare());
    return share;
}

void CScreenFXManager::Update(float dt) {
    for (auto at = m_effects.begin(); at != m_effects.end();) {
        CScreenFX& fx = **at;
        fx.Update(dt);
        fx.strength += dt * fx.fadeRate;
        if (fx.strength > 1.0f) {
            fx.strength = 1.0f;
            fx.fadeRate = 0.0f;
        }
        // Reaching the target does not stop the fade.
        if (fx.fadeRate > 0.0f && fx.strength > fx.fadeTarget) fx.strength = fx.fadeTarget;
        else if (fx.fadeRate < 0.0f && fx.strength < fx.fadeTarget) fx.strength = fx.fadeTarget;
        // All three conditions matter: a new effect waits at strength 0 without the flag, and a
        // killed one that is fading up again has a positive rate. Erasing yields the next
        // iterator, so the loop advances only otherwise.
        if (fx.strength <= 0.0f && fx.fadeRate <= 0.0f && fx.removeAtZero) at = m_effects.erase(at);
        else ++at;
    }
}

void CScreenFXManager::Clear() {
    while (!m_effects.empty()) m_effects.pop_front();
}

bool CScreenFXManager::Save(std::ostream& out) const {
    if (!bin::WriteCount(out, m_effects.size())) return false;
    for (const std::unique_ptr<CScreenFX>& fx : m_effects) {
        const std::string& type = fx->TypeName();
        // Load reads names with the same limit, so a longer one is refused here.
        if (type.size() > kMaxScreenFXName || !bin::WriteString(out, type)) return false;
        if (!fx->SaveBase(out) || !fx->Save(out)) return false;
    }
    return true;
}

bool CScreenFXManager::Load(std::istream& in) {
    Clear();
    std::uint32_t count = 0;
    if (!bin::ReadU32(in, count) || count > kMaxSavedEffects) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string type;
        if (!bin::ReadString(in, type, kMaxScreenFXName)) return false;
        if (!MakeEffect(kLoadingName, type, std::string())) return false;
        // The new effect is the last one; a half-read record does not stay.
        CScreenFX& fx = *m_effects.back();
        // The base record comes first, matching the order in which Save writes them.
        if (!fx.LoadBase(in) || !fx.Load(in)) {
            m_effects.pop_back();
            return false;
        }
    }
    return true;
}

void SetScreenFXManagerSource(ScreenFXManagerSource source) { g_source = source; }

CScreenFXManager* WorldScreenEffects(CScriptWorld* world) { return g_source ? g_source(world) : nullptr; }
