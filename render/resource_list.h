// The names of the resources something needs, grouped by kind ("sound",
// "texture", "model", "particle", "obstacle", "landtype"). A level keeps one
// in its file header; the world compares it with the catalogue of what is on
// disk and refuses a level that needs something missing. Land types and
// obstacle descriptions add their textures and models to it when a level is
// written.
//
// The list owns its kinds and their names. Names compare as exact bytes
// (case-sensitive). Kinds keep the order they were added in, and so do the
// names of a kind; no kind and no name of one kind appears twice through Add.
//
// The record in a stream (little-endian, packed): a 16-bit kind count, then
// per kind its NUL-terminated name, a 16-bit name count and the
// NUL-terminated names. So at most 65535 kinds and 65535 names per kind.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct ResourceKind {
    std::string kind;
    std::vector<std::string> names;
};

class ResourceList {
public:
    // Appends a kind with no names unless one of that name exists.
    void AddKind(const std::string& kind);
    // Appends name to the kind (appending the kind when missing) unless the
    // kind already holds it.
    void Add(const std::string& kind, const std::string& name);
    // The kind's names, or null when the kind is absent.
    std::vector<std::string>* FindKind(const std::string& kind);
    const std::vector<std::string>* FindKind(const std::string& kind) const;
    // Removes name from the kind; the kind stays, possibly empty. Nothing
    // happens when either is absent.
    void RemoveName(const std::string& kind, const std::string& name);
    void Clear() { m_kinds.clear(); }

    // Add of every name of other, kind by kind in order; a kind of other
    // without names is not added.
    void Merge(const ResourceList& other);
    // RemoveName of every kind and name of other.
    void RemoveAll(const ResourceList& other);
    // Called on the catalogue with a level's list: true when this list has
    // fewer kinds than other (whatever they hold), lacks a kind of other, or
    // lacks a name of other under the same kind.
    bool LacksAny(const ResourceList& other) const;
    // For each kind with names: separator, the kind, " resources:",
    // separator, then each name followed by separator. "" when no kind has
    // names.
    std::string MissingReport(const std::string& separator) const;

    // Writes the record. False when the stream fails or a count does not fit
    // its 16 bits (nothing is written then).
    bool Save(std::ostream& out) const;
    // Reads a record into this list. False when the record ends early (at a
    // count, inside a name or where one would begin) or a count promises more
    // than the stream holds; the list then keeps what was read so far.
    bool Load(std::istream& in);

    const std::vector<ResourceKind>& Kinds() const { return m_kinds; }

private:
    ResourceKind* Find(const std::string& kind);
    const ResourceKind* Find(const std::string& kind) const;

    std::vector<ResourceKind> m_kinds;
};
