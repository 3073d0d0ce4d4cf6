// Where the source of a hit stood, for a run that steers the program from
// outside (KEST_CONTROL) and asks what hurt the hero: the code that deals
// damage marks its source (the shot's muzzle, the blast's centre, the body
// that struck) around the call that hands the damage over, and the one hurt
// keeps a record of each hit while records are on (characters/character.h
// keeps them; the program turns them on when a run steers it). Off, marking
// costs a pointer's store and nothing is kept.
//
// Ownership: a mark lives on its dealer's stack and is undone when it goes;
// marks nest, the innermost counts. Window thread only.
#pragma once

#include "core/vector.h"

// One hit taken: how much, where its source stood (the one hurt when the
// dealer marked none) and whether that point showed in the window as the
// hit came.
struct DamageRecord {
    float amount = 0.0f;
    bool sourceMarked = false;
    Vec3 from;
    bool sourceInView = false;
};

// Whether the hurt keep damage records; off at start.
void KeepDamageRecords(bool on);
bool DamageRecordsKept();

class CDamageSourceMark {
public:
    explicit CDamageSourceMark(const Vec3& at);
    ~CDamageSourceMark();
    CDamageSourceMark(const CDamageSourceMark&) = delete;
    CDamageSourceMark& operator=(const CDamageSourceMark&) = delete;

private:
    Vec3 m_at;
    const Vec3* m_outer;
};

// The innermost mark's point while one stands, else null.
const Vec3* MarkedDamageSource();
