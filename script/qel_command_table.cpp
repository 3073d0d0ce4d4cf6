#include "script/qel_command_table.h"

#include "platform/msgbox.h"

void CommandTable::Register(ScriptHandler handler, const std::string& name) {
    ScriptEntry(m_entries, name).value.SetFunction(ScriptFunction{handler, 1});
}

ScriptValue* CommandTable::Find(std::string_view name) {
    return FindScriptEntry(m_entries, name);
}

void ReportScriptError(const std::string& text) {
    ShowMessageBox(text, "QEL Parsing Error", MB_OK | MB_ICONWARNING);
}

std::string ScriptKindNames(std::uint32_t mask) {
    static const struct {
        std::uint32_t kind;
        const char* name;
    } kNames[] = {{SK_NUMBER, "Number"},   {SK_STRING, "String"},  {SK_CONTAINER, "Container"},
                  {SK_POINTER, "Pointer"}, {SK_VECTOR, "Vector"},  {SK_FUNCTION, "Function"},
                  {SK_VOID, "Void Type"}};
    std::string out;
    for (const auto& k : kNames) {
        if (!(mask & k.kind)) continue;
        if (!out.empty()) out += " Or A ";
        out += k.name;
    }
    return out;
}

int CheckScriptArgs(const ScriptCallContext* ctx, const std::string& name, int minArgs, int maxArgs,
                    const std::uint32_t* kindMasks) {
    const long long n = static_cast<long long>(ctx->args.size());
    if (n < minArgs || n > maxArgs) {
        std::string text = "QEL " + name + ": Requires ";
        if (minArgs == maxArgs)
            text += "Exactly " + std::to_string(minArgs) + (minArgs == 1 ? " Arg." : " Args.");
        else
            text += std::to_string(minArgs) + " To " + std::to_string(maxArgs) +
                    (maxArgs == 1 ? " Arg." : " Args.");
        ReportScriptError(text);
        return -1;
    }
    for (long long i = 0; i < n; ++i) {
        const std::uint32_t mask = kindMasks[i];
        if ((ctx->args[static_cast<std::size_t>(i)].Kind() & mask) == 0) {
            ReportScriptError("QEL " + name + ": Arg " + std::to_string(i + 1) + " Must Be A " +
                              ScriptKindNames(mask) + ".");
            return -1;
        }
    }
    return 1;
}
