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
    if (digits.empty() || end == digits.c_str() || *end != '\0') {
        value = 0.0;
        m_fail = true;
    } else if (v == std::numeric_limits<double>::infinity()) {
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
    h ^= (static_cast<std::uint64_t>(k.mask) << 8 | k.steps) + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

namespace {

// Clearing a hash map costs its bucket count: after one huge statement a
// fresh map keeps the following small ones cheap.
template <typename Map>
void Reset(Map& map) {
    if (map.bucket_count() > 1024) Map().swap(map);
    else if (!map.empty()) map.clear();
}

}  // namespace

void ScriptStream::BeginStatement() {
    Reset(m_calls);
    Reset(m_refs);
    m_nesting = 0;
}

void ScriptStream::DataChanged() { ++m_epoch; }

ScriptStream::CallMemo* ScriptStream::FindCall(const MemoKey& key) {
    auto it = m_calls.find(key);
    return it == m_calls.end() ? nullptr : &it->second;
}

void ScriptStream::RememberCall(const MemoKey& key, int result, const ScriptValue& value) {
    CallMemo& m = m_calls[key];
    m.result = result;
    m.end = Save();
    m.value.Assign(value);
}

ScriptStream::RefMemo* ScriptStream::FindRef(const MemoKey& key) {
    auto it = m_refs.find(key);
    return it == m_refs.end() || it->second.epoch != m_epoch ? nullptr : &it->second;
}

void ScriptStream::RememberRef(const MemoKey& key, int result, const ScriptRef& target) {
    RefMemo& m = m_refs[key];
    m.result = result;
    m.end = Save();
    m.target = target;
    m.epoch = m_epoch;
}

bool ScriptStream::EnterNested() {
    if (m_tooDeep) return false;
    if (++m_nesting > kMaxScriptNesting) {
        --m_nesting;
        m_tooDeep = true;
        return false;
    }
    return true;
}
