/*
 * Carries one export from the host's call to a finished file. Run stops early on an empty model or
 * a cancelled dialog, then gathers the frame, encodes it and writes it in one go. Messages and the
 * path question go through the installed host services, so those should be installed before Run is
 * called.
 */
#include "exporter/frame_export_plugin.h"

#include "exporter/atomic_file.h"
#include "exporter/export_services.h"
#include "exporter/frame_writer.h"
#include "exporter/msmodellib/msLib.h"

#include <cstdio>
#include <new>

namespace {

// The kind the modeller lists among its exporters.
constexpr int kExportPluginKind = 2;

const char* const kCaption = "KEST Export";

} // namespace

FrameExportPlugin::FrameExportPlugin() {
    std::snprintf(m_title, sizeof m_title, "%s", "KEST Frame...");
}

int FrameExportPlugin::Kind() {
    return kExportPluginKind;
}

const char* FrameExportPlugin::Title() {
    return m_title;
}

int FrameExportPlugin::Run(msModel* model) {
    if (!model) return -1;
    if (msModel_GetMeshCount(model) <= 0) {
        ExportMessage("The model is empty!  Nothing exported!", kCaption, MB_OK | MB_ICONWARNING);
        return 0;
    }

    char path[kMaxExportPath + 1];
    if (!AskFramePath(path)) return 0;

    FrameData frame;
    GatherFrame(model, frame);
    // The file appears only whole: a failed write keeps any earlier file and
    // the host keeps its model.
    if (!WriteFileAtomically(path, EncodeFrame(model, frame))) return -1;

    // Counts triangles, not meshes: a mesh with a bad material index but no written triangle
    // raises no warning.
    if (frame.trianglesWithoutMaterial > 0) {
        ExportMessage("Some meshes name a material the model does not have.  "
                      "Their triangles were exported with a default material.",
                      kCaption, MB_OK | MB_ICONWARNING);
    }
    // Has to come after EncodeFrame, which still reads the materials through the model.
    msModel_Destroy(model);
    return 0;
}

extern "C" ModellerPlugin* CreatePlugIn(void) {
    // An allocation failure becomes null here, so no exception crosses the C entry point.
    return new (std::nothrow) FrameExportPlugin;
}
