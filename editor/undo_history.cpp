// The editor's undo history: whole level bodies in memory, oldest first,
// each with the terrain's ground splats of its time.
#include "editor/level_editor.h"

#include "world/kest_world.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <streambuf>
#include <utility>

namespace {

// A snapshot read in place: the stream's bytes are the history's own.
class SnapshotBuf : public std::streambuf {
public:
    explicit SnapshotBuf(const std::string& bytes) {
        char* first = const_cast<char*>(bytes.data()); // only ever read
        setg(first, first, first + bytes.size());
    }

protected:
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override {
        if (!(which & std::ios::in)) return pos_type(off_type(-1));
        const off_type base = dir == std::ios::beg ? 0 : dir == std::ios::cur ? gptr() - eback() : egptr() - eback();
        return seekpos(pos_type(base + off), which);
    }
    pos_type seekpos(pos_type pos, std::ios::openmode which) override {
        const off_type at = off_type(pos);
        if (!(which & std::ios::in) || at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
        setg(eback(), eback() + at, egptr());
        return pos;
    }
};

} // namespace

bool CLevelEditor::TakeUndoSnapshot() {
    levelSaved = false;
    CKestWorld& world = GetWorld();
    // Written straight into room for the whole body: about as much as the
    // last snapshot, and at least the terrain's cells.
    std::string room;
    const std::size_t cells = static_cast<std::size_t>(std::max(world.Terrain().CellCount(), 0));
    room.reserve(std::max(undoHistory.empty() ? 0 : undoHistory.back().size(), 6 * cells) + 65536);
    std::ostringstream out(std::move(room), std::ios::binary);
    if (!world.WriteLevelBody(out)) return false;
    std::string body = std::move(out).str();

    if (undoCursor < kMaxUndoSnapshots) ++undoCursor;
    else DropOldestSnapshot();
    // The redo branch goes, and the present world's own snapshot if it had one.
    while (static_cast<int>(undoHistory.size()) > undoCursor - 1) DropNewestSnapshot();
    m_undoBytes += body.size();
    undoHistory.push_back(std::move(body));
    m_undoSplats.push_back(world.Terrain().KeepSplats());
    CountKeptSplats(m_undoSplats.back());
    // The byte budget drops the oldest as the count limit does, the cursor
    // going down with them; the newest snapshot always stays.
    while (m_undoBytes > undoByteBudget && undoHistory.size() > 1) {
        DropOldestSnapshot();
        --undoCursor;
    }
    // The splats' budget lets the oldest snapshots' splats go (they are
    // scattered anew when read); the newest keeps its own.
    for (std::size_t i = 0; m_keptSplatBytes > keptSplatBudget && i + 1 < m_undoSplats.size(); ++i)
        ReleaseKeptSplats(m_undoSplats[i]);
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
    m_undoSplats.clear();
    m_undoSplats.shrink_to_fit();
    m_keptBlocks.clear();
    m_keptSplatBytes = 0;
    undoCursor = 0;
    m_undoBytes = 0;
}

void CLevelEditor::DropOldestSnapshot() {
    if (undoHistory.empty()) return;
    m_undoBytes -= undoHistory.front().size();
    undoHistory.pop_front();
    if (m_undoSplats.empty()) return;
    ReleaseKeptSplats(m_undoSplats.front());
    m_undoSplats.pop_front();
}

void CLevelEditor::DropNewestSnapshot() {
    m_undoBytes -= undoHistory.back().size();
    undoHistory.pop_back();
    // The splats at the same place, should the history have been changed
    // from outside (only tests do).
    while (m_undoSplats.size() > undoHistory.size()) {
        ReleaseKeptSplats(m_undoSplats.back());
        m_undoSplats.pop_back();
    }
}

void CLevelEditor::CountKeptSplats(const CKeptSplats& kept) {
    for (const auto& block : kept.blocks)
        if (m_keptBlocks[block.get()]++ == 0) m_keptSplatBytes += kept.blockBytes;
}

void CLevelEditor::ReleaseKeptSplats(CKeptSplats& kept) {
    for (const auto& block : kept.blocks) {
        const auto at = m_keptBlocks.find(block.get());
        if (at == m_keptBlocks.end()) continue;
        if (--at->second == 0) {
            m_keptBlocks.erase(at);
            m_keptSplatBytes -= kept.blockBytes;
        }
    }
    kept.blocks.clear();
}

bool CLevelEditor::ReadSnapshot(int index) {
    const auto i = static_cast<std::size_t>(index);
    SnapshotBuf bytes(undoHistory[i]);
    std::istream in(&bytes);
    CTerrain& terrain = GetWorld().EditTerrain();
    if (i < m_undoSplats.size() && !m_undoSplats[i].blocks.empty()) terrain.OfferSplats(&m_undoSplats[i]);
    const bool read = GetWorld().ReadLevelBody(in);
    terrain.OfferSplats(nullptr);
    return read;
}
