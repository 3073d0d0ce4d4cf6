/*
 * Copies bound C++ fields into script values before a run and converts those values back into the
 * fields afterwards. Binding records a name, an untyped address and a kind word. Publishing loads
 * a value from the field and enters a Pointer to it in the target container, and write-back takes
 * whatever the script left in that value. The kind word alone picks the cast at both ends. Finish
 * binding before publishing: the entries point at values inside the binder's vector, and appending
 * may relocate them.
 */
#include "script/property_binder.h"

namespace {

// Every double-to-integer step is defined (NaN 0, saturating at 64 bits);
// the field then keeps the low bits of its width, so 300 in a char field
// is 44 and 4294967295 in an unsigned 32-bit field stays itself.
template <typename T>
T LowBits(const ScriptValue& v) {
    // Going through the unsigned 64-bit form makes the narrowing modular: -1 gives 255 in an
    // unsigned 8-bit field. Saturation comes first, so 1e30 becomes 2^63 - 1, whose low 32 bits
    // leave -1 in a signed 32-bit field.
    return static_cast<T>(static_cast<std::uint64_t>(v.AsInt64()));
}

template <typename T>
double FieldNumber(const void* field) {
    return static_cast<double>(*static_cast<const T*>(field));
}

// Replaces the vector's contents. Each element gives one entry whatever its kind, so length and
// positions match the script's list.
template <typename T>
void WriteIntList(void* field, const ScriptVector& elements) {
    auto& out = *static_cast<std::vector<T>*>(field);
    out.clear();
    for (const ScriptValue& e : elements) out.push_back(LowBits<T>(e));
}

// The elements of a float list field as Numbers.
ScriptVector FloatElements(const void* field) {
    ScriptVector elements;
    for (const float e : *static_cast<const std::vector<float>*>(field)) elements.emplace_back().SetNumber(e);
    return elements;
}

template <typename T>
void WriteNumberList(void* field, const ScriptVector& elements) {
    auto& out = *static_cast<std::vector<T>*>(field);
    out.clear();
    for (const ScriptValue& e : elements) out.push_back(static_cast<T>(e.AsNumber()));
}

}  // namespace

void BoundProperty::Publish(ScriptContainer& target) {
    // The flags start at bit 16, so the low 16 bits are the type code: PROP_FLOAT | PROP_LIST is
    // 0x10009 and gives 9.
    const std::uint32_t code = kind & 0xFFFF;
    if (kind & PROP_LIST) {
        // A writable list starts empty whatever its field holds, and write-back replaces the
        // field, so a list the script never fills leaves the field empty.
        ScriptVector elements;
        if ((kind & PROP_READ_ONLY) && field && code == PROP_FLOAT) elements = FloatElements(field);
        value.SetVector(std::move(elements));
    } else if (kind & PROP_PLACEHOLDER) {
        value.SetPointer(nullptr);
    } else if (field) {
        switch (code) {
        case PROP_INT8: value.SetNumber(FieldNumber<std::int8_t>(field)); break;
        case PROP_UINT8: value.SetNumber(FieldNumber<std::uint8_t>(field)); break;
        case PROP_INT16: value.SetNumber(FieldNumber<std::int16_t>(field)); break;
        case PROP_UINT16: value.SetNumber(FieldNumber<std::uint16_t>(field)); break;
        case PROP_INT32: value.SetNumber(FieldNumber<std::int32_t>(field)); break;
        case PROP_UINT32: value.SetNumber(FieldNumber<std::uint32_t>(field)); break;
        case PROP_LONG: value.SetNumber(FieldNumber<kest_long>(field)); break;
        case PROP_ULONG: value.SetNumber(FieldNumber<kest_ulong>(field)); break;
        case PROP_FLOAT: value.SetNumber(FieldNumber<float>(field)); break;
        case PROP_DOUBLE: value.SetNumber(*static_cast<double*>(field)); break;
        case PROP_LONG_DOUBLE: value.SetNumber(*static_cast<kest_long_double*>(field)); break;
        case PROP_STRING: value.SetString(*static_cast<std::string*>(field)); break;
        case PROP_CONTAINER: value.SetContainer(*static_cast<ScriptContainer*>(field)); break;
        case PROP_FUNCTION: value.SetFunction(*static_cast<ScriptFunction*>(field)); break;
        default: break;
        }
    }
    // Entered in every case, even for a null field or an unknown code, where the value keeps what
    // it held before. When two properties share a name, the later one takes the entry and the
    // earlier one writes back its value as published.
    ScriptEntry(target, name).value.SetPointer(&value);
}

void BoundProperty::WriteBack() {
    if ((kind & (PROP_PLACEHOLDER | PROP_READ_ONLY)) || !field) return;
    const std::uint32_t code = kind & 0xFFFF;
    if (kind & PROP_LIST) {
        const ScriptVector* elements = value.VectorData();
        // The script may have replaced the list with another kind of value; the field then keeps
        // its old contents.
        if (!elements) return;
        switch (code) {
        case PROP_INT8: WriteIntList<std::int8_t>(field, *elements); break;
        case PROP_UINT8: WriteIntList<std::uint8_t>(field, *elements); break;
        case PROP_INT16: WriteIntList<std::int16_t>(field, *elements); break;
        case PROP_UINT16: WriteIntList<std::uint16_t>(field, *elements); break;
        case PROP_INT32: WriteIntList<std::int32_t>(field, *elements); break;
        case PROP_UINT32: WriteIntList<std::uint32_t>(field, *elements); break;
        case PROP_LONG: WriteIntList<kest_long>(field, *elements); break;
        case PROP_ULONG: WriteIntList<kest_ulong>(field, *elements); break;
        case PROP_FLOAT: WriteNumberList<float>(field, *elements); break;
        case PROP_DOUBLE: WriteNumberList<double>(field, *elements); break;
        case PROP_LONG_DOUBLE: WriteNumberList<kest_long_double>(field, *elements); break;
        case PROP_STRING: {
            auto& out = *static_cast<std::vector<std::string>*>(field);
            out.clear();
            // Elements that are not Strings are skipped, so later ones move up: "a", 5, "b" gives
            // two entries.
            for (const ScriptValue& e : *elements)
                if (const std::string* s = e.StringData()) out.push_back(*s);
            break;
        }
        case PROP_CONTAINER: value.GetContainers(*static_cast<std::vector<ScriptContainer>*>(field)); break;
        case PROP_FUNCTION: value.GetFunctions(*static_cast<std::vector<ScriptFunction>*>(field)); break;
        default: break;
        }
        return;
    }
    // Numbers and strings are converted without a kind check, so these fields are assigned even if
    // the script never touched them. A change made directly to such a field during the run is
    // overwritten here.
    switch (code) {
    case PROP_INT8: *static_cast<std::int8_t*>(field) = LowBits<std::int8_t>(value); break;
    case PROP_UINT8: *static_cast<std::uint8_t*>(field) = LowBits<std::uint8_t>(value); break;
    case PROP_INT16: *static_cast<std::int16_t*>(field) = LowBits<std::int16_t>(value); break;
    case PROP_UINT16: *static_cast<std::uint16_t*>(field) = LowBits<std::uint16_t>(value); break;
    case PROP_INT32: *static_cast<std::int32_t*>(field) = LowBits<std::int32_t>(value); break;
    case PROP_UINT32: *static_cast<std::uint32_t*>(field) = LowBits<std::uint32_t>(value); break;
    case PROP_LONG: *static_cast<kest_long*>(field) = LowBits<kest_long>(value); break;
    case PROP_ULONG: *static_cast<kest_ulong*>(field) = LowBits<kest_ulong>(value); break;
    case PROP_FLOAT: *static_cast<float*>(field) = static_cast<float>(value.AsNumber()); break;
    case PROP_DOUBLE: *static_cast<double*>(field) = value.AsNumber(); break;
    case PROP_LONG_DOUBLE: *static_cast<kest_long_double*>(field) = value.AsNumber(); break;
    case PROP_STRING: *static_cast<std::string*>(field) = value.AsString(); break;
    // A Container or Function field whose value changed kind keeps what it had.
    case PROP_CONTAINER:
        if (const ScriptContainer* c = value.ContainerData()) *static_cast<ScriptContainer*>(field) = *c;
        break;
    case PROP_FUNCTION:
        if (const ScriptFunction* f = value.FunctionData()) *static_cast<ScriptFunction*>(field) = *f;
        break;
    default: break;
    }
}

// The kind is not checked against the field, so the caller must pass the code of the field's real
// type.
void PropertyBinder::Bind(const std::string& name, void* field, std::uint32_t kind) {
    BoundProperty p;
    p.name = name;
    p.field = field;
    p.kind = kind;
    m_properties.push_back(std::move(p));
}

void PropertyBinder::PublishAll(ScriptContainer& target) {
    for (BoundProperty& p : m_properties) p.Publish(target);
}

// Runs in binding order, so if two properties share a field, the later one's value stays. The
// fields must still be alive here.
void PropertyBinder::WriteBackAll() {
    for (BoundProperty& p : m_properties) p.WriteBack();
}
