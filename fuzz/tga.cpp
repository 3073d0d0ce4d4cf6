// TGA decoding, as the texture library reads every .tga file. A decoded
// image holds exactly the pixels its header declares.
#include "fuzz/support/fuzz_support.h"

#include "render/texture.h"
#include "render/tga_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    TgaImage image;
    if (DecodeTGA(data, size, kMaxTextureSide, image)) return 0;
    FUZZ_CHECK(image.pixels && image.width > 0 && image.height > 0);
    // Every pixel was written: reading them all is defined.
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * (image.bitsPerPixel / 8);
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) sum += image.pixels[i];
    (void)sum;
    return 0;
}
