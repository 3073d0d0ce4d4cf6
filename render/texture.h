// One OpenGL texture of the texture library: read from a .tga or .bmp file,
// or blank (RGBA, all zero) for effects and terrain tiles to draw into. The
// library (render/texture_manager.h) owns every record; a record owns the
// cover of its texels (render/texel_cover.h).
#pragma once

#include "platform/gl.h"
#include "render/texel_cover.h"

#include <cstdint>
#include <string>

// Largest width or height accepted from a file or for a blank texture.
constexpr int kMaxTextureSide = 8192;

class CTexture {
public:
    explicit CTexture(int detail = 1) : detailLevel(detail) {}
    ~CTexture(); // deletes the GL texture while the window's context lives
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Reads path (.tga/.TGA or .bmp/.BMP) and uploads it at this record's
    // detail level. This, or null after one message box.
    CTexture* LoadFromFile(const std::string& path);
    // A blank RGBA texture of the given size, reduced by the detail level.
    CTexture* CreateBlank(const std::string& textureName, int w, int h);
    // Makes the texture again in a new GL context: from its file, or blank at
    // its size. False (after its message box) when the file fails.
    bool Reload();
    // glFormat = GL_RGBA, a new GL name, width x height zero pixels.
    void MakeBlank();
    // Stores (w, h) reduced by the detail level: halved at level 2 and
    // quartered at level 3, unchanged when either side is 3 or less.
    void ApplyDetail(int w, int h);

    std::string name;
    int bitsPerPixel = 0;             // 24 or 32 from a TGA; 0 otherwise
    int width = 0;
    int height = 0;
    GLuint glName = 0;
    // Counts the GL textures made for the record (a load, a blank, a new
    // context's remake), so what drew into one can tell it was made anew.
    std::uint32_t generation = 0;
    GLenum glFormat = GL_RGBA;
    // Which texels hold alpha, from those uploaded from the file; forgotten
    // for a blank texture and by whatever draws or copies into it.
    TexelCover cover;
    bool fromFile = false;
    int detailLevel = 1;

private:
    bool LoadBMP(const std::string& path);
    // Binds a new GL name and uploads data (fileWidth x fileHeight, format),
    // resampled to width x height when the sizes differ.
    void Upload(const std::uint8_t* data, int fileWidth, int fileHeight, GLenum format,
                GLint internalFormat);
    void DeleteGLName();
};
