#include "script/globals_file.h"

#include "platform/atomic_save.h"
#include "platform/file_writes.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "script/internal/qel_run.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"
#include "script/qel_literal.h"
#include "script/qel_value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>

namespace {

std::unique_ptr<CLock> g_globalLock;
bool g_globalLockReady = false;

// What add_var declares while a globals file runs; empty outside
// LoadGlobalVars, guarded by the global lock.
std::vector<GlobalVar>& PendingVars() {
    static std::vector<GlobalVar> pending;
    return pending;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// add_var( name, [type,] value ): declares one variable of the file.
int AddVarCommand(ScriptCallContext* ctx) {
    const std::vector<ScriptValue>& args = ctx->args;
    if (args.size() != 2 && args.size() != 3) {
        ReportScriptError("QEL add_var: Incorrect Number Of Args.");
        return -1;
    }
    if (!args[0].Is(SK_STRING)) {
        ReportScriptError("QEL add_var: Arg 1 Not A Variable Name.");
        return -1;
    }
    if (args.size() == 3 && !args[1].Is(SK_STRING)) {
        ReportScriptError("QEL add_var: Arg 2 Must Be A Standard Type String.");
        return -1;
    }
    const ScriptValue& value = args.back();
    if (!value.Is(SK_STRING) && !value.Is(SK_NUMBER)) {
        ReportScriptError("QEL add_var: Global Variables Must Be Either A String Or Numerical Type.");
        return -1;
    }
    const std::string type = args.size() == 3 ? LowerAscii(args[1].AsString()) : "none";
    GlobalVar v;
    if (!MakeAddVarRecord(args[0].AsString(), type, value.Is(SK_STRING), value.AsString(),
                          value.AsNumber(), v)) {
        ReportScriptError("QEL add_var: Var Does Not Match Type.");
        return -1;
    }
    PendingVars().push_back(std::move(v));
    return 1;
}

// A float or double in the form add_var reads back to the same value: the
// stream's default six digits for a finite number. A QEL number cannot be
// infinite, so a float's infinity is written as a number beyond the float
// range (add_var rounds it back to infinity), a double's as the largest
// double, and a value that is no number as 0.
void WriteReal(std::ostream& out, double value, bool isFloat) {
    if (std::isnan(value)) out << 0;
    else if (std::isinf(value) && isFloat) out << (value > 0 ? 1e39 : -1e39);
    else if (std::isinf(value)) out << (value > 0 ? 1 : -1) * std::numeric_limits<double>::max();
    else out << value;
}

template <typename T>
T LoadAs(const void* data) {
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

template <typename T>
void Store(void* data, T v) {
    std::memcpy(data, &v, sizeof v);
}

} // namespace

void CreateGlobalLock() {
    if (!g_globalLock) g_globalLock = std::make_unique<CLock>();
    g_globalLockReady = true;
}

void DeleteGlobalLock() {
    g_globalLockReady = false;
    g_globalLock.reset();
}

bool GlobalLockReady() { return g_globalLockReady; }

bool MakeAddVarRecord(const std::string& name, const std::string& typeName, bool isText,
                      const std::string& text, double number, GlobalVar& out) {
    GlobalVar v;
    v.name = name;
    v.saved = true;
    if (typeName == "none" || typeName == "string") {
        if (isText)
            v.SetString(text);
        else if (typeName == "none") {
            v.SetType(GVT_DOUBLE);
            Store(v.GetData(GVT_DOUBLE), number);
        } else
            return false;
        out = std::move(v);
        return true;
    }
    int code = 0;
    for (int c = GVT_BOOL; c <= GVT_LONG_DOUBLE; ++c)
        if (typeName == GlobalVarTypeName(c)) {
            code = c;
            break;
        }
    if (code == 0 || isText) return false;

    v.SetType(code);
    void* d = v.GetData(code);
    const std::uint64_t bits = static_cast<std::uint64_t>(ScriptNumberToInt64(number));
    switch (code) {
    case GVT_BOOL: Store<std::uint8_t>(d, number != 0.0 ? 1 : 0); break;
    case GVT_CHAR:
    case GVT_UCHAR: Store(d, static_cast<std::uint8_t>(bits)); break;
    case GVT_SHORT:
    case GVT_USHORT: Store(d, static_cast<std::uint16_t>(bits)); break;
    case GVT_INT: case GVT_UINT: case GVT_LONG: case GVT_ULONG:
        Store(d, static_cast<std::uint32_t>(bits)); break;
    case GVT_FLOAT: {
        // Beyond a float's range is infinity, as the hardware rounds it.
        const float inf = std::numeric_limits<float>::infinity();
        const bool tooBig =
            std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max();
        const float f = tooBig ? (number > 0 ? inf : -inf) : static_cast<float>(number);
        Store(d, f);
        break;
    }
    default: Store(d, number); break; // double and long double share the 8-byte form
    }
    out = std::move(v);
    return true;
}

bool GlobalVar::WriteAddVarLine(std::ostream& out) const {
    const char* typeName = GlobalVarTypeName(Type());
    const void* d = GetData(Type());
    // A variable with no type has no line that could declare it again.
    if (!saved || !typeName || !d) return true;

    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << "add_var( ";
    WriteQelStringLiteral(line, name);
    line << ", \"" << typeName << "\", ";
    switch (Type()) {
    case GVT_BOOL: line << (LoadAs<std::uint8_t>(d) ? 1 : 0); break;
    case GVT_CHAR: line << static_cast<int>(LoadAs<std::int8_t>(d)); break;
    case GVT_UCHAR: line << static_cast<int>(LoadAs<std::uint8_t>(d)); break;
    case GVT_SHORT: line << LoadAs<std::int16_t>(d); break;
    case GVT_USHORT: line << LoadAs<std::uint16_t>(d); break;
    // Unsigned 32-bit values above 2147483647 are written as the negative
    // number with the same bits, which add_var turns back into those bits.
    case GVT_INT: case GVT_UINT: case GVT_LONG: case GVT_ULONG:
        line << LoadAs<std::int32_t>(d); break;
    case GVT_FLOAT: WriteReal(line, static_cast<double>(LoadAs<float>(d)), true); break;
    case GVT_DOUBLE:
    case GVT_LONG_DOUBLE: WriteReal(line, LoadAs<double>(d), false); break;
    case GVT_STRING: WriteQelStringLiteral(line, *static_cast<const std::string*>(d)); break;
    default: break;
    }
    line << " );\n";
    const std::string s = line.str();
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    return true;
}

bool GlobalVarTable::LoadGlobalVars(const std::string& path) {
    if (!g_globalLockReady) return false;
    static const BoundScriptCommands s_globalsFileCommands{{AddVarCommand, "add_var"}};
    CommandTable table;
    table.Bind(s_globalsFileCommands);
    PropertyBinder properties;

    CLockGuard global(*g_globalLock);
    std::vector<GlobalVar>& pending = PendingVars();
    pending.clear();
    if (!table.RunScriptFile(NormalizeSlashes(path), properties, std::string())) {
        pending.clear();
        return false;
    }
    // Applied from the end, so the first declaration of a name in the file
    // is the one that stays; a file's variable replaces the table's.
    CLockGuard mine(m_lock);
    while (!pending.empty()) {
        const GlobalVar& v = pending.back();
        if (Find(v.name)) Remove(v.name);
        Insert(v);
        pending.pop_back();
    }
    return true;
}

bool GlobalVarTable::SaveGlobalVars(const std::string& path) const {
    // Written whole to a temporary file first: a failure part way keeps the
    // old file as it was.
    int error = 0;
    bool ok = AtomicSave(
        NormalizeSlashes(path),
        [this](std::ostream& out) {
            CLockGuard guard(m_lock);
            for (const GlobalVar& v : m_records) v.WriteAddVarLine(out);
            return static_cast<bool>(out);
        },
        &error);
    if (!ok) {
        // Why, in words the player can act on (a full or read-only disk).
        std::string why;
        if (error != 0) {
            const FileErrorWords words = PlatformFileErrorWords(error);
            why = "\nThe settings could not be saved because " + words.why + "." +
                  (words.advice.empty() ? "" : " " + words.advice) + "\nAny file of that name is as it was.";
        }
        ShowMessageBox("Could Not Create: " + path + why, "CFileHandler::CreateFile( ) Error", MB_OK | MB_ICONWARNING);
    }
    return ok;
}
