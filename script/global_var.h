// Named, typed variables kept sorted by name under a lock: the program's
// global variables (folders, settings, timing figures), the script runtime's
// avars and every sequence runner's lvars. Their binary form goes into saved
// games, so it is fixed to the byte.
#pragma once

#include "platform/lock.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Type codes, as saved games and the globals file store them.
enum : int {
    GVT_NONE = 0,
    GVT_BOOL = 1,
    GVT_CHAR = 2,
    GVT_UCHAR = 3,
    GVT_SHORT = 4,
    GVT_USHORT = 5,
    GVT_INT = 6,
    GVT_UINT = 7,
    GVT_LONG = 8,         // 32 bits, as the saves were written
    GVT_ULONG = 9,        // 32 bits
    GVT_FLOAT = 10,
    GVT_DOUBLE = 11,
    GVT_LONG_DOUBLE = 12, // an 8-byte double
    GVT_STRING = 13,      // storage is a std::string
};

// Bit 16 of the type word: the record owns its storage.
constexpr std::uint32_t GVT_OWNS_STORAGE = 0x10000;

// "bool" .. "string" for codes 1 to 13, null for any other code.
const char* GlobalVarTypeName(int code);
// Bytes a value of that code takes in the saved form (0 for text and unknown codes).
int GlobalVarValueSize(int code);

class GlobalVar {
public:
    GlobalVar() = default;
    GlobalVar(const GlobalVar& other);
    GlobalVar(GlobalVar&& other) noexcept;
    GlobalVar& operator=(const GlobalVar& other);
    GlobalVar& operator=(GlobalVar&& other) noexcept;
    ~GlobalVar();

    // Drops the old value and makes fresh storage for code (zero, or an empty
    // text); a code outside 1 to 13 gets none.
    void SetType(int code);
    // The storage when code is 1 to 13 (whatever the record's own type: the
    // caller compares first), else null.
    void* GetData(int code) const;
    void SetString(const std::string& text);

    int Type() const { return static_cast<int>(m_typeWord & 0xFFFF); }
    std::uint32_t TypeWord() const { return m_typeWord; }
    // The value as a double: integers by their signedness, text as 0.0.
    double Number() const;

    // One record in the saved form; each reports a failed or short stream.
    bool Write(std::ostream& out) const;
    bool Read(std::istream& in);
    // The record's add_var line of the globals file; nothing when not saved.
    bool WriteAddVarLine(std::ostream& out) const;

    std::string name;
    bool saved = true; // written by Write and SaveGlobalVars

private:
    void Release();

    void* m_data = nullptr; // a std::uint64_t buffer, or a std::string for code 13
    std::uint32_t m_typeWord = 0;
};

class GlobalVarTable {
public:
    GlobalVarTable() = default;
    GlobalVarTable(const GlobalVarTable& other);
    GlobalVarTable& operator=(const GlobalVarTable& other);
    ~GlobalVarTable() = default;

    // Find, Insert and Records need the caller to hold Lock(); every other
    // operation takes it itself. The lock is re-entrant.
    CLock& Lock() const { return m_lock; }
    GlobalVar* Find(const std::string& name);
    const GlobalVar* Find(const std::string& name) const;
    // Inserts a copy in name order; false (table unchanged) when the name exists.
    bool Insert(const GlobalVar& record);
    const std::vector<GlobalVar>& Records() const { return m_records; }

    bool Remove(const std::string& name);
    int GetType(const std::string& name) const;   // 0 when missing
    double GetNumber(const std::string& name) const; // 0.0 when missing or text; no message
    void Clear();

    // The saved form: a 32-bit count of the saved records, then each record.
    bool Write(std::ostream& out) const;
    // Replaces the records with a block written by Write. On a short or
    // corrupt block it returns false and leaves the table as it was.
    bool Read(std::istream& in);
    // "name: value,    " for every record, on one line (the debugger's text).
    void Dump(std::ostream& out) const;

    // The variable's storage when it exists with that type code; otherwise
    // the "Global Var Error" box and null. The pointer stays good until the
    // variable is removed, retyped, or the table is cleared, read or destroyed.
    void* GetGlobalVar(const std::string& name, int code);
    std::string* GetGlobalVarString(const std::string& name);
    // Adds a variable of that type with no value set yet; false (and the old
    // variable untouched) when the name is taken.
    bool AddGlobalVar(const std::string& name, int code, bool saved);

    // Runs a globals file and moves the variables it declares into the
    // table, replacing those of the same name. False when the global lock
    // does not exist or the file cannot be opened (the table unchanged).
    bool LoadGlobalVars(const std::string& path);
    // Writes every saved variable as an add_var line, replacing the file
    // only when all of it was written.
    bool SaveGlobalVars(const std::string& path) const;

private:
    std::vector<GlobalVar> m_records; // sorted by name, no name twice
    mutable CLock m_lock;
};

// Byte-wise name order: the first differing byte (unsigned) decides, and a
// prefix sorts before the longer name.
bool GlobalVarNameLess(const std::string& a, const std::string& b);

// The program's global variables, made on first use and kept until exit.
GlobalVarTable& GlobalVars();

// The same lookups on the program's global table.
void* GetGlobalVar(const std::string& name, int code);
std::string* GetGlobalVarString(const std::string& name);
bool AddGlobalVar(const std::string& name, int code, bool saved);
