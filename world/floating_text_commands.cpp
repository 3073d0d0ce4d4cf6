// floating_text_make, get_window_width and get_window_height. A made text
// goes to the action world's floating-text list.
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "shell/screen.h"
#include "world/floating_text.h"
#include "world/internal/script_colour.h"
#include "world/kest_world.h"

#include <cstdint>
#include <string>

namespace {

// The shared body of both size queries: a call with arguments is reported under the command's own
// name and gives -1 with no result set, otherwise the size goes out as the script's number.
int WindowSize(ScriptCallContext* ctx, const char* command, int size) {
    if (!ctx->args.empty()) {
        ReportScriptError(std::string("QEL ") + command + ": Requires 0 Args.");
        return -1;
    }
    ctx->result.SetNumber(size);
    return 1;
}

int GetWindowWidth(ScriptCallContext* ctx) { return WindowSize(ctx, "get_window_width", GetScreenWidth()); }
int GetWindowHeight(ScriptCallContext* ctx) { return WindowSize(ctx, "get_window_height", GetScreenHeight()); }

// text, position x y z, velocity x y z, size, packed colour (red in the low
// byte, the top byte unused), lifetime, fade-in, fade-out, world flag.
int FloatingTextMake(ScriptCallContext* ctx) {
    // One kind for each argument, in the script's order: the text first, then twelve numbers. The
    // least and greatest counts are both 13, so an argument added to the command needs a new entry
    // here and both counts raised.
    static const std::uint32_t kinds[] = {SK_STRING, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER,
                                          SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER};
    if (CheckScriptArgs(ctx, "floating_text_make", 13, 13, kinds) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "floating_text_make", MissingWorld::Action);
    if (!world) return -1;
    const std::vector<ScriptValue>& a = ctx->args;
    // The count check has settled that there are 13 arguments, so the indexing needs no bounds
    // test of its own.
    auto number = [&a](int i) { return static_cast<float>(a[i].AsNumber()); };
    ColorRGBA colour;
    colour.SetPackedRGB(PackedColourFromScript(a[8].AsNumber()));
    // Designated initialisers must follow the order in which FloatingText declares its fields, not
    // that of the arguments, which is why size (argument 7) comes before position (1 to 3). The
    // fields left out keep their defaults until the list works them out. With the last argument 0,
    // a position of 100, 50, 0 means pixels; with any other number it is a world point.
    world->ShowFloatingText({.text = a[0].AsString(),
                                    .size = number(7),
                                    .colour = colour,
                                    .world = a[12].AsNumber() != 0.0,
                                    .position = {number(1), number(2), number(3)},
                                    .velocity = {number(4), number(5), number(6)},
                                    .lifetime = number(9),
                                    .fadeIn = number(10),
                                    .fadeOut = number(11)});
    ctx->result.SetNumber(1.0);
    return 1;
}

const ScriptCommandFamily s_floatingTextCommands{
    {FloatingTextMake, "floating_text_make"},
    {GetWindowWidth, "get_window_width"},
    {GetWindowHeight, "get_window_height"},
};

} // namespace
