#include "render/texture_manager.h"

#include "platform/msgbox.h"
#include "platform/paths.h"

#include <memory>

CTextureManager::~CTextureManager() {
    for (auto* node = m_textures.head; node; node = node->next) delete node->payload;
    m_textures.Clear();
}

CTexture* CTextureManager::Find(const std::string& name) const {
    for (auto* node = m_textures.head; node; node = node->next)
        if (node->payload->name == name) return node->payload;
    return nullptr;
}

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
        m_textures.cursor = node;
        m_textures.RemoveCurrent();
        delete node->payload;
        delete node;
        return;
    }
}

void CTextureManager::ReloadAll() {
    for (auto* node = m_textures.head; node; node = node->next) node->payload->Reload();
}

void CTextureManager::PushDetailLevel(int level) { m_detail.push_back(level); }

void CTextureManager::PopDetailLevel() {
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

CTexture* GetTextureFromData(const std::string& folder, const std::string& name) {
    std::string path;
    if (!ResolvePath(folder, name, path)) {
        ShowMessageBox("Could not open texture file " + name, "Texture Loading Error", MB_OK);
        return nullptr;
    }
    return GetTexture(path);
}
