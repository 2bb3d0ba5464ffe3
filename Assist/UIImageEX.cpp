// Image helpers that draw: icons, circles, corners, scaling, fading, merging, colour and path
// images. The pixel-level ones (grey, blur, stretch, orientation, crop, camera frames) are in
// UIImageEXPixels.cpp.
#include "Assist/UIImageEX.h"

#include <algorithm>
#include <cmath>

#include "Assist/ClipRectangle.h"
#include "Assist/UIDeviceEX.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageCodec.h"
#include "ui/Screen.h"

namespace UIImageEX {

namespace {

using ui::GraphicsContext;

double screenScale() { return UIDeviceEX::screenScale(); }

// A transparent bitmap context of whole pixels (sides cut towards zero); null when empty.
std::unique_ptr<GraphicsContext> bitmapOf(double width, double height) {
    if (!(width >= 1 && height >= 1)) return nullptr;
    return GraphicsContext::bitmapContext(static_cast<int>(width), static_cast<int>(height));
}

ImagePtr imageOf(const std::unique_ptr<GraphicsContext>& context) {
    return context ? context->makeImage() : nullptr;
}

// The same pixels under another scale and orientation.
ImagePtr rescaled(const ImagePtr& image, double scale, ui::ImageOrientation orientation) {
    if (!image) return nullptr;
    return ui::Image::withBitmap(image->bitmap(), scale, orientation);
}

// A bitmap of (screen scale × w) by (screen scale × h) pixels, clipped by `clip`, with the
// receiver drawn into `inset` pixels from each side.
template <class Clip>
ImagePtr clippedIcon(const ImagePtr& self, double width, double height, double inset, Clip clip) {
    if (!self) return nullptr;
    const double s = screenScale();
    auto context = bitmapOf(s * width, s * height);
    if (!context) return nullptr;
    const ui::Rect bounds{{}, context->size()};
    clip(*context, bounds);
    context->drawImagePixels(*self, bounds.insetBy(inset, inset));
    return imageOf(context);
}

}  // namespace

ImagePtr iconImageWithWidthHeight(const ImagePtr& self, double width, double height, double cornerRadius,
                                  double border, const ui::Color& /*borderColor*/) {
    return clippedIcon(self, width, height, border, [&](GraphicsContext& context, const ui::Rect& bounds) {
        clipRoundRectangle(context, bounds, cornerRadius);
    });
}

ImagePtr iconImageWithWidth(const ImagePtr& self, double width, double cornerRadius, double border,
                            const ui::Color& borderColor) {
    if (!self) return nullptr;
    const double side = screenScale() * width;
    auto context = bitmapOf(side, side);
    if (!context) return nullptr;
    const double S = context->size().width;
    const ui::Rect square{0, 0, S, S};
    if (cornerRadius > 0) clipRoundRectangle(*context, square, cornerRadius);
    if (cornerRadius > 0 || border > 0) {
        context->setStrokeColor(borderColor);
        context->setFillColor(ui::Color::clear());
        context->setLineWidth(border);
        context->beginPath();
        context->addRoundedRect(square, cornerRadius);
        context->strokePath();
    }
    // Cover the square keeping the proportions, centred on the long side.
    const ui::Size size = self->size();
    ui::Rect into;
    if (size.width > size.height) {
        const double q = size.width / size.height;
        into = {std::floor(S * (q - 1) * -0.5) + border, border, std::floor(S * q) - 2 * border,
                std::floor(S) - 2 * border};
    } else {
        const double q = size.height / size.width;
        into = {border, std::floor(S * (q - 1) * -0.5) + border, std::floor(S) - 2 * border,
                std::floor(S * q) - 2 * border};
    }
    context->drawImagePixels(*self, into);
    return imageOf(context);
}

ImagePtr circleImage(const ImagePtr& self) {
    if (!self) return nullptr;
    const double s = screenScale();
    const double radius = std::min(s * self->size().width, s * self->size().height) / 2;
    auto context = bitmapOf(2 * radius, 2 * radius);
    if (!context) return nullptr;
    const ui::Rect square{{}, context->size()};
    context->beginPath();
    context->addEllipseInRect(square);
    context->clip();
    context->drawImagePixels(*self, square);
    return imageOf(context);
}

ImagePtr topCornerWithWidth(const ImagePtr& self, double width, double height, double cornerRadius) {
    return clippedIcon(self, width, height, 0, [&](GraphicsContext& context, const ui::Rect& bounds) {
        clipTopCornerRectangle(context, bounds, cornerRadius);
    });
}

ImagePtr bottomCornerWithWidth(const ImagePtr& self, double width, double height, double cornerRadius) {
    return clippedIcon(self, width, height, 0, [&](GraphicsContext& context, const ui::Rect& bounds) {
        clipBottomCornerRectangle(context, bounds, cornerRadius);
    });
}

ImagePtr scaleToSize(const ImagePtr& self, ui::Size size, bool tiled) {
    if (!self) return nullptr;
    auto context = GraphicsContext::imageContext(size, ui::Opacity::Transparent, 0);
    if (!context) return nullptr;
    context->setBlendMode(ui::BlendMode::Multiply);
    context->setAlpha(1);
    if (tiled) {
        // Tiles run from the bottom left, as in a bottom-up context.
        const double tile = self->size().height;
        if (!(tile > 0)) return imageOf(context);
        const double rows = std::ceil(size.height / tile);
        context->drawTiledImage(*self, {0, size.height - rows * tile, size.width, rows * tile});
    } else {
        context->flipVertically();
        context->drawImagePixels(*self, {{}, size});
    }
    return imageOf(context);
}

ImagePtr addCorner(const ImagePtr& self, const ImagePtr& corner) {
    if (!self) return nullptr;
    const ui::Size size = self->size();
    auto context = bitmapOf(size.width, size.height);
    if (!context) return nullptr;
    const ui::Size bitmap = context->size();
    context->drawImagePixels(*self, {{}, bitmap});
    if (corner) {
        const ui::Size own = corner->size();
        context->drawImagePixels(*corner, {bitmap.width - own.width, 0, own.width, own.height});
    }
    return imageOf(context);
}

ImagePtr imageByApplyingAlpha(const ImagePtr& self, double alpha) {
    if (!self) return nullptr;
    const ui::Size size = self->size();
    auto context = GraphicsContext::imageContext(size, ui::Opacity::Transparent, 0);
    if (!context) return nullptr;
    context->flipVertically();
    context->setBlendMode(ui::BlendMode::Multiply);
    context->setAlpha(alpha);
    context->drawImagePixels(*self, {{}, size});
    return imageOf(context);
}

ImagePtr clipImageWithPath(const ImagePtr& self, const ui::BezierPath* path) {
    if (!self || !path) return nullptr;
    auto context = bitmapOf(self->size().width, self->size().height);
    if (!context) return nullptr;
    path->addClip(*context);
    context->drawImagePixels(*self, {{}, context->size()});
    return rescaled(imageOf(context), screenScale(), ui::ImageOrientation::Up);
}

ImagePtr mergeImagesAndRects(const ImagePtr& self, const std::vector<std::pair<ImagePtr, ui::Rect>>& images) {
    if (!self) return nullptr;
    auto context = bitmapOf(self->size().width, self->size().height);
    if (!context) return nullptr;
    const double height = context->size().height;
    context->drawImagePixels(*self, {{}, context->size()});
    for (const auto& [image, rect] : images) {
        if (!image) continue;
        // From the caller's top-left origin to the bitmap's bottom-left one.
        context->drawImagePixels(*image, {rect.x(), height - rect.height() - rect.y(), rect.width(), rect.height()});
    }
    return imageOf(context);
}

ImagePtr mergeImage(const ImagePtr& self, const ImagePtr& image, ui::Point point, double alpha) {
    if (!self) return nullptr;
    auto context = GraphicsContext::imageContext(self->size(), ui::Opacity::Opaque, 0);
    if (!context) return nullptr;
    context->drawImage(*self, ui::Point{});
    if (image) context->drawImage(*image, {point, image->size()}, ui::BlendMode::Normal, alpha);
    return imageOf(context);
}

ImagePtr alphaImage(double alpha, double width, double height) {
    auto context = bitmapOf(width, height);
    if (!context) return nullptr;
    context->setFillColor(ui::Color::rgba(0, 0, 0, alpha));
    context->fillRect({{}, context->size()});
    return imageOf(context);
}

namespace {

ImagePtr filledImage(const ui::Color& color, ui::Size size, double scale) {
    auto context = GraphicsContext::imageContext(size, ui::Opacity::Transparent, scale);
    if (!context) return nullptr;
    context->setFillColor(color);
    context->fillRect({{}, size});
    return imageOf(context);
}

}  // namespace

ImagePtr imageWithColorWithSize(const ui::Color& color, ui::Size size) { return filledImage(color, size, 1); }

ImagePtr imageWithColorSize(const ui::Color& color, ui::Size size) { return filledImage(color, size, 0); }

ImagePtr imageWithBezierPath(const ui::BezierPath& path, const std::optional<ui::Color>& strokeColor,
                             const std::optional<ui::Color>& fillColor) {
    if (path.isEmpty()) return nullptr;
    const ui::Rect bounds = path.bounds();
    const ui::Size size{bounds.width() + 2 * bounds.x(), bounds.height() + 2 * bounds.y()};
    auto context = GraphicsContext::imageContext(size, ui::Opacity::Transparent, 0);
    if (!context) return nullptr;
    if (fillColor) {
        context->setFillColor(*fillColor);
        path.fill(*context);
    }
    if (strokeColor) {
        context->setStrokeColor(*strokeColor);
        path.stroke(*context);
    }
    return imageOf(context);
}

ImagePtr roundedImageWithSize(ui::Size size, const ui::Color& color, double radius) {
    return imageWithBezierPath(ui::BezierPath::roundedRect({{}, size}, radius), color, color);
}

ImagePtr getSafeImage(const ImagePtr& image) {
    if (!image) return nullptr;
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    auto context = GraphicsContext::imageContext(screen.size, ui::Opacity::Transparent, 0);
    if (!context) return nullptr;
    context->drawImage(*image, ui::Rect{0, 0, 320, screen.height()});
    return imageOf(context);
}

}  // namespace UIImageEX
