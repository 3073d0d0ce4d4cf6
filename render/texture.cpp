#include "render/texture.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "render/bmp_reader.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr const char* kTextureError = "Texture Loading Error";
constexpr const char* kTgaError = "TGA Loading Error";
constexpr const char* kRleError = "RLE TGA Decompression Error";

bool Fail(const std::string& text, const char* caption) {
    ShowMessageBox(text, caption, MB_OK);
    return false;
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

bool ReadExactly(std::FILE* file, void* dst, std::size_t n) {
    return std::fread(dst, 1, n, file) == n;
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

void SwapRedBlue(std::uint8_t* pixel) { std::swap(pixel[0], pixel[2]); }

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
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 data);
}

void CTexture::MakeBlank() {
    glFormat = GL_RGBA;
    const std::vector<std::uint8_t> zero(static_cast<std::size_t>(width) *
                                         static_cast<std::size_t>(height) * 4);
    TightRows tight;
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

    File file(std::fopen(NormalizeSlashes(path).c_str(), "rb"), &std::fclose);
    if (!file) {
        Fail("Could not open texture file " + path, kTextureError);
        return nullptr;
    }
    long size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        Fail("Could not open texture file " + path, kTextureError);
        return nullptr;
    }

    static const std::uint8_t kPlain[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static const std::uint8_t kRunLength[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::uint8_t header[12];
    if (!ReadExactly(file.get(), header, sizeof header)) {
        Fail("Could not read file header", kTextureError);
        return nullptr;
    }
    bool ok;
    if (std::memcmp(header, kPlain, sizeof header) == 0) {
        ok = LoadTGA(file.get(), size - 12);
    } else if (std::memcmp(header, kRunLength, sizeof header) == 0) {
        ok = LoadRLETGA(file.get());
    } else {
        Fail("TGA file must be type 2 or type 10.", "Invalid Image");
        return nullptr;
    }
    pixels.reset();
    pixelBytes = 0;
    return ok ? this : nullptr;
}

// The six bytes after the fixed header: size, depth and the image descriptor
// (ignored: rows go up in the order stored). Sets pixelBytes; allocates nothing.
bool CTexture::ReadTGAInfo(std::FILE* file, int& fileWidth, int& fileHeight) {
    std::uint8_t info[6];
    if (!ReadExactly(file, info, sizeof info)) return Fail("Could not read info header", kTgaError);
    fileWidth = info[0] | (info[1] << 8);
    fileHeight = info[2] | (info[3] << 8);
    ApplyDetail(fileWidth, fileHeight);
    bitsPerPixel = info[4];
    if (width == 0 || height == 0 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        fileWidth > kMaxTextureSide || fileHeight > kMaxTextureSide)
        return Fail("Invalid texture information", kTgaError);
    glFormat = bitsPerPixel == 24 ? GL_RGB : GL_RGBA;
    pixelBytes = static_cast<std::size_t>(bitsPerPixel / 8) * static_cast<std::size_t>(fileWidth) *
                 static_cast<std::size_t>(fileHeight);
    return true;
}

// Every byte is written before the upload reads it, so the buffer is not cleared.
bool CTexture::AllocatePixels() {
    pixels.reset(new (std::nothrow) std::uint8_t[pixelBytes]);
    if (!pixels) return Fail("Could not allocate memory for image", kTgaError);
    return true;
}

bool CTexture::LoadTGA(std::FILE* file, long bytesLeft) {
    int fileWidth = 0, fileHeight = 0;
    if (!ReadTGAInfo(file, fileWidth, fileHeight)) return false;
    // Checked against the file's length before allocating, so a header that
    // claims more than the file holds fails as a short read would, at once.
    if (bytesLeft - 6 < static_cast<long>(pixelBytes))
        return Fail("Could not read image data", kTgaError);
    if (!AllocatePixels()) return false;
    if (!ReadExactly(file, pixels.get(), pixelBytes))
        return Fail("Could not read image data", kTgaError);
    const std::size_t step = static_cast<std::size_t>(bitsPerPixel / 8);
    for (std::size_t i = 0; i < pixelBytes; i += step) SwapRedBlue(&pixels[i]);
    Upload(pixels.get(), fileWidth, fileHeight, glFormat, static_cast<GLint>(glFormat));
    return true;
}

bool CTexture::LoadRLETGA(std::FILE* file) {
    int fileWidth = 0, fileHeight = 0;
    if (!ReadTGAInfo(file, fileWidth, fileHeight) || !AllocatePixels()) return false;
    const std::size_t step = static_cast<std::size_t>(bitsPerPixel / 8);
    const std::size_t total = pixelBytes / step;
    std::size_t written = 0;
    std::uint8_t pixel[4];
    while (written < total) {
        std::uint8_t h;
        if (!ReadExactly(file, &h, 1)) return Fail("Could not read RLE header", kRleError);
        const bool run = h >= 128;
        const std::size_t count = run ? h - 127u : h + 1u;
        // Checked before anything is stored, so no packet writes past the end.
        if (count > total - written) return Fail("Too many pixels read", kRleError);
        if (run) {
            if (!ReadExactly(file, pixel, step)) return Fail("Could not read from file", kRleError);
            SwapRedBlue(pixel);
            for (std::size_t i = 0; i < count; ++i, ++written)
                std::memcpy(&pixels[written * step], pixel, step);
        } else {
            for (std::size_t i = 0; i < count; ++i, ++written) {
                if (!ReadExactly(file, pixel, step))
                    return Fail("Could not read image data", kRleError);
                SwapRedBlue(pixel);
                std::memcpy(&pixels[written * step], pixel, step);
            }
        }
    }
    Upload(pixels.get(), fileWidth, fileHeight, glFormat, static_cast<GLint>(glFormat));
    return true;
}

bool CTexture::LoadBMP(const std::string& path) {
    BmpImage image;
    switch (ReadBMPFile(NormalizeSlashes(path), kMaxTextureSide, image)) {
    case BmpResult::Ok: break;
    case BmpResult::CannotOpen: return Fail("Could not open texture file " + path, kTextureError);
    case BmpResult::Invalid: return Fail("Could not read bitmap file " + path, kTextureError);
    }
    ApplyDetail(image.width, image.height);
    Upload(image.rgb.data(), image.width, image.height, GL_RGB, 3);
    return true;
}
