/*
 * Implements the script value: a pointer to a heap block plus a type word that holds the block's
 * kind and a bit saying whether the value owns it. Moving hands the block over, while copying
 * either duplicates an owned block or shares a borrowed one. References reach a value through a
 * small counted anchor, which outlives the value so that they can tell it is gone. The later
 * functions convert numbers with clamping, look up container entries and estimate how many bytes a
 * value takes.
 */
#include "script/qel_value.h"

#include <cmath>
#include <limits>
#include <utility>

int ScriptFunction::Invoke(ScriptCallContext* ctx) const {
    // A function of another form, or one without a handler, does nothing and gives 0.
    if (form != 1 || !handler) return 0;
    return handler(ctx);
}

// ---------------------------------------------------------------- ScriptRef

ScriptRef::ScriptRef(ScriptValue* target) : m_target(target) {
    if (target) {
        // The first reference makes the target create its anchor; each reference then adds its own
        // share to the count.
        m_anchor = target->Anchor();
        ++m_anchor->refs;
    }
}


// -------------------------------------------------------------- ScriptValue

ScriptValue::ScriptValue(ScriptValue&& other) noexcept {
    // Only the block moves. The anchor stays behind, so references to the other value still lead
    // to that object and not to this one.
    TakeData(other);
}

ScriptValue& ScriptValue::operator=(ScriptValue&& other) noexcept {
    if (this != &other) {
        ScriptValue keep;  // other may live inside this value's data
        keep.TakeData(other);
        Clear();
        TakeData(keep);
    }
    return *this;
}

ScriptValue::~ScriptValue() {
    Clear();
    if (m_anchor) {
        // References that outlive the value learn from this flag that it is gone. The anchor is
        // deleted here only if none are left.
        m_anchor->alive = false;
        if (--m_anchor->refs == 0) delete m_anchor;
    }
}

// Made on first demand, so a value nobody refers to carries no anchor.
ScriptAnchor* ScriptValue::Anchor() {
    if (!m_anchor) m_anchor = new ScriptAnchor;
    return m_anchor;
}

void ScriptValue::TakeData(ScriptValue& from) {
    // The source is left empty with no ownership bit, so the block has one owner and is freed
    // once.
    m_data = std::exchange(from.m_data, nullptr);
    m_type = std::exchange(from.m_type, SK_NONE);
}

// The block is an untyped pointer, so the kind must name the type it was created with. Ownership
// is not tested and the members are not reset here; that is left to the caller.
void ScriptValue::FreeData() {
    switch (Kind()) {
    case SK_NUMBER: delete static_cast<double*>(m_data); break;
    case SK_STRING: delete static_cast<std::string*>(m_data); break;
    case SK_CONTAINER: delete static_cast<ScriptContainer*>(m_data); break;
    case SK_POINTER: delete static_cast<ScriptRef*>(m_data); break;
    case SK_VECTOR: delete static_cast<ScriptVector*>(m_data); break;
    case SK_FUNCTION: delete static_cast<ScriptFunction*>(m_data); break;
    case SK_VOID: delete static_cast<std::uint32_t*>(m_data); break;
    default: break;
    }
}

// Overwrites the members without freeing anything, so it must be called on an empty value, as
// Assign does with its local copy. An owned block is duplicated; a borrowed one is shared, and the
// copy borrows it as well.
void ScriptValue::CopyFrom(const ScriptValue& source) {
    const std::uint32_t kind = source.Kind();
    if (!source.OwnsData() || !source.m_data) {
        m_data = source.m_data;
        m_type = kind;
        if (kind == SK_NONE) m_data = nullptr;
        return;
    }
    switch (kind) {
    case SK_NUMBER: m_data = new double(*source.NumberData()); break;
    case SK_STRING: m_data = new std::string(*source.StringData()); break;
    case SK_CONTAINER: m_data = new ScriptContainer(*source.ContainerData()); break;
    // Copies the reference and not its target, so both pointers lead to the same value.
    case SK_POINTER: m_data = new ScriptRef(*source.PointerCell()); break;
    case SK_VECTOR: m_data = new ScriptVector(*source.VectorData()); break;
    case SK_FUNCTION: m_data = new ScriptFunction(*source.FunctionData()); break;
    case SK_VOID: m_data = new std::uint32_t(*source.VoidData()); break;
    default: m_data = nullptr; break;
    }
    m_type = m_data ? (kind | SV_OWNS_DATA) : kind;
}

// A borrowed source stays borrowed in the result; SetOwnedCopy is the one that gives this value a
// block of its own.
ScriptValue& ScriptValue::Assign(const ScriptValue& source) {
    if (&source == this) return *this;
    ScriptValue copy;
    copy.CopyFrom(source);  // before clearing: the source may be part of this value
    Clear();
    TakeData(copy);
    return *this;
}

// Changes only the bit and neither copies nor frees. Turning it on makes this value delete the
// block, which must then come from new, have the type its kind names and have no other owner.
ScriptValue& ScriptValue::SetOwnsData(bool owns) {
    m_type = owns ? (m_type | SV_OWNS_DATA) : (m_type & ~SV_OWNS_DATA);
    return *this;
}

// The value borrows the block, because the kind is stored without the ownership bit. The block
// must outlive this use, and it must not be the value's own present data, which is cleared first.
ScriptValue& ScriptValue::SetData(void* block, ScriptKind kind) {
    Clear();
    m_data = block;
    m_type = kind;
    return *this;
}

// Every setter makes its new block before clearing, so setting a value from
// its own data is safe.
ScriptValue& ScriptValue::SetNumber(double number) {
    double* block = new double(number);
    Clear();
    m_data = block;
    m_type = SK_NUMBER | SV_OWNS_DATA;
    return *this;
}

ScriptValue& ScriptValue::SetString(std::string_view text) {
    std::string* block = new std::string(text);
    Clear();
    m_data = block;
    m_type = SK_STRING | SV_OWNS_DATA;
    return *this;
}

ScriptValue& ScriptValue::TakeString(std::string&& text) {
    std::string* block = new std::string(std::move(text));
    Clear();
    m_data = block;
    m_type = SK_STRING | SV_OWNS_DATA;
    return *this;
}

ScriptValue& ScriptValue::SetContainer(const ScriptContainer& container) {
    ScriptContainer* block = new ScriptContainer(container);
    Clear();
    m_data = block;
    m_type = SK_CONTAINER | SV_OWNS_DATA;
    return *this;
}

ScriptValue& ScriptValue::SetContainer(ScriptContainer&& container) {
    ScriptContainer* block = new ScriptContainer(std::move(container));
    Clear();
    m_data = block;
    m_type = SK_CONTAINER | SV_OWNS_DATA;
    return *this;
}

ScriptValue& ScriptValue::SetVector(const ScriptVector& elements) {
    ScriptVector* block = new ScriptVector(elements);
    Clear();
    m_data = block;
    m_type = SK_VECTOR | SV_OWNS_DATA;
    return *this;
}

ScriptValue& ScriptValue::SetVector(ScriptVector&& elements) {
    ScriptVector* block = new ScriptVector(std::move(elements));
    Clear();
    m_data = block;
    m_type = SK_VECTOR | SV_OWNS_DATA;
    return *this;
}

ScriptValue& ScriptValue::SetFunction(const ScriptFunction& function) {
    ScriptFunction* block = new ScriptFunction(function);
    Clear();
    m_data = block;
    m_type = SK_FUNCTION | SV_OWNS_DATA;
    return *this;
}

// A null target still gives a value of pointer kind, whose PointerTarget is null.
ScriptValue& ScriptValue::SetPointer(ScriptValue* target) {
    return SetPointer(ScriptRef(target));
}

ScriptValue& ScriptValue::SetPointer(const ScriptRef& ref) {
    ScriptRef* block = new ScriptRef(ref);
    Clear();
    m_data = block;
    m_type = SK_POINTER | SV_OWNS_DATA;
    return *this;
}

ScriptValue& ScriptValue::SetVoid(std::uint32_t word) {
    std::uint32_t* block = new std::uint32_t(word);
    Clear();
    m_data = block;
    m_type = SK_VOID | SV_OWNS_DATA;
    return *this;
}

// Reads straight through the source's block, so callers must rule out a null one first. A kind not
// listed leaves this value as it was.
void ScriptValue::OwnedCopyFrom(const ScriptValue& source) {
    switch (source.Kind()) {
    case SK_NUMBER: SetNumber(*source.NumberData()); break;
    case SK_STRING: SetString(*source.StringData()); break;
    case SK_CONTAINER: SetContainer(*source.ContainerData()); break;
    case SK_POINTER: SetPointer(*source.PointerCell()); break;
    case SK_VECTOR: SetVector(*source.VectorData()); break;
    case SK_FUNCTION: SetFunction(*source.FunctionData()); break;
    case SK_VOID: SetVoid(*source.VoidData()); break;
    default: break;
    }
}

ScriptValue& ScriptValue::SetOwnedCopy(const ScriptValue& source) {
    if (&source == this) {
        // Copying a value onto itself has work to do only when it borrows its block: it then gets
        // a block of its own.
        if (OwnsData() || Kind() == SK_NONE || !m_data) return *this;
        ScriptValue copy;
        copy.OwnedCopyFrom(source);
        Clear();
        TakeData(copy);
        return *this;
    }
    // An empty source leaves this value unchanged, whereas Assign would empty it.
    if (!source.m_data) return *this;  // none (or a kind with no block)
    ScriptValue copy;
    copy.OwnedCopyFrom(source);  // before clearing: the source may be part of this value
    if (copy.Kind() == SK_NONE) return *this;
    Clear();
    TakeData(copy);
    return *this;
}

// This and the accessors after it give null for a value of another kind, so callers can test the
// pointer instead of the kind. The pointer leads into the value's own block and is good only until
// the value is changed.
double* ScriptValue::NumberData() const {
    return Kind() == SK_NUMBER ? static_cast<double*>(m_data) : nullptr;
}
std::string* ScriptValue::StringData() const {
    return Kind() == SK_STRING ? static_cast<std::string*>(m_data) : nullptr;
}
ScriptContainer* ScriptValue::ContainerData() const {
    return Kind() == SK_CONTAINER ? static_cast<ScriptContainer*>(m_data) : nullptr;
}
ScriptVector* ScriptValue::VectorData() const {
    return Kind() == SK_VECTOR ? static_cast<ScriptVector*>(m_data) : nullptr;
}
ScriptFunction* ScriptValue::FunctionData() const {
    return Kind() == SK_FUNCTION ? static_cast<ScriptFunction*>(m_data) : nullptr;
}
ScriptRef* ScriptValue::PointerCell() const {
    return Kind() == SK_POINTER ? static_cast<ScriptRef*>(m_data) : nullptr;
}
std::uint32_t* ScriptValue::VoidData() const {
    return Kind() == SK_VOID ? static_cast<std::uint32_t*>(m_data) : nullptr;
}
// PointerCell gives the stored reference itself; this follows it, and gives null both for a value
// of another kind and for a reference that has no target.
ScriptValue* ScriptValue::PointerTarget() const {
    const ScriptRef* cell = PointerCell();
    return cell ? cell->Get() : nullptr;
}

double ScriptValue::AsNumber() const {
    const double* d = NumberData();
    return d ? *d : 0.0;
}

std::int32_t ScriptValue::AsInt() const {
    const double* d = NumberData();
    return d ? ScriptNumberToInt32(*d) : 0;
}

std::int64_t ScriptValue::AsInt64() const {
    const double* d = NumberData();
    return d ? ScriptNumberToInt64(*d) : 0;
}

// The text of a string value is returned by reference and lasts until the value changes; the
// fallback text lasts as long as the program.
const std::string& ScriptValue::AsString() const {
    const std::string* s = StringData();
    return s ? *s : NotStringText();
}

// For a value of another kind out keeps what it held, so the caller must set it beforehand.
void ScriptValue::GetStringPtr(std::string*& out) const {
    if (std::string* s = StringData()) out = s;
}

// Copies the containers out of a list and skips other elements: a list of container, number,
// container gives two. When the value is not a list, out is left untouched.
bool ScriptValue::GetContainers(std::vector<ScriptContainer>& out) const {
    const ScriptVector* v = VectorData();
    if (!v) return false;
    out.clear();
    for (const ScriptValue& e : *v)
        if (const ScriptContainer* c = e.ContainerData()) out.push_back(*c);
    return true;
}

// Follows the same rules as GetContainers: other elements are skipped, and out is emptied only if
// the value is a list.
bool ScriptValue::GetFunctions(std::vector<ScriptFunction>& out) const {
    const ScriptVector* v = VectorData();
    if (!v) return false;
    out.clear();
    for (const ScriptValue& e : *v)
        if (const ScriptFunction* f = e.FunctionData()) out.push_back(*f);
    return true;
}

const std::string& NotStringText() {
    static const std::string text = "not_string_type";
    return text;
}

// Not-a-number and the limits are handled before the cast, because casting a double outside the
// integer's range is undefined. In range the fraction is dropped: 2.9 gives 2, -2.9 gives -2, and
// 3000000000 gives 2147483647.
std::int32_t ScriptNumberToInt32(double number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (number <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(number);
}

std::int64_t ScriptNumberToInt64(double number) {
    if (std::isnan(number)) return 0;
    // The largest 64-bit integer has no exact double and would round up to this power of two, so
    // the comparison uses the power itself and includes equality.
    if (number >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (number <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

ScriptValue* FindScriptEntry(ScriptContainer& container, std::string_view name) {
    auto it = container.find(name);
    return it == container.end() ? nullptr : &it->second.value;
}

// Returns the entry of that name, creating it if needed. An existing entry keeps its value; a new
// one also stores its name beside the value.
NamedValue& ScriptEntry(ScriptContainer& container, const std::string& name) {
    auto [it, inserted] = container.try_emplace(name);
    if (inserted) it->second.name = name;
    return it->second;
}

namespace {

// One limit for the whole process. The counting functions below do not consult it: they stop where
// their caller tells them to.
std::size_t g_scriptValueLimit = kScriptValueLimit;

// What a list holds besides its elements' records: the deque, its map and
// its first buffer, which the standard library allocates even for an empty
// one (about 512 bytes). Counting only the records let a doubled list of
// short lists take twenty times the limit and as long to copy.
constexpr std::size_t kListBufferBytes = 512;
constexpr std::size_t kListBytes = sizeof(ScriptVector) + kListBufferBytes + 8 * sizeof(void*);
// A member's tree node beside its name and value: the links and colour.
constexpr std::size_t kMemberNodeBytes = sizeof(ScriptContainer::value_type) + 4 * sizeof(void*);

// Adds the value's bytes to total and the values visited to visits,
// stopping once either passes its stop.
struct ByteCount {
    std::size_t total = 0;
    std::size_t visits = 0;
    std::size_t stop;
    std::size_t stopVisits;
    // Being exactly at a stop does not end the count; only going past it does.
    bool Done() const { return total > stop || visits > stopVisits; }
};

// Adds the value's own record first, then whatever its text, elements or members take. Pointers
// are not followed, so values that point at each other cannot make the count run in circles. Once
// a stop is passed every level returns, and the total is then only a lower bound.
void AddValueBytes(const ScriptValue& value, ByteCount& count) {
    count.total += sizeof(ScriptValue);
    ++count.visits;
    if (count.Done()) return;
    if (const std::string* s = value.StringData()) {
        // ScriptStringBytes includes the record already added above, so it is taken off: a text of
        // 5 characters adds the string object plus 5.
        count.total += ScriptStringBytes(s->size()) - sizeof(ScriptValue);
    } else if (const ScriptVector* v = value.VectorData()) {
        count.total += kListBytes;
        for (const ScriptValue& e : *v) {
            AddValueBytes(e, count);
            if (count.Done()) return;
        }
    } else if (const ScriptContainer* c = value.ContainerData()) {
        count.total += sizeof(ScriptContainer);
        for (const auto& [name, entry] : *c) {
            // The node's size includes the value's record, which the recursive call adds again, so
            // it is taken off here. The name counts twice, as the key and inside the entry: "ab"
            // adds 4.
            count.total += kMemberNodeBytes - sizeof(ScriptValue) + 2 * name.size();
            AddValueBytes(entry.value, count);
            if (count.Done()) return;
        }
    }
}

} // namespace

std::size_t ScriptValueLimit() { return g_scriptValueLimit; }

void SetScriptValueLimit(std::size_t bytes) { g_scriptValueLimit = bytes; }

// Uses the same sum as the count above, so the cost of a text can be known from its length before
// it is built.
std::size_t ScriptStringBytes(std::size_t length) { return sizeof(ScriptValue) + sizeof(std::string) + length; }

std::size_t ScriptEmptyListBytes() { return sizeof(ScriptValue) + kListBytes; }

// A result above stop means only that the value is larger than that, not how large it is. Visits
// are not limited in this form.
std::size_t ScriptValueBytes(const ScriptValue& value, std::size_t stop) {
    ByteCount count{0, 0, stop, SIZE_MAX};
    AddValueBytes(value, count);
    return count.total;
}

// Limiting the visits bounds the time as well as the bytes. The count that ends the walk is
// included, so with stopVisits 10 a long list reports 11.
std::size_t ScriptValueBytes(const ScriptValue& value, std::size_t stop, std::size_t stopVisits, std::size_t& visited) {
    ByteCount count{0, 0, stop, stopVisits};
    AddValueBytes(value, count);
    visited = count.visits;
    return count.total;
}

// Clamps before the cast as the integer conversions do: 1e39 and infinity give the largest float,
// and not-a-number gives 0.
float ScriptNumberToFloat(double number) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (std::isnan(number)) return 0.0f;
    if (number > kLargest) return std::numeric_limits<float>::max();
    if (number < -kLargest) return -std::numeric_limits<float>::max();
    return static_cast<float>(number);
}
