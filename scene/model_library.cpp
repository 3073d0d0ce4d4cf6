/*
 * Holds a queue of lower-cased names and a list of loaded descriptions, both in one function-local
 * static built on first use. Request checks a name against both, LoadRequested empties the queue
 * into the loaded list, and Find scans that list from the front.
 */
#include "scene/model_library.h"

#include "scene/model_desc.h"

#include <algorithm>

namespace {

struct Library {
    std::vector<std::string> requested;
    std::vector<std::unique_ptr<CModelDesc>> loaded;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

std::string LowerAToZ(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

} // namespace

namespace ModelLibrary {

bool Request(const std::string& name) {
    Library& library = TheLibrary();
    std::string lower = LowerAToZ(name);
    if (std::find(library.requested.begin(), library.requested.end(), lower) != library.requested.end()) return false;
    if (Find(lower)) return false;
    library.requested.push_back(std::move(lower));
    return true;
}

void LoadRequested() {
    Library& library = TheLibrary();
    while (!library.requested.empty()) {
        // The name leaves the queue before its load, and the loop tests the queue afresh each
        // round, so a name queued during a load is picked up too.
        const std::string name = std::move(library.requested.back());
        library.requested.pop_back();
        auto desc = std::make_unique<CModelDesc>();
        desc->Load(name); // a failed file is kept, empty, after its box
        // Read before the push, so the index equals the position in loaded, 0 for the first.
        desc->libraryIndex = static_cast<std::int32_t>(library.loaded.size());
        library.loaded.push_back(std::move(desc));
    }
}

CModelDesc* Find(const std::string& name) {
    for (const auto& desc : TheLibrary().loaded)
        if (desc->name == name) return desc.get();
    return nullptr;
}

void Clear() {
    Library& library = TheLibrary();
    library.requested.clear();
    library.loaded.clear();
}

const std::vector<std::string>& RequestedNames() { return TheLibrary().requested; }
const std::vector<std::unique_ptr<CModelDesc>>& Loaded() { return TheLibrary().loaded; }

} // namespace ModelLibrary
