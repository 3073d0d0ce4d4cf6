#include "render/texture.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "platform/window.h"
#include "render/bmp_reader.h"
#include "render/tga_reader.h"

#include <vector>

namespace {

bool Fail(const std::string& text, const char* caption) {
    ShowMessageBox(text, caption, MB_OK);
    return false;
}

// Texture rows are tightly packed (a 30-pixel RGB row is 90 bytes), so the
// default four-byte row alignment would shear them; every upload and every
// resampling runs with an alignment of 1, and the caller's settings return.
class TightRows {
public:
    TightRows() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_unpack);
        glGetIntegerv(GL_PACK_ALIGNMENT, &m_pack);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    ~TightRows() {
        glPixelStorei(GL_UNPACK_ALIGNMENT, m_unpack);
        glPixelStorei(GL_PACK_ALIGNMENT, m_pack);
    }
    TightRows(const TightRows&) = delete;
    TightRows& operator=(const TightRows&) = delete;

private:
    GLint m_unpack = 4;
    GLint m_pack = 4;
};

// The longest side a file may give: the library's own limit, and the
// GL's when a context is current to ask.
int LargestTextureSide() {
    GLint most = 0;
    if (PlatformHasWindow()) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    return most > 0 && most < kMaxTextureSide ? most : kMaxTextureSide;
}

} // namespace

CTexture::~CTexture() { DeleteGLName(); }

void CTexture::DeleteGLName() {
    // With no window there is no context to delete the name from.
    if (glName != 0 && PlatformHasWindow()) glDeleteTextures(1, &glName);
    glName = 0;
}

void CTexture::ApplyDetail(int w, int h) {
    if (w > 3 && h > 3) {
        if (detailLevel == 2) {
            w >>= 1;
            h >>= 1;
        } else if (detailLevel == 3) {
            w >>= 2;
            h >>= 2;
        }
    }
    width = w;
    height = h;
}

void CTexture::Upload(const std::uint8_t* data, int fileWidth, int fileHeight, GLenum format,
                      GLint internalFormat) {
    TightRows tight;
    ++generation;
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    std::vector<std::uint8_t> scaled;
    if (width != fileWidth || height != fileHeight) {
        const std::size_t channels = format == GL_RGBA ? 4 : 3;
        scaled.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels);
        gluScaleImage(format, fileWidth, fileHeight, GL_UNSIGNED_BYTE, data, width, height,
                      GL_UNSIGNED_BYTE, scaled.data());
        data = scaled.data();
    }
    cover.Build(data, width, height, format == GL_RGBA ? 4 : 3);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 data);
}

void CTexture::MakeBlank() {
    glFormat = GL_RGBA;
    cover.Forget();
    const std::vector<std::uint8_t> zero(static_cast<std::size_t>(width) *
                                         static_cast<std::size_t>(height) * 4);
    TightRows tight;
    ++generation;
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 zero.data());
}

CTexture* CTexture::CreateBlank(const std::string& textureName, int w, int h) {
    fromFile = false;
    name = textureName;
    // Sizes come from scripts and data too; a size no texture can have fails
    // here rather than in the allocation.
    if (w < 1 || h < 1 || w > kMaxTextureSide || h > kMaxTextureSide) {
        Fail("Invalid texture information", kTextureError);
        return nullptr;
    }
    ApplyDetail(w, h);
    MakeBlank();
    return this;
}

bool CTexture::Reload() {
    // The old name belonged to the destroyed context. It is forgotten, not
    // deleted: the new context may already have handed the same number to
    // another texture, and a failed reload must not keep binding that one.
    glName = 0;
    if (fromFile) return LoadFromFile(name) != nullptr;
    MakeBlank();
    return true;
}

CTexture* CTexture::LoadFromFile(const std::string& path) {
    fromFile = true;
    name = path;
    const std::size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (dot != std::string::npos && (ext == "bmp" || ext == "BMP"))
        return LoadBMP(path) ? this : nullptr;
    if (dot == std::string::npos || (ext != "tga" && ext != "TGA")) {
        Fail("Unkown Image File Extension.", kTextureError);
        return nullptr;
    }

    // Read whole and decoded from memory: what the header declares is
    // checked against what the file holds before a pixel buffer is made.
    const int maxSide = LargestTextureSide();
    std::string bytes;
    if (!PlatformReadFile(NormalizeSlashes(path), bytes, MaxTGAFileBytes(maxSide))) {
        Fail("Could not open texture file " + path, kTextureError);
        return nullptr;
    }
    TgaImage image;
    if (const TgaFault* fault =
            DecodeTGA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), maxSide, image)) {
        Fail(fault->text, fault->caption);
        return nullptr;
    }
    ApplyDetail(image.width, image.height);
    bitsPerPixel = image.bitsPerPixel;
    glFormat = bitsPerPixel == 24 ? GL_RGB : GL_RGBA;
    Upload(image.pixels.get(), image.width, image.height, glFormat, static_cast<GLint>(glFormat));
    return this;
}

bool CTexture::LoadBMP(const std::string& path) {
    BmpImage image;
    switch (ReadBMPFile(NormalizeSlashes(path), LargestTextureSide(), image)) {
    case BmpResult::Ok: break;
    case BmpResult::CannotOpen: return Fail("Could not open texture file " + path, kTextureError);
    case BmpResult::Invalid: return Fail("Could not read bitmap file " + path, kTextureError);
    }
    ApplyDetail(image.width, image.height);
    Upload(image.rgb.data(), image.width, image.height, GL_RGB, 3);
    return true;
}
