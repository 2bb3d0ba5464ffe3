// Fuzz target for the picture decoders (JPEG, PNG, WebP, GIF's first frame, and the JPEG path
// that writes straight into a drawing surface): any input decodes or is refused without a
// crash, and what decodes keeps the bounds on work and memory: its size is one the codecs
// accept for that many bytes, and its pixels fill it exactly. Seeds hold ordinary small
// pictures of each format, a progressive JPEG of many repeated scans and headers stating
// areas far beyond their bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "base/Data.h"
#include "ui/GifDecoder.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

void check(bool holds, const char* what, size_t size) {
    if (holds)
        return;
    std::fprintf(stderr, "picture decoders: %s (input of %zu bytes)\n", what, size);
    std::abort();
}

void checkBitmap(const std::optional<ui::Bitmap>& bitmap, size_t size) {
    if (!bitmap)
        return;
    check(ui::acceptableImageSize(bitmap->width, bitmap->height, size), "a decoded size past the bounds", size);
    check(bitmap->pixels.size() == static_cast<size_t>(bitmap->width) * bitmap->height * 4,
          "pixels that do not fill the picture", size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    checkBitmap(ui::decodeImage(bytes), size);
    checkBitmap(ui::decodeGIFFirstFrame(bytes), size);
    // Each decoder on its own, whatever the signature says.
    checkBitmap(ui::decodeJPEG(bytes), size);
    checkBitmap(ui::decodePNG(bytes), size);
    checkBitmap(ui::decodeWebP(bytes), size);
    if (auto image = ui::Image::withData(base::Data(data, data + size))) {
        check(ui::acceptableImageSize(image->pixelWidth(), image->pixelHeight(), size),
              "an image past the bounds", size);
    }
    return 0;
}
