// The calendar's moves between months and weeks and between its two modes, each animated for
// 0.3 s with pictures of the grid taken before and after the change.
#include <algorithm>

#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/ZDCalendarView.h"
#include "base/Calendar.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

std::shared_ptr<ui::Image> ZDCalendarView::drawCurrentState() {
    auto context = ui::GraphicsContext::imageContext({kWidth, numRows() * kRowHeight + 1},
                                                     ui::Opacity::Transparent,
                                                     ui::Screen::mainScreen()->scale());
    context->translate(0, -kHeaderHeight);
    layer()->renderInContext(*context);
    return context->makeImage();
}

void ZDCalendarView::finishAnimation(const std::string& name, const std::shared_ptr<ui::View>& leftover) {
    for (auto* picture : {&animationView_A_, &animationView_B_}) {
        if (*picture)
            (*picture)->removeFromSuperview();
        picture->reset();
    }
    if (leftover)
        leftover->removeFromSuperview();
    isAnimating_ = false;
    if (auto d = delegate.lock())
        d->calendarViewAnimationDidStopFor(*this, name);
}

void ZDCalendarView::animateMove(std::function<void(ZDCalendarView&)> changes, std::string name,
                                 std::shared_ptr<ui::View> leftover) {
    auto self = std::static_pointer_cast<ZDCalendarView>(sharedFromThis());
    std::weak_ptr<ZDCalendarView> weak = self;
    ui::View::animateWithDuration(
        kAnimationDuration, [self, changes = std::move(changes)] { changes(*self); },
        [weak, name = std::move(name), leftover = std::move(leftover)](bool) {
            if (auto calendar = weak.lock())
                calendar->finishAnimation(name, leftover);
        });
}

void ZDCalendarView::showPictureOverGrid(const std::shared_ptr<ui::Image>& picture) {
    animationView_A_ = ui::ImageView::withImage(picture);
    const ui::Size size = animationView_A_->frame().size;
    animationView_A_->setFrame({0, kHeaderHeight, size.width, size.height});
    addSubview(animationView_A_);
}

std::shared_ptr<ui::View> ZDCalendarView::makeContainer(double previousHeight) {
    auto container =
        ui::View::create({0, kHeaderHeight, kWidth, std::max(previousHeight, calendarHeight()) - kHeaderHeight});
    container->setClipsToBounds(true);
    addSubview(container);
    return container;
}

void ZDCalendarView::showNextMonth() {
    stepMonth(1);
}

void ZDCalendarView::showPreviousMonth() {
    stepMonth(-1);
}

void ZDCalendarView::stepMonth(int months) {
    if (isAnimating_ || viewMode_ != 0)
        return;
    isAnimating_ = true;
    setNeedsDisplay();
    const double before = calendarHeight();
    auto pictureA = drawCurrentState();
    currentMonth_ = NSDateEX::offsetMonth(currentMonth_, months);
    setNeedsDisplay();
    auto pictureB = drawCurrentState();
    auto container = makeContainer(before);
    animationView_A_ = ui::ImageView::withImage(pictureA);
    animationView_B_ = ui::ImageView::withImage(pictureB);
    container->addSubview(animationView_A_);
    container->addSubview(animationView_B_);
    const double widthA = animationView_A_->frame().width(), widthB = animationView_B_->frame().width();
    ui::Rect b = animationView_B_->frame();
    b.origin = {months > 0 ? container->frame().width() : -widthB, 0};
    animationView_B_->setFrame(b);
    animateMove(
        [months, widthA](ZDCalendarView& calendar) {
            calendar.updateSize(true);
            ui::Rect nb = calendar.animationView_B_->frame();
            nb.origin.x = 0;
            calendar.animationView_B_->setFrame(nb);
            ui::Rect na = calendar.animationView_A_->frame();
            na.origin.x = months > 0 ? -widthA : widthA;
            calendar.animationView_A_->setFrame(na);
        },
        months > 0 ? "showNextMonth" : "showPreviousMonth", container);
}

void ZDCalendarView::showNextWeek() {
    if (isAnimating_ || viewMode_ != 1)
        return;
    isAnimating_ = true;
    auto oldWeek = ui::ImageView::withImage(drawCurrentState());
    oldWeek->setFrame({0, kHeaderHeight, oldWeek->frame().width(), oldWeek->frame().height()});
    currentMonth_ = NSDateEX::offsetDay(currentMonth_, 7);
    setNeedsDisplay();
    auto newWeek = drawCurrentState();
    addSubview(oldWeek);
    animationView_A_ = ui::ImageView::withImage(newWeek);
    const ui::Size size = animationView_A_->frame().size;
    animationView_A_->setFrame({frame().width(), kHeaderHeight, size.width, size.height});
    addSubview(animationView_A_);
    animateMove(
        [](ZDCalendarView& calendar) {
            ui::Rect a = calendar.animationView_A_->frame();
            a.origin.x = 0;
            calendar.animationView_A_->setFrame(a);
        },
        "showNextWeek", oldWeek);
}

void ZDCalendarView::showPreviousWeek() {
    if (isAnimating_ || viewMode_ != 1)
        return;
    isAnimating_ = true;
    auto oldWeek = drawCurrentState();
    currentMonth_ = NSDateEX::offsetDay(currentMonth_, -7);
    setNeedsDisplay();
    showPictureOverGrid(oldWeek);
    animateMove(
        [](ZDCalendarView& calendar) {
            ui::Rect a = calendar.animationView_A_->frame();
            a.origin.x = calendar.frame().width();
            calendar.animationView_A_->setFrame(a);
        },
        "showPreviousWeek");
}

void ZDCalendarView::switchToWeekMode(std::optional<base::Date> date) {
    if (isAnimating_)
        return;
    const base::Date day = base::startOfDay(date.value_or(base::Date::now()));
    if (viewMode_ == 1) {
        currentMonth_ = day;
        setNeedsDisplay();
        return;
    }
    isAnimating_ = true;
    const double before = calendarHeight();
    setNeedsDisplay();
    auto picture = drawCurrentState();
    viewMode_ = 1;
    currentMonth_ = day;
    setNeedsDisplay();
    auto container = makeContainer(before);
    animationView_A_ = ui::ImageView::withImage(picture);
    container->addSubview(animationView_A_);
    animateMove(
        [container](ZDCalendarView& calendar) {
            calendar.updateSize(true);
            ui::Rect a = calendar.animationView_A_->frame();
            a.origin.y = 40 - a.height();
            calendar.animationView_A_->setFrame(a);
            container->setAlpha(0);
        },
        "switchToWeekMode", container);
}

void ZDCalendarView::switchToNormalMode() {
    if (isAnimating_ || viewMode_ != 1)
        return;
    isAnimating_ = true;
    setNeedsDisplay();
    auto picture = drawCurrentState();
    viewMode_ = 0;
    setNeedsDisplay();
    showPictureOverGrid(picture);
    animateMove(
        [](ZDCalendarView& calendar) {
            calendar.updateSize(true);
            calendar.animationView_A_->setAlpha(0);
        },
        "switchToNormalMode");
}

void ZDCalendarView::gotoDate(base::Date date) {
    if (isAnimating_)
        return;
    if (viewMode_ == 1) {
        switchToWeekMode(date);
        return;
    }
    currentMonth_ = base::startOfDay(date);
    isAnimating_ = true;
    animateMove([](ZDCalendarView& calendar) { calendar.updateSize(true); }, "gotoDate");
}

void ZDCalendarView::showToday() {
    gotoDate(base::Date::now());
}

void ZDCalendarView::swipeLeft(ui::GestureRecognizer&) {
    viewMode_ == 1 ? showNextWeek() : showNextMonth();
}

void ZDCalendarView::swipeRight(ui::GestureRecognizer&) {
    viewMode_ == 1 ? showPreviousWeek() : showPreviousMonth();
}
