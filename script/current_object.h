// Per-object commands read a program-wide pointer to the object whose
// script is running. An owner that registers such commands directly sets
// the pointer around its run with this guard, so that when its run was
// started from inside another object's run, the outer object is current
// again once it returns:
//
//   TScopedCurrentObject<CRegion> current(g_currentRegion, this);
//   m_script.Run(in);
#pragma once

template <typename T>
class TScopedCurrentObject {
public:
    TScopedCurrentObject(T*& current, T* object) : m_current(current), m_saved(current) { current = object; }
    ~TScopedCurrentObject() { m_current = m_saved; }
    TScopedCurrentObject(const TScopedCurrentObject&) = delete;
    TScopedCurrentObject& operator=(const TScopedCurrentObject&) = delete;

private:
    T*& m_current;
    T* m_saved;
};
