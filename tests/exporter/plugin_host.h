// A small stand-in for the modeller: loads the plug-in library with dlopen,
// answers its Save dialog from a script and records its message boxes.
#pragma once

#include "exporter/modeller_plugin.h"
#include "exporter/msmodellib/msLib.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The request the plug-in made, copied out of its buffers.
struct RecordedSaveRequest {
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;
    std::string defaultExtension;
    unsigned flags = 0;
    int maxFile = 0;
};

class ScriptedSaveDialog : public IExportSaveDialog {
public:
    // Queues the next answer: a name, or nullopt for Cancel. With nothing
    // queued the dialog is cancelled.
    void Answer(std::optional<std::string> name) { m_answers.push_back(std::move(name)); }
    const std::vector<RecordedSaveRequest>& Requests() const { return m_requests; }

    int GetSaveFileName(const SaveDialogRequest& request, char* fileName) override;

private:
    std::deque<std::optional<std::string>> m_answers;
    std::vector<RecordedSaveRequest> m_requests;
};

struct RecordedMessage {
    std::string text;
    std::string caption;
    unsigned flags = 0;
};

class RecordingSink : public IExportMessageSink {
public:
    const std::vector<RecordedMessage>& Messages() const { return m_messages; }
    int MessageBox(const char* text, const char* caption, unsigned flags) override;

private:
    std::vector<RecordedMessage> m_messages;
};

class PluginHost {
public:
    PluginHost();
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    bool Loaded() const { return m_createPlugIn != nullptr; }
    const std::string& LoadError() const { return m_error; }
    // A symbol of the library by name, or null.
    void* Symbol(const char* name) const;

    std::unique_ptr<ModellerPlugin> Create() const;
    // What the modeller does on "Export": create the plug-in, run it on the
    // model and delete it again. Answers Run's result.
    int Export(msModel* model);

    ScriptedSaveDialog dialog;
    RecordingSink sink;

private:
    void* m_library = nullptr;
    CreatePlugInFn m_createPlugIn = nullptr;
    InstallExportServicesFn m_install = nullptr;
    std::string m_error;
};

// The host's model: msModel_Destroy only empties it; the handle is freed here.
struct ModelFree {
    void operator()(msModel* model) const { msModel_Free(model); }
};
using ModelPtr = std::unique_ptr<msModel, ModelFree>;

struct TestVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    byte flags = 0;
};

struct TestTriangle {
    word a, b, c;
    byte flags = 0;
};

ModelPtr NewModel();
// Adds a mesh with the given vertices (normals set by vertex number) and
// triangles; answers its index.
int AddMesh(msModel* model, int material, const std::vector<TestVertex>& vertices,
            const std::vector<TestTriangle>& triangles);
int AddMaterial(msModel* model, const char* texture, float shade = 0.5f);
