#include "SDK/Scanner/bpStateView.h"

#include <cstdio>

#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace {

struct SharedStateViews {
    std::shared_ptr<bpStateView> single, all;
};

SharedStateViews& sharedStateViews() {
    static SharedStateViews views;
    return views;
}

ui::Rect screenFrame() {
    const ui::Rect b = ui::Screen::mainScreen()->bounds();
    return {0, 0, b.size.width, b.size.height};
}

}  // namespace

std::shared_ptr<bpStateView> bpStateView::sharedInstSingle() {
    auto& view = sharedStateViews().single;
    if (!view) view = createWithFrame(screenFrame(), false);
    return view;
}

std::shared_ptr<bpStateView> bpStateView::sharedInstAll() {
    auto& view = sharedStateViews().all;
    if (!view) view = createWithFrame(screenFrame(), true);
    return view;
}

void bpStateView::resetForTesting() { sharedStateViews() = {}; }

std::shared_ptr<bpStateView> bpStateView::createWithFrame(const ui::Rect& frame, bool backView) {
    auto view = std::make_shared<bpStateView>();
    view->ui::View::initWithFrame(frame);
    view->build(backView);
    return view;
}

void bpStateView::build(bool withBackView) {
    for (int i = 1; i <= 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/loading%02d.png", i);
        if (auto image = ui::Image::withContentsOfFile(lumenoSingleTon::sharedResBundle() + name))
            loadingImages_.push_back(image);
    }
    loadingView_ = ui::ImageView::create();
    loadingView_->animationImages = loadingImages_;
    loadingView_->animationDuration = 1.5;
    loadingView_->animationRepeatCount = 0;
    const ui::Size pictureSize = loadingImages_.empty() ? ui::Size{} : loadingImages_.back()->size();

    if (withBackView) {
        auto back = ui::View::create(frame());
        back->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
        addSubview(back);
        backView_ = back;

        const std::string message = "正在联网获取数据";
        const ui::Font font = ui::Font::named("Arial-BoldMT", 18);
        const ui::Size text = ui::sizeWithFont(message, font);
        auto label = ui::Label::create({20, 15, text.width, text.height});
        label->setFont(font);
        label->setTextColor(ui::Color::rgba(194 / 255.0, 203 / 255.0, 200 / 255.0, 1));
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(message);

        auto box = ui::View::create({20, 15, text.width + 70, text.height + 30});
        box->setBackgroundColor(ui::Color::white(250 / 255.0, 1));
        box->setCenter(back->center());
        box->layer()->setCornerRadius(8);
        box->layer()->setShadowColor(ui::Color::black());
        box->layer()->setShadowOpacity(0.5);
        box->layer()->setShadowOffset({1, 1});
        box->addSubview(label);
        back->addSubview(box);

        const ui::Rect b = box->frame(), l = label->frame();
        loadingView_->setFrame({b.origin.x + l.origin.x + l.size.width + 4, b.origin.y + l.origin.y + l.size.height - 6,
                                pictureSize.width, pictureSize.height});
    } else {
        setFrame({0, 0, pictureSize.width, pictureSize.height});
        loadingView_->setFrame({0, 0, pictureSize.width, pictureSize.height});
    }
    addSubview(loadingView_);
    setHidden(true);
}

void bpStateView::setState(int32_t state) {
    state_ = state;
    auto back = backView_.lock();
    switch (state) {
    case 0:
        setHidden(true);
        loadingView_->stopAnimating();
        break;
    case 1:
        setHidden(false);
        loadingView_->setHidden(false);
        loadingView_->setAlpha(1);
        loadingView_->setTransform(ui::AffineTransform::identity());
        loadingView_->startAnimating();
        if (back) back->setHidden(false);
        break;
    case 2:
        setHidden(false);
        loadingView_->stopAnimating();
        loadingView_->setHidden(true);
        if (back) back->setHidden(false);
        break;
    default:
        break;
    }
}

void bpStateView::setStateCompleted(int32_t state, std::function<void()> completed) {
    if (state != 0) return;
    setHidden(false);
    loadingView_->setHidden(false);
    auto picture = loadingView_;
    std::weak_ptr<bpStateView> weak = std::static_pointer_cast<bpStateView>(shared_from_this());
    ui::View::animateWithDuration(
        0.2, 0, ui::AnimationOptions::None,
        [picture] {
            picture->setAlpha(0);
            picture->setTransform(ui::AffineTransform::scale(6, 6));
        },
        [weak, completed = std::move(completed)](bool) {
            if (auto view = weak.lock()) view->setHidden(true);
            if (completed) completed();
        });
}

void bpStateView::showStateViewSingleAtCenter(ui::Point centre, const std::shared_ptr<ui::View>& superview) {
    if (state_ == 1 || !superview) return;
    setCenter(centre);
    superview->addSubview(sharedFromThis());
    setState(1);
}

void bpStateView::showStateViewAll() {
    if (state_ == 1) return;
    if (auto window = ui::Window::keyWindow()) window->addSubview(sharedFromThis());
    setState(1);
}

void bpStateView::hideStateView() {
    if (state_ != 1) return;
    setState(0);
    removeFromSuperview();
    delegate_.reset();
}

void bpStateView::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    ui::View::touchesEnded(touches, event);
    if (state_ != 1) return;
    if (auto delegate = delegate_.lock()) delegate->onStateViewTouchEnd();
}
