// The editor's undo history: whole level bodies in memory, oldest first.
#include "editor/level_editor.h"

#include "world/kest_world.h"

#include <sstream>
#include <utility>

bool CLevelEditor::TakeUndoSnapshot() {
    levelSaved = false;
    std::ostringstream out(std::ios::binary);
    if (!GetWorld().WriteLevelBody(out)) return false;
    std::string body = std::move(out).str();

    if (undoCursor < kMaxUndoSnapshots) ++undoCursor;
    else DropOldestSnapshot();
    // The redo branch goes, and the present world's own snapshot if it had one.
    while (static_cast<int>(undoHistory.size()) > undoCursor - 1) {
        m_undoBytes -= undoHistory.back().size();
        undoHistory.pop_back();
    }
    m_undoBytes += body.size();
    undoHistory.push_back(std::move(body));
    // The byte budget drops the oldest as the count limit does, the cursor
    // going down with them; the newest snapshot always stays.
    while (m_undoBytes > undoByteBudget && undoHistory.size() > 1) {
        DropOldestSnapshot();
        --undoCursor;
    }
    return true;
}

bool CLevelEditor::Undo() {
    if (undoCursor < 1) return false;
    obstaclePanel.selection.Clear();
    if (undoCursor == static_cast<int>(undoHistory.size())) {
        // The present world has no snapshot yet: record it for Redo.
        if (!TakeUndoSnapshot()) return false;
        undoCursor = static_cast<int>(undoHistory.size()) - 1;
        // The byte budget left nothing older than the present world.
        if (undoCursor < 1) return false;
    }
    --undoCursor;
    return ReadSnapshot(undoCursor);
}

bool CLevelEditor::Redo() {
    if (undoCursor + 1 >= static_cast<int>(undoHistory.size())) return false;
    obstaclePanel.selection.Clear();
    ++undoCursor;
    return ReadSnapshot(undoCursor);
}

void CLevelEditor::ClearUndoHistory() {
    undoHistory.clear();
    undoHistory.shrink_to_fit();
    undoCursor = 0;
    m_undoBytes = 0;
}

void CLevelEditor::DropOldestSnapshot() {
    if (undoHistory.empty()) return;
    m_undoBytes -= undoHistory.front().size();
    undoHistory.pop_front();
}

bool CLevelEditor::ReadSnapshot(int index) {
    std::istringstream in(undoHistory[static_cast<std::size_t>(index)], std::ios::binary);
    return GetWorld().ReadLevelBody(in);
}
