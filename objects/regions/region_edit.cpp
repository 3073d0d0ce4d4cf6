// The level editor's region tool works through these: finding, adding and
// removing corners, the rubber-band selection, moving and turning the
// selected corners, and choosing the region's file.
#include "objects/regions/region.h"

#include "physics/collision_circle.h"
#include "physics/collision_segment.h"
#include "platform/paths.h"
#include "script/global_var.h"
#include "shell/file_handler.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// How far outside the rubber band a corner still counts as inside it.
constexpr float kSelectMargin = 0.25f;

// The absolute form of path with "." and ".." parts and links resolved as
// far as the path exists; empty when the file system cannot say.
std::filesystem::path Canonical(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return {};
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    if (error) return {};
    return canonical.lexically_normal();
}

} // namespace

int CRegion::FindVertex(float x, float y, float r) const {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float dx = vertices[i].x - x, dy = vertices[i].y - y;
        if (dx * dx + dy * dy < r * r) return static_cast<int>(i);
    }
    return -1;
}

bool CRegion::InsertVertexOnEdge(float x, float y, float r) {
    if (!closed) {
        if (!vertices.empty()) {
            const float dx = vertices.front().x - x, dy = vertices.front().y - y;
            if (dx * dx + dy * dy < r * r) {
                closed = 1;
                RebuildPolygon();
                return true;
            }
        }
        vertices.push_back({x, y});
        selected.push_back(0);
        return true;
    }
    const std::size_t n = vertices.size();
    CCollisionCircle probe;
    probe.x = x;
    probe.y = y;
    probe.radius = r;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = vertices[(i + n - 1) % n];
        const Vec2& b = vertices[i];
        CCollisionSegment edge;
        edge.SetEnds(a.x, a.y, b.x, b.y);
        if (!edge.Overlaps(probe)) continue;
        vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(i), Vec2{x, y});
        selected.resize(n, 0);
        selected.insert(selected.begin() + static_cast<std::ptrdiff_t>(i), 0);
        RebuildPolygon();
        return true;
    }
    return false;
}

bool CRegion::RemoveVertex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) return false;
    vertices.erase(vertices.begin() + index);
    if (static_cast<std::size_t>(index) < selected.size()) {
        if (selected[static_cast<std::size_t>(index)]) --selectedCount;
        selected.erase(selected.begin() + index);
    }
    RebuildPolygon();
    return true;
}

void CRegion::ClearSelection() {
    selected.assign(selected.size(), 0);
    selectedCount = 0;
}

void CRegion::SelectVerticesInRect(Vec2 min, Vec2 max, bool select) {
    if (!OverlapsRect(min.x, min.y, max.x, max.y)) return;
    selected.resize(vertices.size(), 0);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec2& v = vertices[i];
        if (v.x < min.x - kSelectMargin || v.x > max.x + kSelectMargin) continue;
        if (v.y < min.y - kSelectMargin || v.y > max.y + kSelectMargin) continue;
        if (select && !selected[i]) {
            selected[i] = 1;
            ++selectedCount;
        } else if (!select && selected[i]) {
            selected[i] = 0;
            --selectedCount;
        }
    }
}

void CRegion::MoveSelected(float dx, float dy) {
    if (selectedCount == 0) return;
    for (std::size_t i = 0; i < vertices.size() && i < selected.size(); ++i) {
        if (!selected[i]) continue;
        vertices[i].x += dx;
        vertices[i].y += dy;
    }
    RebuildPolygon();
}

void CRegion::RotateSelected(float a, float cx, float cy) {
    if (selectedCount == 0) return;
    const float c = std::cos(a), s = std::sin(a);
    for (std::size_t i = 0; i < vertices.size() && i < selected.size(); ++i) {
        if (!selected[i]) continue;
        const float dx = vertices[i].x - cx, dy = vertices[i].y - cy;
        vertices[i] = {cx + dx * c + dy * s, cy + dy * c - dx * s};
    }
    RebuildPolygon();
}

void CRegion::DeleteSelected() {
    if (selectedCount == 0) return;
    std::vector<Vec2> kept;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (i >= selected.size() || !selected[i]) kept.push_back(vertices[i]);
    vertices = std::move(kept);
    selected.assign(vertices.size(), 0);
    selectedCount = 0;
    RebuildPolygon();
}

bool CRegion::ChooseSourceFile() {
    const std::string* folderVar = GetGlobalVarString("path_region");
    if (!folderVar) return false; // after the "Global Var Error" box
    const std::string folder = *folderVar;
    static const char kFilter[] = "DRD Files (*.drd)\0*.drd\0";
    const std::string chosen = CFileHandler::ListFolder("drd", kFilter, folder, "Choose A Source File");
    if (chosen.empty()) return false;

    // Only a file under the region folder can be named relative to it: both
    // paths are made canonical first, so "\" separators, "." and ".." parts
    // and links cannot carry the name out of the folder.
    const std::filesystem::path base = Canonical(NormalizeSlashes(folder));
    const std::filesystem::path file = Canonical(NormalizeSlashes(chosen));
    if (base.empty() || file.empty()) return false;
    const std::filesystem::path relative = file.lexically_relative(base);
    if (relative.empty() || relative == "." || *relative.begin() == "..") return false;
    std::string name = relative.generic_string();
    // Without the extension of the file itself; a dot in a folder stays.
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    return LoadRegionFile(name);
}
