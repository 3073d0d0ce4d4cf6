/*
 * Keeps names grouped by kind, compares and combines such lists, and stores them in a binary
 * record. Adding goes through a lookup first, so a kind gets one entry and a name appears once
 * within it. Merge and RemoveAll are built on the single-name calls, and Save and Load mirror each
 * other: a 16-bit kind count, then for each kind its name, a 16-bit count and the names.
 */
#include "render/resource_list.h"

#include "platform/binstream.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>

namespace {

constexpr std::size_t kMaxCount = 0xFFFF;
constexpr std::size_t kNoNameLimit = std::numeric_limits<std::size_t>::max();

// A 16-bit count that must not promise more than the stream holds when each
// counted element takes at least minElementBytes.
bool ReadCount16(std::istream& in, std::size_t& count, std::size_t minElementBytes) {
    std::uint16_t c = 0;
    if (!bin::ReadU16(in, c)) return false;
    // Checked before the caller sizes anything by the count: with 10 bytes left and 3 per element,
    // a count of 4 is refused. minElementBytes must not be 0.
    if (c > bin::BytesLeft(in) / minElementBytes) return false;
    count = c;
    return true;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

ResourceKind* ResourceList::Find(const std::string& kind) {
    for (ResourceKind& k : m_kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

const ResourceKind* ResourceList::Find(const std::string& kind) const {
    for (const ResourceKind& k : m_kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

void ResourceList::AddKind(const std::string& kind) {
    if (!Find(kind)) m_kinds.push_back(ResourceKind{kind, {}});
}

void ResourceList::Add(const std::string& kind, const std::string& name) {
    ResourceKind* k = Find(kind);
    if (!k) k = &m_kinds.emplace_back(ResourceKind{kind, {}});
    if (!Holds(k->names, name)) k->names.push_back(name);
}

// The pointer leads to the list's own names, so changes made through it bypass the duplicate check
// in Add.
std::vector<std::string>* ResourceList::FindKind(const std::string& kind) {
    ResourceKind* k = Find(kind);
    return k ? &k->names : nullptr;
}

const std::vector<std::string>* ResourceList::FindKind(const std::string& kind) const {
    const ResourceKind* k = Find(kind);
    return k ? &k->names : nullptr;
}

void ResourceList::RemoveName(const std::string& kind, const std::string& name) {
    ResourceKind* k = Find(kind);
    if (!k) return;
    auto at = std::find(k->names.begin(), k->names.end(), name);
    // The kind stays even when its last name goes, so it still counts in LacksAny and is still
    // saved.
    if (at != k->names.end()) k->names.erase(at);
}

void ResourceList::Merge(const ResourceList& other) {
    // Works name by name, so a kind without names in other is not carried over.
    for (const ResourceKind& k : other.m_kinds)
        for (const std::string& name : k.names) Add(k.kind, name);
}

void ResourceList::RemoveAll(const ResourceList& other) {
    for (const ResourceKind& k : other.m_kinds)
        for (const std::string& name : k.names) RemoveName(k.kind, name);
}

bool ResourceList::LacksAny(const ResourceList& other) const {
    // A shortcut that rests on one entry per kind, as Add and AddKind keep it: fewer kinds here
    // means at least one is absent.
    if (m_kinds.size() < other.m_kinds.size()) return true;
    for (const ResourceKind& wanted : other.m_kinds) {
        const ResourceKind* have = Find(wanted.kind);
        // An absent kind counts as lacking even when no names are wanted from it.
        if (!have) return true;
        for (const std::string& name : wanted.names)
            if (!Holds(have->names, name)) return true;
    }
    return false;
}

// Lists everything held here and compares nothing, so the caller first reduces the list to what is
// missing. Kind "a" with names "x" and "y" and separator "|" gives "|a resources:|x|y|".
std::string ResourceList::MissingReport(const std::string& separator) const {
    std::string text;
    for (const ResourceKind& k : m_kinds) {
        if (k.names.empty()) continue;
        text += separator + k.kind + " resources:" + separator;
        for (const std::string& name : k.names) text += name + separator;
    }
    return text;
}

bool ResourceList::Save(std::ostream& out) const {
    // Both limits are checked before the first write, so a list too long for 16-bit counts leaves
    // the stream untouched.
    if (m_kinds.size() > kMaxCount) return false;
    for (const ResourceKind& k : m_kinds)
        if (k.names.size() > kMaxCount) return false;

    bin::WriteU16(out, static_cast<std::uint16_t>(m_kinds.size()));
    for (const ResourceKind& k : m_kinds) {
        bin::WriteString(out, k.kind);
        bin::WriteU16(out, static_cast<std::uint16_t>(k.names.size()));
        for (const std::string& name : k.names) bin::WriteString(out, name);
    }
    return static_cast<bool>(out);
}

bool ResourceList::Load(std::istream& in) {
    // A kind takes at least its name's NUL and its count, a name its NUL.
    std::size_t kindCount = 0;
    if (!ReadCount16(in, kindCount, 3)) return false;
    // Replaces the list in place: a false return from here on does not bring the former content
    // back.
    m_kinds.resize(kindCount);
    for (ResourceKind& k : m_kinds) {
        // resize keeps entries that were already there, so their old text is cleared before
        // reading.
        k.kind.clear();
        if (!bin::ReadString(in, k.kind, kNoNameLimit)) return false;
        std::size_t nameCount = 0;
        if (!ReadCount16(in, nameCount, 1)) return false;
        k.names.resize(nameCount);
        for (std::string& name : k.names) {
            name.clear();
            if (!bin::ReadString(in, name, kNoNameLimit)) return false;
        }
    }
    return true;
}
