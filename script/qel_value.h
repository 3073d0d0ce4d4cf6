// The one value type of QEL. Every literal, variable, command, argument,
// result, list element and container member is a ScriptValue.
//
// A value owns its data block or borrows one owned elsewhere; borrowing is
// how scripts reach live objects (bound fields, a run's local container).
// A Pointer is a weak reference: each value that is pointed at carries an
// anchor that dies with it, so a Pointer whose target was destroyed (a list
// that was replaced, a member of a container that was reassigned) leads
// nowhere instead of into freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ScriptCallContext;
class ScriptValue;
struct NamedValue;

// A native command: takes the call context, returns 1, or -1 after it has
// reported a fault.
using ScriptHandler = int (*)(ScriptCallContext* ctx);

// Kind codes: single bits, so a set of kinds fits in one mask.
enum ScriptKind : std::uint32_t {
    SK_NONE = 0x01,
    SK_NUMBER = 0x02,
    SK_STRING = 0x04,
    SK_CONTAINER = 0x08,
    SK_POINTER = 0x10,
    SK_VECTOR = 0x20,
    SK_FUNCTION = 0x40,
    SK_VOID = 0x80,
};
constexpr std::uint32_t SK_ANY = 0xFFFF;      // every kind, none included
constexpr std::uint32_t SV_KIND_MASK = 0xFFFF;
constexpr std::uint32_t SV_OWNS_DATA = 0x10000;

// Byte-wise name order (unsigned bytes, shorter prefix first), the order of
// std::string, compared in line: script names are short and every name a
// script reads is looked up, so a call per comparison would dominate.
struct ScriptNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
            if (ca != cb) return ca < cb;
        }
        return a.size() < b.size();
    }
};

// Name to {name, value}, in byte-wise name order, case-sensitive.
using ScriptContainer = std::map<std::string, NamedValue, ScriptNameLess>;
// The elements of a Vector. A deque keeps the addresses of existing
// elements when push_back grows it, so a Pointer to an element survives.
using ScriptVector = std::deque<ScriptValue>;

// A command record: form 1 is a native handler; any other form is inert.
struct ScriptFunction {
    ScriptHandler handler = nullptr;
    std::uint32_t form = 0;

    // Calls the handler when the form is 1; anything else does nothing (0).
    int Invoke(ScriptCallContext* ctx) const;
    bool operator==(const ScriptFunction&) const = default;
};

// Liveness of a value that something points at.
struct ScriptAnchor {
    std::uint32_t refs = 1;
    bool alive = true;
};

// The cell of a Pointer: an address and the anchor of the value there.
class ScriptRef {
public:
    ScriptRef() = default;
    explicit ScriptRef(ScriptValue* target);
    ScriptRef(const ScriptRef& other) : m_target(other.m_target), m_anchor(other.m_anchor) {
        if (m_anchor) ++m_anchor->refs;
    }
    ScriptRef(ScriptRef&& other) noexcept : m_target(other.m_target), m_anchor(other.m_anchor) {
        other.m_target = nullptr;
        other.m_anchor = nullptr;
    }
    ScriptRef& operator=(const ScriptRef& other) {
        if (this != &other) {
            if (other.m_anchor) ++other.m_anchor->refs;
            Release();
            m_target = other.m_target;
            m_anchor = other.m_anchor;
        }
        return *this;
    }
    ScriptRef& operator=(ScriptRef&& other) noexcept {
        if (this != &other) {
            Release();
            m_target = other.m_target;
            m_anchor = other.m_anchor;
            other.m_target = nullptr;
            other.m_anchor = nullptr;
        }
        return *this;
    }
    ~ScriptRef() { Release(); }

    // The value led to, or null when the Pointer is null or its value is gone.
    ScriptValue* Get() const { return (m_anchor && m_anchor->alive) ? m_target : nullptr; }
    // The address held, alive or not (only for comparisons).
    ScriptValue* Address() const { return m_target; }
    bool operator==(const ScriptRef& other) const { return m_target == other.m_target; }

private:
    void Release() {
        if (m_anchor && --m_anchor->refs == 0) delete m_anchor;
        m_anchor = nullptr;
        m_target = nullptr;
    }
    ScriptValue* m_target = nullptr;
    ScriptAnchor* m_anchor = nullptr;
};

class ScriptValue {
public:
    ScriptValue() = default;
    ScriptValue(const ScriptValue& other) { Assign(other); }
    ScriptValue(ScriptValue&& other) noexcept;
    ScriptValue& operator=(const ScriptValue& other) { return Assign(other); }
    ScriptValue& operator=(ScriptValue&& other) noexcept;
    virtual ~ScriptValue();

    // Frees owned data; the value becomes none and borrows nothing.
    void Clear() {
        if (OwnsData() && m_data) FreeData();
        m_data = nullptr;
        m_type = SK_NONE;
    }
    // Copies kind and owns bit: owned data is deep-copied, borrowed data
    // shared. Safe when the source is this value or lives inside it.
    ScriptValue& Assign(const ScriptValue& source);
    // Sets or clears the owns bit only.
    ScriptValue& SetOwnsData(bool owns);

    ScriptValue& SetNumber(double number);
    ScriptValue& SetString(std::string_view text);
    // SetString without a copy of the text.
    ScriptValue& TakeString(std::string&& text);
    ScriptValue& SetContainer(const ScriptContainer& container);
    ScriptValue& SetContainer(ScriptContainer&& container);
    ScriptValue& SetVector(const ScriptVector& elements);
    ScriptValue& SetVector(ScriptVector&& elements);
    ScriptValue& SetFunction(const ScriptFunction& function);
    ScriptValue& SetPointer(ScriptValue* target);
    ScriptValue& SetPointer(const ScriptRef& ref);
    ScriptValue& SetVoid(std::uint32_t word);
    // An owned deep copy whatever the source's owns bit; a none source
    // leaves this value as it was.
    ScriptValue& SetOwnedCopy(const ScriptValue& source);
    // Stores a block by hand and borrows it (owns bit clear). The block must
    // be of the kind's type: double, std::string, ScriptContainer, ScriptRef,
    // ScriptVector, ScriptFunction or std::uint32_t. SetOwnsData(true) then
    // hands it over (it must have come from new).
    ScriptValue& SetData(void* block, ScriptKind kind);

    std::uint32_t TypeWord() const { return m_type; }
    std::uint32_t Kind() const { return m_type & SV_KIND_MASK; }
    bool OwnsData() const { return (m_type & SV_OWNS_DATA) != 0; }
    bool Is(ScriptKind kind) const { return Kind() == kind; }
    void* Data() const { return m_data; }

    // Typed access to the data block; null when the value is of another kind.
    double* NumberData() const;
    std::string* StringData() const;
    ScriptContainer* ContainerData() const;
    ScriptVector* VectorData() const;
    ScriptFunction* FunctionData() const;
    ScriptRef* PointerCell() const;
    std::uint32_t* VoidData() const;
    // Where a Pointer leads; null for other kinds, null and dead Pointers.
    ScriptValue* PointerTarget() const;

    // Conversions never fail: the wrong kind gives the default.
    double AsNumber() const;
    std::int32_t AsInt() const;   // truncated, saturated; NaN gives 0
    std::int64_t AsInt64() const; // the same at 64 bits
    const std::string& AsString() const;
    void GetStringPtr(std::string*& out) const;
    bool GetContainers(std::vector<ScriptContainer>& out) const;
    bool GetFunctions(std::vector<ScriptFunction>& out) const;

private:
    friend class ScriptRef;
    ScriptAnchor* Anchor();
    void FreeData();
    // Moves another value's data and type word into this (cleared) value.
    void TakeData(ScriptValue& from);
    // Copies source into this none value by the Assign rules.
    void CopyFrom(const ScriptValue& source);
    void OwnedCopyFrom(const ScriptValue& source);

    void* m_data = nullptr;
    std::uint32_t m_type = SK_NONE;
    ScriptAnchor* m_anchor = nullptr;
};

struct NamedValue {
    std::string name;
    ScriptValue value;
};

// The text every non-String converts to.
const std::string& NotStringText();

// Truncation toward zero that is defined for every double: NaN gives 0,
// out-of-range values and infinities saturate.
std::int32_t ScriptNumberToInt32(double number);
std::int64_t ScriptNumberToInt64(double number);

// Container helpers: the value under a name, or null; and insert-or-find.
ScriptValue* FindScriptEntry(ScriptContainer& container, std::string_view name);
NamedValue& ScriptEntry(ScriptContainer& container, const std::string& name);

// Strings and lists are bounded: a script that doubles a value (v = {v, v};
// repeated) would otherwise reach gigabytes in a few hundred bytes of text.
// One value may hold at most the limit, counted by ScriptValueBytes; the
// readers and commands that build values refuse to build more. 32 MB is far
// beyond any level's data; tests and fuzzing set a smaller one.
constexpr std::size_t kScriptValueLimit = std::size_t(32) << 20;
std::size_t ScriptValueLimit();
void SetScriptValueLimit(std::size_t bytes);
// The bytes a value holds: its record, its text, its elements and members
// with their names and the allocations that keep them, but not what its
// Pointers lead to. Counting stops once the total passes `stop`, so the
// answer is then only known to exceed it.
std::size_t ScriptValueBytes(const ScriptValue& value, std::size_t stop = SIZE_MAX);
// The same, counting the values visited (the value, its elements and
// members, theirs) in `visited` and stopping as well once they pass
// `stopVisits`: the work of the count is the values it visits.
std::size_t ScriptValueBytes(const ScriptValue& value, std::size_t stop, std::size_t stopVisits, std::size_t& visited);
// ScriptValueBytes of a String of that length, and of an empty list, from which a list read element by
// element counts up.
std::size_t ScriptStringBytes(std::size_t length);
std::size_t ScriptEmptyListBytes();
// A number as a finite float, for the times scripts set (waits, timers) that
// go into saved games: NaN gives 0, and beyond the float range the largest
// float of that sign.
float ScriptNumberToFloat(double number);
