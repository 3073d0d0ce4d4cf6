#include "platform/filedialog.h"

namespace {
IFileDialogProvider* g_provider = nullptr;
}

void SetFileDialogProvider(IFileDialogProvider* provider) { g_provider = provider; }

bool RunFileDialog(const FileDialogRequest& request, std::string& path) {
    return g_provider && g_provider->Run(request, path);
}
