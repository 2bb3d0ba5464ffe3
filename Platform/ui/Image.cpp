#include "ui/Image.h"

#include "base/FileManager.h"
#include "ui/GifDecoder.h"
#include "ui/ImageCodec.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace ui {

namespace {

// Cairo's largest image surface side.
constexpr int kMaxSide = 32767;

double sanitizedScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

// A cleared ARGB32 surface, or nullptr for a size cairo cannot hold.
cairo_surface_t* createSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        int64_t{width} * height > kMaxImagePixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// An ARGB32 surface whose pixels are not cleared, for a decoder that writes every one of
// them; nullptr for a size cairo cannot hold. The surface owns its memory.
cairo_surface_t* createUnclearedSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        int64_t{width} * height > kMaxImagePixels)
        return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0)
        return nullptr;
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(stride) * height));
    if (!pixels)
        return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    static const cairo_user_data_key_t kPixelsKey{};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kPixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::free(pixels);
        return nullptr;
    }
    return surface;
}

int pixelCount(double points, double scale) {
    double pixels = std::round(points * scale);
    return std::isfinite(pixels) && pixels > 0 && pixels <= kMaxSide ? static_cast<int>(pixels) : 0;
}

uint32_t* rowOf(cairo_surface_t* surface, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
}

bool swapsSides(ImageOrientation orientation) {
    switch (orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return true;
    default:
        return false;
    }
}

// Where the stored pixel (x, y) of a width × height picture lands in the upright one (the
// orientations mean what the EXIF orientations 1–8 mean: Right is "turn 90° clockwise to
// show", the mirrored ones flip horizontally before turning).
std::array<int, 2> uprightPosition(ImageOrientation orientation, int x, int y, int width, int height) {
    switch (orientation) {
    case ImageOrientation::Up: return {x, y};
    case ImageOrientation::UpMirrored: return {width - 1 - x, y};
    case ImageOrientation::Down: return {width - 1 - x, height - 1 - y};
    case ImageOrientation::DownMirrored: return {x, height - 1 - y};
    case ImageOrientation::Left: return {y, width - 1 - x};
    case ImageOrientation::LeftMirrored: return {y, x};
    case ImageOrientation::Right: return {height - 1 - y, x};
    case ImageOrientation::RightMirrored: return {height - 1 - y, width - 1 - x};
    }
    return {x, y};
}

// A copy of a rectangle of pixels, so that a stretched piece never samples its neighbours.
cairo_surface_t* copyRegion(cairo_surface_t* source, int x, int y, int width, int height) {
    cairo_surface_t* piece = createSurface(width, height);
    if (!piece)
        return nullptr;
    for (int row = 0; row < height; ++row)
        std::memcpy(rowOf(piece, row), rowOf(source, y + row) + x, static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(piece);
    return piece;
}

// Draws `source` (a whole surface) stretched over the destination rectangle, padding its
// edges so that scaling does not fade them.
void drawStretched(cairo_t* cr, cairo_surface_t* source, int sourceWidth, int sourceHeight,
                   double x, double y, double width, double height) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, sourceWidth / width, sourceHeight / height);
    cairo_matrix_translate(&matrix, -x, -y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

// Splits `total` source pixels into caps of `first` and `last` pixels and a middle, and a
// destination of `target` pixels likewise: the caps keep their size, shrinking in
// proportion only when the destination is too small to hold both.
struct Span {
    std::array<int, 4> source;  // boundaries: 0, first cap end, middle end, total
    std::array<int, 4> target;
};

Span splitSpan(int total, double first, double last, int target) {
    int a = std::clamp(static_cast<int>(std::lround(first)), 0, total);
    int b = std::clamp(static_cast<int>(std::lround(last)), 0, total - a);
    int ta = a, tb = b;
    if (a + b > target) {
        ta = static_cast<int>(std::lround(double(a) * target / (a + b)));
        tb = target - ta;
    }
    return {{0, a, total - b, total}, {0, ta, target - tb, target}};
}

// Premultiplied pixels as floats (B, G, R, A per pixel, the word's order from low to high
// byte), for filters that must not round between passes.
struct FloatPixels {
    int width = 0, height = 0;
    std::vector<float> values;

    explicit FloatPixels(cairo_surface_t* surface)
        : width(cairo_image_surface_get_width(surface)), height(cairo_image_surface_get_height(surface)),
          values(static_cast<size_t>(width) * height * 4) {
        float* out = values.data();
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = rowOf(surface, y);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    *out++ = static_cast<float>((row[x] >> (8 * c)) & 0xFF);
        }
    }

    cairo_surface_t* toSurface() const {
        cairo_surface_t* surface = createSurface(width, height);
        if (!surface)
            return nullptr;
        const float* in = values.data();
        for (int y = 0; y < height; ++y) {
            uint32_t* row = rowOf(surface, y);
            for (int x = 0; x < width; ++x, in += 4) {
                auto channel = [](float v, long limit) { return std::clamp(std::lround(v), 0L, limit); };
                long alpha = channel(in[3], 255);
                row[x] = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(channel(in[2], alpha)) << 16 |
                         static_cast<uint32_t>(channel(in[1], alpha)) << 8 |
                         static_cast<uint32_t>(channel(in[0], alpha));
            }
        }
        cairo_surface_mark_dirty(surface);
        return surface;
    }
};

// One box pass along `count` pixels spaced `step` floats apart: each pixel becomes the mean
// of the 2 * radius + 1 pixels around it, pixels past the ends repeating the end pixel.
void boxLine(float* line, int count, size_t step, int radius, std::vector<float>& copy) {
    copy.resize(static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i)
        std::memcpy(&copy[static_cast<size_t>(i) * 4], line + i * step, 4 * sizeof(float));
    auto at = [&](int64_t i) { return &copy[static_cast<size_t>(std::clamp<int64_t>(i, 0, count - 1)) * 4]; };
    // The window around pixel 0: the first pixel r + 1 times, then pixels 1..r, those past
    // the end counted as the last one.
    std::array<double, 4> sum{};
    const int inside = std::min(radius, count - 1);
    for (int c = 0; c < 4; ++c) {
        sum[c] = (radius + 1.0) * at(0)[c] + double(radius - inside) * at(count - 1)[c];
        for (int k = 1; k <= inside; ++k)
            sum[c] += at(k)[c];
    }
    const double inverse = 1.0 / (2.0 * radius + 1);
    for (int i = 0; i < count; ++i) {
        float* out = line + i * step;
        const float* entering = at(int64_t{i} + radius + 1);
        const float* leaving = at(int64_t{i} - radius);
        for (int c = 0; c < 4; ++c) {
            out[c] = static_cast<float>(sum[c] * inverse);
            sum[c] += entering[c] - leaving[c];
        }
    }
}

void boxBlur(FloatPixels& pixels, int radius, int iterations) {
    std::vector<float> copy;
    const size_t rowStep = static_cast<size_t>(pixels.width) * 4;
    for (int pass = 0; pass < iterations; ++pass) {
        for (int y = 0; y < pixels.height; ++y)
            boxLine(pixels.values.data() + y * rowStep, pixels.width, 4, radius, copy);
        for (int x = 0; x < pixels.width; ++x)
            boxLine(pixels.values.data() + static_cast<size_t>(x) * 4, pixels.height, rowStep, radius, copy);
    }
}

// The scale a file name's "@2x"-style suffix (before the extension) gives, else 1.
double scaleFromFileName(const std::string& path) {
    std::string stem = base::deletingPathExtension(base::lastPathComponent(path));
    if (stem.size() >= 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x' &&
        stem[stem.size() - 2] >= '1' && stem[stem.size() - 2] <= '9')
        return stem[stem.size() - 2] - '0';
    return 1;
}

}  // namespace

Image::Image(cairo_surface_t* surface, double scale, ImageOrientation orientation)
    : surface_(surface), scale_(scale), orientation_(orientation) {}

Image::~Image() { cairo_surface_destroy(surface_); }

std::shared_ptr<Image> Image::withData(const base::Data& data, double scale) {
    if (sniffImageFormat(data) == ImageFormat::JPEG) {
        // Straight into the surface: opaque pixels need no conversion, and the decoder
        // writes every pixel, so the surface is not cleared first.
        cairo_surface_t* surface = nullptr;
        bool ok = decodeJPEGIntoARGB32(data, [&](int width, int height, int& stride) -> uint8_t* {
            surface = createUnclearedSurface(width, height);
            if (!surface)
                return nullptr;
            stride = cairo_image_surface_get_stride(surface);
            return cairo_image_surface_get_data(surface);
        });
        if (!ok) {
            if (surface)
                cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_surface_mark_dirty(surface);
        return withSurface(surface, scale);
    }
    std::optional<Bitmap> bitmap = isGIF(data) ? decodeGIFFirstFrame(data) : decodeImage(data);
    if (!bitmap)
        return nullptr;
    return withBitmap(*bitmap, scale);
}

std::shared_ptr<Image> Image::withContentsOfFile(const std::string& path) {
    std::optional<base::Data> data = base::readFile(path);
    if (!data)
        return nullptr;
    return withData(*data, scaleFromFileName(path));
}

std::shared_ptr<Image> Image::withBitmap(const Bitmap& bitmap, double scale, ImageOrientation orientation) {
    if (bitmap.empty() || bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4)
        return nullptr;
    cairo_surface_t* surface = createSurface(bitmap.width, bitmap.height);
    if (!surface)
        return nullptr;
    bitmapToPremultipliedARGB32(bitmap, cairo_image_surface_get_data(surface),
                                cairo_image_surface_get_stride(surface));
    cairo_surface_mark_dirty(surface);
    return withSurface(surface, scale, orientation);
}

std::shared_ptr<Image> Image::withSurface(cairo_surface_t* surface, double scale, ImageOrientation orientation) {
    if (!surface)
        return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_width(surface) <= 0 || cairo_image_surface_get_height(surface) <= 0) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format == CAIRO_FORMAT_RGB24) {
        // Stored as ARGB32: the same words with the unused byte made opaque.
        int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
        cairo_surface_t* opaque = createSurface(width, height);
        if (opaque) {
            for (int y = 0; y < height; ++y) {
                const uint32_t* in = rowOf(surface, y);
                uint32_t* out = rowOf(opaque, y);
                for (int x = 0; x < width; ++x)
                    out[x] = in[x] | 0xFF000000u;
            }
            cairo_surface_mark_dirty(opaque);
        }
        cairo_surface_destroy(surface);
        surface = opaque;
    } else if (format != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (!surface)
        return nullptr;
    return std::shared_ptr<Image>(new Image(surface, sanitizedScale(scale), orientation));
}

std::shared_ptr<Image> Image::filled(Size size, const Color& color, double scale) {
    scale = sanitizedScale(scale);
    cairo_surface_t* surface = createSurface(pixelCount(size.width, scale), pixelCount(size.height, scale));
    if (!surface)
        return nullptr;
    cairo_t* cr = cairo_create(surface);
    if (color.pattern) {
        // The pattern tiles at its own size in points.
        std::shared_ptr<Image> tile = color.pattern->normalized();
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile->surface());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, tile->scale() / scale, tile->scale() / scale);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
    } else {
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return withSurface(surface, scale);
}

Size Image::size() const {
    Size stored{pixelWidth() / scale_, pixelHeight() / scale_};
    return swapsSides(orientation_) ? Size{stored.height, stored.width} : stored;
}

int Image::pixelWidth() const { return cairo_image_surface_get_width(surface_); }

int Image::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

Bitmap Image::bitmap() const {
    return bitmapFromPremultipliedARGB32(cairo_image_surface_get_data(surface_), pixelWidth(), pixelHeight(),
                                         cairo_image_surface_get_stride(surface_));
}

std::optional<base::Data> Image::pngData() const {
    std::shared_ptr<Image> upright = normalized();
    if (!upright)
        return std::nullopt;
    return encodePNG(upright->bitmap());
}

std::optional<base::Data> Image::jpegData(double quality) const {
    // JPEG has no alpha: the picture is laid over black, i.e. the premultiplied colours are
    // written as they are.
    std::shared_ptr<Image> upright = normalized();
    if (!upright)
        return std::nullopt;
    Bitmap opaque(upright->pixelWidth(), upright->pixelHeight());
    for (int y = 0; y < opaque.height; ++y) {
        const uint32_t* row = rowOf(upright->surface_, y);
        for (int x = 0; x < opaque.width; ++x)
            opaque.setPixel(x, y, {static_cast<uint8_t>(row[x] >> 16), static_cast<uint8_t>(row[x] >> 8),
                                   static_cast<uint8_t>(row[x]), 255});
    }
    return encodeJPEG(opaque, std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0);
}

std::shared_ptr<Image> Image::stretchable(double leftCapWidth, double topCapHeight) const {
    Size points = size();
    EdgeInsets caps;
    if (leftCapWidth > 0) {
        caps.left = leftCapWidth;
        caps.right = std::max(0.0, points.width - leftCapWidth - 1);
    }
    if (topCapHeight > 0) {
        caps.top = topCapHeight;
        caps.bottom = std::max(0.0, points.height - topCapHeight - 1);
    }
    return resizable(caps);
}

std::shared_ptr<Image> Image::resizable(EdgeInsets capInsets) const {
    // The copy shares the (immutable) pixels; nothing touches the shared surface here.
    std::shared_ptr<Image> copy(new Image(cairo_surface_reference(surface_), scale_, orientation_));
    auto positive = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    copy->capInsets_ = {positive(capInsets.top), positive(capInsets.left), positive(capInsets.bottom),
                        positive(capInsets.right)};
    return copy;
}

std::shared_ptr<Image> Image::resized(Size size) const {
    int width = pixelCount(size.width, scale_), height = pixelCount(size.height, scale_);
    cairo_surface_t* target = createSurface(width, height);
    if (!target)
        return nullptr;
    std::shared_ptr<Image> upright = normalized();
    if (!upright) {
        cairo_surface_destroy(target);
        return nullptr;
    }
    const int sourceWidth = upright->pixelWidth(), sourceHeight = upright->pixelHeight();
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!isStretchable()) {
        drawStretched(cr, upright->surface_, sourceWidth, sourceHeight, 0, 0, width, height);
    } else {
        // Nine parts: corners as they are, edges stretched along their length, the middle
        // stretched both ways.
        Span columns = splitSpan(sourceWidth, capInsets_.left * scale_, capInsets_.right * scale_, width);
        Span rows = splitSpan(sourceHeight, capInsets_.top * scale_, capInsets_.bottom * scale_, height);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                int sx = columns.source[j], sw = columns.source[j + 1] - sx;
                int sy = rows.source[i], sh = rows.source[i + 1] - sy;
                int tx = columns.target[j], tw = columns.target[j + 1] - tx;
                int ty = rows.target[i], th = rows.target[i + 1] - ty;
                if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0)
                    continue;
                cairo_surface_t* piece = copyRegion(upright->surface_, sx, sy, sw, sh);
                if (!piece)
                    continue;
                drawStretched(cr, piece, sw, sh, tx, ty, tw, th);
                cairo_surface_destroy(piece);
            }
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    return withSurface(target, scale_);
}

std::shared_ptr<Image> Image::normalized() const {
    if (orientation_ == ImageOrientation::Up)
        return std::const_pointer_cast<Image>(shared_from_this());  // immutable: sharing is safe
    const int width = pixelWidth(), height = pixelHeight();
    const bool swap = swapsSides(orientation_);
    cairo_surface_t* upright = createSurface(swap ? height : width, swap ? width : height);
    if (!upright)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = rowOf(surface_, y);
        for (int x = 0; x < width; ++x) {
            auto [ux, uy] = uprightPosition(orientation_, x, y, width, height);
            rowOf(upright, uy)[ux] = row[x];
        }
    }
    cairo_surface_mark_dirty(upright);
    std::shared_ptr<Image> image = withSurface(upright, scale_);
    if (image)
        image->capInsets_ = capInsets_;
    return image;
}

std::shared_ptr<Image> Image::boxBlurred(int radius, int iterations) const {
    if (radius <= 0 || iterations <= 0)
        return std::const_pointer_cast<Image>(shared_from_this());
    FloatPixels pixels(surface_);
    boxBlur(pixels, radius, iterations);
    std::shared_ptr<Image> image = withSurface(pixels.toSurface(), scale_, orientation_);
    if (image)
        image->capInsets_ = capInsets_;
    return image;
}

// The light effect, in this order, on the premultiplied pixels:
//  1. Blur: the radius in points times the scale gives r pixels; d = floor(r * 3 * sqrt(2π) / 4
//     + 0.5), made odd by adding 1 when even; three box passes of width d (box radius
//     d / 2, rounded down) approximate a Gaussian of standard deviation r. No blur when d < 3.
//  2. Saturation s (skipped when s is 1): with L = 0.2126 R + 0.7152 G + 0.0722 B (Rec. 709
//     luma), every colour channel c becomes L + s * (c - L), clamped to [0, alpha].
//  3. Tint: the tint colour is laid over every pixel (source over):
//     c = tint.c * tint.alpha * 255 + c * (1 - tint.alpha), and alpha likewise.
// Rounding to 8 bits happens once, at the end. Scale and orientation are kept.
std::shared_ptr<Image> Image::blurred(double radius, const Color& tint, double saturation) const {
    FloatPixels pixels(surface_);
    double pixelRadius = radius * scale_;
    if (std::isfinite(pixelRadius) && pixelRadius > 0) {
        double width = std::floor(pixelRadius * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5);
        int box = static_cast<int>(std::min(width, double{1 << 24}));
        if (box % 2 == 0)
            ++box;
        if (box >= 3)
            boxBlur(pixels, box / 2, 3);
    }
    const bool saturate = std::isfinite(saturation) && std::abs(saturation - 1) > 1e-6;
    const float tintAlpha = static_cast<float>(std::clamp(tint.alpha, 0.0, 1.0));
    const std::array<float, 4> tintPremultiplied = {
        static_cast<float>(std::clamp(tint.blue, 0.0, 1.0) * tintAlpha * 255),
        static_cast<float>(std::clamp(tint.green, 0.0, 1.0) * tintAlpha * 255),
        static_cast<float>(std::clamp(tint.red, 0.0, 1.0) * tintAlpha * 255), tintAlpha * 255};
    const float s = static_cast<float>(saturation);
    for (size_t i = 0; i < pixels.values.size(); i += 4) {
        float* p = &pixels.values[i];  // B, G, R, A
        if (saturate) {
            float luma = 0.0722f * p[0] + 0.7152f * p[1] + 0.2126f * p[2];
            for (int c = 0; c < 3; ++c)
                p[c] = std::clamp(luma + s * (p[c] - luma), 0.0f, p[3]);
        }
        if (tintAlpha > 0)
            for (int c = 0; c < 4; ++c)
                p[c] = tintPremultiplied[c] + p[c] * (1 - tintAlpha);
    }
    std::shared_ptr<Image> image = withSurface(pixels.toSurface(), scale_, orientation_);
    if (image)
        image->capInsets_ = capInsets_;
    return image;
}

}  // namespace ui
