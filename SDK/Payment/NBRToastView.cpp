#include "SDK/Payment/NBRToastView.h"

#include <atomic>

#include "SDK/Payment/QuiXImage.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace {
std::atomic<int> gToastViewWidth{0};
}

int NBRToastView::toastViewWidth() { return gToastViewWidth; }

std::shared_ptr<NBRToastView> NBRToastView::create(const std::string& text, int toastType) {
    const ui::Font font = ui::Font::systemFont(15);
    const double textWidth = ui::sizeWithFont(text, font).width;
    const int width = static_cast<int>(textWidth + (toastType == 0 ? 30 : 52));
    gToastViewWidth = width;
    std::shared_ptr<NBRToastView> toast(new NBRToastView());
    toast->initWithFrame({0, 0, static_cast<double>(width), kHeight});
    toast->toastType = toastType;
    toast->setBackgroundColor(ui::Color::clear());
    auto background = ui::ImageView::create({0, 0, static_cast<double>(width), kHeight});
    background->setImage(QuiXImage::stretch("Toast_BG.png"));
    toast->addSubview(background);
    if (toastType == 3) {
        auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
        spinner->setFrame({10, 7, 20, 20});
        spinner->startAnimating();
        toast->addSubview(spinner);
    }
    auto label = ui::Label::create({toastType == 0 ? 15.0 : 37.0, 0, textWidth, 32});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setText(text);
    toast->addSubview(label);
    return toast;
}

void NBRToastView::showToast() {
    auto parent = superview();
    if (!parent)
        return;
    const ui::Size size = parent->bounds().size;
    const double width = gToastViewWidth;
    setFrame({(size.width - width) / 2, (size.height - kHeight) / 2, width, kHeight});
}

void NBRToastView::presentToastWithin(const std::shared_ptr<ui::View>& view, int type, const std::string& text,
                                      double duration) {
    auto toast = create(text, type);
    toast->second = duration;
    view->addSubview(toast);
    toast->showToast();
}
