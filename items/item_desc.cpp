#include "items/item_desc.h"

#include "platform/binstream.h"
#include "platform/paths.h"
#include "script/current_object.h"
#include "script/qel_command_table.h"
#include "script/script_instance.h"

#include <sstream>

namespace {

// Whose commands were bound last: the description kill_this marks. A run
// that binds them holds it with TScopedCurrentObject, so a description
// loaded inside another's script (item_make in on_pick_up) gives the outer
// one back when its on_creation ends.
CItemDesc* g_currentItemDesc = nullptr;

int KillThis(ScriptCallContext* ctx) {
    if (!ctx->args.empty()) {
        ReportScriptError("QEL kill_this: Requires Exactly 0 Args.");
        return -1;
    }
    if (g_currentItemDesc) g_currentItemDesc->kill = 1;
    ctx->result.SetNumber(1.0);
    return 1;
}

} // namespace

CItemDesc* CurrentItemDesc() { return g_currentItemDesc; }

CItemDesc::~CItemDesc() {
    if (g_currentItemDesc == this) g_currentItemDesc = nullptr;
}

void CItemDesc::BindCommands(CommandTable& table) {
    CSequenceRunner::BindCommands(table);
    g_currentItemDesc = this;
    static const BoundScriptCommands s_itemCommands{{KillThis, "kill_this"}};
    table.Bind(s_itemCommands);
}

bool CItemDesc::RunScript(CScriptInstance& instance, const std::string& text) {
    // Both contexts go back to the outer run's when this one ends.
    TScopedCurrentObject<CSequenceRunner> sequences(SequenceCommandContext(), this);
    TScopedCurrentObject<CItemDesc> current(g_currentItemDesc, this);
    BindCommands(instance);
    std::istringstream in(text);
    return instance.Run(in) && !instance.LastRunFailed();
}

kest_long PackItemColor(const ColorRGBA& color) {
    ColorRGBA c = color;
    c.Clamp(0.0f, 1.0f);
    const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f); };
    return static_cast<kest_long>(byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16);
}

bool CItemDesc::SaveState(std::ostream& out) const {
    bin::WriteString(out, fileName);
    if (!CSequenceRunner::SaveState(out)) return false;
    bin::WriteU8(out, 0);
    return true;
}

bool CItemDesc::LoadState(std::istream& in) {
    // The name is an item name: a longer one could never have loaded.
    std::string name;
    if (!bin::ReadString(in, name, kMaxPathName)) return false;
    if (!LoadFile(name)) return false;
    if (!CSequenceRunner::LoadState(in)) return false;
    std::uint8_t end;
    return bin::ReadU8(in, end) && end == 0;
}
