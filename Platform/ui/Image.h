// Images of the toolkit: premultiplied ARGB pixels (cairo's native ARGB32 layout) with a
// size in points, a scale (pixels per point) and an orientation.
//
// Contract: an Image is immutable once made and may be shared between threads (decoding
// runs on worker queues). Operations that change pixels answer a new image; those that would
// change nothing may answer the receiver itself. Nothing may draw into surface().
// Orientations mean what the EXIF orientations mean: Right is "turn 90° clockwise to show",
// the mirrored ones are flipped horizontally before turning.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

struct Bitmap;

enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

class Image final : public std::enable_shared_from_this<Image> {
public:
    // Decodes PNG, JPEG, WebP or the first frame of a GIF; nullptr for anything else or for
    // damaged data. A scale that is not positive counts as 1.
    static std::shared_ptr<Image> withData(const base::Data& data, double scale = 1);
    // The scale comes from an "@2x"-style suffix of the name ("name@2x.png" → 2), else 1.
    static std::shared_ptr<Image> withContentsOfFile(const std::string& path);
    // From straight-alpha RGBA pixels.
    static std::shared_ptr<Image> withBitmap(const Bitmap& bitmap, double scale = 1,
                                             ImageOrientation orientation = ImageOrientation::Up);
    // Takes a cairo image surface (ARGB32 or RGB24) over: the image owns the reference
    // given, and destroys it at once when answering nullptr for any other surface. RGB24
    // pixels are copied into ARGB32 as opaque.
    static std::shared_ptr<Image> withSurface(cairo_surface_t* surface, double scale = 1,
                                              ImageOrientation orientation = ImageOrientation::Up);
    // A filled image of a size in points.
    static std::shared_ptr<Image> filled(Size size, const Color& color, double scale = 1);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Size size() const;  // in points, after orientation
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    int pixelWidth() const;  // of the stored pixels, before orientation
    int pixelHeight() const;
    EdgeInsets capInsets() const { return capInsets_; }
    bool isStretchable() const { return capInsets_ != EdgeInsets{}; }

    // The stored pixels as a cairo surface (owned by the image; valid while it lives).
    cairo_surface_t* surface() const { return surface_; }
    // Straight-alpha RGBA of the stored pixels.
    Bitmap bitmap() const;

    // The upright pixels. JPEG (quality 0..1) has no alpha: the picture is laid over black.
    std::optional<base::Data> pngData() const;
    std::optional<base::Data> jpegData(double quality) const;

    // A copy that stretches only its middle when drawn larger (left/top caps in points;
    // the right/bottom caps are what is left minus one point, as the platform's). A zero
    // cap leaves that direction without caps: it is scaled as a whole.
    std::shared_ptr<Image> stretchable(double leftCapWidth, double topCapHeight) const;
    std::shared_ptr<Image> resizable(EdgeInsets capInsets) const;
    // Redrawn upright at a size in points (same scale), without caps: with caps set, the
    // corners keep their size, the edges stretch along and the middle both ways (caps
    // shrink in proportion when the size cannot hold them); else scaled with a smoothing
    // filter. nullptr for an empty size.
    std::shared_ptr<Image> resized(Size size) const;
    // The pixels turned upright (the receiver when it is upright already).
    std::shared_ptr<Image> normalized() const;
    // A box blur of the given radius in pixels, `iterations` passes (3 approximates a
    // Gaussian, as the stack blur does), on the premultiplied pixels, pixels beyond an edge
    // repeating the edge pixel. The receiver for a radius or count below 1.
    std::shared_ptr<Image> boxBlurred(int radius, int iterations = 3) const;
    // The platform's "light" effect: blur (radius in points), saturate, then lay the tint
    // over; the exact recipe is written at its definition.
    std::shared_ptr<Image> blurred(double radius, const Color& tint, double saturation = 1.8) const;

private:
    Image(cairo_surface_t* surface, double scale, ImageOrientation orientation);
    cairo_surface_t* surface_;
    double scale_;
    ImageOrientation orientation_;
    EdgeInsets capInsets_;
};

}  // namespace ui
