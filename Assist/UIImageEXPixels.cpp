// Image helpers that work on pixels: grey and light copies, the stack blur, stretching by
// pieces, the orientation fix, cropping and camera frames.
#include "Assist/UIImageEX.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Assist/UIDeviceEX.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageCodec.h"

namespace UIImageEX {

namespace {

using ui::GraphicsContext;
using ui::ImageOrientation;

// The receiver's stored pixels drawn into a bitmap of twice its stored size in points, each
// pixel's colour replaced by `tone(r, g, b)` (alpha kept); scale 2, same orientation.
template <class Tone>
ImagePtr toned(const ImagePtr& self, Tone tone) {
    if (!self) return nullptr;
    // The stored size, so that a turned photo keeps its shape (its point size is turned).
    const int width = static_cast<int>(self->pixelWidth() / self->scale()) * 2;
    const int height = static_cast<int>(self->pixelHeight() / self->scale()) * 2;
    if (width < 1 || height < 1) return nullptr;
    auto context = GraphicsContext::bitmapContext(width, height);
    if (!context) return nullptr;
    context->drawImagePixels(*self, {0, 0, static_cast<double>(width), static_cast<double>(height)});
    ImagePtr drawn = context->makeImage();
    if (!drawn) return nullptr;
    ui::Bitmap bitmap = drawn->bitmap();
    for (size_t i = 0; i + 3 < bitmap.pixels.size(); i += 4) {
        uint8_t* p = &bitmap.pixels[i];
        p[0] = p[1] = p[2] = static_cast<uint8_t>(tone(p[0], p[1], p[2]));
    }
    return ui::Image::withBitmap(bitmap, 2, self->orientation());
}

// One line of `count` pixels, `step` bytes apart, blurred with the stack blur's triangle of
// weights 1, 2, ..., r + 1, ..., 2, 1 (divided by (r + 1)²) over the three colour bytes; the
// alpha byte is kept. Samples beyond the ends repeat the end pixel.
void stackBlurLine(uint8_t* first, int count, ptrdiff_t step, int radius, std::vector<uint8_t>& line) {
    line.resize(static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i)
        std::copy_n(first + i * step, 4, &line[static_cast<size_t>(i) * 4]);
    const uint64_t divisor = static_cast<uint64_t>(radius + 1) * (radius + 1);
    for (int channel = 0; channel < 3; ++channel) {
        auto value = [&](int i) -> uint64_t { return line[static_cast<size_t>(std::clamp(i, 0, count - 1)) * 4 + channel]; };
        // For pixel 0: the weighted sum, the sum of the left half with the centre (losing
        // weight as the window moves on) and the sum of the right half (gaining weight).
        uint64_t sum = 0, sumOut = 0, sumIn = 0;
        for (int k = -radius; k <= radius; ++k) {
            sum += static_cast<uint64_t>(radius + 1 - std::abs(k)) * value(k);
            (k <= 0 ? sumOut : sumIn) += value(k);
        }
        for (int i = 0; i < count; ++i) {
            first[i * step + channel] = static_cast<uint8_t>(sum / divisor);
            const uint64_t entering = value(i + radius + 1);
            sum = sum - sumOut + sumIn + entering;
            sumOut = sumOut - value(i - radius) + value(i + 1);
            sumIn = sumIn - value(i + 1) + entering;
        }
    }
}

// The rectangle's pixels cut from the image and drawn at `into` in a bottom-up context.
void drawPiece(GraphicsContext& context, const ui::Image& image, const ui::Rect& piece, const ui::Rect& into) {
    if (piece.width() <= 0 || piece.height() <= 0 || into.width() <= 0 || into.height() <= 0) return;
    if (ImagePtr cut = croppedPixels(image, piece)) context.drawImagePixels(*cut, into);
}

}  // namespace

ImagePtr grayImage(const ImagePtr& self) {
    return toned(self, [](int r, int g, int b) { return static_cast<int>(0.3 * r + 0.59 * g + 0.11 * b); });
}

ImagePtr linghtImage(const ImagePtr& self) {
    // At most full brightness.
    return toned(self, [](int r, int g, int b) { return std::min(255, static_cast<int>(0.8 * (r + g + b))); });
}

ImagePtr stackBlur(const ImagePtr& self, unsigned radius) {
    if (!self) return nullptr;
    if (static_cast<int>(radius) <= 0) return self;
    // The bitmap is packed (4 × width bytes a row) whatever the stride of the stored rows, so
    // rows and columns are walked by its own row length.
    ui::Bitmap bitmap = self->bitmap();
    if (bitmap.empty()) return nullptr;
    const int r = static_cast<int>(radius);
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(bitmap.width) * 4;
    std::vector<uint8_t> line;
    for (int y = 0; y < bitmap.height; ++y)
        stackBlurLine(bitmap.row(y), bitmap.width, 4, r, line);
    for (int x = 0; x < bitmap.width; ++x)
        stackBlurLine(bitmap.row(0) + x * 4, bitmap.height, rowBytes, r, line);
    return ui::Image::withBitmap(bitmap, 1);
}

ImagePtr stretchableBothSides(const ImagePtr& self, double capWidth, double width) {
    if (!self) return nullptr;
    const ui::Size size = self->size();
    if (!(capWidth >= 0) || 2 * capWidth >= size.width) return self;
    const double s = UIDeviceEX::screenScale();
    const double cap = capWidth * s, h = size.height * s;
    const double middle = size.width * s - 2 * cap;
    auto context = GraphicsContext::bitmapContext(static_cast<int>(width * s), static_cast<int>(h));
    if (!context) return nullptr;
    const double total = context->size().width;
    const double side = std::max(0.0, (total - middle) / 2);
    drawPiece(*context, *self, {0, 0, cap, h}, {0, 0, side, h});
    drawPiece(*context, *self, {cap, 0, middle, h}, {(total - middle) / 2, 0, middle, h});
    drawPiece(*context, *self, {cap + middle, 0, cap, h}, {total - side, 0, side, h});
    return context->makeImage();
}

ImagePtr stretchableTopBottom(const ImagePtr& self, int capHeight, double height, bool local) {
    if (!self) return nullptr;
    const ui::Size size = self->size();
    if (capHeight < 0 || 2.0 * capHeight >= size.height) return self;
    const double s = local ? self->scale() : UIDeviceEX::screenScale();
    const double cap = capHeight * s, w = size.width * s, h = size.height * s;
    auto context = GraphicsContext::bitmapContext(static_cast<int>(w), static_cast<int>(height * s));
    if (!context) return nullptr;
    const double total = context->size().height;
    // Bottom-up: the top piece goes at the top of the bitmap, i.e. at its max y.
    drawPiece(*context, *self, {0, 0, w, cap}, {0, total - cap, w, cap});
    drawPiece(*context, *self, {0, cap, w, h - 2 * cap}, {0, cap, w, total - 2 * cap});
    drawPiece(*context, *self, {0, h - cap, w, cap}, {0, 0, w, cap});
    return context->makeImage();
}

ImagePtr fixOrientation(const ImagePtr& self) {
    if (!self) return nullptr;
    const ImageOrientation o = self->orientation();
    if (o == ImageOrientation::Up) return self;
    const double w = self->size().width, h = self->size().height;
    constexpr double kPi = std::numbers::pi;
    ui::AffineTransform t;
    switch (o) {
        case ImageOrientation::Down:
        case ImageOrientation::DownMirrored: t = t.translated(w, h).rotated(kPi); break;
        case ImageOrientation::Left:
        case ImageOrientation::LeftMirrored: t = t.translated(w, 0).rotated(kPi / 2); break;
        case ImageOrientation::Right:
        case ImageOrientation::RightMirrored: t = t.translated(0, h).rotated(-kPi / 2); break;
        default: break;
    }
    switch (o) {
        case ImageOrientation::UpMirrored:
        case ImageOrientation::DownMirrored: t = t.translated(w, 0).scaled(-1, 1); break;
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored: t = t.translated(h, 0).scaled(-1, 1); break;
        default: break;
    }
    auto context = GraphicsContext::bitmapContext(static_cast<int>(w), static_cast<int>(h));
    if (!context) return nullptr;
    context->concat(t);
    const bool sideways = o == ImageOrientation::Left || o == ImageOrientation::LeftMirrored ||
                          o == ImageOrientation::Right || o == ImageOrientation::RightMirrored;
    context->drawImagePixels(*self, sideways ? ui::Rect{0, 0, h, w} : ui::Rect{0, 0, w, h});
    return context->makeImage();
}

ui::Rect convertCropRect(const ui::Rect& rect, const ImagePtr& image) {
    if (!image) return rect;
    const double W = image->size().width, H = image->size().height;
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    switch (image->orientation()) {
        case ImageOrientation::Down:
        case ImageOrientation::DownMirrored: return {W - x - w, H - y - h, w, h};
        case ImageOrientation::Left:
        case ImageOrientation::LeftMirrored: return {H - y - h, x, h, w};
        case ImageOrientation::Right:
        case ImageOrientation::RightMirrored: return {y, W - x - w, h, w};
        default: return rect;
    }
}

ImagePtr cropImage(const ImagePtr& image, const ui::Rect& rect) {
    if (!image) return nullptr;
    // Sides to the nearest multiple of 8, the origin moved by half of each change.
    const int width = (static_cast<int>(rect.width()) + 4) / 8 * 8;
    const int height = (static_cast<int>(rect.height()) + 4) / 8 * 8;
    const ui::Rect rounded{rect.x() - (width - rect.width()) / 2, rect.y() - (height - rect.height()) / 2,
                           static_cast<double>(width), static_cast<double>(height)};
    const ui::Rect stored = convertCropRect(rounded, image);
    // Points to stored pixels; the origin snapped to a whole pixel so the size stays as rounded.
    const double s = image->scale();
    const ui::Rect pixels{std::floor(stored.x() * s), std::floor(stored.y() * s), stored.width() * s,
                          stored.height() * s};
    ImagePtr cut = croppedPixels(*image, pixels);
    if (!cut) return nullptr;
    return ui::Image::withBitmap(cut->bitmap(), 1, image->orientation());
}

ImagePtr croppedPixels(const ui::Image& image, const ui::Rect& rect) {
    const ui::Rect whole{0, 0, static_cast<double>(image.pixelWidth()), static_cast<double>(image.pixelHeight())};
    const ui::Rect area = rect.integral().intersection(whole);
    if (area.isNull() || area.isEmpty()) return nullptr;
    // The area's pixels copied in a context of its size (a whole-pixel move, no filtering), so
    // a small cut of a large picture costs its own pixels, not a conversion of the whole.
    const int width = static_cast<int>(area.width()), height = static_cast<int>(area.height());
    auto context = GraphicsContext::bitmapContext(width, height);
    if (!context) return nullptr;
    context->drawImagePixels(image, {-area.x(), height + area.y() - image.pixelHeight(),
                                     static_cast<double>(image.pixelWidth()), static_cast<double>(image.pixelHeight())});
    ImagePtr cut = context->makeImage();
    if (!cut) return nullptr;
    return ui::Image::withBitmap(cut->bitmap(), image.scale(), image.orientation());
}

ImagePtr imageFromSampleBuffer(const SampleBuffer& buffer) {
    const int width = buffer.width, height = buffer.height;
    if (width < 1 || height < 1 || buffer.bytesPerRow < 4 * width) return nullptr;
    const size_t needed = static_cast<size_t>(buffer.bytesPerRow) * (height - 1) + static_cast<size_t>(width) * 4;
    if (buffer.bytes.size() < needed) return nullptr;
    // Copied: the camera reuses its buffer for the next frame.
    ui::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = buffer.bytes.data() + static_cast<size_t>(y) * buffer.bytesPerRow;
        uint8_t* out = bitmap.row(y);
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return ui::Image::withBitmap(bitmap, 1, ImageOrientation::Right);
}

}  // namespace UIImageEX
