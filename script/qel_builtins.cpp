#include "script/internal/qel_builtins.h"

#include "core/color_rgba.h"
#include "platform/msgbox.h"
#include "script/script_work.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The unsigned 32 bits of a number's integer part, as mod works on them.
std::uint32_t ModOperand(double number) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ScriptNumberToInt64(number)));
}

// The handler behind add, sub, mult, div, mod, and, or. Messages name the
// operator, not the command.
// add and or are lent their String arguments (LendScriptArguments): a text
// too long to join is refused before anything is copied.
int ArithmeticCommand(ScriptCallContext* ctx, char op) {
    const std::string name = std::string("QEL ") + op + ": ";
    const std::size_t n = ctx->args.size();
    const auto arg = [ctx](std::size_t i) -> const ScriptValue& { return CallArg(ctx, i); };
    if (n < 2) {
        ReportScriptError(name + "Requires At Least 2 Args.");
        return -1;
    }
    if (!arg(0).Is(SK_NUMBER) && !(op == '+' && arg(0).Is(SK_STRING))) {
        ReportScriptError(name + "All Args Must Be Strings Or Numbers.");
        return -1;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (arg(i).Kind() != arg(i - 1).Kind()) {
            ReportScriptError(name + "All Args Must Be The Same Type.");
            return -1;
        }
    }
    for (std::size_t i = 1; (op == '/' || op == '%') && i < n; ++i) {
        const double d = arg(i).AsNumber();
        // A NaN counts as zero; for "%" so does a divisor whose unsigned
        // 32-bit integer part is 0 (0.5, or a multiple of 2^32).
        const bool zero = op == '/' ? !(d < 0.0 || d > 0.0) : ModOperand(d) == 0;
        if (zero) {
            ReportScriptError(name + "All Args But The First Must Be Nonzero.");
            return -1;
        }
    }
    if (arg(0).Is(SK_STRING)) {
        // Counted as ScriptValueBytes counts the result.
        std::size_t length = 0;
        for (std::size_t i = 0; i < n; ++i) length += arg(i).AsString().size();
        const std::size_t bytes = ScriptStringBytes(length);
        if (bytes > ScriptValueLimit()) {
            ReportScriptError(name + "Result Larger Than The Size Limit.");
            return -1;
        }
        if (!ChargeScriptWork(bytes)) return -1;
        std::string text;
        text.reserve(length);
        for (std::size_t i = 0; i < n; ++i) text += arg(i).AsString();
        ctx->result.TakeString(std::move(text));
        return 1;
    }
    double acc = arg(0).AsNumber();
    for (std::size_t i = 1; i < n; ++i) {
        const double v = arg(i).AsNumber();
        switch (op) {
        case '+': acc += v; break;
        case '-': acc -= v; break;
        case '*': acc *= v; break;
        case '/': acc /= v; break;
        case '%': acc = static_cast<double>(ModOperand(acc) % ModOperand(v)); break;
        }
    }
    ctx->result.SetNumber(acc);
    return 1;
}

enum class Cmp { Less, Eq, Leq, Greater, Neq, Geq };

template <typename T>
bool Holds(Cmp cmp, const T& a, const T& b) {
    switch (cmp) {
    case Cmp::Less: return a < b;
    case Cmp::Eq: return a == b;
    case Cmp::Leq: return a <= b;
    case Cmp::Greater: return a > b;
    case Cmp::Neq: return a != b;
    case Cmp::Geq: return a >= b;
    }
    return false;
}

// The handler behind the six comparisons; only neighbours are compared.
int CompareCommand(ScriptCallContext* ctx, Cmp cmp, const char* op) {
    const std::string name = std::string("QEL ") + op + ": ";
    const std::vector<ScriptValue>& args = ctx->args;
    if (args.size() < 2) {
        ReportScriptError(name + "Requires At Least 2 Args.");
        return -1;
    }
    if (!args[0].Is(SK_NUMBER) && !args[0].Is(SK_STRING)) {
        ReportScriptError(name + "All Args Must Be Strings Or Numbers.");
        return -1;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].Kind() != args[i - 1].Kind()) {
            ReportScriptError(name + "All Args Must Be The Same Type.");
            return -1;
        }
    }
    bool all = true;
    for (std::size_t i = 1; all && i < args.size(); ++i) {
        // std::string compares as unsigned bytes, a proper prefix first.
        all = args[0].Is(SK_NUMBER) ? Holds(cmp, args[i - 1].AsNumber(), args[i].AsNumber())
                                    : Holds(cmp, args[i - 1].AsString(), args[i].AsString());
    }
    ctx->result.SetNumber(all ? 1.0 : 0.0);
    return 1;
}

int AddCommand(ScriptCallContext* ctx) { return ArithmeticCommand(ctx, '+'); }
int SubCommand(ScriptCallContext* ctx) { return ArithmeticCommand(ctx, '-'); }
int MultCommand(ScriptCallContext* ctx) { return ArithmeticCommand(ctx, '*'); }
int DivCommand(ScriptCallContext* ctx) { return ArithmeticCommand(ctx, '/'); }
int ModCommand(ScriptCallContext* ctx) { return ArithmeticCommand(ctx, '%'); }

int LessCommand(ScriptCallContext* ctx) { return CompareCommand(ctx, Cmp::Less, "<"); }
int EqCommand(ScriptCallContext* ctx) { return CompareCommand(ctx, Cmp::Eq, "eq"); }
int LeqCommand(ScriptCallContext* ctx) { return CompareCommand(ctx, Cmp::Leq, "<eq"); }
int GreaterCommand(ScriptCallContext* ctx) { return CompareCommand(ctx, Cmp::Greater, ">"); }
int NeqCommand(ScriptCallContext* ctx) { return CompareCommand(ctx, Cmp::Neq, "neq"); }
int GeqCommand(ScriptCallContext* ctx) { return CompareCommand(ctx, Cmp::Geq, ">eq"); }

int SqrtCommand(ScriptCallContext* ctx) {
    static const std::uint32_t masks[] = {SK_NUMBER};
    if (CheckScriptArgs(ctx, "sqrt", 1, 1, masks) < 0) return -1;
    const double v = ctx->args[0].AsNumber();
    if (v >= 0.0) {
        ctx->result.SetNumber(std::sqrt(v));
        return 1;
    }
    ReportScriptError("QEL sqrt: Arg 1 Must Be Nonnegative.");
    return -1;
}

// Both branches were evaluated before the call: if chooses a value.
int IfCommand(ScriptCallContext* ctx) {
    const std::vector<ScriptValue>& args = ctx->args;
    if (args.size() != 2 && args.size() != 3) {
        ReportScriptError("QEL if: Requires 2 Or 3 Args.");
        return -1;
    }
    if (!args[0].Is(SK_NUMBER)) {
        ReportScriptError("QEL if: Arg 1 Must Be A Number.");
        return -1;
    }
    const double c = args[0].AsNumber();
    const bool holds = c < 0.0 || c > 0.0;
    const ScriptValue* chosen = holds ? &args[1] : args.size() == 3 ? &args[2] : nullptr;
    if (!chosen) {
        ctx->result.SetNumber(0.0);
        return 1;
    }
    if (!ChargeScriptWork(ScriptCopyWork(*chosen, ScriptValueBytes(*chosen)))) return -1;
    ctx->result.SetOwnedCopy(*chosen);
    return 1;
}

int NopCommand(ScriptCallContext* ctx) {
    ctx->result.SetNumber(0.0);
    return 1;
}

// ScriptValueBytes of a value as work: counted no further than `room` or
// than the frame's work left allows, and charged for the values visited.
// False, the frame spent, when the frame had not the work for it; bytes is
// then unknown. Past room, bytes is only known to exceed it.
bool CountScriptBytes(const ScriptValue& value, std::size_t room, std::size_t& bytes) {
    const std::size_t most = ScriptFrameWorkLeft() / kScriptCountWork;
    std::size_t visited = 0;
    bytes = ScriptValueBytes(value, room, most, visited);
    if (visited > most) {
        ChargeScriptWork(SIZE_MAX); // refused: the frame is spent and says so
        return false;
    }
    return ChargeScriptWork(visited * kScriptCountWork);
}

// How data files fill list properties: each is published as a Pointer to
// an empty Vector. Lent its value (LendScriptArguments), it checks the size
// the list would reach before it copies anything.
int PushBackCommand(ScriptCallContext* ctx) {
    if (ctx->args.size() != 2) {
        ReportScriptError("QEL push_back: Incorrect Number Of Args.");
        return -1;
    }
    // A null Pointer, or one whose value is gone, is no valid Pointer.
    ScriptValue* target = ctx->args[0].PointerTarget();
    if (!target) {
        ReportScriptError("QEL push_back: Arg 1 Not A Valid Pointer.");
        return -1;
    }
    ScriptVector* list = target->VectorData();
    if (!list) {
        ReportScriptError("QEL push_back: Arg 1 Not A Valid Vector Pointer.");
        return -1;
    }
    const ScriptValue& value = CallArg(ctx, 1);
    const std::size_t limit = ScriptValueLimit();
    // The sizes are counted no further than the push could still fit, a list
    // pushed onto itself once, and the counting is work: a push refused for
    // a list at the limit counted it whole, twice (60 ms a refusal in the
    // fuzzing build).
    std::size_t bytes = 0;
    bool fits = false;
    if (&value == target) {
        if (!CountScriptBytes(value, limit / 2, bytes)) return -1;
        fits = bytes <= limit / 2;
    } else {
        std::size_t held = 0;
        fits = CountScriptBytes(value, limit, bytes) && bytes <= limit &&
               CountScriptBytes(*target, limit - bytes, held) && held <= limit - bytes;
        if (ScriptFrameSpent()) return -1;
    }
    if (!fits) {
        ReportScriptError("QEL push_back: List Larger Than The Size Limit.");
        return -1;
    }
    // An argument the reader made is handed over; a lent one is copied as
    // the reader would have copied it (an owned copy, its elements by
    // Assign), into the list only once made: it may be the list itself.
    ScriptValue element;
    if (&value == &ctx->args[1]) {
        element = std::move(ctx->args[1]);
    } else {
        if (!ChargeScriptWork(ScriptCopyWork(value, bytes))) return -1;
        element.SetOwnedCopy(value);
    }
    list->push_back(std::move(element));
    return 1;
}

// Gives the destination the source's names with none values; silent.
int CopyFrameworkCommand(ScriptCallContext* ctx) {
    if (ctx->args.size() != 2) return -1;
    ScriptValue* dst = ctx->args[0].PointerTarget();
    ScriptValue* src = ctx->args[1].PointerTarget();
    ScriptContainer* to = dst ? dst->ContainerData() : nullptr;
    const ScriptContainer* from = src ? src->ContainerData() : nullptr;
    if (!to || !from) return -1;
    // Names first: the source may live inside the destination.
    std::size_t bytes = 0;
    for (const auto& [name, entry] : *from) bytes += 2 * name.size() + sizeof(NamedValue);
    if (!ChargeScriptWork(bytes)) return -1;
    std::vector<std::string> names;
    names.reserve(from->size());
    for (const auto& [name, entry] : *from) names.push_back(name);
    to->clear();
    if (from == to) return 1;
    for (const std::string& name : names) ScriptEntry(*to, name);
    return 1;
}

int MessageBoxCommand(ScriptCallContext* ctx) {
    if (ctx->args.size() != 1) {
        ReportScriptError("QEL message_box: Incorrect Number Of Args.");
        return -1;
    }
    const ScriptValue& arg = ctx->args[0];
    std::string text;
    if (arg.Is(SK_STRING)) {
        text = arg.AsString();
    } else if (arg.Is(SK_NUMBER)) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, arg.AsNumber(), std::chars_format::general, 6);
        text.assign(buf, r.ptr);
    } else {
        ReportScriptError("QEL message_box: Arg 1 Must Be A String Or A Number.");
        return -1;
    }
    ShowMessageBox(text, "QEL", MB_OK);
    ctx->result.SetNumber(0.0);
    return 1;
}

}  // namespace

int ColorRGBCommand(ScriptCallContext* ctx) {
    if (ctx->args.size() != 3) {
        ReportScriptError("QEL colorRGB: Incorrect Number Of Args.");
        return -1;
    }
    for (const ScriptValue& a : ctx->args) {
        if (!a.Is(SK_NUMBER)) {
            ReportScriptError("QEL colorRGB: Incorrect Arg Type.");
            return -1;
        }
    }
    const ColorRGBA colour(static_cast<float>(ctx->args[0].AsNumber()), static_cast<float>(ctx->args[1].AsNumber()),
                           static_cast<float>(ctx->args[2].AsNumber()));
    ctx->result.SetNumber(static_cast<double>(colour.PackedRGB()));
    return 1;
}

namespace {

const ScriptCommandName kArithmeticCommands[] = {
    {AddCommand, "add"},   {SubCommand, "sub"}, {MultCommand, "mult"},
    {DivCommand, "div"},   {ModCommand, "mod"}, {SqrtCommand, "sqrt"},
};

const ScriptCommandName kLogicCommands[] = {
    {MultCommand, "and"},   {AddCommand, "or"},        {LessCommand, "less"},
    {EqCommand, "eq"},      {LeqCommand, "leq"},       {GreaterCommand, "greater"},
    {NeqCommand, "neq"},    {GeqCommand, "geq"},       {IfCommand, "if"},
};

const ScriptCommandName kPerRunCommands[] = {
    {NopCommand, "nop"},
    {PushBackCommand, "push_back"},
    {CopyFrameworkCommand, "copy_framework"},
    {MessageBoxCommand, "message_box"},
};

} // namespace

void RegisterArithmeticCommands(CommandTable& table) { RegisterScriptCommands(table, kArithmeticCommands); }

void RegisterLogicCommands(CommandTable& table) { RegisterScriptCommands(table, kLogicCommands); }

void EnterBuiltinCommands(BoundScriptCommands& bound) {
    for (const ScriptCommandName& c : kArithmeticCommands) bound.Enter(c.handler, c.name);
    for (const ScriptCommandName& c : kLogicCommands) bound.Enter(c.handler, c.name);
}

namespace {

// Registered before the program starts: the commands that grow a value are
// lent their arguments.
const bool s_lendingBuiltins = [] {
    LendScriptArguments(AddCommand);
    LendScriptArguments(PushBackCommand);
    return true;
}();

} // namespace

void RegisterPerRunCommands(CommandTable& table) { RegisterScriptCommands(table, kPerRunCommands); }

const BoundScriptCommands& PerRunCommands() {
    static const BoundScriptCommands* bound = [] {
        auto* b = new BoundScriptCommands;
        for (const ScriptCommandName& c : kPerRunCommands) b->Enter(c.handler, c.name);
        return b;
    }();
    return *bound;
}
