#include "UI/Campaign/EggAlertView.h"

#include <algorithm>
#include <cmath>

#include "Assist/ZDImage.h"
#include "base/Application.h"
#include "base/NotificationCenter.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace {

// A picture stretched from its centre.
std::shared_ptr<ui::Image> eggCentred(const std::string& name) {
    auto image = ZDImage::imageNamed(name);
    if (!image) return nullptr;
    return image->stretchable(std::floor(image->size().width / 2), std::floor(image->size().height / 2));
}

// The message's band under the title holds one line; a star keeps this far from the box's
// edge and from the message.
constexpr double kEggMessageBand = 40;
constexpr double kEggStarMargin = 10;
constexpr double kEggStarGap = 10;
constexpr double kEggMessageFontSize = 18;
constexpr double kEggSmallestFontSize = 14;

// How the whole message fits between the stars in `width`: on one line at 18 points, or at a
// smaller size down to 14 points, else wrapped at 14 points onto as many lines as it needs.
struct EggMessageFit {
    ui::Font font;
    ui::Size size;
    bool wrapped = false;
    double band = kEggMessageBand;  // the band's height: one line's, or the wrapped lines' own
};

EggMessageFit fitEggMessage(const std::string& message, double width) {
    EggMessageFit fit;
    for (double points = kEggMessageFontSize; points >= kEggSmallestFontSize; --points) {
        fit.font = ui::Font::boldSystemFont(points);
        fit.size = ui::sizeWithFont(message, fit.font, {ui::kUnlimited, ui::kUnlimited}, ui::LineBreakMode::Clip);
        if (fit.size.width <= width) return fit;
    }
    fit.wrapped = true;
    fit.size = ui::sizeWithFont(message, fit.font, {width, ui::kUnlimited}, ui::LineBreakMode::WordWrap);
    fit.size.width = std::min(fit.size.width, width);
    fit.band = std::max(kEggMessageBand, std::ceil(fit.size.height) + 12);
    return fit;
}

ui::Size eggPictureSize(const std::shared_ptr<ui::ImageView>& view) {
    return view->image() ? view->image()->size() : ui::Size{};
}

std::shared_ptr<ui::Button> eggButton(const std::string& picture) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::clear());
    button->titleLabel()->setFont(ui::Font::boldSystemFont(15));
    button->setBackgroundImage(eggCentred(picture), ui::ControlStateNormal);
    button->setContentEdgeInsets({0, 0, 9, 0});
    return button;
}

}  // namespace

std::shared_ptr<EggAlertView> EggAlertView::create(int style, const std::string& title, const std::string& message,
                                                   const std::vector<std::string>& buttons,
                                                   const std::shared_ptr<EggAlertViewDelegate>& delegate) {
    auto alert = std::make_shared<EggAlertView>();
    alert->initWithFrame({});
    alert->build(style, title, message);
    alert->setButtonTitle(buttons);
    alert->targetDelegate_ = delegate;
    return alert;
}

EggAlertView::~EggAlertView() {
    if (backgroundToken_) base::NotificationCenter::defaultCenter().removeObserver(backgroundToken_);
}

void EggAlertView::build(int style, const std::string& title, const std::string& message) {
    style_ = style == 1 || style == 2 ? style : 2;
    backgroundView = ui::ImageView::create();
    backgroundView->setImage(eggCentred("darev_alert_bg.png"));
    titleBackground = ui::ImageView::create();
    titleBackground->setImage(eggCentred("darev_alert_title.png"));
    uititleLabel = ui::Label::create();
    uititleLabel->setBackgroundColor(ui::Color::clear());
    uititleLabel->setTextAlignment(ui::TextAlignment::Center);
    uititleLabel->setTextColor(ui::Color::whiteColor());
    uititleLabel->setFont(ui::Font::boldSystemFont(24));
    uititleLabel->setText(title);
    uicontentLabel = ui::Label::create();
    uicontentLabel->setBackgroundColor(ui::Color::clear());
    uicontentLabel->setTextAlignment(ui::TextAlignment::Center);
    uicontentLabel->setTextColor(ui::Color::hex(0x555555));
    uicontentLabel->setFont(ui::Font::boldSystemFont(18));
    uicontentLabel->setText(message);
    uicontentLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    sepLine = ui::ImageView::create();
    sepLine->setImage(eggCentred("darev_alert_line.png"));
    leftButton = eggButton("darev_alert_lbtn.png");
    rightButton = eggButton("darev_alert_rbtn.png");
    std::weak_ptr<EggAlertView> weak = std::static_pointer_cast<EggAlertView>(sharedFromThis());
    leftButton->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto alert = weak.lock()) alert->leftButtonClicked();
    }, ui::ControlEventTouchUpInside);
    rightButton->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto alert = weak.lock()) alert->rightButtonClicked();
    }, ui::ControlEventTouchUpInside);
    leftStar = ui::ImageView::create();
    leftStar->setImage(ZDImage::imageNamed("darev_alert_star.png"));
    rightStar = ui::ImageView::create();
    rightStar->setImage(ZDImage::imageNamed("darev_alert_star.png"));
}

void EggAlertView::setButtonTitle(const std::vector<std::string>& titles) {
    buttonTitle = titles;
    if (titles.size() > 1 && style_ == 2) {
        if (!titles[1].empty()) leftButton->setTitle(titles[1], ui::ControlStateNormal);
        rightButton->setTitle(titles[0], ui::ControlStateNormal);
    } else if (!titles.empty() && style_ == 1) {
        if (!titles[0].empty()) rightButton->setTitle(titles[0], ui::ControlStateNormal);
    }
}

void EggAlertView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double W = bounds().width(), H = bounds().height();
    auto place = [this](const std::shared_ptr<ui::View>& part, const ui::Rect& frame) {
        part->setFrame(frame);
        if (part->superview().get() != this) addSubview(part);
    };
    place(backgroundView, {0, 0, W, H});
    place(titleBackground, {0, 0, W, 40});
    place(uititleLabel, {0, 0, W, 40});
    const double T = 40;
    double messageHeight = 0;
    const std::string message = uicontentLabel->text();
    if (!message.empty()) {
        // Star, message, star, centred across the box with the stars inside it; the whole
        // message shows, in a smaller size or on more lines when it is long.
        const ui::Size star = eggPictureSize(leftStar), star2 = eggPictureSize(rightStar);
        const EggMessageFit fit = fitEggMessage(message, messageWidth(W));
        uicontentLabel->setFont(fit.font);
        uicontentLabel->setNumberOfLines(fit.wrapped ? 0 : 1);
        const double band = fit.band;
        const double leftX = (W - star.width - star2.width - 2 * kEggStarGap - fit.size.width) / 2;
        place(leftStar, {leftX, T + (band - star.height) / 2, star.width, star.height});
        const double labelX = leftX + star.width + kEggStarGap;
        place(uicontentLabel, {labelX, T, fit.size.width, band});
        place(rightStar, {labelX + fit.size.width + kEggStarGap, T + (band - star2.height) / 2, star2.width, star2.height});
        messageHeight = band;
    }
    const double lineHeight = sepLine->image() ? sepLine->image()->size().height : 1;
    place(sepLine, {18, T + messageHeight, W - 36, lineHeight});
    const double y = T + messageHeight + 20;
    if (style_ == 2) {
        const double width = (W - 60) / 2;
        place(leftButton, {25, y, width, 45});
        place(rightButton, {25 + width + 10, y, width, 45});
    } else {
        place(rightButton, {25, y, W - 50, 45});
    }
}

double EggAlertView::messageWidth(double width) const {
    return std::max(0.0, width - 2 * kEggStarMargin - eggPictureSize(leftStar).width - eggPictureSize(rightStar).width -
                             2 * kEggStarGap);
}

double EggAlertView::preferredHeight() const {
    const std::string message = uicontentLabel->text();
    if (message.empty()) return kHeight;
    return kHeight + fitEggMessage(message, messageWidth(kWidth)).band - kEggMessageBand;
}

void EggAlertView::show() {
    origineWindow = ui::Window::keyWindow();
    const ui::Rect screen = ui::Window::screenBounds();
    currentWindow = ui::Window::create(screen);
    currentWindow->setBackgroundColor(ui::Color::clear());
    currentWindow->setWindowLevel(ui::Window::LevelAlert);
    const double height = preferredHeight();
    setFrame({(screen.width() - kWidth) / 2, (screen.height() - height) / 2, kWidth, height});
    setBackgroundColor(ui::Color::clear());
    startShowAnimation();
    currentWindow->addSubview(sharedFromThis());
    currentWindow->makeKeyAndVisible();
    // Leaving the foreground cuts animations short: the window goes with it.
    std::weak_ptr<EggAlertView> weak = std::static_pointer_cast<EggAlertView>(sharedFromThis());
    if (!backgroundToken_)
        backgroundToken_ = base::NotificationCenter::defaultCenter().addObserverForName(
            base::kApplicationDidEnterBackgroundNotification, nullptr, [weak](const base::Notification&) {
                if (auto alert = weak.lock()) alert->tearDown();
            });
}

void EggAlertView::startShowAnimation() {
    auto grow = ui::KeyframeAnimation::create("transform.scale");
    grow->values = {0.99, 1.0, 1.01, 1.0};
    grow->autoreverses = true;
    grow->repeatCount = 1;
    grow->duration = 0.04;
    layer()->addAnimation(grow, "showAnimation");
}

void EggAlertView::startDismissAnimation() {
    auto shrink = ui::KeyframeAnimation::create("transform.scale");
    shrink->values = {1.0, 1.01, 1.0, 0.99};
    shrink->autoreverses = true;
    shrink->repeatCount = 1;
    shrink->duration = 0.04;
    shrink->delegate = std::static_pointer_cast<EggAlertView>(sharedFromThis());
    layer()->addAnimation(shrink, "dismissAnimation");
}

void EggAlertView::dismissWindow() { startDismissAnimation(); }

void EggAlertView::animationDidStop(ui::Animation&, bool) {
    // Finished or cut short, the window goes: it must not stay over the app.
    tearDown();
}

void EggAlertView::tearDown() {
    if (!currentWindow) return;
    auto keep = sharedFromThis();
    auto window = std::move(currentWindow);
    currentWindow.reset();
    removeFromSuperview();
    window->setHidden(true);
    if (auto previous = origineWindow.lock()) previous->makeKeyAndVisible();
    origineWindow.reset();
}

void EggAlertView::leftButtonClicked() {
    auto keep = sharedFromThis();
    if (auto listener = targetDelegate_.lock()) listener->eggAlertClickedButtonAtIndex(*this, 0);
    dismissWindow();
}

void EggAlertView::rightButtonClicked() {
    auto keep = sharedFromThis();
    if (auto listener = targetDelegate_.lock()) listener->eggAlertClickedButtonAtIndex(*this, 1);
    dismissWindow();
}
