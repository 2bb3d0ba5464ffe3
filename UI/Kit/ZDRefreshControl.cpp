#include "UI/Kit/ZDRefreshControl.h"

#include <algorithm>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "UI/Kit/ZDShapeProgressView.h"
#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/UserDefaults.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace {

constexpr double kHeight = 60;           // the control's height and the trigger distance
constexpr double kProgressStart = 15;    // the slice starts to grow after this much pull
constexpr double kReturnHysteresis = 59; // back to Normal once the pull is under this

// The control's place among the scroll view's subviews: the back, but above a table's
// background view, which the table keeps first so that its rows lie in front of it.
size_t backIndexIn(const ui::ScrollView& scrollView) {
    const auto* table = dynamic_cast<const ui::TableView*>(&scrollView);
    const auto& subviews = scrollView.subviews();
    return table && table->backgroundView() && !subviews.empty() && subviews.front() == table->backgroundView() ? 1 : 0;
}

// The localized format with its first "%@" replaced by `argument`.
std::string applyFormat(const std::string& format, const std::string& argument) {
    std::string text = format;
    auto at = text.find("%@");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

}  // namespace

std::shared_ptr<ZDRefreshControl> ZDRefreshControl::create(const std::shared_ptr<ui::ScrollView>& scrollView) {
    std::shared_ptr<ZDRefreshControl> control(new ZDRefreshControl);
    control->initInScrollView(scrollView);
    return control;
}

ZDRefreshControl::~ZDRefreshControl() = default;

void ZDRefreshControl::initInScrollView(const std::shared_ptr<ui::ScrollView>& scrollView) {
    initWithFrame(ui::Rect(0, 0, scrollView ? scrollView->frame().size.width : 0, kHeight));
    setBackgroundColor(ui::Color::clear());
    scrollView_ = scrollView;
    if (scrollView) {
        originalContentInset_ = scrollView->contentInset();
        seenContentInset_ = originalContentInset_;
    }
    canTriggerRefresh = true;
    ignoreScrollViewContentInset = false;
    if (scrollView) scrollView->insertSubviewAtIndex(sharedFromThis(), backIndexIn(*scrollView));

    indicatorView_ = ZDShapeProgressView::create(ui::Rect(100, 15, 25, 25));
    indicatorView_->setShapeImage(ZDImage::imageNamed("darev_loading_new"));
    indicatorView_->setProgress(0);
    addSubview(indicatorView_);

    statusLabel_ = ui::Label::create(ui::Rect(135, 12, 100, 18));
    statusLabel_->setFont(ui::Font::systemFont(13));
    statusLabel_->setTextColor(ui::Color::black());
    addSubview(statusLabel_);

    lastUpdatedLabel_ = ui::Label::create(ui::Rect(135, 32, 120, 16));
    lastUpdatedLabel_->setFont(ui::Font::systemFont(12));
    lastUpdatedLabel_->setTextColor(UIColorEX::colorWithHexValue(0x6E6E6E));
    addSubview(lastUpdatedLabel_);

    statusText_ = {base::Bundle::localizedString("Release to refresh"),
                   base::Bundle::localizedString("Pull down to refresh"),
                   base::Bundle::localizedString("Do refresh")};
    setState(ZDRefreshNormal);
    setHidden(true);
}

void ZDRefreshControl::willMoveToSuperview(ui::View* newSuperview) {
    View::willMoveToSuperview(newSuperview);
    if (!newSuperview) scrollView_.reset();
}

void ZDRefreshControl::observeContentInset() {
    auto scrollView = scrollView_.lock();
    if (!scrollView) return;
    const ui::EdgeInsets inset = scrollView->contentInset();
    if (inset == seenContentInset_) return;
    seenContentInset_ = inset;
    if (state_ != ZDRefreshLoading) originalContentInset_ = inset;
}

void ZDRefreshControl::setState(int state) {
    // Inset changes up to now were made in the old state: take them before it changes.
    observeContentInset();
    if (state >= 0 && state < static_cast<int>(statusText_.size())) statusLabel_->setText(statusText_[state]);
    if (state == ZDRefreshLoading) {
        indicatorView_->startAnimation();
    } else if (state == ZDRefreshNormal) {
        refreshLastUpdatedDate();
        if (indicatorView_->isAnimating()) indicatorView_->endAnimation();
    } else if (state == ZDRefreshPulling) {
        if (indicatorView_->isAnimating()) indicatorView_->endAnimation();
    }
    state_ = state;
}

void ZDRefreshControl::setStatusText(const std::string& text, int status) {
    if (status >= 0 && status < static_cast<int>(statusText_.size())) statusText_[status] = text;
    setState(state_);
}

void ZDRefreshControl::setAttachBottom(bool attachBottom) {
    attachBottom_ = attachBottom;
    ui::Rect rect = frame();
    if (attachBottom) {
        auto scrollView = scrollView_.lock();
        rect.origin.y = scrollView ? contentEnd(*scrollView) - kHeight : 0;
    } else {
        rect.origin.y = 0;
    }
    setFrame(rect);
}

bool ZDRefreshControl::delegateIsLoading() {
    auto target = delegate.lock();
    return target && target->refreshDataSourceIsLoading(*this);
}

// Where the content ends when it rests at its bottom: its own end, or for content shorter than
// the view the bottom of the view, less the resting top inset (which the content sits below).
double ZDRefreshControl::contentEnd(const ui::ScrollView& scrollView) const {
    return std::max(scrollView.contentSize().height, scrollView.bounds().size.height - originalContentInset_.top);
}

double ZDRefreshControl::currentPull(const ui::ScrollView& scrollView) const {
    const double offY = scrollView.contentOffset().y;
    const double top = originalContentInset_.top;
    if (!attachBottom_) return offY + top;
    // How far the view's bottom edge lies past the content's end: 0 at rest at the bottom
    // whatever the top inset (a table under the bars rests with its end at the view's bottom).
    return offY + scrollView.bounds().size.height - contentEnd(scrollView);
}

void ZDRefreshControl::refreshScrollViewDidScroll() {
    auto scrollView = scrollView_.lock();
    if (!scrollView) return;
    observeContentInset();
    ensureInBack();
    const bool loading = delegateIsLoading();
    const double pull = currentPull(*scrollView);
    const double top = originalContentInset_.top;
    ui::Rect rect = frame();
    if (!attachBottom_) {
        rect.origin.y = ignoreScrollViewContentInset ? pull - top : pull;
        setFrame(rect);
        setHidden(pull >= 0);
        // The slice starts to grow at 15 points and is full at 60; the indicator clamps the
        // share, so a short pull shows nothing rather than a reversed slice.
        indicatorView_->setProgress(pull < 0 ? std::min(1.0, (-pull - kProgressStart) / (kHeight - kProgressStart)) : 0);
        if (state_ == ZDRefreshNormal && pull < -kHeight && !loading) {
            setState(ZDRefreshPulling);
        } else if (state_ == ZDRefreshPulling && pull > -kReturnHysteresis && !loading) {
            setState(ZDRefreshNormal);
        }
    } else {
        rect.origin.y = pull + contentEnd(*scrollView) - kHeight - (ignoreScrollViewContentInset ? top : 0);
        setFrame(rect);
        setHidden(pull <= 0);
        indicatorView_->setProgress(pull > 0 ? std::min(1.0, pull / kHeight) : 0);
        if (state_ == ZDRefreshNormal && pull > kHeight && !loading) {
            setState(ZDRefreshPulling);
        } else if (state_ == ZDRefreshPulling && pull < kReturnHysteresis && !loading) {
            setState(ZDRefreshNormal);
        }
    }
}

void ZDRefreshControl::refreshScrollViewDidEndDragging() {
    if (!canTriggerRefresh) return;
    auto scrollView = scrollView_.lock();
    if (!scrollView) return;
    observeContentInset();
    const bool loading = delegateIsLoading();
    const double pull = currentPull(*scrollView);
    if (loading) return;
    ui::EdgeInsets inset = originalContentInset_;
    if (!attachBottom_ && pull <= -kHeight) {
        trigger();
        inset.top += kHeight;
    } else if (attachBottom_ && pull >= kHeight) {
        trigger();
        inset.bottom += kHeight;
    } else {
        return;
    }
    // The delegate may have dropped the control (and its scroll view) while reloading.
    if (auto target = scrollView_.lock()) target->setContentInset(inset);
}

void ZDRefreshControl::trigger() {
    if (auto target = delegate.lock()) target->refreshDidTriggerRefresh(*this);
    setState(ZDRefreshLoading);
}

void ZDRefreshControl::refreshScrollViewDidFinishedLoading() {
    if (state_ == ZDRefreshNormal) return;
    setState(ZDRefreshNormal);
    auto scrollView = scrollView_.lock();
    if (!scrollView) return;
    const ui::EdgeInsets inset = originalContentInset_;
    std::weak_ptr<ui::ScrollView> weak = scrollView;
    ui::View::animateWithDuration(0.3, [weak, inset] {
        if (auto target = weak.lock()) target->setContentInset(inset);
    });
}

void ZDRefreshControl::refreshLastUpdatedDate() {
    auto target = delegate.lock();
    std::optional<base::Date> date = target ? target->refreshDataSourceLastUpdated(*this) : std::nullopt;
    if (!date) {
        lastUpdatedLabel_->setText("");
        return;
    }
    const std::string time = base::DateFormatter("HH:mm").format(*date);
    lastUpdatedLabel_->setText(applyFormat(base::Bundle::localizedString("Last Updated Fmt"), time));
    auto defaults = base::UserDefaults::standard();
    defaults->setObject(base::Json(lastUpdatedLabel_->text()), ZDRefreshControlLastRefreshKey);
    defaults->synchronize();
}

void ZDRefreshControl::ensureInBack() {
    auto scrollView = scrollView_.lock();
    if (!scrollView) return;
    const auto& subviews = scrollView->subviews();
    const size_t index = backIndexIn(*scrollView);
    if (subviews.size() <= index || subviews[index].get() != this)
        scrollView->insertSubviewAtIndex(sharedFromThis(), index);
}
