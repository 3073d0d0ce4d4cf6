// A region file (.drd) as a region reads it from the region folder: its
// triggers and actions, then each trigger's actions fired once, as a
// character standing in the region, entering it, leaving it and examining
// it would fire them (the actions are QEL and event texts).
#include "fuzz/support/fuzz_support.h"

#include "objects/regions/region.h"
#include "script/script_runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_region"});
    FuzzWriteFile("fuzz.drd", data, size);
    {
        CRegion region;
        region.SetVertices({{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}});
        region.LoadRegionFile("fuzz");
        FUZZ_CHECK(region.fileName == "fuzz");
        for (const RegionOverTrigger& trigger : region.overTriggers) region.FireActions(trigger.actions);
        for (const RegionPassTrigger& trigger : region.passTriggers) {
            region.FireActions(trigger.enterActions);
            region.FireActions(trigger.exitActions);
        }
        region.Interact();
    }
    ResetScriptRuntime();
    return 0;
}
