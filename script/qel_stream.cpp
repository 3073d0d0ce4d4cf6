/*
 * Holds the script text with its read position and flags, parses numbers, and remembers calls and
 * references already read in the current statement. The memories are hash tables keyed by
 * position, scope, mask and steps, and each entry keeps the stream state after the text it covers.
 * A call is entered by RememberCall and can be found only after KeepCallValue has supplied its
 * value. BeginStatement empties both tables, while DataChanged only makes the remembered
 * references stale.
 */
#include "script/internal/qel_stream.h"

#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

ScriptStream::ScriptStream(std::string text) : m_text(std::move(text)) {}

void ScriptStream::Restore(const State& s) {
    m_pos = static_cast<std::size_t>(s.pos);
    m_eof = s.eof;
    m_fail = s.fail;
    m_bad = s.bad;
}

namespace {

locale_t ClassicLocale() {
    // Created once and kept, so the decimal point stays "." whatever locale the process has set.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// Accepts exactly what the standard library's extraction of a double
// accepts in the classic locale: an optional sign, leading zeros, digits
// with one decimal point, then "e" or "E" with an optional sign once a
// digit has been seen; the collected text must then convert completely.
void ScriptStream::ExtractNumber(double& value) {
    // With no number to read, here or at the end of the text, value keeps what it had; the
    // failures further down overwrite it.
    if (!Good()) {
        m_fail = true;
        return;
    }
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
    if (m_pos >= m_text.size()) {
        m_eof = m_fail = true;
        return;
    }
    std::string digits;
    const std::size_t n = m_text.size();
    std::size_t p = m_pos;
    if (m_text[p] == '+' || m_text[p] == '-') digits += m_text[p++];
    bool mantissa = false;
    while (p < n && m_text[p] == '0') {
        // A run of leading zeros is stored as one: "007" is collected as "07" and still gives 7.
        if (!mantissa) digits += '0';
        mantissa = true;
        ++p;
    }
    bool dec = false, sci = false;
    while (p < n) {
        const char c = m_text[p];
        if (IsDigit(c)) {
            digits += c;
            mantissa = true;
        } else if (c == '.' && !dec && !sci) {
            digits += '.';
            dec = true;
        } else if ((c == 'e' || c == 'E') && !sci && mantissa) {
            digits += 'e';
            sci = true;
            ++p;
            // In "1e-5" the sign is taken here and stepped over below; in "1e5" the 5 goes back to
            // the loop as an ordinary digit.
            if (p < n && (m_text[p] == '+' || m_text[p] == '-')) digits += m_text[p];
            else continue;
        } else {
            break;
        }
        ++p;
    }
    m_pos = p;
    if (m_pos >= n) m_eof = true;

    char* end = nullptr;
    const double v = strtod_l(digits.c_str(), &end, ClassicLocale());
    // The collected text must convert to its last character: "1e" gives 0 and sets the fail flag,
    // though the position has already moved past it.
    if (digits.empty() || end == digits.c_str() || *end != '\0') {
        value = 0.0;
        m_fail = true;
    } else if (v == std::numeric_limits<double>::infinity()) {
        // A number too large, such as 1e999, becomes the largest double and still counts as a
        // failure.
        value = std::numeric_limits<double>::max();
        m_fail = true;
    } else if (v == -std::numeric_limits<double>::infinity()) {
        value = -std::numeric_limits<double>::max();
        m_fail = true;
    } else {
        value = v;
    }
}

// ---- reading pass

std::size_t ScriptStream::MemoKeyHash::operator()(const MemoKey& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.pos) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<std::uintptr_t>(k.scope) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    // The hash only has to spread the keys: lookups compare the whole key, so a collision costs
    // extra probes and not a wrong answer.
    h ^= (static_cast<std::uint64_t>(k.mask) << 8 | k.steps) + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

// Probes slot after slot from the hashed position until the key or an unused slot turns up. The
// mask needs a table size that is a power of two, and the search ends because Insert keeps at
// least half of the slots unused. The early return also covers a table with no slots, where size
// minus one would wrap around.
template <typename Entry>
Entry* ScriptStream::MemoTable<Entry>::Find(const MemoKey& key) {
    if (m_filled.empty()) return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = MemoKeyHash()(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.used) return nullptr;
        if (slot.key == key) return &slot.entry;
    }
}

template <typename Entry>
Entry& ScriptStream::MemoTable<Entry>::Insert(const MemoKey& key) {
    // Keeps the table at most half full: with 16 slots the ninth key makes 18 > 16 and doubles it.
    // References from earlier inserts do not survive the growth.
    if ((m_filled.size() + 1) * 2 > m_slots.size()) Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = MemoKeyHash()(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.used && slot.key == key) return slot.entry;
        if (!slot.used) {
            slot.used = true;
            slot.key = key;
            m_filled.push_back(static_cast<std::uint32_t>(i));
            return slot.entry;
        }
    }
}

template <typename Entry>
void ScriptStream::MemoTable<Entry>::Grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(old.empty() ? 16 : old.size() * 2);
    m_filled.clear();
    const std::size_t mask = m_slots.size() - 1;
    // The larger mask changes where keys belong, so each used slot is placed anew and the list of
    // filled slots is rebuilt.
    for (Slot& from : old) {
        if (!from.used) continue;
        std::size_t i = MemoKeyHash()(from.key) & mask;
        while (m_slots[i].used) i = (i + 1) & mask;
        m_slots[i].used = true;
        m_slots[i].key = from.key;
        m_slots[i].entry = std::move(from.entry);
        m_filled.push_back(static_cast<std::uint32_t>(i));
    }
}

// Releases what the statement remembered; after one huge statement the
// table is given back so it does not stay large.
template <typename Entry>
void ScriptStream::MemoTable<Entry>::Reset() {
    if (m_slots.size() > 4096) {
        std::vector<Slot>().swap(m_slots);
        std::vector<std::uint32_t>().swap(m_filled);
        return;
    }
    // Visits only the filled slots, so the cost follows the statement and not the table size.
    for (std::uint32_t i : m_filled) {
        m_slots[i].used = false;
        m_slots[i].entry = Entry{};
    }
    m_filled.clear();
}

void ScriptStream::BeginStatement() {
    m_calls.Reset();
    m_refs.Reset();
    // The too-deep mark is not cleared here, so ProgramReader can still see it after its last
    // call.
    m_nesting = 0;
}

// References remembered under an older epoch are no longer found; remembered calls stay usable.
void ScriptStream::DataChanged() { ++m_epoch; }

ScriptStream::CallMemo* ScriptStream::FindCall(const MemoKey& key) {
    CallMemo* m = m_calls.Find(key);
    return m && !m->pending ? m : nullptr;
}

void ScriptStream::RememberCall(const MemoKey& key, int result) {
    CallMemo& m = m_calls.Insert(key);
    m.result = result;
    // Must run while the stream stands right after the call, since this is the state kept as its
    // end.
    m.end = Save();
    m.value.Clear();
    m.pending = true;
}

void ScriptStream::KeepCallValue(const MemoKey& key, ScriptValue&& value) {
    // Without a pending entry the value is not moved from and stays with the caller.
    if (CallMemo* m = m_calls.Find(key); m && m->pending) {
        m->value = std::move(value);
        m->pending = false;
    }
}

ScriptStream::RefMemo* ScriptStream::FindRef(const MemoKey& key) {
    RefMemo* m = m_refs.Find(key);
    return m && m->epoch == m_epoch ? m : nullptr;
}

void ScriptStream::RememberRef(const MemoKey& key, int result, const ScriptRef& target) {
    RefMemo& m = m_refs.Insert(key);
    m.result = result;
    m.end = Save();
    m.target = target;
    m.epoch = m_epoch;
}

std::vector<ScriptValue> ScriptStream::BorrowArgs() {
    if (m_spareArgs.empty()) return {};
    std::vector<ScriptValue> args = std::move(m_spareArgs.back());
    m_spareArgs.pop_back();
    return args;
}

void ScriptStream::ReturnArgs(std::vector<ScriptValue>&& args) {
    // A list with no storage is not worth keeping, and at most 64 spares are held.
    if (args.capacity() == 0 || m_spareArgs.size() >= 64) return;
    args.clear();
    m_spareArgs.push_back(std::move(args));
}

bool ScriptStream::EnterNested() {
    if (m_tooDeep) return false;
    // A refused level is not counted, and the mark then refuses further nesting at once, so other
    // alternatives do not go down to the same depth again.
    if (++m_nesting > kMaxScriptNesting) {
        --m_nesting;
        m_tooDeep = true;
        return false;
    }
    return true;
}
