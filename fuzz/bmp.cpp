// Bitmap decoding, as the texture library reads every .bmp file.
#include "fuzz/support/fuzz_support.h"

#include "render/bmp_reader.h"
#include "render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    BmpImage image;
    if (DecodeBMP(data, size, kMaxTextureSide, image) != BmpResult::Ok) return 0;
    FUZZ_CHECK(image.rgb.size() == static_cast<std::size_t>(image.width) * image.height * 3);
    return 0;
}
