// Drawing helpers on images: rounded, circular and bordered icons, grey, light and blurred
// copies, stretched backgrounds, orientation fixing and cropping of photos, images made from
// colours, paths and camera frames, merging, and a few more.
//
// Contract: stateless; any thread (imageFromSampleBuffer runs on the camera's queue), except
// getSafeImage, which reads the main screen (main thread). Each call draws into a fresh
// context and answers a new image, or the receiver itself where the comment says so. A null
// receiver gives nullptr.
//
// Two kinds of surface decide a result's scale:
// - a bitmap context (ui::GraphicsContext::bitmapContext): sized in pixels, origin at the
//   bottom left; the receiver's STORED pixels are drawn into it upright (its orientation is
//   not applied); the result has scale 1, so its size in points is its pixel size;
// - an image context: sized in points at a scale (the screen's unless said otherwise),
//   origin at the top left.
// "Screen scale" below is UIDeviceEX::screenScale(). Points given for the bitmap helpers
// (widths, radii, rectangles) are turned into pixels as each function says.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {
class BezierPath;
}

// One camera frame: 32-bit pixels whose bytes are blue, green, red and an unused fourth
// (the camera's BGRA layout), `bytesPerRow` bytes a row (rows may be padded).
struct SampleBuffer {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::span<const uint8_t> bytes;
};

namespace UIImageEX {

using ImagePtr = std::shared_ptr<ui::Image>;

// Icons. The bitmap is (screen scale × w) by (screen scale × h) pixels, clipped to a rectangle
// with corners rounded at `cornerRadius` pixels; the picture is drawn into the rectangle inset
// by `border` pixels on every side. The border colour is not drawn by this form.
ImagePtr iconImageWithWidthHeight(const ImagePtr& self, double width, double height, double cornerRadius,
                                  double border = 0, const ui::Color& borderColor = ui::Color::clear());
// A square icon of side S = screen scale × width pixels: clipped to the rounded square when
// the radius is above 0, its outline stroked `border` pixels wide in `borderColor` when the
// radius or the border is above 0 (half the line falls outside), and the picture drawn to
// cover the square, centred, keeping its proportions, inset by the border.
ImagePtr iconImageWithWidth(const ImagePtr& self, double width, double cornerRadius, double border = 0,
                            const ui::Color& borderColor = ui::Color::clear());
// A 2R by 2R bitmap, R half the shorter side in screen pixels, clipped to the circle; the
// whole picture is squeezed into the square.
ImagePtr circleImage(const ImagePtr& self);
// (screen scale × w) by (screen scale × h) pixels, with only the top (or only the bottom)
// corners rounded at `cornerRadius` pixels; the picture drawn over all of it.
ImagePtr topCornerWithWidth(const ImagePtr& self, double width, double height, double cornerRadius);
ImagePtr bottomCornerWithWidth(const ImagePtr& self, double width, double height, double cornerRadius);

// Grey (0.3 R + 0.59 G + 0.11 B) and light (0.8 × (R + G + B), at most full) copies at twice
// the receiver's stored size in points, with scale 2 and the receiver's orientation.
ImagePtr grayImage(const ImagePtr& self);
ImagePtr linghtImage(const ImagePtr& self);
// The picture stretched (or tiled at its size, the first tile at the bottom left) over an
// image context of `size` points, not opaque, at screen scale, drawn with the multiply
// blend mode.
ImagePtr scaleToSize(const ImagePtr& self, ui::Size size, bool tiled = false);
// A stack blur of the colour channels (alpha kept) at `radius` pixels, rows then columns,
// pixels beyond an edge repeating the edge pixel; scale 1, upright. The receiver for a
// radius of 0 or one that is negative read as a signed number.
ImagePtr stackBlur(const ImagePtr& self, unsigned radius);
// The receiver's size in points as pixels, the receiver drawn over it and `corner` at its own
// size at the bottom-right corner; scale 1.
ImagePtr addCorner(const ImagePtr& self, const ImagePtr& corner);
// A background `width` points wide: the middle (what lies between two caps of `capWidth`)
// kept at its size in the centre, each cap stretched to fill its side. The receiver when the
// two caps do not leave a middle (2 × cap ≥ the receiver's width). Screen-scale pixels;
// scale 1.
ImagePtr stretchableBothSides(const ImagePtr& self, double capWidth, double width);
// The same vertically: a `height`-point image, the top and bottom caps at their height and
// the middle stretched between them; pixels at the receiver's scale when `local`, else at
// screen scale. The receiver when 2 × cap ≥ the receiver's height.
ImagePtr stretchableTopBottom(const ImagePtr& self, int capHeight, double height, bool local);
// The receiver faded to `alpha` in an image context of its size at screen scale.
ImagePtr imageByApplyingAlpha(const ImagePtr& self, double alpha);
// The pixels turned upright in a bitmap of the point size; scale 1. The receiver when it is
// upright already.
ImagePtr fixOrientation(const ImagePtr& self);
// The receiver's size in points as pixels, clipped to `path` (in that bitmap's bottom-up
// pixel space), the receiver drawn over it; screen scale, upright. nullptr without a path.
ImagePtr clipImageWithPath(const ImagePtr& self, const ui::BezierPath* path);
// The receiver's size in points as pixels, the receiver drawn over it, then each image in
// its rectangle (top-left origin, pixels); scale 1. A null image in the list is skipped.
ImagePtr mergeImagesAndRects(const ImagePtr& self, const std::vector<std::pair<ImagePtr, ui::Rect>>& images);
// An opaque image context of the receiver's size at screen scale: the receiver at the
// origin, then `image` at `point` with the normal blend mode and `alpha`.
ImagePtr mergeImage(const ImagePtr& self, const ImagePtr& image, ui::Point point, double alpha);

// Images made from scratch.
// A w by h pixel bitmap of black at `alpha`; scale 1.
ImagePtr alphaImage(double alpha, double width, double height);
// An image context of `size` points filled with the colour: at scale 1 ...
ImagePtr imageWithColorWithSize(const ui::Color& color, ui::Size size);
// ... and at screen scale.
ImagePtr imageWithColorSize(const ui::Color& color, ui::Size size);
// The path filled (when a fill colour is given) then stroked with its own line style (when a
// stroke colour is given), in an image context of (bounds width + 2 × bounds x) by (bounds
// height + 2 × bounds y) points at screen scale. nullptr for an empty path.
ImagePtr imageWithBezierPath(const ui::BezierPath& path, const std::optional<ui::Color>& strokeColor,
                             const std::optional<ui::Color>& fillColor);
// A rounded rectangle of the size and radius at the origin, filled and stroked in the colour.
ImagePtr roundedImageWithSize(ui::Size size, const ui::Color& color, double radius);
// The frame's pixels, copied (the camera reuses its buffer), opaque; scale 1 and the
// right-rotated orientation. nullptr for a frame whose bytes do not hold its rows.
ImagePtr imageFromSampleBuffer(const SampleBuffer& buffer);

// Cropping photos. A rectangle on the upright image (points) mapped onto the stored pixels by
// the image's orientation (mirroring ignored).
ui::Rect convertCropRect(const ui::Rect& rect, const ImagePtr& image);
// The part of the image in `rect` (points on the upright image), its width and height first
// rounded to the nearest multiple of 8 about its centre, its origin then snapped to whole
// pixels; scale 1 and the image's orientation. nullptr when nothing of it lies on the image.
ImagePtr cropImage(const ImagePtr& image, const ui::Rect& rect);
// A screen-sized image context with the image drawn at the origin, 320 points wide and as
// high as the screen. Main thread.
ImagePtr getSafeImage(const ImagePtr& image);

// Shared by these helpers and the view helpers: the stored pixels inside `rect` (pixels, top-
// left origin, grown to whole pixels and cut to the image) as a new image with the receiver's
// scale and orientation; nullptr when the rectangle misses the image.
ImagePtr croppedPixels(const ui::Image& image, const ui::Rect& rect);

}  // namespace UIImageEX
