// Binding an object's fields for a data file or a script run. Before the
// text runs, every bound field is published under its key as a Pointer to
// the property's value, so a file sets it with "*key = value;"; after the
// text has run, every property writes its value back into its field.
#pragma once

#include "platform/types.h"
#include "script/qel_value.h"

#include <cstdint>
#include <string>
#include <vector>

// Property kinds: their own numbering, not the variable type codes.
enum PropertyKind : std::uint32_t {
    PROP_INT8 = 1,
    PROP_UINT8 = 2,
    PROP_INT16 = 3,
    PROP_UINT16 = 4,
    PROP_INT32 = 5,
    PROP_UINT32 = 6,
    PROP_LONG = 7,          // kest_long
    PROP_ULONG = 8,         // kest_ulong
    PROP_FLOAT = 9,
    PROP_DOUBLE = 10,
    PROP_LONG_DOUBLE = 11,  // kest_long_double
    PROP_STRING = 12,       // std::string
    PROP_CONTAINER = 13,    // ScriptContainer
    PROP_FUNCTION = 14,     // ScriptFunction
};
// The field is a std::vector of elements of the kind.
constexpr std::uint32_t PROP_LIST = 0x10000;
// Published as a Pointer that leads nowhere and never written back.
constexpr std::uint32_t PROP_PLACEHOLDER = 0x20000;
// A float list published with the field's elements and never written back:
// values handed to a script for reading (data files fill their lists from
// empty).
constexpr std::uint32_t PROP_READ_ONLY = 0x40000;

struct BoundProperty {
    std::string name;
    ScriptValue value;
    void* field = nullptr;   // not owned
    std::uint32_t kind = 0;  // kind code, PROP_LIST, PROP_PLACEHOLDER, PROP_READ_ONLY

    // Refreshes the value from the field (a list starts empty unless it is
    // read-only: then it holds the field's elements) and enters a
    // Pointer to it into target under the name, replacing what stood there.
    void Publish(ScriptContainer& target);
    // Converts the value back into the field.
    void WriteBack();
};

class PropertyBinder {
public:
    void BindInt(const std::string& name, kest_long* field) { Bind(name, field, PROP_LONG); }
    void BindFloat(const std::string& name, float* field) { Bind(name, field, PROP_FLOAT); }
    void BindDouble(const std::string& name, double* field) { Bind(name, field, PROP_DOUBLE); }
    void BindString(const std::string& name, std::string* field) { Bind(name, field, PROP_STRING); }
    void BindStringList(const std::string& name, std::vector<std::string>* field) {
        Bind(name, field, PROP_STRING | PROP_LIST);
    }
    void BindFloatList(const std::string& name, std::vector<float>* field) {
        Bind(name, field, PROP_FLOAT | PROP_LIST);
    }
    void BindIntList(const std::string& name, std::vector<kest_long>* field) {
        Bind(name, field, PROP_LONG | PROP_LIST);
    }
    // The list as it stands, for the script to read; the run changes nothing.
    void PublishFloatList(const std::string& name, const std::vector<float>* field) {
        Bind(name, const_cast<std::vector<float>*>(field), PROP_FLOAT | PROP_LIST | PROP_READ_ONLY);
    }
    // Appends a property of any kind word; binding a name twice gives two.
    void Bind(const std::string& name, void* field, std::uint32_t kind);

    void PublishAll(ScriptContainer& target);
    void WriteBackAll();

    void Clear() { m_properties.clear(); }
    bool Empty() const { return m_properties.empty(); }
    std::vector<BoundProperty>& Properties() { return m_properties; }
    void Swap(PropertyBinder& other) { m_properties.swap(other.m_properties); }

private:
    std::vector<BoundProperty> m_properties;
};
