// What the modeller and the plug-in share: the plug-in object the host gets
// from CreatePlugIn, and the two services the plug-in asks of its host, the
// Save dialog and the message box. Host and plug-in both build against this
// one header, so the table of virtual operations always agrees.
#pragma once

#define KEST_PLUGIN_API __attribute__((visibility("default")))

struct msModel;

// The host's plug-in interface. The host destroys the object through the
// virtual destructor.
class KEST_PLUGIN_API ModellerPlugin {
public:
    virtual ~ModellerPlugin() = default;
    // 2: the host lists the plug-in among its exporters.
    virtual int Kind() = 0;
    virtual const char* Title() = 0;
    // Exports the model; 0 when done, cancelled or nothing to do, -1 on failure.
    virtual int Run(msModel* model) = 0;
};

// Win32 values, so the host can hand them to its own box unchanged.
enum : unsigned {
    MB_OK = 0x0,
    MB_ICONWARNING = 0x30,
};
enum : int { IDOK = 1 };

// Save dialog flags (Win32 values).
enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x2, // ask before replacing an existing file
    OFN_HIDEREADONLY = 0x4,
    OFN_PATHMUSTEXIST = 0x800, // the folder must exist
};

struct SaveDialogFilter {
    const char* description; // "KEST Frame Files (*.frm)"
    const char* pattern;     // "*.frm"
};

struct SaveDialogRequest {
    const char* title;
    const SaveDialogFilter* filters;
    int filterCount;
    const char* defaultExtension; // without the dot; added to a name that has none
    unsigned flags;               // OFN_* above
    int maxFile;                  // size of the name buffer, terminator included
};

// The host's Save dialog. It honours the request: shows the title and the
// filters, asks before overwriting, adds the default extension and accepts
// only a name in an existing folder that fits the buffer. Writes the chosen
// name into fileName and answers nonzero, or answers 0 when cancelled.
class KEST_PLUGIN_API IExportSaveDialog {
public:
    virtual ~IExportSaveDialog() = default;
    virtual int GetSaveFileName(const SaveDialogRequest& request, char* fileName) = 0;
};

// The host's message box: text, caption and MB_* flags; answers an ID* value.
class KEST_PLUGIN_API IExportMessageSink {
public:
    virtual ~IExportMessageSink() = default;
    virtual int MessageBox(const char* text, const char* caption, unsigned flags) = 0;
};

extern "C" {

// The plug-in's entry: a new plug-in object owned by the host, or null when
// it cannot be allocated.
typedef ModellerPlugin* (*CreatePlugInFn)(void);
KEST_PLUGIN_API ModellerPlugin* CreatePlugIn(void);

// The host hands the plug-in its dialog and message box once it has loaded
// it; either may be null. Without a dialog every export is cancelled; without
// a box, messages go to the standard error stream.
typedef void (*InstallExportServicesFn)(IExportSaveDialog* dialog, IExportMessageSink* sink);
KEST_PLUGIN_API void InstallExportServices(IExportSaveDialog* dialog, IExportMessageSink* sink);

} // extern "C"
