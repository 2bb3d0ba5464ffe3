#include "UI/Kit/ZDGuideMaskView.h"

#include <algorithm>
#include <utility>

#include "Assist/ZDImage.h"
#include "base/UserDefaults.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {

std::function<std::shared_ptr<ui::Window>()>& mainWindowProvider() {
    static std::function<std::shared_ptr<ui::Window>()> provider;
    return provider;
}

std::shared_ptr<ui::Window> mainWindow() {
    if (auto& provider = mainWindowProvider())
        if (auto window = provider()) return window;
    return ui::Window::keyWindow();
}

}  // namespace

void ZDGuideMaskView::setMainWindowProvider(std::function<std::shared_ptr<ui::Window>()> provider) {
    mainWindowProvider() = std::move(provider);
}

std::shared_ptr<ZDGuideMaskView> ZDGuideMaskView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDGuideMaskView>(new ZDGuideMaskView());
    view->initWithFrame(frame);
    return view;
}

std::shared_ptr<ZDGuideMaskView> ZDGuideMaskView::presentGuideView(const std::string& key,
                                                                   const std::string& imageName, double alpha,
                                                                   bool alignToBottom) {
    auto defaults = base::UserDefaults::standard();
    if (defaults->boolForKey(key)) return nullptr;
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    auto mask = create({0, 20, screen.width(), screen.height() - 20});
    mask->setAlpha(alpha);
    mask->setBackgroundColor(ui::Color::clear());
    mask->setImage(ZDImage::imageNamed(imageName, true));
    mask->setAlignToBottom(alignToBottom);
    std::weak_ptr<ZDGuideMaskView> weak = mask;
    mask->addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->removeFromSuperview();
        },
        weak));
    if (auto window = mainWindow()) window->addSubview(mask);
    defaults->setBool(true, key);
    defaults->synchronize();
    return mask;
}

void ZDGuideMaskView::setAlpha(double alpha) {
    dimLevel_ = alpha;
    setNeedsDisplay();
}

void ZDGuideMaskView::setImage(std::shared_ptr<ui::Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ZDGuideMaskView::setAlignToBottom(bool bottom) {
    alignToBottom_ = bottom;
    setNeedsDisplay();
}

void ZDGuideMaskView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const ui::Rect box = bounds();
    const ui::Size picture = image_ ? image_->size() : ui::Size{};
    const double pictureTop = alignToBottom_ ? box.height() - picture.height : 0;
    if (image_) context.drawImage(*image_, ui::Rect{0, pictureTop, picture.width, picture.height});
    const double dimmed = box.height() - picture.height;
    if (dimmed <= 0 || dimLevel_ <= 0) return;
    context.setFillColor(ui::Color::black().withAlpha(dimLevel_));
    context.fillRect({0, alignToBottom_ ? 0 : picture.height, box.width(), dimmed});
}
