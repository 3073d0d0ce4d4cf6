/*
 * Keeps texture records in a named list, so a request by name looks there first and makes a
 * texture only when nothing matches. A new record is listed only after its load or creation has
 * succeeded. Released scratch textures move to a second store, tagged with the serial of the
 * window current at their release, and go back to the list under a new name. The free functions at
 * the end forward to one shared manager or draw with its records.
 */
#include "render/texture_manager.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"

#include <memory>

CTextureManager::~CTextureManager() {
    for (auto* node = m_textures.head; node; node = node->next) delete node->payload;
    m_textures.Clear();
    for (const Kept& kept : m_scratch) Drop(kept);
}

void CTextureManager::Drop(const Kept& kept) {
    // A name from a window that is gone may be another texture's by now.
    if (kept.window != PlatformWindowSerial()) kept.texture->glName = 0;
    delete kept.texture;
}

CTexture* CTextureManager::Find(const std::string& name) const {
    for (auto* node = m_textures.head; node; node = node->next)
        if (node->payload->name == name) return node->payload;
    return nullptr;
}

// Takes ownership of the record. With the cursor cleared the node goes in at the head, which keeps
// the list newest first.
CTexture* CTextureManager::Adopt(CTexture* texture) {
    m_textures.cursor = nullptr;
    m_textures.InsertAtCursor(new CursorList<CTexture>::Node(texture));
    return texture;
}

CTexture* CTextureManager::Load(const std::string& name) {
    if (CTexture* found = Find(name)) return found;
    auto texture = std::make_unique<CTexture>(DetailLevel());
    if (!texture->LoadFromFile(name)) return nullptr;
    return Adopt(texture.release());
}

CTexture* CTextureManager::CreateBlank(const std::string& name, int width, int height) {
    if (CTexture* found = Find(name)) return found;
    auto texture = std::make_unique<CTexture>(DetailLevel());
    if (!texture->CreateBlank(name, width, height)) return nullptr;
    return Adopt(texture.release());
}

CTexture* CTextureManager::CreateAnonymous(int width, int height) {
    const std::string name = "__an_tex$" + std::to_string(m_anonymousCount++);
    return CreateBlank(name, width, height);
}

void CTextureManager::Release(const std::string& name) {
    for (auto* node = m_textures.head; node; node = node->next) {
        if (node->payload->name != name) continue;
        // RemoveCurrent works on the cursor, so it has to stand on this node first; record and
        // node are then deleted here.
        m_textures.cursor = node;
        m_textures.RemoveCurrent();
        delete node->payload;
        delete node;
        return;
    }
}

CTexture* CTextureManager::CreateScratch(int width, int height) {
    const std::uint32_t window = PlatformWindowSerial();
    // Holds no GL name, so its destructor deletes none. At level 2 a 256 x 128 request looks for
    // 128 x 64.
    CTexture wanted(DetailLevel()); // the size a new one would have
    wanted.ApplyDetail(width, height);
    // Newest first; counting down, an erase at k shifts only entries already visited.
    for (std::size_t k = m_scratch.size(); k-- > 0;) {
        // A copy, because the erase below would invalidate a reference into the vector.
        const Kept kept = m_scratch[k];
        const CTexture& t = *kept.texture;
        const bool fits = kept.window == window && t.width == wanted.width && t.height == wanted.height &&
                          t.detailLevel == wanted.detailLevel && t.glFormat == GL_RGBA;
        if (kept.window == window && !fits) continue;
        m_scratch.erase(m_scratch.begin() + static_cast<std::ptrdiff_t>(k));
        if (!fits) { // made in a window that is gone
            Drop(kept);
            continue;
        }
        // The shared counter gives a fresh name, so the reused record no longer answers to its
        // earlier one.
        kept.texture->name = "__an_tex$" + std::to_string(m_anonymousCount++);
        return Adopt(kept.texture);
    }
    return CreateAnonymous(width, height);
}

// Matches by pointer, not name; a texture already kept is no longer listed, so releasing it again
// does nothing.
void CTextureManager::ReleaseScratch(CTexture* texture) {
    for (auto* node = m_textures.head; node; node = node->next) {
        if (node->payload != texture) continue;
        m_textures.cursor = node;
        m_textures.RemoveCurrent();
        // Only the node goes; the record lives on in m_scratch.
        delete node;
        // With 8 kept already, the oldest is deleted to make room for this one.
        if (m_scratch.size() >= kScratchKept) {
            Drop(m_scratch.front());
            m_scratch.erase(m_scratch.begin());
        }
        m_scratch.push_back({texture, PlatformWindowSerial()});
        return;
    }
}

void CTextureManager::ReloadAll() {
    // A file that fails to load leaves its record listed with glName 0, so pointers to it stay
    // valid and binding it binds no texture.
    for (auto* node = m_textures.head; node; node = node->next) node->payload->Reload();
    for (const Kept& kept : m_scratch) {
        kept.texture->glName = 0; // went with the old context
        delete kept.texture;
    }
    m_scratch.clear();
}

void CTextureManager::PushDetailLevel(int level) { m_detail.push_back(level); }

void CTextureManager::PopDetailLevel() {
    // DetailLevel reads the back of the stack, so one level has to remain.
    if (m_detail.size() > 1) m_detail.pop_back();
}

CTextureManager& TheTextureManager() {
    static CTextureManager manager;
    return manager;
}

CTexture* GetTexture(const std::string& name) { return TheTextureManager().Load(name); }

CTexture* CreateNamedBlankTexture(const std::string& name, int width, int height) {
    return TheTextureManager().CreateBlank(name, width, height);
}

CTexture* CreateAnonymousTexture(int width, int height) {
    return TheTextureManager().CreateAnonymous(width, height);
}

void ReleaseTexture(const std::string& name) { TheTextureManager().Release(name); }

CTexture* CreateScratchTexture(int width, int height) { return TheTextureManager().CreateScratch(width, height); }

void ReleaseScratchTexture(CTexture* texture) { TheTextureManager().ReleaseScratch(texture); }

void BindTexture(const CTexture* texture) {
    glBindTexture(GL_TEXTURE_2D, texture ? texture->glName : 0);
}

void DrawTextureOnUnitSquare(const CTexture* texture) {
    BindTexture(texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glEnd();
}

// The record is listed under the joined path, so a later Find or Release needs that path, not
// name.
CTexture* GetTextureFromData(const std::string& folder, const std::string& name) {
    std::string path;
    if (!ResolvePath(folder, name, path)) {
        ShowMessageBox("Could not open texture file " + name, "Texture Loading Error", MB_OK);
        return nullptr;
    }
    return GetTexture(path);
}
