// The program's one texture library. Users ask for a texture by name (for
// files, the path exactly as passed) and share the record; a second request
// for a name returns the same record. There is no reference counting:
// releasing a name deletes its texture at once, so users that share a
// texture must not release it while others still draw with it.
//
// A stack of detail levels (1 full size, 2 half, 3 quarter) decides the size
// new textures load at. After the GL window is made again, ReloadAll makes
// every texture again in the new context.
//
// Scratch textures serve users that draw every pixel of a texture before
// showing it (the paint swirl's captures, a few every frame while painting):
// making a texture allocates and clears its storage, which costs far more
// than the drawing, so a released scratch texture is kept, out of the
// named list, for the next request of its size. The library owns the kept
// ones.
#pragma once

#include "core/cursor_list.h"
#include "render/texture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTextureManager {
public:
    CTextureManager() = default;
    ~CTextureManager(); // deletes every texture
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // The first texture of that name (exact, case-sensitive), or null.
    CTexture* Find(const std::string& name) const;
    // Find, or load the file at the current detail level; null after the
    // loader's message box, leaving nothing behind, so the next request tries
    // the file again.
    CTexture* Load(const std::string& name);
    // Find (whatever its size), or a new blank RGBA texture.
    CTexture* CreateBlank(const std::string& name, int width, int height);
    // A blank texture named "__an_tex$N", N counting up from 0.
    CTexture* CreateAnonymous(int width, int height);
    // Deletes the first texture of that name; nothing when there is none.
    void Release(const std::string& name);
    // An anonymous texture of that size whose pixels are undefined: a kept
    // scratch texture made at the current detail level, else a new blank one.
    CTexture* CreateScratch(int width, int height);
    // Takes the scratch texture out of the named list and keeps it for
    // CreateScratch (deleting it when kScratchKept are kept already); a
    // texture the library does not list is left alone.
    void ReleaseScratch(CTexture* texture);
    // Makes every texture again in the current context, in list order; the
    // kept scratch textures go with the old context.
    void ReloadAll();

    static constexpr std::size_t kScratchKept = 8;

    void PushDetailLevel(int level);
    // Drops the top level unless it is the only one left.
    void PopDetailLevel();
    int DetailLevel() const { return m_detail.back(); }
    int DetailDepth() const { return static_cast<int>(m_detail.size()); }

private:
    CTexture* Adopt(CTexture* texture);

    CursorList<CTexture> m_textures; // newest first
    // Released scratch textures and the window their GL names belong to.
    struct Kept {
        CTexture* texture;
        std::uint32_t window;
    };
    std::vector<Kept> m_scratch; // oldest first
    static void Drop(const Kept& kept);
    std::vector<int> m_detail{1};
    int m_anonymousCount = 0;
};

// The global library and its short forms.
CTextureManager& TheTextureManager();
CTexture* GetTexture(const std::string& name);
CTexture* CreateNamedBlankTexture(const std::string& name, int width, int height);
CTexture* CreateAnonymousTexture(int width, int height);
void ReleaseTexture(const std::string& name);
CTexture* CreateScratchTexture(int width, int height);
void ReleaseScratchTexture(CTexture* texture);
// Binds the texture's GL name to GL_TEXTURE_2D, or 0 for null.
void BindTexture(const CTexture* texture);
// Binds the texture (none for null) and draws one quad over the unit square
// (0, 0)-(1, 1) showing it upright where y runs downwards: its v is 1 at
// y 0 and 0 at y 1. Colour, blending and GL_TEXTURE_2D are the caller's.
void DrawTextureOnUnitSquare(const CTexture* texture);

// For texture names that come from data files, scripts or saves: the name is
// resolved under the trusted folder (refused names fail with the library's
// "could not open" box) and the joined path is loaded with GetTexture.
CTexture* GetTextureFromData(const std::string& folder, const std::string& name);
