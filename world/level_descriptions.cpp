/*
 * Builds the catalogue of resource files on disk and loads the descriptions a level names. One
 * table supplies both the kinds of a reset list and the folders scanned for them, so the two agree
 * on names and order. At load time obstacle names go to the installed loader and land type names
 * to the terrain's own queue. The loader pointer and the catalogue are program-wide, and a loader
 * has to be installed before a load for obstacle names to have any effect.
 */
#include "world/level_descriptions.h"

#include "script/global_var.h"
#include "shell/file_handler.h"
#include "terrain/land_type.h"

#include <vector>

ResourceList g_ResourceCatalogue;

namespace {

// The getter and the setter share this one pointer through the reference. Its null is a constant
// initialiser, so it cannot overwrite a loader that a static registrar installed earlier.
CObstacleDescLoader*& InstalledLoader() {
    static CObstacleDescLoader* loader = nullptr;
    return loader;
}

// What the catalogue lists for each kind, in the kinds' order.
struct CatalogueRow {
    const char* kind;
    const char* folderVariable;
    const char* extensions;
    bool keepExtension;
};
constexpr CatalogueRow kCatalogueRows[] = {
    {"sound", "path_sound", "wav mp3", true},      {"texture", "path_texture", "bmp tga", true},
    {"model", "path_model", "dam", false},         {"particle", "path_particle", "qel", false},
    {"obstacle", "path_obstacle", "qel", false},   {"landtype", "path_land_type", "qel", false},
};

} // namespace

CObstacleDescLoader* GetObstacleDescLoader() { return InstalledLoader(); }

void SetObstacleDescLoader(CObstacleDescLoader* loader) { InstalledLoader() = loader; }

void ResetResourceList(ResourceList& list) {
    list.Clear();
    for (const CatalogueRow& row : kCatalogueRows) list.AddKind(row.kind);
}

ResourceList& GetResourceCatalogue() {
    if (!g_ResourceCatalogue.Kinds().empty()) return g_ResourceCatalogue;
    // The kinds go in before the scan, so a catalogue whose folders all failed still counts as
    // built and is not scanned again.
    ResetResourceList(g_ResourceCatalogue);
    for (const CatalogueRow& row : kCatalogueRows) {
        const std::string* folder = GetGlobalVarString(row.folderVariable);
        if (!folder) continue; // after the table's box: the kind stays empty
        std::vector<FileRecord> files;
        CFileHandler::FindFiles(files, *folder, row.extensions, FIND_NO_DOT_ENTRIES | FIND_RECURSE);
        for (const FileRecord& file : files) {
            if (file.folder) continue;
            // With "oak.v2.qel" the last dot gives "oak.v2"; a sound "hit.wav" stays whole.
            const std::size_t dot = file.name.rfind('.');
            g_ResourceCatalogue.Add(row.kind, row.keepExtension || dot == std::string::npos ? file.name
                                                                                          : file.name.substr(0, dot));
        }
    }
    return g_ResourceCatalogue;
}

bool LoadRequiredDescriptions(const ResourceList& list) {
    if (CObstacleDescLoader* obstacles = GetObstacleDescLoader()) {
        if (const auto* names = list.FindKind("obstacle"))
            for (const std::string& name : *names) obstacles->Request(name);
        obstacles->LoadRequested();
    }
    if (const auto* names = list.FindKind("landtype"))
        for (const std::string& name : *names) LoadLandTypeIfNeeded(name);
    LoadLandType();
    return true;
}

void FreeLevelDescriptions() {
    if (CObstacleDescLoader* obstacles = GetObstacleDescLoader()) obstacles->Clear();
    ClearLandTypes();
}
