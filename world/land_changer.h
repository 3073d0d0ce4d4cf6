// The land changer: the world entity through which scripts and the level
// editor reshape the ground. Placed at a point, it raises the ground toward
// a height, lowers it toward one, or adds to it, over a disc of cells whose
// change falls off toward the rim (a cosine and a linear falloff blended),
// spread over a duration or done at once, and may smooth the disc after
// each update. It has no shape, is not drawn, and dies when its work is done.
//
// The world makes it by its class id (kLandChangerClassId), from the script
// command land_changer_make or from a level file, which holds it while it
// still has work left (its 41-byte record after the class id). It works on
// the terrain whose member list the world put it in (its owner). It owns
// nothing; the world owns it. Window thread only.
#pragma once

#include "core/vector.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>

class CTerrain;

// The record's size after the class id: the fields below and an end byte 0.
constexpr std::size_t kLandChangerRecordSize = 41;

class CLandChanger : public CWorldEntity {
public:
    CLandChanger();

    // The type's registration: made by the first call given an id (a static
    // registrar makes it under kLandChangerClassId before the program
    // entry); every later call returns it.
    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // Joins the world's list of land changers; false when the world has
    // none or the changer is in it already.
    bool Init(CKestWorld* world) override;
    // One step of the work (see land_changer.cpp); dead when done or
    // without a terrain.
    void Update(float dt) override;
    // The 41-byte record; false when the stream failed.
    bool Save(std::ostream& out) const override;
    // True when the whole record was there, its numbers finite and its end
    // byte 0; the radii are held to the terrain (HoldRadii). The changer is
    // unchanged otherwise.
    bool Load(std::istream& in) override;
    // A land changer has no place of its own to report.
    Vec3 GetPosition() const override { return {}; }

    // Holds the radius to the terrain's larger side and the inner radius to
    // the radius, so the disc never reaches over far more cells than the
    // ground has (a terrain without cells allows a disc of one cell). A
    // negative radius, which reaches no cell, is held at -1 with or without
    // a terrain; a negative inner radius stays (it shapes the falloff).
    void HoldRadii(const CTerrain* terrain);
    // The terrain the changer stands on (its owner), or null.
    CTerrain* Terrain() const;

    float x = 0.0f; // centre, world units
    float y = 0.0f;
    std::int32_t innerRadius = 0; // cells: full strength inside
    std::int32_t radius = 1;      // cells: nothing beyond
    float lowHeight = 0.0f;       // world units
    float highHeight = 20.0f;
    float falloffBlend = 1.0f; // weight of the cosine falloff against the linear one
    bool additive = false;     // add to the ground instead of moving it toward a height
    bool raise = false;        // toward the high height, else the low one
    bool ignoreDig = false;    // false: changes are scaled by the land type's dig_mult
    float smooth = 0.0f;       // smoothing after each update (per second unless instant)
    bool instant = false;      // everything in one update
    float duration = 1.0f;     // seconds of work left
};
