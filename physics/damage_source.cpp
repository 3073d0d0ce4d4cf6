/*
 * Holds the recording switch and a stack of marks linked through the mark objects, which must
 * therefore end in reverse order.
 */
#include "physics/damage_source.h"

namespace {

bool s_recordsKept = false;
const Vec3* s_marked = nullptr;

} // namespace

void KeepDamageRecords(bool on) { s_recordsKept = on; }

bool DamageRecordsKept() { return s_recordsKept; }

CDamageSourceMark::CDamageSourceMark(const Vec3& at) : m_at(at), m_outer(s_marked) { s_marked = &m_at; }

CDamageSourceMark::~CDamageSourceMark() { s_marked = m_outer; }

const Vec3* MarkedDamageSource() { return s_marked; }
