// Full-screen effects drawn over the finished frame, and the registry of
// their filter types. CScreenFX is the base of every effect: a script's
// instance name, a strength that the manager (effects/screen_fx_manager.h)
// fades towards a target, and up to two blank work textures for filters
// that draw through textures.
//
// A filter type is one drawing file under effects/screen_filters/: a class
// derived from CScreenFX that lists its parameter keys (ListKeys) and draws
// itself (Draw), and one static TScreenFXRegistrar naming it. The base binds
// the listed keys for a parameter text and writes and reads them, in list
// order, as the filter's own saved record, so a filter needs no code of its
// own for either.
//
// Ownership: the manager owns its effects; an effect owns its work
// textures' names and releases them from the texture library when it dies.
// The registry and its factories live for the whole program. Window thread
// only.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CScreenFXFactory;
class CScriptInstance;
class CTexture;

// The longest name a saved record may hold: filter names, instance names
// and the file names of pictures. A writer refuses a longer one, so nothing
// is saved that cannot be read back.
constexpr std::size_t kMaxScreenFXName = 255;

// The parameter keys of a filter, in the order of its saved record.
class CScreenFXKeys {
public:
    enum Use { BoundAndSaved, BoundOnly };
    enum Kind { Int, Float, String };
    struct Key {
        const char* name;
        Kind kind;
        void* field;
        Use use;
    };

    void AddInt(const char* name, kest_long* field, Use use = BoundAndSaved) { m_keys.push_back({name, Int, field, use}); }
    void AddFloat(const char* name, float* field, Use use = BoundAndSaved) { m_keys.push_back({name, Float, field, use}); }
    void AddString(const char* name, std::string* field, Use use = BoundAndSaved) {
        m_keys.push_back({name, String, field, use});
    }
    const std::vector<Key>& Keys() const { return m_keys; }

private:
    std::vector<Key> m_keys;
};

class CScreenFX {
public:
    CScreenFX() = default;
    virtual ~CScreenFX(); // releases both work textures
    CScreenFX(const CScreenFX&) = delete;
    CScreenFX& operator=(const CScreenFX&) = delete;

    // Draws the effect at strength s in the manager's pixel space; nothing
    // when s is not above 0.
    virtual void Draw(float s) = 0;
    // Once a frame before the manager moves the strength; nothing by default.
    virtual void Update(float dt);
    // The share of the window's height that bars of this effect cover at
    // its top and at its bottom as it stands (a letter box's), so that what
    // is drawn under it can keep off them; 0 by default.
    virtual float BarShare() const { return 0.0f; }
    // Binds every listed key into the instance's property list.
    virtual void BindParameters(CScriptInstance* instance);
    // The filter's own record: the saved keys in list order. Save is false
    // when the stream has failed or a string is too long; Load is false (and
    // changes nothing) when the stream ends early or a string is too long.
    virtual bool Save(std::ostream& out);
    virtual bool Load(std::istream& in);
    // The filter name this effect was created under; empty for an effect
    // made outside the registry.
    const std::string& TypeName() const;

    // The base record: instance name, strength, fade rate, fade target and
    // the remove-at-zero byte. LoadBase changes nothing when it fails.
    bool SaveBase(std::ostream& out) const;
    bool LoadBase(std::istream& in);

    // Releases the old work textures and makes the first (and, unless
    // single, the second) blank side x side, side capped at 1024.
    void MakeWorkTextures(int side, bool single);
    // Makes them so unless the first (and, unless single, the second) are
    // there already; true when they are.
    bool ReadyWorkTextures(int side, bool single);
    void ReleaseWorkTextures();
    CTexture* WorkTexture(int index) const { return m_work[index]; }

    std::string instanceName;
    float strength = 0.0f;
    float fadeRate = 0.0f;   // strength per second
    float fadeTarget = 0.0f;
    bool removeAtZero = false;

protected:
    // The filter's keys, in record order; the base has none.
    virtual void ListKeys(CScreenFXKeys& keys);

private:
    friend class CScreenFXFactory;

    const CScreenFXFactory* m_factory = nullptr;
    CTexture* m_work[2] = {nullptr, nullptr};
    std::string m_workNames[2];
};

// One filter type: its name and how to make one.
class CScreenFXFactory {
public:
    using Maker = std::unique_ptr<CScreenFX> (*)();
    CScreenFXFactory(std::string filterName, Maker maker) : m_name(std::move(filterName)), m_maker(maker) {}
    CScreenFXFactory(const CScreenFXFactory&) = delete;
    CScreenFXFactory& operator=(const CScreenFXFactory&) = delete;

    const std::string& Name() const { return m_name; }
    std::unique_ptr<CScreenFX> Create() const;

private:
    std::string m_name;
    Maker m_maker;
};

// Every filter type in registration order: made by the first registrar to
// run, filled before the program entry, never emptied.
std::vector<const CScreenFXFactory*>& GetScreenFXRegistry();
// A new effect of the first type named exactly filterName (case matters);
// null when there is none.
std::unique_ptr<CScreenFX> CreateScreenFX(const std::string& filterName);

// A filter type's registration: one static object in the filter's file,
// for example
//
//   const TScreenFXRegistrar<CWashFX> s_wash("wash");
template <typename T>
class TScreenFXRegistrar {
public:
    explicit TScreenFXRegistrar(const char* filterName)
        : m_factory(filterName, []() -> std::unique_ptr<CScreenFX> { return std::make_unique<T>(); }) {
        GetScreenFXRegistry().push_back(&m_factory);
    }

private:
    CScreenFXFactory m_factory;
};
