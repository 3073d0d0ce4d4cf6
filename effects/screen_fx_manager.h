// The screen effects of one world: the live effects in drawing order (front
// first, drawn first; back last, drawn over the others), each found by its
// instance name, faded up and down by Update, removed once it has faded out
// when it was killed over time, drawn over the finished frame as the world's
// last scene overlay, and written into and read from the saved game.
//
// Scripts drive the manager of the world a call acts on through the
// screenFX_fade, screenFX_move, screenFX_make and screenFX_kill commands. The
// world lies above this folder, so it installs the source of that manager
// (SetScreenFXManagerSource); without one the commands find no action world.
//
// Ownership: the manager owns its effects and deletes them; the world owns
// the manager and links it into its scene renderer. Window thread only.
#pragma once

#include "effects/screen_fx.h"
#include "scene/renderable.h"

#include <istream>
#include <list>
#include <memory>
#include <ostream>
#include <string>

class CScriptWorld;

class CScreenFXManager : public CSceneOverlay {
public:
    using EffectList = std::list<std::unique_ptr<CScreenFX>>;

    // The most effects a saved section may hold.
    static constexpr std::uint32_t kMaxSavedEffects = 100;

    CScreenFXManager() = default;
    ~CScreenFXManager() override; // Clear

    // The first effect in list order with exactly this instance name, or null.
    CScreenFX* FindEffect(const std::string& instanceName) const;
    // A new effect of the filter, its keys set by the parameter text (a QEL
    // text, run when not empty; its failure does not undo the effect),
    // appended at the back at strength 0 in place of any effect of the same
    // instance name. False, changing nothing, for an unknown filter.
    bool MakeEffect(const std::string& instanceName, const std::string& filterName,
                    const std::string& parameters);
    // Over a time above 0.00001 s the effect fades towards -1 and is removed
    // when its strength reaches 0; otherwise the first effect of the name is
    // deleted at once. False when there is none.
    bool KillEffect(const std::string& instanceName, float time);
    // Fades towards target over time seconds; a time below 0.00001 sets the
    // strength at once to the target held in 0..1. False for an unknown name.
    bool SetFade(const std::string& instanceName, float time, float target);
    // To the back (drawn last) or the front (drawn first). False for an
    // unknown name.
    bool MoveEffect(const std::string& instanceName, bool toBack);
    // Each effect's own update, then its strength moved by its fade.
    void Update(float dt);
    // Every effect at its strength, front to back, in pixel space.
    void Draw() override;
    // The widest of the effects' bars over the window's top and bottom, as
    // a share of its height (CScreenFX::BarShare); 0 for none.
    float BarShare() const;
    // Deletes every effect.
    void Clear();

    // The saved section: a count, then per effect its filter name, the base
    // record and its own record. Save is false at the first record that
    // fails. Load empties the list first and is false for more than
    // kMaxSavedEffects effects or a broken record, keeping the effects read
    // before it.
    virtual bool Save(std::ostream& out) const;
    virtual bool Load(std::istream& in);

    const EffectList& Effects() const { return m_effects; }

private:
    EffectList::iterator Find(const std::string& instanceName);

    EffectList m_effects;
};

// Where the screenFX_* commands find their manager: the world installs a
// source that answers the manager of the world a call acts on
// (ScriptCallContext::world), or null without a world. Null uninstalls.
using ScreenFXManagerSource = CScreenFXManager* (*)(CScriptWorld* world);
void SetScreenFXManagerSource(ScreenFXManagerSource source);
// That world's manager; null without a source or a world.
CScreenFXManager* WorldScreenEffects(CScriptWorld* world);
