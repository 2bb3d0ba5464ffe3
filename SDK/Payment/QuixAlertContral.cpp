#include "SDK/Payment/QuixAlertContral.h"

#include "SDK/Payment/QuixLoadingContral.h"
#include "SDK/Payment/QuiXImage.h"
#include "SDK/TestingReset.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"
#include "base/Utf16.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace {

// The first window of the application, which the library's overlays cover.
std::shared_ptr<ui::Window> firstWindow() {
    auto windows = ui::Window::windows();
    return windows.empty() ? nullptr : windows.front();
}

const ui::Color kGrey = ui::Color::white(0.2);

}  // namespace

std::shared_ptr<QuixAlertViewBox> QuixAlertViewBox::create(const std::optional<std::string>& title,
                                                           const std::optional<std::string>& message,
                                                           std::shared_ptr<QuixAlertDelegate> delegate,
                                                           std::vector<QuixButtonInfo> buttons) {
    std::shared_ptr<QuixAlertViewBox> box(new QuixAlertViewBox());
    box->initWithFrame({0, 0, kWidth, 160});
    box->delegate_ = std::move(delegate);
    box->buttons_ = std::move(buttons);
    box->build(title, message);
    return box;
}

std::shared_ptr<ui::Button> QuixAlertViewBox::makeButton(const ui::Rect& frame, const char* image,
                                                         const char* pressedImage, size_t index) {
    auto button = ui::Button::create(frame);
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setTitleColor(kGrey, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
    button->setBackgroundImage(QuiXImage::fromSPBundle(image), ui::ControlStateNormal);
    button->setBackgroundImage(QuiXImage::fromSPBundle(pressedImage), ui::ControlStateHighlighted);
    button->setTitle(buttons_[index].label, ui::ControlStateNormal);
    std::weak_ptr<QuixAlertViewBox> weak = std::static_pointer_cast<QuixAlertViewBox>(sharedFromThis());
    const size_t pressed = buttons_.size() == 2 && index == 1 ? 1 : 0;
    button->addTarget(nullptr, [weak, pressed](ui::Control&, unsigned) {
        if (auto box = weak.lock())
            pressed == 0 ? box->onebtnClick() : box->threebtnClick();
    }, ui::ControlEventTouchUpInside);
    return button;
}

void QuixAlertViewBox::build(const std::optional<std::string>& title,
                             const std::optional<std::string>& message) {
    std::shared_ptr<ui::Label> titleLabel, messageLabel;
    std::shared_ptr<ui::ImageView> separator;
    std::shared_ptr<ui::Button> single, left, right;
    layoutHeight_ = 0;
    if (title) {
        titleLabel = ui::Label::create({0, 20, kWidth, 20});
        titleLabel->setTextAlignment(ui::TextAlignment::Center);
        titleLabel->setBackgroundColor(ui::Color::clear());
        titleLabel->setFont(ui::Font::systemFont(base::utf16Length(*title) < 15 ? 19 : 14));
        titleLabel->setTextColor(ui::Color::rgba(0.1333, 0.4667, 0.7333));
        titleLabel->setText(*title);
        layoutHeight_ = 20 + 20 + 10;
        separator = ui::ImageView::create({20, 50, 270, 2});
        separator->setImage(QuiXImage::fromSPBundle("alert_line.png"));
        layoutHeight_ += 12;
    }
    if (message) {
        const ui::Font font = ui::Font::systemFont(14);
        const ui::Size measured = ui::sizeWithFont(*message, font, {260, 500});
        messageLabel = ui::Label::create({20, layoutHeight_ + 5, std::max(260.0, measured.width), measured.height});
        messageLabel->setNumberOfLines(0);
        messageLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
        messageLabel->setTextAlignment(ui::TextAlignment::Center);
        messageLabel->setBackgroundColor(ui::Color::clear());
        messageLabel->setFont(font);
        messageLabel->setTextColor(kGrey);
        messageLabel->setText(*message);
        layoutHeight_ += measured.height + 15;
    }
    if (buttons_.size() == 1) {
        single = makeButton({6, layoutHeight_ + 9, 298, 40}, "alert_btn_signal.png",
                            "alert_btn_signal_push.png", 0);
    } else if (buttons_.size() == 2) {
        left = makeButton({6, layoutHeight_ + 9, 149, 40}, "alert_btn_left.png", "alert_btn_left_push.png", 0);
        right = makeButton({149 + 7, layoutHeight_ + 9, (kWidth - 10) / 2 - 2, 40}, "alert_btn_right.png",
                           "alert_btn_right_push.png", 1);
    }
    if (single || left)
        layoutHeight_ += 40 + 15;

    auto background = ui::ImageView::create({0, 0, kWidth, layoutHeight_});
    background->setImage(QuiXImage::fromSPBundle("alert_bg.png"));
    auto buttonBar = ui::ImageView::create({6, layoutHeight_ - 47, 298, 41});
    buttonBar->setImage(QuiXImage::fromSPBundle("alert_btn_bg.png"));
    for (const std::shared_ptr<ui::View>& view :
         std::initializer_list<std::shared_ptr<ui::View>>{background, buttonBar, single ? single : right, left,
                                                         titleLabel, separator, messageLabel}) {
        if (view)
            addSubview(view);
    }
    setFrame({0, 0, kWidth, layoutHeight_});
}

std::optional<QuixButtonInfo> QuixAlertViewBox::getJsonButtonWithIndex(size_t index) const {
    if (index >= buttons_.size())
        return std::nullopt;
    return buttons_[index];
}

void QuixAlertViewBox::btnClick(size_t index) {
    auto info = getJsonButtonWithIndex(index);
    // The delegate may dismiss the alert (and so this box) while it handles the press.
    auto delegate = delegate_;
    if (info && delegate)
        delegate->alertShow(*info);
}

std::shared_ptr<QuixAlertView> QuixAlertView::create(const std::optional<std::string>& title,
                                                     const std::optional<std::string>& message,
                                                     std::shared_ptr<QuixAlertDelegate> delegate,
                                                     std::vector<QuixButtonInfo> buttons) {
    const ui::Rect screen = ui::Window::screenBounds();
    std::shared_ptr<QuixAlertView> view(new QuixAlertView());
    quixInitFullScreenWithBackdrop(*view, kBackdropTag);
    auto box = QuixAlertViewBox::create(title, message, std::move(delegate), std::move(buttons));
    box->tag = kBoxTag;
    box->setCenter({screen.size.width / 2, screen.size.height / 2});
    view->addSubview(box);
    return view;
}

std::shared_ptr<ui::View> QuixAlertView::viewTagged(int tag) const {
    for (const auto& subview : subviews()) {
        if (subview->tag == tag)
            return subview;
    }
    return nullptr;
}

std::shared_ptr<QuixAlertViewBox> QuixAlertView::box() const {
    return std::dynamic_pointer_cast<QuixAlertViewBox>(viewTagged(kBoxTag));
}

namespace {
base::SharedInstance<QuixAlertContral>& sharedQuixAlertContral() {
    static auto* slot = new base::SharedInstance<QuixAlertContral>();
    return *slot;
}
}  // namespace

std::shared_ptr<QuixAlertContral> QuixAlertContral::shared() {
    return sharedQuixAlertContral().get([] { return std::shared_ptr<QuixAlertContral>(new QuixAlertContral()); });
}

void resetQuixAlertContralForTesting() { sharedQuixAlertContral().resetForTesting(); }

bool QuixAlertContral::isShowing() const {
    return alert_ && alert_->window() != nullptr;
}

void QuixAlertContral::showAlert(const std::optional<std::string>& title,
                                 const std::optional<std::string>& message,
                                 std::shared_ptr<QuixAlertDelegate> delegate,
                                 std::vector<QuixButtonInfo> buttons) {
    base::dispatchMainSync([&] {
        if (isShowing())
            return;
        alert_ = QuixAlertView::create(title, message, std::move(delegate), std::move(buttons));
        if (auto window = firstWindow())
            window->addSubview(alert_);
        auto alert = alert_;
        alert->box()->setAlpha(0);
        ui::View::animateWithDuration(0.3, [alert] {
            alert->backdrop()->setAlpha(0.5);
            alert->box()->setAlpha(1.0);
        });
    });
}

void QuixAlertContral::dismissAlert() {
    base::dispatchMainSync([&] {
        if (!alert_)
            return;
        if (auto backdrop = alert_->backdrop())
            backdrop->setAlpha(0);
        if (auto box = alert_->box())
            box->setAlpha(0);
        alert_->removeFromSuperview();
    });
}
