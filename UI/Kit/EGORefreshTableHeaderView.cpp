#include "UI/Kit/EGORefreshTableHeaderView.h"

#include <algorithm>
#include <cmath>

#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace {

constexpr double kFlipDuration = 0.18;
constexpr double kTriggerInsetDuration = 0.2;
constexpr double kFinishDuration = 0.3;
constexpr double kAnimationDuration = 1.0;
constexpr const char* kArrowFlipKey = "transform";

// The pulse of the loading picture: out to the fullest frame and back round again.
constexpr const char* kLoadingFrames[] = {
    "darev_loading_6", "darev_loading_7", "darev_loading_8", "darev_loading_9", "darev_loading_8",
    "darev_loading_7", "darev_loading_6", "darev_loading_5", "darev_loading_4", "darev_loading_3",
    "darev_loading_2", "darev_loading_1", "darev_loading_2", "darev_loading_3", "darev_loading_4",
};

ui::Color defaultTextColor() { return ui::Color::rgba(87 / 255.0, 108 / 255.0, 137 / 255.0, 1); }
ui::Color defaultShadowColor() { return ui::Color::white(0.9, 1); }

// The arrow turned (or back) over a short recorded animation; the model value changes at once.
void turnArrow(ui::Layer& arrow, const ui::Transform3D& to) {
    auto flip = ui::BasicAnimation::create(kArrowFlipKey);
    flip->fromValue = arrow.transform();
    flip->toValue = to;
    flip->duration = kFlipDuration;
    arrow.setTransform(to);
    arrow.addAnimation(flip, kArrowFlipKey);
}

// Sets at once, dropping a running turn, as a change with implicit animations disabled does.
void setArrowAtOnce(ui::Layer& arrow, bool hidden, const ui::Transform3D& transform) {
    arrow.removeAnimation(kArrowFlipKey);
    arrow.setHidden(hidden);
    arrow.setTransform(transform);
}

void styleLabel(ui::Label& label, const ui::Rect& frame, ui::TextAlignment alignment, const ui::Font& font,
                const ui::Color& color, const ui::Color& shadow) {
    label.setFrame(frame);
    label.setTextAlignment(alignment);
    label.setFont(font);
    label.setTextColor(color);
    label.shadowColor = shadow;
    label.shadowOffset = {0, 1};
}

}  // namespace

std::shared_ptr<EGORefreshTableHeaderView> EGORefreshTableHeaderView::create(const ui::Rect& frame) {
    return create(frame, kDefaultArrowImageName, defaultTextColor());
}

std::shared_ptr<EGORefreshTableHeaderView> EGORefreshTableHeaderView::create(const ui::Rect& frame,
                                                                             const std::string& arrowImageName,
                                                                             const ui::Color& textColor) {
    return create(frame, arrowImageName, textColor, defaultShadowColor());
}

std::shared_ptr<EGORefreshTableHeaderView> EGORefreshTableHeaderView::create(const ui::Rect& frame,
                                                                             const std::string& arrowImageName,
                                                                             const ui::Color& textColor,
                                                                             const ui::Color& shadowColor) {
    auto view = std::shared_ptr<EGORefreshTableHeaderView>(new EGORefreshTableHeaderView());
    view->initWithFrame(frame, arrowImageName, textColor, shadowColor);
    return view;
}

EGORefreshTableHeaderView::~EGORefreshTableHeaderView() { delegate_.reset(); }

void EGORefreshTableHeaderView::initWithFrame(const ui::Rect& frame) {
    initWithFrame(frame, kDefaultArrowImageName, defaultTextColor(), defaultShadowColor());
}

void EGORefreshTableHeaderView::initWithFrame(const ui::Rect& frame, const std::string& arrowImageName,
                                              const ui::Color& textColor, const ui::Color& shadowColor) {
    View::initWithFrame(frame);
    canTriggerRefresh = true;
    textColor_ = textColor;
    shadowColor_ = shadowColor;
    autoresizingMask = ui::Autoresizing::FlexibleWidth;
    setBackgroundColor(ui::Color::clear());

    for (auto* label : {&lastUpdatedLabel_, &statusLabel_}) {
        *label = ui::Label::create();
        (*label)->autoresizingMask = ui::Autoresizing::FlexibleWidth;
        (*label)->setBackgroundColor(ui::Color::clear());
        addSubview(*label);
    }

    arrowImage_ = ui::Layer::create();
    arrowImage_->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    arrowImage_->setContents(ZDImage::imageNamed(arrowImageName));
    if (auto screen = ui::Screen::mainScreen())
        arrowImage_->setContentsScale(screen->scale());
    layer()->addSublayer(arrowImage_);

    activityView_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    addSubview(activityView_);

    animationImage_ = ui::ImageView::create();
    for (const char* name : kLoadingFrames)
        if (auto image = ZDImage::imageNamed(name))
            animationImage_->animationImages.push_back(std::move(image));
    animationImage_->animationDuration = kAnimationDuration;
    if (auto still = ZDImage::imageNamed("darev_loading_5"))
        animationImage_->setImage(still->stretchable(0, 2));
    addSubview(animationImage_);

    setState(EGOOPullRefreshNormal);
    topDistance_ = std::fabs(frame.origin.y + frame.size.height);
    setStyle(0);
}

ui::Rect EGORefreshTableHeaderView::restingAnimationFrame() const {
    const ui::Rect f = frame();
    const ui::Size still = animationImage_->image() ? animationImage_->image()->size() : ui::Size{};
    return {f.size.width - still.width - 10, f.size.height - still.height - 6, still.width, still.height};
}

void EGORefreshTableHeaderView::setStyle(int style) {
    style_ = style;
    if (style != 0 && style != 1)
        return;
    const double w = frame().size.width;
    const double h = frame().size.height;
    if (style == 0) {
        styleLabel(*lastUpdatedLabel_, {0, h - 30, w, 20}, ui::TextAlignment::Center, ui::Font::systemFont(12),
                   textColor_, shadowColor_);
        styleLabel(*statusLabel_, {0, h - 48, w, 20}, ui::TextAlignment::Center, ui::Font::boldSystemFont(13),
                   textColor_, shadowColor_);
        arrowImage_->setFrame({25, h - 65, 30, 55});
        arrowImage_->setHidden(false);
        activityView_->setFrame({25, h - 38, 20, 20});
        activityView_->setHidden(true);
        animationImage_->setHidden(true);
        return;
    }
    const double iw = animationImage_->image() ? animationImage_->image()->size().width : 0;
    const ui::Color grey = ui::Color::white(128 / 255.0, 1);
    styleLabel(*lastUpdatedLabel_, {20, h - 24, w - iw - 30, 20}, ui::TextAlignment::Left, ui::Font::systemFont(10),
               grey, ui::Color::whiteColor());
    styleLabel(*statusLabel_, {20, h - 42, w - iw - 30, 20}, ui::TextAlignment::Left, ui::Font::systemFont(12), grey,
               ui::Color::whiteColor());
    arrowImage_->setHidden(true);
    activityView_->setHidden(true);
    animationImage_->setFrame(restingAnimationFrame());
    animationImage_->setHidden(false);
}

std::string EGORefreshTableHeaderView::statusTextFor(int state) const {
    const std::optional<std::string>* custom = nullptr;
    const char* key = nullptr;
    switch (state) {
    case EGOOPullRefreshPulling:
        custom = &statusPullingText_, key = "Release to refresh status";
        break;
    case EGOOPullRefreshNormal:
        custom = &statusNormalText_, key = "Pull down to refresh status";
        break;
    case EGOOPullRefreshLoading:
        custom = &statusLoadingText_, key = "Loading Status";
        break;
    default:
        return statusLabel_->text();
    }
    return custom->has_value() ? **custom : base::Bundle::localizedString(key);
}

void EGORefreshTableHeaderView::setState(int state) {
    const int previous = state_;
    if (state == EGOOPullRefreshPulling || state == EGOOPullRefreshNormal || state == EGOOPullRefreshLoading)
        statusLabel_->setText(statusTextFor(state));
    switch (state) {
    case EGOOPullRefreshPulling:
        if (style_ == 0)
            turnArrow(*arrowImage_, ui::Transform3D::rotation(M_PI, 0, 0, 1));
        break;
    case EGOOPullRefreshNormal:
        if (style_ == 0) {
            activityView_->stopAnimating();
            // A turn back from Pulling keeps running; any other return shows the arrow upright
            // at once.
            if (previous == EGOOPullRefreshPulling) {
                turnArrow(*arrowImage_, ui::Transform3D::identity());
                arrowImage_->setHidden(false);
            } else {
                setArrowAtOnce(*arrowImage_, false, ui::Transform3D::identity());
            }
        } else if (style_ == 1) {
            animationImage_->stopAnimating();
        }
        refreshLastUpdatedDate();
        break;
    case EGOOPullRefreshLoading:
        if (style_ == 0) {
            activityView_->startAnimating();
            setArrowAtOnce(*arrowImage_, true, arrowImage_->transform());
        } else if (style_ == 1) {
            animationImage_->startAnimating();
        }
        break;
    default:
        break;
    }
    state_ = state;
}

void EGORefreshTableHeaderView::setStatusText(const std::string& text, int status) {
    switch (status) {
    case EGOOPullRefreshPulling: statusPullingText_ = text; break;
    case EGOOPullRefreshNormal: statusNormalText_ = text; break;
    case EGOOPullRefreshLoading: statusLoadingText_ = text; break;
    default: break;
    }
    setState(state_);
}

void EGORefreshTableHeaderView::refreshLastUpdatedDate() {
    auto owner = delegate();
    std::optional<base::Date> date = owner ? owner->egoRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
    if (!date) {
        lastUpdatedLabel_->setText("");
        return;
    }
    std::string text = base::Bundle::localizedString("Last Updated Format");
    const std::string time = base::DateFormatter("HH:mm").format(*date);
    if (auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, time);
    else
        text += time;
    lastUpdatedLabel_->setText(text);
    auto defaults = base::UserDefaults::standard();
    defaults->setString(text, kLastRefreshDefaultsKey);
    defaults->synchronize();
}

bool EGORefreshTableHeaderView::isBottomView() const { return frame().origin.y > 0; }

double EGORefreshTableHeaderView::getBottomY(const ui::ScrollView& scrollView) const {
    return frame().origin.y - scrollView.bounds().size.height - scrollView.contentOffset().y;
}

bool EGORefreshTableHeaderView::isLoading() {
    auto owner = delegate();
    return owner && owner->egoRefreshTableHeaderDataSourceIsLoading(*this);
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDidScroll(ui::ScrollView& scrollView) {
    const double offY = scrollView.contentOffset().y;
    const double y = getBottomY(scrollView);
    const bool bottom = isBottomView();
    ui::EdgeInsets inset = scrollView.contentInset();

    if (state_ == EGOOPullRefreshLoading) {
        if (bottom)
            inset.bottom = std::min(std::max(-y, 0.0), kLoadingInset);
        else
            inset.top = std::min(std::max(-offY, 0.0), topDistance_ + kLoadingInset);
        scrollView.setContentInset(inset);
    } else if (scrollView.isDragging()) {
        const bool loading = isLoading();
        if (bottom) {
            if (state_ == EGOOPullRefreshPulling && y > -kTriggerDistance && y < 0 && !loading)
                setState(EGOOPullRefreshNormal);
            else if (state_ == EGOOPullRefreshNormal && y < -kTriggerDistance && !loading)
                setState(EGOOPullRefreshPulling);
            if (scrollView.contentInset().bottom != 0)
                scrollView.setContentInset({});
        } else {
            const double trigger = -kTriggerDistance - topDistance_;
            if (state_ == EGOOPullRefreshPulling && offY > trigger && offY < topDistance_ && !loading)
                setState(EGOOPullRefreshNormal);
            else if (state_ == EGOOPullRefreshNormal && offY < trigger && !loading)
                setState(EGOOPullRefreshPulling);
            inset = scrollView.contentInset();
            if (inset.top != topDistance_) {
                inset.top = topDistance_;
                scrollView.setContentInset(inset);
            }
        }
    }
    if (observedScrollView_.lock().get() == &scrollView)
        observeContentOffset(scrollView);
}

void EGORefreshTableHeaderView::trigger() {
    if (auto owner = delegate())
        owner->egoRefreshTableHeaderDidTriggerRefresh(*this);
    setState(EGOOPullRefreshLoading);
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
    if (!canTriggerRefresh)
        return;
    const bool loading = isLoading();
    std::weak_ptr<ui::ScrollView> target = std::static_pointer_cast<ui::ScrollView>(scrollView.sharedFromThis());
    if (isBottomView()) {
        if (getBottomY(scrollView) > -kTriggerDistance || loading)
            return;
        trigger();
        View::animateWithDuration(kTriggerInsetDuration, [target] {
            if (auto scroll = target.lock()) {
                ui::EdgeInsets inset = scroll->contentInset();
                inset.bottom = kLoadingInset;
                scroll->setContentInset(inset);
            }
        });
        return;
    }
    if (scrollView.contentOffset().y > -kTriggerDistance - topDistance_ || loading)
        return;
    trigger();
    const double top = topDistance_ + kLoadingInset;
    View::animateWithDuration(kTriggerInsetDuration, [target, top] {
        if (auto scroll = target.lock()) {
            ui::EdgeInsets inset = scroll->contentInset();
            inset.top = top;
            scroll->setContentInset(inset);
        }
    });
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
    std::weak_ptr<ui::ScrollView> target = std::static_pointer_cast<ui::ScrollView>(scrollView.sharedFromThis());
    const double top = topDistance_;
    View::animateWithDuration(kFinishDuration, [target, top] {
        if (auto scroll = target.lock())
            scroll->setContentInset({top, 0, 0, 0});
    });
    setState(EGOOPullRefreshNormal);
}

void EGORefreshTableHeaderView::willMoveToSuperview(ui::View* newSuperview) {
    View::willMoveToSuperview(newSuperview);
    if (newSuperview == superview().get())
        return;
    observedScrollView_.reset();
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(newSuperview))
        observedScrollView_ = std::static_pointer_cast<ui::ScrollView>(scroll->sharedFromThis());
}

void EGORefreshTableHeaderView::stretchAnimationTo(double bottomY) {
    const ui::Rect current = animationImage_->frame();
    const double h = frame().size.height;
    animationImage_->setFrame({current.origin.x, bottomY, current.size.width, h - bottomY - 6});
}

void EGORefreshTableHeaderView::observeContentOffset(ui::ScrollView& scrollView) {
    const double bottomY = getBottomY(scrollView);
    if (state_ == EGOOPullRefreshLoading) {
        if (!animationImage_->isAnimating())
            animationImage_->startAnimating();
        animationImage_->setFrame(restingAnimationFrame());
        if (scrollView.contentOffset().y < -kTriggerDistance - topDistance_) {
            if (animationImage_->isAnimating())
                animationImage_->stopAnimating();
            stretchAnimationTo(bottomY);
        } else if (!animationImage_->isAnimating()) {
            animationImage_->startAnimating();
        }
        return;
    }
    if (animationImage_->isAnimating())
        animationImage_->stopAnimating();
    stretchAnimationTo(bottomY);
}
