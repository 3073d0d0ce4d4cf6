// Hurting things found through their collision shapes. Code that deals
// damage (collision damage, terrain contact, explosions, projectiles, bombs)
// holds only a shape: what it touched or hit. Every hurtable type (items,
// characters, obstacles) answers through two interfaces, CDamageReceiver and
// CCollisionProps, which its damage part (CDamageProps) implements, and
// registers one caster of each that turns a shape of its own into that part.
// The casters stand in two program-wide lists, asked in list order; the
// first answer that is not null counts.
//
// Ownership: the lists hold pointers and own nothing. A type appends its
// casters (static objects of its own) when its first object is constructed;
// they stay for the rest of the run. The lists are made on first use and
// never destroyed.
#pragma once

#include "core/body_owner.h"
#include "core/vector.h"
#include "physics/category_bits.h"

#include <cstdint>
#include <vector>

class CCollisionShape;

// A set of damage kinds.
using DamageType = std::uint32_t;
enum : DamageType {
    kDamageHeat = 0x01,
    kDamageCold = 0x02,
    kDamageElectrical = 0x04,
    kDamageToxic = 0x08,
    kDamageRadioactive = 0x10,
    kDamagePiercing = 0x20,
    kDamageBlunt = 0x40,
    kDamageConcussive = 0x80,
};

// The kind's name as scripts see it: that of the lowest of the eight kind
// bits that is set ("heat" .. "concussive"); the empty name when none is.
const char* DamageTypeName(DamageType kind);

class CDamageReceiver {
public:
    virtual ~CDamageReceiver() = default;

    // A hit coming from a direction (need not be unit length). Kept as it is
    // by characters and items, for which the direction does not matter:
    // TakeDamage (amount, kind).
    virtual float Damage(float amount, DamageType kind, const Vec3& direction);
    // The object's damage intake.
    virtual float TakeDamage(float amount, DamageType kind) = 0;
    virtual float Heal(float amount) = 0;
};

class CBodyCaster {
public:
    virtual ~CBodyCaster() = default;
    // The receiver of the object of this caster's type owning the shape, or
    // null when the shape is not one of them.
    virtual CDamageReceiver* FindReceiver(CCollisionShape* shape) = 0;
};

// What collision damage needs of each side.
class CCollisionProps {
public:
    virtual ~CCollisionProps() = default;
    virtual float GetHardness() const = 0;
    // Damage below this threshold is ignored; the rest is lowered by it.
    virtual float GetDamageIgnore() const = 0;
    // The most damage one collision deals.
    virtual float GetDamageCap() const = 0;
};

class CCollisionPropsCaster {
public:
    virtual ~CCollisionPropsCaster() = default;
    virtual CCollisionProps* FindProps(CCollisionShape* shape) = 0;
};

std::vector<CBodyCaster*>& GetBodyCasterList();
std::vector<CCollisionPropsCaster*>& GetCollisionPropsCasterList();

// The first answer of the casters in list order, or null.
CDamageReceiver* FindDamageReceiver(CCollisionShape* shape);
CCollisionProps* FindCollisionProps(CCollisionShape* shape);

// The casters of a type T (deriving from CDamageReceiver and CCollisionProps:
// a thing's damage part) that Find finds from the shapes they belong to, and
// their registration: the first call appends one of each to its list, later
// calls do nothing. Each hurtable type calls it from its constructor.
template <typename T, T* (*Find)(CCollisionShape*)>
class TBodyCaster : public CBodyCaster {
public:
    CDamageReceiver* FindReceiver(CCollisionShape* shape) override { return Find(shape); }
};
template <typename T, T* (*Find)(CCollisionShape*)>
class TCollisionPropsCaster : public CCollisionPropsCaster {
public:
    CCollisionProps* FindProps(CCollisionShape* shape) override { return Find(shape); }
};
template <typename T, T* (*Find)(CCollisionShape*)>
void RegisterDamageCasters() {
    static TBodyCaster<T, Find> body;
    static TCollisionPropsCaster<T, Find> props;
    static const bool registered = (GetBodyCasterList().push_back(&body),
                                    GetCollisionPropsCasterList().push_back(&props), true);
    (void)registered;
}

// A thing's damage properties, the part of its world body that damage and
// collisions find from its shape: each question goes to its owner
// (core/body_owner.h), which the part belongs to.
class CDamageProps final : public CDamageReceiver, public CCollisionProps {
public:
    explicit CDamageProps(CBodyOwner& owner) : m_owner(owner) {}
    CDamageProps(const CDamageProps&) = delete;
    CDamageProps& operator=(const CDamageProps&) = delete;

    float Damage(float amount, DamageType kind, const Vec3& direction) override {
        return m_owner.Damage(amount, kind, direction);
    }
    float TakeDamage(float amount, DamageType kind) override { return m_owner.TakeDamage(amount, kind); }
    float Heal(float amount) override { return m_owner.Heal(amount); }
    float GetHardness() const override { return m_owner.GetHardness(); }
    float GetDamageIgnore() const override { return m_owner.GetDamageIgnore(); }
    float GetDamageCap() const override { return m_owner.GetDamageCap(); }

private:
    CBodyOwner& m_owner;
};

// Category bits both shapes of a collision must carry for it to hurt.
constexpr std::uint32_t kCollisionDamageBits = kCategoryCollisionDamage | kCategoryDamageable;

// The blunt damage dealt to a (the caller's own shape) by its collision with
// b: from b's hardness, the global variable col_damage_mult (no damage when
// it is missing) and the closing speed along the contact normal, less a's
// ignore threshold and up to a's cap. a's receiver is handed the damage with
// the direction (-n.x, -n.y, 0). 0 when either shape lacks the category bits
// or a body, or either side has no collision properties.
float ComputeCollisionDamage(CCollisionShape* a, CCollisionShape* b);
