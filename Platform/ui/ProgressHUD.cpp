#include "ui/ProgressHUD.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"

namespace ui {

namespace {

constexpr double kMargin = 20;   // inside the box, and between the box and the view's edges
constexpr double kPadding = 4;   // between the indicator and the texts
constexpr double kBoxOpacity = 0.8;
constexpr double kCornerRadius = 10;
constexpr double kZoomInScale = 1.5;
constexpr double kZoomOutScale = 0.5;
const std::string kDelayedHide = "hideDelayed";

std::shared_ptr<Label> makeLabel(const Font& font, int lines) {
    auto label = Label::create();
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(lines);
    label->setBackgroundColor(Color::clear());
    label->setHidden(true);
    return label;
}

}  // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::create(const std::shared_ptr<View>& view) {
    auto hud = std::shared_ptr<ProgressHUD>(new ProgressHUD());
    hud->initWithFrame(view ? view->bounds() : Rect{});
    return hud;
}

void ProgressHUD::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    setBackgroundColor(Color::clear());
    setAlpha(0);

    box_ = View::create();
    box_->setBackgroundColor(Color::white(0, kBoxOpacity));
    box_->layer()->setCornerRadius(kCornerRadius);
    box_->userInteractionEnabled = false;
    addSubview(box_);

    // A text wider than the box wraps onto more lines rather than being cut.
    label_ = makeLabel(Font::boldSystemFont(16), 0);
    detailsLabel_ = makeLabel(Font::boldSystemFont(12), 0);
    box_->addSubview(label_);
    box_->addSubview(detailsLabel_);
    updateIndicator();
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
    if (mode_ == mode)
        return;
    mode_ = mode;
    updateIndicator();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    if (mode_ == ProgressHUDMode::CustomView)
        updateIndicator();
}

void ProgressHUD::updateIndicator() {
    if (indicator_)
        indicator_->removeFromSuperview();
    if (mode_ == ProgressHUDMode::Indeterminate) {
        auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge);
        spinner->startAnimating();
        indicator_ = spinner;
    } else {
        indicator_ = customView_;
    }
    if (indicator_)
        box_->addSubview(indicator_);
    setNeedsLayout();
}

const std::string& ProgressHUD::labelText() const { return label_->text(); }
const std::string& ProgressHUD::detailsLabelText() const { return detailsLabel_->text(); }
const Color& ProgressHUD::labelColor() const { return label_->textColor(); }
const Color& ProgressHUD::detailsLabelColor() const { return detailsLabel_->textColor(); }

void ProgressHUD::setLabelText(const std::string& text) {
    label_->setText(text);
    label_->setHidden(text.empty());
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(const std::string& text) {
    detailsLabel_->setText(text);
    detailsLabel_->setHidden(text.empty());
    setNeedsLayout();
}

void ProgressHUD::setLabelColor(const Color& color) { label_->setTextColor(color); }
void ProgressHUD::setDetailsLabelColor(const Color& color) { detailsLabel_->setTextColor(color); }

Rect ProgressHUD::boxFrame() const { return box_->frame(); }

void ProgressHUD::layoutSubviews() {
    const Rect area = bounds();
    const double maxTextWidth = std::max(0.0, area.width() - 4 * kMargin);

    Size indicatorSize = indicator_ ? indicator_->frame().size : Size{};
    Size labelSize, detailsSize;
    if (!label_->text().empty()) {
        labelSize = label_->sizeThatFits({maxTextWidth, area.height()});
        labelSize.width = std::min(labelSize.width, maxTextWidth);
    }
    if (!detailsLabel_->text().empty()) {
        detailsSize = detailsLabel_->sizeThatFits({maxTextWidth, area.height()});
        detailsSize.width = std::min(detailsSize.width, maxTextWidth);
    }

    double contentWidth = std::max({indicatorSize.width, labelSize.width, detailsSize.width});
    double contentHeight = indicatorSize.height;
    for (const Size& text : {labelSize, detailsSize})
        if (text.height > 0)
            contentHeight += (contentHeight > 0 ? kPadding : 0) + text.height;

    Size boxSize{contentWidth + 2 * kMargin, contentHeight + 2 * kMargin};
    boxSize.width = std::max(boxSize.width, boxSize.height);  // never taller than wide
    box_->setFrame({area.midX() - boxSize.width / 2, area.midY() - boxSize.height / 2,
                    boxSize.width, boxSize.height});

    double y = kMargin;
    if (indicator_) {
        indicator_->setFrame({(boxSize.width - indicatorSize.width) / 2, y, indicatorSize.width,
                              indicatorSize.height});
        y += indicatorSize.height;
    }
    for (auto& [label, size] : {std::pair{label_, labelSize}, std::pair{detailsLabel_, detailsSize}}) {
        if (size.height <= 0)
            continue;
        if (y > kMargin)
            y += kPadding;
        label->setFrame({(boxSize.width - size.width) / 2, y, size.width, size.height});
        y += size.height;
    }
}

void ProgressHUD::show(bool animated) {
    showing_ = true;
    ++generation_;
    setNeedsLayout();
    layoutIfNeeded();
    if (!animated) {
        setTransform(AffineTransform::identity());
        setAlpha(1);
        return;
    }
    if (animationType == ProgressHUDAnimation::Zoom && alpha() <= 0)
        setTransform(AffineTransform::scale(kZoomInScale, kZoomInScale));
    View::animateWithDuration(kProgressHUDAnimationDuration, [this] {
        setTransform(AffineTransform::identity());
        setAlpha(1);
    });
}

void ProgressHUD::hide(bool animated) {
    showing_ = false;
    const unsigned generation = ++generation_;
    if (!animated) {
        setAlpha(0);
        finishHiding();
        return;
    }
    std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(sharedFromThis());
    View::animateWithDuration(kProgressHUDAnimationDuration, [this] {
        if (animationType == ProgressHUDAnimation::Zoom)
            setTransform(AffineTransform::scale(kZoomOutScale, kZoomOutScale));
        setAlpha(0);
    }, [weak, generation](bool) {
        auto hud = weak.lock();
        if (hud && hud->generation_ == generation)
            hud->finishHiding();
    });
}

void ProgressHUD::hide(bool animated, double afterDelay) {
    std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(sharedFromThis());
    base::RunLoop::main().perform(this, weak, kDelayedHide, afterDelay, [weak, animated] {
        if (auto hud = weak.lock())
            hud->hide(animated);
    });
}

void ProgressHUD::finishHiding() {
    setTransform(AffineTransform::identity());
    auto self = sharedFromThis();  // the superview may hold the last reference
    if (removeFromSuperViewOnHide)
        removeFromSuperview();
    if (auto observer = delegate.lock())
        observer->hudWasHidden(*this);
}

}  // namespace ui
