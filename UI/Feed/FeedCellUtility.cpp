#include "UI/Feed/FeedCellUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Assist/UIImageEX.h"
#include "base/Device.h"
#include "ui/Animation.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace {
constexpr double kFeedFadeDuration = 0.3;
}

bool FeedCellUtility::isSquare(ui::Size size) {
    if (size.width == 0)
        return false;
    const long difference = static_cast<long>(size.width - size.height);
    return std::labs(difference) / size.width < 0.05;
}

ui::Size FeedCellUtility::calculateImageShowSize(const ui::Image* image, ui::Size constraint) {
    const ui::Size size = image ? image->size() : ui::Size{0, 0};
    const long difference = static_cast<long>(constraint.height * size.width - constraint.width * size.height);
    if (difference != 0)
        return {constraint.width, constraint.width * size.height / size.width};
    return constraint;
}

std::shared_ptr<ui::Image> FeedCellUtility::cropImage2Square(const std::shared_ptr<ui::Image>& image) {
    if (!image)
        return nullptr;
    const double w = image->size().width;
    const double h = image->size().height;
    const ui::Rect square = w > h ? ui::Rect{(w - h) / 2, 0, h, h} : ui::Rect{0, (h - w) / 2, w, w};
    auto cut = UIImageEX::croppedPixels(*image, square);
    if (cut && cut->scale() != 1)
        cut = ui::Image::withBitmap(cut->bitmap(), 1, cut->orientation());
    return cut;
}

std::shared_ptr<ui::Image> FeedCellUtility::imageForDisplay(const std::shared_ptr<ui::Image>& image, ui::Size size) {
    if (!image || !(size.width > 0) || !(size.height > 0))
        return image;
    const double scale = base::Device::current().screenScale;
    const double pixelsWide = std::ceil(size.width * scale - 1e-9), pixelsHigh = std::ceil(size.height * scale - 1e-9);
    if (image->pixelWidth() == pixelsWide && image->pixelHeight() == pixelsHigh)
        return image;
    auto context = ui::GraphicsContext::imageContext(size, ui::Opacity::Transparent, scale);
    if (!context)
        return image;
    context->drawImage(*image, {0, 0, size.width, size.height});
    auto drawn = context->makeImage();
    return drawn ? drawn : image;
}

void FeedCellUtility::addFadeAnimation(ui::View& view) {
    auto fade = ui::Transition::create(ui::Transition::Fade);
    fade->duration = kFeedFadeDuration;
    fade->timingFunction = ui::MediaTimingFunction::easeInEaseOut();
    view.layer()->addAnimation(fade, "");
}
