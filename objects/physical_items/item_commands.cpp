// item_make(name, x, y): a new physical item of the named item description,
// lying on the ground plane at (x, y) in the action world. Answers 1.0 when
// an item was made and 0.0 when the description did not load (its loader
// has shown why; a missing item is not a script error). A wrong argument,
// no action world, a world that holds the most entities scripts may fill it
// with (kMostWorldObjects) or one that makes no item is reported and
// answers -1.
#include "objects/physical_items/physical_item.h"
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "world/kest_world.h"

namespace {

constexpr std::uint32_t kItemMakeArgs[] = {SK_STRING, SK_NUMBER, SK_NUMBER};

int ItemMake(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "item_make", 3, 3, kItemMakeArgs) < 0) return -1;
    CKestWorld* world = RequireActionWorld(CallWorld(ctx), "item_make", MissingWorld::Kest);
    if (!world || !RoomForWorldObject(world->Entities().size(), "item_make")) return -1;
    // on_creation runs while the file loads, before the item exists; a
    // kill_this there marks the description, and the item dies at its
    // first update.
    CItemDesc loaded;
    if (!loaded.LoadFile(ctx->args[0].AsString())) {
        ctx->result.SetNumber(0.0);
        return 1;
    }
    if (!MakePhysicalItem(*world, loaded, static_cast<float>(ctx->args[1].AsNumber()),
                          static_cast<float>(ctx->args[2].AsNumber()))) {
        ReportScriptError("QEL item_make: Error Creating Physical Item Shell Object.");
        return -1;
    }
    ctx->result.SetNumber(1.0);
    return 1;
}

const ScriptCommandFamily s_itemCommands{
    {ItemMake, "item_make"},
};

} // namespace
