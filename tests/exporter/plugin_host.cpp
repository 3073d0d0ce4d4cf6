/*
 * Plays the modeller's side of an export so that tests can run the plug-in without it. PluginHost
 * loads the library, finds its two entry points and installs the dialog and the message sink for
 * the plug-in to call. Answers have to be queued before Export; what the plug-in asked and said is
 * recorded for checking afterwards. The free functions build the small models that go in.
 */
#include "tests/exporter/plugin_host.h"

#include <cstring>
#include <dlfcn.h>

int ScriptedSaveDialog::GetSaveFileName(const SaveDialogRequest& request, char* fileName) {
    RecordedSaveRequest copy;
    copy.title = request.title ? request.title : "";
    for (int i = 0; i < request.filterCount; ++i)
        copy.filters.emplace_back(request.filters[i].description, request.filters[i].pattern);
    copy.defaultExtension = request.defaultExtension ? request.defaultExtension : "";
    copy.flags = request.flags;
    copy.maxFile = request.maxFile;
    // Recorded before the answer is looked at, so cancelled and refused requests are counted too.
    m_requests.push_back(copy);

    std::optional<std::string> answer;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    if (!answer) return 0;
    // Like the system dialog, a name that does not fit is a failure.
    if (answer->size() + 1 > static_cast<size_t>(request.maxFile)) return 0;
    std::memcpy(fileName, answer->c_str(), answer->size() + 1);
    return 1;
}

int RecordingSink::MessageBox(const char* text, const char* caption, unsigned flags) {
    m_messages.push_back({text ? text : "", caption ? caption : "", flags});
    return IDOK;
}

PluginHost::PluginHost() {
    m_library = dlopen(KEST_EXPORTER_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        m_error = dlerror();
        return;
    }
    m_createPlugIn = reinterpret_cast<CreatePlugInFn>(dlsym(m_library, "CreatePlugIn"));
    m_install = reinterpret_cast<InstallExportServicesFn>(dlsym(m_library, "InstallExportServices"));
    if (!m_createPlugIn || !m_install) {
        m_error = "entry points missing";
        // Loaded() looks only at this pointer, so it has to be null even when just the other entry
        // point is missing.
        m_createPlugIn = nullptr;
        return;
    }
    m_install(&dialog, &sink);
}

PluginHost::~PluginHost() {
    // The library was given pointers to this object's dialog and sink, so they are replaced by
    // null before it is closed.
    if (m_install) m_install(nullptr, nullptr);
    if (m_library) dlclose(m_library);
}

void* PluginHost::Symbol(const char* name) const {
    return m_library ? dlsym(m_library, name) : nullptr;
}

// The object's code lives in the library, so it has to be deleted before this host is destroyed.
// The result is null when loading failed.
std::unique_ptr<ModellerPlugin> PluginHost::Create() const {
    return std::unique_ptr<ModellerPlugin>(m_createPlugIn ? m_createPlugIn() : nullptr);
}

int PluginHost::Export(msModel* model) {
    std::unique_ptr<ModellerPlugin> plugin = Create();
    // -2 marks a plug-in that could not be created or has another kind, apart from the -1 of a
    // failed export.
    if (!plugin || plugin->Kind() != 2) return -2;
    return plugin->Run(model);
}

ModelPtr NewModel() {
    return ModelPtr(msModel_Create());
}

int AddMesh(msModel* model, int material, const std::vector<TestVertex>& vertices,
            const std::vector<TestTriangle>& triangles) {
    const int index = msModel_AddMesh(model);
    msMesh* mesh = msModel_GetMeshAt(model, index);
    msMesh_SetMaterialIndex(mesh, material);
    for (const TestVertex& tv : vertices) {
        const int v = msMesh_AddVertex(mesh);
        msVertex* vertex = msMesh_GetVertexAt(mesh, v);
        const msVec3 position = {tv.x, tv.y, tv.z};
        const msVec2 st = {tv.u, tv.v};
        const msVec3 normal = {tv.nx, tv.ny, tv.nz};
        msVertex_SetVertex(vertex, position);
        msVertex_SetTexCoords(vertex, st);
        msVertex_SetFlags(vertex, tv.flags);
        msMesh_SetVertexNormalAt(mesh, v, normal);
    }
    for (const TestTriangle& tt : triangles) {
        msTriangle* triangle = msMesh_GetTriangleAt(mesh, msMesh_AddTriangle(mesh));
        const word indices[3] = {tt.a, tt.b, tt.c};
        msTriangle_SetVertexIndices(triangle, indices);
        msTriangle_SetFlags(triangle, tt.flags);
    }
    return index;
}

int AddMaterial(msModel* model, const char* texture, float shade) {
    const int index = msModel_AddMaterial(model);
    msMaterial* material = msModel_GetMaterialAt(model, index);
    msMaterial_SetDiffuseTexture(material, texture);
    // The shade is the first component of each colour, and the next two differ from colour to
    // colour, so a test can tell which one it reads back.
    const msVec4 ambient = {shade, 0.1f, 0.2f, 1.0f};
    const msVec4 diffuse = {shade, 0.3f, 0.4f, 1.0f};
    const msVec4 specular = {shade, 0.5f, 0.6f, 1.0f};
    const msVec4 emissive = {shade, 0.7f, 0.8f, 1.0f};
    msMaterial_SetAmbient(material, ambient);
    msMaterial_SetDiffuse(material, diffuse);
    msMaterial_SetSpecular(material, specular);
    msMaterial_SetEmissive(material, emissive);
    return index;
}
