/*
 * Keeps the program's named, typed variables, finds them by name, and saves, loads and prints
 * them. A GlobalVar owns one piece of heap storage, a std::string or a 64-bit word that holds any
 * numeric type, and its type word says which. GlobalVarTable holds the records sorted by
 * GlobalVarNameLess with no name twice, which its binary search depends on. Its public operations
 * take the table's lock, except Find and Insert, which leave that to the caller. The free
 * functions at the end work on the one shared table that GlobalVars() returns.
 */
#include "script/global_var.h"

#include "core/kest_assert.h"
#include "platform/binstream.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// Indexed by type code minus one, as is kValueSizes below, so both lists must stay in the order of
// the GVT_ codes.
constexpr const char* kTypeNames[] = {
    "bool", "char", "unsigned char", "short", "unsigned short", "int", "unsigned int",
    "long", "unsigned long", "float", "double", "long double", "string",
};

// Bytes each type takes in a saved block, fixed here and not taken from the compiler's own sizes.
// A string has 0 because its length varies.
constexpr int kValueSizes[] = {1, 1, 1, 2, 2, 4, 4, 4, 4, 4, 8, 8, 0};

bool ValidCode(int code) { return code >= GVT_BOOL && code <= GVT_STRING; }

// Reads the first n bytes of numeric storage into a value of type T.
template <typename T>
T Load(const void* data) {
    // Copying the bytes reads the 64-bit storage as another type without breaking the aliasing
    // rules, which a pointer cast would.
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

// A record takes at least its name's terminator and its 32-bit type code.
constexpr std::size_t kMinRecordBytes = 5;

} // namespace

const char* GlobalVarTypeName(int code) { return ValidCode(code) ? kTypeNames[code - 1] : nullptr; }

// A size of 0 means either a string or an unknown code, so Write and Read test for the string
// first.
int GlobalVarValueSize(int code) { return ValidCode(code) ? kValueSizes[code - 1] : 0; }

// Compares by byte value and then by length: "Z" comes before "a", and "ab" before "abc". Find,
// Insert and the sort in the table's Read must all use this same order, or lookups miss names that
// are there.
bool GlobalVarNameLess(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0; // memcmp compares unsigned bytes
    return c != 0 ? c < 0 : a.size() < b.size();
}

// ---- GlobalVar ----

GlobalVar::GlobalVar(const GlobalVar& other) { *this = other; }

// Takes over the storage and clears the source's pointer, so that only one of the two frees it.
// Being noexcept, it lets a growing vector move its records instead of copying them.
GlobalVar::GlobalVar(GlobalVar&& other) noexcept
    : name(std::move(other.name)), saved(other.saved), m_data(other.m_data),
      m_typeWord(other.m_typeWord) {
    other.m_data = nullptr;
    other.m_typeWord = 0;
}

GlobalVar& GlobalVar::operator=(const GlobalVar& other) {
    if (this == &other) return *this;
    Release();
    name = other.name;
    saved = other.saved;
    if (other.m_data) {
        // Makes fresh storage of the same kind, so the copy shares nothing with the source. For
        // numbers the whole 64-bit word is copied, whatever the type's size.
        SetType(other.Type());
        if (other.Type() == GVT_STRING)
            *static_cast<std::string*>(m_data) = *static_cast<const std::string*>(other.m_data);
        else
            std::memcpy(m_data, other.m_data, sizeof(std::uint64_t));
    }
    // Also carries over the type of a record that has no storage, for which SetType was not
    // called.
    m_typeWord = other.m_typeWord;
    return *this;
}

GlobalVar& GlobalVar::operator=(GlobalVar&& other) noexcept {
    if (this == &other) return *this;
    Release();
    name = std::move(other.name);
    saved = other.saved;
    m_data = other.m_data;
    m_typeWord = other.m_typeWord;
    other.m_data = nullptr;
    other.m_typeWord = 0;
    return *this;
}

GlobalVar::~GlobalVar() { Release(); }

// Picks the delete by the current type, so the type word may change only after this has run;
// SetType and both assignments keep that order.
void GlobalVar::Release() {
    if (!m_data) return;
    if (Type() == GVT_STRING)
        delete static_cast<std::string*>(m_data);
    else
        delete static_cast<std::uint64_t*>(m_data);
    m_data = nullptr;
}

// Drops the old value even when the type stays the same; the new one is 0 or an empty string. An
// unknown code is kept in the type word but gets no storage.
void GlobalVar::SetType(int code) {
    Release();
    m_typeWord = (static_cast<std::uint32_t>(code) & 0xFFFF) | GVT_OWNS_STORAGE;
    if (code == GVT_STRING)
        m_data = new std::string;
    else if (ValidCode(code))
        m_data = new std::uint64_t(0); // room and alignment for every numeric type
}

// Checks only that the code is a known one, not that it is this record's type. Callers compare
// Type() before they cast the pointer.
void* GlobalVar::GetData(int code) const { return ValidCode(code) ? m_data : nullptr; }

// SetType frees the old string first, so text must not refer to this record's own string.
void GlobalVar::SetString(const std::string& text) {
    SetType(GVT_STRING);
    *static_cast<std::string*>(m_data) = text;
}

// Every integer type here has at most 32 bits and so converts to double exactly. Strings, unknown
// types and records without storage give 0.
double GlobalVar::Number() const {
    if (!m_data) return 0.0;
    switch (Type()) {
    case GVT_BOOL:
    case GVT_UCHAR: return Load<std::uint8_t>(m_data);
    case GVT_CHAR: return Load<std::int8_t>(m_data);
    case GVT_SHORT: return Load<std::int16_t>(m_data);
    case GVT_USHORT: return Load<std::uint16_t>(m_data);
    case GVT_INT:
    case GVT_LONG: return Load<std::int32_t>(m_data);
    case GVT_UINT:
    case GVT_ULONG: return Load<std::uint32_t>(m_data);
    case GVT_FLOAT: return Load<float>(m_data);
    case GVT_DOUBLE:
    case GVT_LONG_DOUBLE: return Load<double>(m_data);
    default: return 0.0;
    }
}

// Writes the name, the type code and then the value. The saved flag is not written, and an unknown
// type ends after its code.
bool GlobalVar::Write(std::ostream& out) const {
    bin::WriteString(out, name);
    bin::WriteU32(out, static_cast<std::uint32_t>(Type()));
    const int code = Type();
    if (code == GVT_STRING)
        bin::WriteString(out, m_data ? *static_cast<const std::string*>(m_data) : std::string());
    else if (int size = GlobalVarValueSize(code)) {
        // Storage holds the value in the machine's own order; the file is little-endian.
        std::uint64_t raw = 0;
        // The value sits at the start of the storage, so its bytes go to the start of raw, and
        // Load takes them from there at the same size. That holds for either byte order of the
        // machine.
        if (m_data) std::memcpy(&raw, m_data, static_cast<std::size_t>(size));
        if (size == 1) bin::WriteU8(out, Load<std::uint8_t>(&raw));
        else if (size == 2) bin::WriteU16(out, Load<std::uint16_t>(&raw));
        else if (size == 4) bin::WriteU32(out, Load<std::uint32_t>(&raw));
        else bin::WriteU64(out, raw);
    }
    return static_cast<bool>(out);
}

bool GlobalVar::Read(std::istream& in) {
    constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
    std::string readName;
    std::uint32_t code;
    if (!bin::ReadString(in, readName, kAnyLength) || !bin::ReadU32(in, code)) return false;
    // SetType keeps only the low 16 bits, so without this test 0x10001 would be taken for type 1.
    if (code > 0xFFFF) return false; // the upper half of a stored code is always zero

    // Everything is read into a separate record, so a failed read leaves this one unchanged.
    GlobalVar v;
    v.name = std::move(readName);
    // An unknown code within 16 bits is accepted with no value after it, matching what Write puts
    // out.
    v.SetType(static_cast<int>(code));
    bool ok = true;
    if (code == GVT_STRING) {
        ok = bin::ReadString(in, *static_cast<std::string*>(v.m_data), kAnyLength);
    } else if (int size = GlobalVarValueSize(static_cast<int>(code))) {
        void* d = v.m_data;
        // A code with a value size is a valid one, whose storage SetType made
        // as one 64-bit word; the reads below write up to its size.
        KEST_ASSERT(d && size <= static_cast<int>(sizeof(std::uint64_t)));
        if (size == 1) ok = bin::ReadU8(in, *static_cast<std::uint8_t*>(d));
        else if (size == 2) ok = bin::ReadU16(in, *static_cast<std::uint16_t*>(d));
        else if (size == 4) ok = bin::ReadU32(in, *static_cast<std::uint32_t*>(d));
        else ok = bin::ReadU64(in, *static_cast<std::uint64_t*>(d));
    }
    if (!ok) return false;
    *this = std::move(v);
    return true;
}

// ---- GlobalVarTable ----

GlobalVarTable::GlobalVarTable(const GlobalVarTable& other) { *this = other; }

GlobalVarTable& GlobalVarTable::operator=(const GlobalVarTable& other) {
    // Must come before the locks, which would otherwise both be taken on the same object.
    if (this == &other) return *this;
    CLockGuard mine(m_lock);
    CLockGuard theirs(other.m_lock);
    m_records = other.m_records;
    return *this;
}

GlobalVar* GlobalVarTable::Find(const std::string& name) {
    return const_cast<GlobalVar*>(static_cast<const GlobalVarTable*>(this)->Find(name));
}

// Takes no lock: the caller holds it for the search and for as long as it uses the pointer, which
// points into the vector. The name, if present, stays within low up to but not including high.
// Among a, b, c the search for c looks at index 1, sets low to 2 and finds it there.
const GlobalVar* GlobalVarTable::Find(const std::string& name) const {
    std::size_t low = 0, high = m_records.size();
    while (low != high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::string& m = m_records[middle].name;
        if (m == name) return &m_records[middle];
        if (GlobalVarNameLess(name, m))
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

// The caller holds the lock. A name already present is refused and its record stays as it was.
// Records that shift to make room are moved, not copied, so pointers to their values stay valid,
// while pointers to the records do not.
bool GlobalVarTable::Insert(const GlobalVar& record) {
    auto at = std::lower_bound(m_records.begin(), m_records.end(), record.name,
                               [](const GlobalVar& v, const std::string& n) {
                                   return GlobalVarNameLess(v.name, n);
                               });
    if (at != m_records.end() && at->name == record.name) return false;
    m_records.insert(at, record);
    return true;
}

bool GlobalVarTable::Remove(const std::string& name) {
    CLockGuard guard(m_lock);
    const GlobalVar* v = Find(name);
    if (!v) return false;
    // Turns the record's address back into an index; closing the gap keeps the order.
    m_records.erase(m_records.begin() + (v - m_records.data()));
    return true;
}

// Gives 0 for a missing name, which is no valid type code.
int GlobalVarTable::GetType(const std::string& name) const {
    CLockGuard guard(m_lock);
    const GlobalVar* v = Find(name);
    return v ? v->Type() : 0;
}

double GlobalVarTable::GetNumber(const std::string& name) const {
    CLockGuard guard(m_lock);
    const GlobalVar* v = Find(name);
    return v ? v->Number() : 0.0;
}

void GlobalVarTable::Clear() {
    CLockGuard guard(m_lock);
    m_records.clear();
}

bool GlobalVarTable::Write(std::ostream& out) const {
    // Held from the count to the last record, so the count written first matches the records that
    // follow.
    CLockGuard guard(m_lock);
    const auto count = std::count_if(m_records.begin(), m_records.end(),
                                     [](const GlobalVar& v) { return v.saved; });
    bool ok = bin::WriteU32(out, static_cast<std::uint32_t>(count));
    for (const GlobalVar& v : m_records)
        if (v.saved) ok = v.Write(out) && ok;
    return ok && static_cast<bool>(out);
}

bool GlobalVarTable::Read(std::istream& in) {
    std::uint32_t count;
    // A count the stream cannot hold is refused before anything is made for it.
    if (!bin::ReadCount(in, count, kMinRecordBytes)) return false;
    // The table is untouched until the swap at the end, so a block that breaks off halfway loses
    // nothing.
    std::vector<GlobalVar> records; // grows only by records actually read
    for (std::uint32_t i = 0; i < count; ++i) {
        GlobalVar v;
        if (!v.Read(in)) return false;
        // Only saved variables are ever written, so the flag is set here instead of being stored.
        v.saved = true;
        records.push_back(std::move(v));
    }
    // A block from Write is already in order; a hand-made or damaged one is
    // put in order so that lookups find every name, the first of a name winning.
    std::stable_sort(records.begin(), records.end(), [](const GlobalVar& a, const GlobalVar& b) {
        return GlobalVarNameLess(a.name, b.name);
    });
    records.erase(std::unique(records.begin(), records.end(),
                              [](const GlobalVar& a, const GlobalVar& b) { return a.name == b.name; }),
                  records.end());

    // Needed only for the swap, which replaces the whole table, variables not marked saved
    // included. The guard is destroyed before records, so the old values are freed after the lock
    // is released.
    CLockGuard guard(m_lock);
    m_records.swap(records);
    return true;
}

// Prints all records on one line, as in "lives: 3,    ". A record without storage shows its name
// and no value.
void GlobalVarTable::Dump(std::ostream& out) const {
    CLockGuard guard(m_lock);
    std::ostringstream line;
    line.imbue(std::locale::classic());
    for (const GlobalVar& v : m_records) {
        line << v.name << ": ";
        const void* d = v.GetData(v.Type());
        if (d) {
            switch (v.Type()) {
            case GVT_BOOL: line << (Load<std::uint8_t>(d) ? "1" : "0"); break;
            case GVT_CHAR:
            case GVT_UCHAR: line << Load<char>(d); break;
            // Cast back to an integer because the stream would print a double of 1234567 as
            // 1.23457e+06.
            case GVT_SHORT: case GVT_INT: case GVT_LONG:
                line << static_cast<long long>(v.Number()); break;
            case GVT_USHORT: case GVT_UINT: case GVT_ULONG:
                line << static_cast<unsigned long long>(v.Number()); break;
            case GVT_FLOAT: case GVT_DOUBLE: case GVT_LONG_DOUBLE: line << v.Number(); break;
            case GVT_STRING: line << *static_cast<const std::string*>(d); break;
            default: break;
            }
        }
        line << ",    ";
    }
    const std::string text = line.str();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The type must match exactly: asking for an int finds nothing when the variable is a long, though
// both take 4 bytes. The pointer leads to the value itself, so it lasts until the variable is
// removed or its storage is replaced.
void* GlobalVarTable::GetGlobalVar(const std::string& name, int code) {
    void* data = nullptr;
    {
        CLockGuard guard(m_lock);
        const GlobalVar* v = Find(name);
        if (v && v->Type() == code) data = v->GetData(code);
    }
    // The box is shown after the lock is released, so other threads can use the table while it
    // waits for the player.
    if (!data)
        ShowMessageBox(name + " does not exist or is of the incorrect type.", "Global Var Error",
                       MB_OK | MB_ICONWARNING);
    return data;
}

std::string* GlobalVarTable::GetGlobalVarString(const std::string& name) {
    return static_cast<std::string*>(GetGlobalVar(name, GVT_STRING));
}

// The new variable starts as 0 or an empty string. False means the name exists already, whatever
// its type, and that its value was kept.
bool GlobalVarTable::AddGlobalVar(const std::string& name, int code, bool saved) {
    GlobalVar v;
    v.name = name;
    v.SetType(code);
    v.saved = saved;
    CLockGuard guard(m_lock);
    return Insert(v);
}

// Made on the first call, so static objects in other files can use it while the program starts up.
GlobalVarTable& GlobalVars() {
    static GlobalVarTable table;
    return table;
}

void* GetGlobalVar(const std::string& name, int code) { return GlobalVars().GetGlobalVar(name, code); }

std::string* GetGlobalVarString(const std::string& name) {
    return GlobalVars().GetGlobalVarString(name);
}

bool AddGlobalVar(const std::string& name, int code, bool saved) {
    return GlobalVars().AddGlobalVar(name, code, saved);
}
