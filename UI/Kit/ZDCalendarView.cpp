#include "UI/Kit/ZDCalendarView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "UI/Kit/NSDateEX.h"
#include "base/Calendar.h"
#include "ui/Label.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

std::shared_ptr<ZDCalendarView> ZDCalendarView::create() {
    return create({0, 0, kWidth, 0});
}

std::shared_ptr<ZDCalendarView> ZDCalendarView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDCalendarView> view(new ZDCalendarView());
    view->initWithFrame({frame.x(), frame.y(), kWidth, 0});
    return view;
}

void ZDCalendarView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setContentMode(ui::ContentMode::Top);
    setClipsToBounds(true);

    std::weak_ptr<ZDCalendarView> weak = std::static_pointer_cast<ZDCalendarView>(sharedFromThis());
    auto left = ui::SwipeGestureRecognizer::create([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->swipeLeft(r);
    });
    left->direction = ui::SwipeDirectionLeft;
    addGestureRecognizer(left);
    auto right = ui::SwipeGestureRecognizer::create([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->swipeRight(r);
    });
    right->direction = ui::SwipeDirectionRight;
    addGestureRecognizer(right);

    interfaceColors_ = {
        {kZDCHeaderColor, ui::Color::whiteColor()},
        {kZDCCellColor, ui::Color::whiteColor()},
        {kZDCDayTextColor, ui::Color::black()},
        {kZDCOtherMonthDayTextColor, ui::Color::gray()},
        {kZDCTodayMarkColor, ui::Color::darkGray()},
        {kZDCTodayMarkTextColor, ui::Color::whiteColor()},
        {kZDCPassedDayTextColor, ui::Color::white(0.75)},
        {kZDCMarkColor, ui::Color::rgba(1, 0, 0)},
        {kZDCMarkTextColor, ui::Color::whiteColor()},
        {kZDCSelectColor, ui::Color::rgba(0, 0, 1)},
        {kZDCSelectTextColor, ui::Color::whiteColor()},
        {kZDCUnselectableColor, ui::Color::white(0.9)},
        {kZDCUnselectableTextColor, ui::Color::gray()},
        {kZDCMonthTitleColor, ui::Color::rgba(0.6, 0.4, 0.2)},
        {kZDCMonthArrowColor, ui::Color::black()},
        {kZDCMonthArrowDisabledColor, ui::Color::gray()},
        {kZDCWeekdayTitleColor, ui::Color::darkGray()},
        {kZDCCellLineColor, ui::Color::white(0.85)},
        {kZDCCellLineBevelColor, ui::Color::white(0.95)},
    };

    labelCurrentMonth_ = ui::Label::create({12, 2, 300, 40});
    labelCurrentMonth_->setBackgroundColor(ui::Color::clear());
    labelCurrentMonth_->setFont(ui::Font::named("Helvetica", 22));
    labelCurrentMonth_->setTextColor(getColor(kZDCMonthTitleColor));
    labelCurrentMonth_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(labelCurrentMonth_);

    labelGotoToday_ = ui::Label::create({0, 0, 38, 18});
    labelGotoToday_->setText("今天");
    labelGotoToday_->setTextColor(ui::Color::whiteColor());
    labelGotoToday_->setFont(ui::Font::named("Helvetica", 11));
    labelGotoToday_->setBackgroundColor(ui::Color::white(0.8));
    labelGotoToday_->setTextAlignment(ui::TextAlignment::Center);
    labelGotoToday_->layer()->setCornerRadius(5);
    labelGotoToday_->userInteractionEnabled = true;
    labelGotoToday_->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->showToday();
    }));
    labelGotoToday_->setHidden(true);
    addSubview(labelGotoToday_);

    currentMonth_ = base::startOfDay(base::Date::now());
    updateSize(false);
}

void ZDCalendarView::setFlag(bool& field, bool value) {
    if (field == value)
        return;
    field = value;
    setNeedsDisplay();
}

void ZDCalendarView::clearSelection() {
    selectedDate_.reset();
    selectedDates_.clear();
    selectedDateKeys_.clear();
}

void ZDCalendarView::setMultiselect(bool on) {
    if (multiselect_ == on)
        return;
    multiselect_ = on;
    clearSelection();
    setNeedsDisplay();
}

void ZDCalendarView::setSelectMode(int mode) {
    if (selectMode_ == mode)
        return;
    selectMode_ = mode;
    clearSelection();
    setNeedsDisplay();
}

void ZDCalendarView::setMondayAsFirstDay(bool on) {
    if (mondayAsFirstDay_ == on)
        return;
    const double before = calendarHeight();
    mondayAsFirstDay_ = on;
    NSDateEX::setMondayAsFirst(on);
    setNeedsDisplay();
    if (calendarHeight() != before)
        updateSize(false);
}

void ZDCalendarView::setFillShape(int shape) {
    if (fillShape_ == shape)
        return;
    fillShape_ = shape;
    setNeedsDisplay();
}

void ZDCalendarView::setTitleMonthPosition(int position) {
    if (titleMonthPosition_ == position)
        return;
    if (position == 0)
        labelCurrentMonth_->setTextAlignment(ui::TextAlignment::Left);
    else if (position == 1)
        labelCurrentMonth_->setTextAlignment(ui::TextAlignment::Center);
    else if (position == 2)
        labelCurrentMonth_->setTextAlignment(ui::TextAlignment::Right);
    titleMonthPosition_ = position;
    setNeedsDisplay();
}

void ZDCalendarView::setWeekdayNames(const std::vector<std::string>& names) {
    if (names.size() != 7 || std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); }))
        return;
    weekdayNames_ = names;
    setNeedsDisplay();
}

void ZDCalendarView::setColorForKey(const ui::Color& color, const std::string& key) {
    interfaceColors_[key] = color;
    if (key == kZDCMonthTitleColor)
        labelCurrentMonth_->setTextColor(color);
    else
        setNeedsDisplay();
}

ui::Color ZDCalendarView::getColor(const std::string& key) const {
    auto found = interfaceColors_.find(key);
    return found == interfaceColors_.end() ? ui::Color::black() : found->second;
}

std::string ZDCalendarView::dateKey(base::Date date) {
    const auto f = base::calendarFields(date);
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d/%d", f.year, f.month, f.day);
    return text;
}

void ZDCalendarView::setSelectedDate(base::Date date) {
    if (multiselect_ || (selectedDate_ && *selectedDate_ == date))
        return;
    selectedDate_ = date;
    gotoDate(date);
    if (auto d = delegate.lock())
        d->calendarViewDateSelected(*this, date);
}

void ZDCalendarView::setSelectableDates(std::shared_ptr<const std::vector<base::Date>> dates) {
    if (dates == selectableDates_)
        return;
    selectableDates_ = std::move(dates);
    clearSelection();
    selectableDateKeys_.clear();
    if (selectableDates_)
        for (const auto& date : *selectableDates_)
            selectableDateKeys_.insert(dateKey(date));
    setNeedsDisplay();
}

void ZDCalendarView::markDates(const std::vector<base::Date>& dates) {
    markedDates_ = dates;
    markedProperties_.assign(dates.size(),
                             ZDCalendarMark{defaultMarkMode, getColor(kZDCMarkColor), getColor(kZDCMarkTextColor)});
    generateMarkedDateKeys();
    setNeedsDisplay();
}

void ZDCalendarView::markDatesWithProperties(const std::vector<base::Date>& dates,
                                             const std::vector<ZDCalendarMark>& properties) {
    if (dates.size() != properties.size())
        return;
    markedDates_ = dates;
    markedProperties_ = properties;
    generateMarkedDateKeys();
    setNeedsDisplay();
}

void ZDCalendarView::generateMarkedDateKeys() {
    markedDateKeys_.clear();
    for (size_t i = 0; i < markedDates_.size(); ++i)
        markedDateKeys_[dateKey(markedDates_[i])] = markedProperties_[i];
}

std::vector<int> ZDCalendarView::getCurrentMonth() const {
    const auto f = base::calendarFields(currentMonth_);
    return {f.year, f.month};
}

int ZDCalendarView::lead() const {
    return NSDateEX::firstWeekDayInMonth(currentMonth_) - 1;
}

int ZDCalendarView::daysInShown() const {
    return NSDateEX::numDaysInMonth(currentMonth_);
}

int ZDCalendarView::daysInPrevious() const {
    return NSDateEX::numDaysInMonth(NSDateEX::offsetMonth(currentMonth_, -1));
}

int ZDCalendarView::weekStartCell() const {
    return 7 * ((NSDateEX::day(currentMonth_) + lead() - 1) / 7);
}

int ZDCalendarView::numRows() const {
    if (viewMode_ == 1)
        return 1;
    return (daysInShown() + lead() + 6) / 7;
}

ZDCalendarView::CellDay ZDCalendarView::dayOfCell(int cell) const {
    const auto f = base::calendarFields(currentMonth_);
    const int l = lead(), days = daysInShown();
    if (cell < l) {
        const bool january = f.month == 1;
        return {january ? f.year - 1 : f.year, january ? 12 : f.month - 1, cell - l + daysInPrevious() + 1, false};
    }
    if (cell < l + days)
        return {f.year, f.month, cell - l + 1, true};
    const bool december = f.month == 12;
    return {december ? f.year + 1 : f.year, december ? 1 : f.month + 1, cell - l - days + 1, false};
}

int ZDCalendarView::cellIndex(int year, int month, int day) const {
    const auto f = base::calendarFields(currentMonth_);
    const int index = f.year * 12 + f.month - 1, other = year * 12 + month - 1;
    if (other == index)
        return day + lead() - 1;
    if (other == index - 1)
        return day + lead() - daysInPrevious() - 1;
    if (other == index + 1)
        return day + lead() + daysInShown() - 1;
    return -1;
}

ui::Rect ZDCalendarView::cellRect(int cell) const {
    const int column = cell % 7;
    const int row = viewMode_ == 1 ? 0 : cell / 7;
    const double x = kCellWidth * column - 1;
    if (row == 0)
        return {x, 58.5, kCellWidth, 37.5};
    return {x, kHeaderHeight + kRowHeight * row, kCellWidth, kRowHeight};
}

void ZDCalendarView::selectDate(int day) {
    const auto shown = base::calendarFields(currentMonth_);
    const base::Date date = base::dateFromFields({shown.year, shown.month, day});
    const auto f = base::calendarFields(date);
    const bool otherMonth = f.year != shown.year || f.month != shown.month;
    if (!showOtherMonthDays_ && otherMonth)
        return;
    const std::string key = dateKey(date);
    if (selectMode_ == 1 && !selectableDateKeys_.count(key))
        return;
    bool selected = false, deselected = false;
    base::Date reported = date;
    if (multiselect_) {
        if (auto found = selectedDateKeys_.find(key); found != selectedDateKeys_.end()) {
            reported = found->second;
            std::erase(selectedDates_, found->second);
            selectedDateKeys_.erase(found);
            deselected = true;
        } else if (multiselectCount < 0 || static_cast<int>(selectedDates_.size()) < multiselectCount) {
            selectedDates_.push_back(date);
            selectedDateKeys_[key] = date;
            selected = true;
        }
    } else {
        selectedDate_ = date;
        selected = true;
    }
    if (viewMode_ == 0 && autoscrollToMonth && showOtherMonthDays_ && otherMonth) {
        if (f.year * 12 + f.month < shown.year * 12 + shown.month)
            showPreviousMonth();
        else
            showNextMonth();
    }
    if (auto d = delegate.lock()) {
        if (selected)
            d->calendarViewDateSelected(*this, reported);
        else if (deselected)
            d->calendarViewDateDeselected(*this, reported);
    }
    setNeedsDisplay();
}

void ZDCalendarView::touchesEnded(const ui::TouchSet& touches, ui::Event&) {
    if (touches.empty())
        return;
    const ui::Point p = touches.front()->locationInView(this);
    if (p.y > kHeaderHeight) {
        const int row = static_cast<int>(std::floor((p.y - kHeaderHeight) / kRowHeight));
        const int column = static_cast<int>(std::floor(p.x / kCellWidth));
        const int cell = 7 * row + column;
        if (viewMode_ == 0)
            selectDate(cell - lead() + 1);
        else
            selectDate(weekStartCell() + cell - lead() + 1);
        return;
    }
    if (!showSwitchButtons_)
        return;
    const double w = frame().width();
    if (ui::Rect(0, 0, 50, 40).contains(p) && previousButtonEnabled_) {
        viewMode_ == 1 ? showPreviousWeek() : showPreviousMonth();
    } else if (ui::Rect(w - 50, 0, 50, 40).contains(p) && nextButtonEnabled_) {
        viewMode_ == 1 ? showNextWeek() : showNextMonth();
    } else if (labelCurrentMonth_->frame().contains(p)) {
        showToday();
    }
}

void ZDCalendarView::updateSize(bool animated) {
    const double before = frame().height();
    ui::Rect f = frame();
    f.size.height = calendarHeight();
    setFrame(f);
    setNeedsDisplay();
    if (before != f.height())
        if (auto d = delegate.lock())
            d->calendarViewWillResizeFromToInSeconds(*this, before, f.height(), animated ? kAnimationDuration : 0);
}
