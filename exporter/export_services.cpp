#include "exporter/export_services.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// The host's services; the host installs them once, right after loading.
IExportSaveDialog* g_dialog = nullptr;
IExportMessageSink* g_sink = nullptr;

const SaveDialogFilter kFrameFilters[] = {
    {"KEST Frame Files (*.frm)", "*.frm"},
    {"All Files (*.*)", "*.*"},
};

// The file name part of a path: after the last slash.
const char* FileNamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

bool FolderExists(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true; // the current folder
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

extern "C" void InstallExportServices(IExportSaveDialog* dialog, IExportMessageSink* sink) {
    g_dialog = dialog;
    g_sink = sink;
}

int ExportMessage(const char* text, const char* caption, unsigned flags) {
    if (g_sink) return g_sink->MessageBox(text, caption, flags);
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

bool AskFramePath(char (&path)[kMaxExportPath + 1]) {
    path[0] = '\0';
    if (!g_dialog) return false;

    SaveDialogRequest request{};
    request.title = "Export Kest Frame";
    request.filters = kFrameFilters;
    request.filterCount = 2;
    request.defaultExtension = "frm";
    request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    request.maxFile = kMaxExportPath + 1;

    char answer[kMaxExportPath + 1] = {};
    if (!g_dialog->GetSaveFileName(request, answer)) return false;
    // A name not ended inside the buffer is a failed dialog, not a name to cut.
    if (!std::memchr(answer, '\0', sizeof answer)) return false;

    std::string name = answer;
    if (*FileNamePart(name) == '\0') return false;
    if (!std::strchr(FileNamePart(name), '.')) name += ".frm";
    if (name.size() > kMaxExportPath || !FolderExists(name)) return false;
    std::memcpy(path, name.c_str(), name.size() + 1);
    return true;
}
