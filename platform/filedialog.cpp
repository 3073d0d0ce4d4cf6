/*
 * Passes file dialog requests to one installed provider, and supplies a provider that answers from
 * a preset list together with the parser that builds such a list from text.
 */
#include "platform/filedialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {
// Borrowed: nothing here deletes it, so it must outlive its use or be replaced first.
IFileDialogProvider* g_provider = nullptr;
}

void SetFileDialogProvider(IFileDialogProvider* provider) { g_provider = provider; }

bool RunFileDialog(const FileDialogRequest& request, std::string& path) {
    return g_provider && g_provider->Run(request, path);
}

bool CListedFileChoices::Run(const FileDialogRequest&, std::string& path) {
    if (m_next >= m_choices.size()) return false;
    // The entry is used up before it is checked, so a refused one still answers its dialog.
    const std::string& choice = m_choices[m_next++];
    std::string lower = choice;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "cancel") return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(choice, error)) return false;
    path = choice;
    return true;
}

// " a.lvl, ,b.lvl" gives "a.lvl" and "b.lvl". There is no quoting, so a comma inside a path splits
// it.
std::vector<std::string> ParseFileChoices(const std::string& text) {
    std::vector<std::string> choices;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::size_t first = start, last = end;
        while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
        while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
        if (last > first) choices.push_back(text.substr(first, last - first));
        start = end + 1;
    }
    return choices;
}
