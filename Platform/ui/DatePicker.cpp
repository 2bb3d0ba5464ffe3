#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Device.h"
#include "ui/PickerView.h"

namespace ui {

namespace {

constexpr int kDaysAround = 3650;  // DateAndTime without bounds: days shown either side
constexpr int kMaxDayRows = 40000;

const char* const kMonthNames[12] = {"January", "February", "March", "April", "May", "June", "July",
                                     "August", "September", "October", "November", "December"};
const char* const kShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kZhWeekdays[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

std::string format(const char* pattern, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

}  // namespace

// The picker's data source and delegate: the date picker's columns.
class DatePicker::Wheels final : public PickerViewDataSource, public PickerViewDelegate {
public:
    explicit Wheels(std::weak_ptr<DatePicker> owner) : owner_(std::move(owner)) {}
    int numberOfComponentsInPickerView(PickerView&) override {
        auto owner = owner_.lock();
        return owner ? static_cast<int>(owner->columns_.size()) : 0;
    }
    int pickerViewNumberOfRowsInComponent(PickerView&, int component) override {
        auto owner = owner_.lock();
        return owner ? owner->rowCount(owner->columns_.at(component)) : 0;
    }
    std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int component) override {
        auto owner = owner_.lock();
        return owner ? std::optional(owner->title(owner->columns_.at(component), row)) : std::nullopt;
    }
    // The day column of DateAndTime takes half the width; others share the width evenly.
    std::optional<double> pickerViewWidthForComponent(PickerView& picker, int component) override {
        auto owner = owner_.lock();
        if (!owner || owner->mode_ != DatePickerMode::DateAndTime)
            return std::nullopt;
        double width = picker.bounds().width() - 8;
        return component == 0 ? width / 2 : width / 4;
    }
    void pickerViewDidSelectRow(PickerView&, int, int component) override {
        if (auto owner = owner_.lock())
            owner->wheelsChanged(component);
    }

private:
    std::weak_ptr<DatePicker> owner_;
};

std::shared_ptr<DatePicker> DatePicker::create(const Rect& frame) {
    auto picker = std::shared_ptr<DatePicker>(new DatePicker());
    picker->initWithFrame(frame);
    return picker;
}

void DatePicker::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame.size == Size{} ? Rect(frame.origin, {320, 216}) : frame);
    date_ = base::Date::now();
    wheels_ = std::make_shared<Wheels>(std::static_pointer_cast<DatePicker>(shared_from_this()));
    picker_ = PickerView::create(bounds());
    picker_->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    picker_->setShowsSelectionIndicator(true);
    picker_->setDataSource(wheels_);
    picker_->setDelegate(wheels_);
    addSubview(picker_);
    rebuildColumns();
}

Size DatePicker::sizeThatFits(Size size) const {
    return {size.width > 0 ? size.width : 320, 216};
}

void DatePicker::layoutSubviews() {
    Control::layoutSubviews();
    picker_->setFrame(bounds());
}

// Settings.

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    rebuildColumns();
}

void DatePicker::setDate(base::Date date, bool animated) {
    date_ = clamped(date);
    showValue(animated);
}

void DatePicker::setMinimumDate(std::optional<base::Date> date) {
    minimumDate_ = date;
    dayCount_ = 0;
    date_ = clamped(date_);
    rebuildColumns();
}

void DatePicker::setMaximumDate(std::optional<base::Date> date) {
    maximumDate_ = date;
    dayCount_ = 0;
    date_ = clamped(date_);
    rebuildColumns();
}

void DatePicker::setMinuteInterval(int interval) {
    if (interval < 1 || interval > 30 || 60 % interval != 0)
        return;
    minuteInterval_ = interval;
    rebuildColumns();
}

void DatePicker::setLocale(const std::string& locale) {
    locale_ = locale;
    picker_->reloadAllComponents();
}

void DatePicker::setTimeZone(std::optional<base::TimeZone> zone) {
    timeZone_ = std::move(zone);
    dayCount_ = 0;
    rebuildColumns();
}

void DatePicker::setCountDownDuration(double seconds) {
    double minutes = std::floor(std::clamp(seconds, 0.0, 23 * 3600.0 + 59 * 60) / 60);
    countDownDuration_ = minutes * 60;
    showValue(false);
}

base::Date DatePicker::clamped(base::Date date) const {
    bool ordered = !minimumDate_ || !maximumDate_ || *minimumDate_ <= *maximumDate_;
    if (!ordered)
        return date;
    if (minimumDate_ && date < *minimumDate_)
        return *minimumDate_;
    if (maximumDate_ && date > *maximumDate_)
        return *maximumDate_;
    return date;
}

// Columns and rows.

void DatePicker::rebuildColumns() {
    switch (mode_) {
    case DatePickerMode::Date: columns_ = {Column::Year, Column::Month, Column::Day}; break;
    case DatePickerMode::Time: columns_ = {Column::Hour, Column::Minute}; break;
    case DatePickerMode::DateAndTime: columns_ = {Column::DayOfRange, Column::Hour, Column::Minute}; break;
    case DatePickerMode::CountDownTimer: columns_ = {Column::CountHours, Column::CountMinutes}; break;
    }
    picker_->reloadAllComponents();
    showValue(false);
}

int DatePicker::daysInShownMonth() const {
    base::DateFields last{shown_.year, shown_.month + 1, 0};
    return base::calendarFields(base::dateFromFields(last, zone()), zone()).day;
}

base::Date DatePicker::dayOfRange(int row) const {
    base::DateFields day{firstDay_.year, firstDay_.month, firstDay_.day + row, 12};
    return base::dateFromFields(day, zone());
}

int DatePicker::rowCount(Column column) const {
    switch (column) {
    case Column::Year: return lastYear_ - firstYear_ + 1;
    case Column::Month: return 12;
    case Column::Day: return daysInShownMonth();
    case Column::DayOfRange: return dayCount_;
    case Column::Hour:
    case Column::CountHours: return 24;
    case Column::Minute:
    case Column::CountMinutes: return 60 / minuteInterval_;
    }
    return 0;
}

bool DatePicker::zh() const {
    const std::string locale = locale_.empty() ? base::Device::current().localeIdentifier : locale_;
    return locale.rfind("zh", 0) == 0;
}

std::string DatePicker::title(Column column, int row) const {
    switch (column) {
    case Column::Year: return format(zh() ? "%d年" : "%d", firstYear_ + row);
    case Column::Month: return zh() ? format("%d月", row + 1) : kMonthNames[row % 12];
    case Column::Day: return format(zh() ? "%d日" : "%d", row + 1);
    case Column::DayOfRange: {
        base::Date day = dayOfRange(row);
        if (base::daysBetween(day, base::Date::now(), zone()) == 0)
            return zh() ? "今天" : "Today";
        auto f = base::calendarFields(day, zone());
        if (zh())
            return format("%d月", f.month) + format("%d日 ", f.day) + kZhWeekdays[(f.weekday + 6) % 7];
        return std::string(kWeekdays[(f.weekday + 6) % 7]) + " " + kShortMonthNames[f.month - 1] + format(" %d", f.day);
    }
    case Column::Hour: return format("%d", row);
    case Column::Minute: return format("%02d", row * minuteInterval_);
    case Column::CountHours: return format(zh() ? "%d小时" : "%d hours", row);
    case Column::CountMinutes: return format(zh() ? "%d分钟" : "%d min", row * minuteInterval_);
    }
    return {};
}

void DatePicker::showValue(bool animated) {
    auto zone = this->zone();
    shown_ = base::calendarFields(date_, zone);
    // The wheels' ranges are set again when the bounds change or the date leaves them, so
    // that turning a wheel does not shift the others' rows.
    bool bounded = minimumDate_ || maximumDate_;
    int dayRow = dayCount_ ? base::daysBetween(dayOfRange(0), date_, zone) : -1;
    bool rangesChanged = false;
    if (bounded || dayRow < 0 || dayRow >= dayCount_ || shown_.year < firstYear_ || shown_.year > lastYear_) {
        // Years: the bounds' (or a wide default), always with the date's year.
        int firstYear = minimumDate_ ? base::calendarFields(*minimumDate_, zone).year : std::min(1900, shown_.year);
        int lastYear = maximumDate_ ? base::calendarFields(*maximumDate_, zone).year : std::max(2100, shown_.year);
        firstYear = std::min(firstYear, shown_.year);
        lastYear = std::max(lastYear, shown_.year);
        // Days: the bounds', or some years either side of the date.
        base::Date first = minimumDate_ ? *minimumDate_ : date_.addingSeconds(-kDaysAround * 86400.0);
        base::Date last = maximumDate_ ? *maximumDate_ : date_.addingSeconds(kDaysAround * 86400.0);
        first = std::min(first, date_);
        last = std::max(last, date_);
        base::DateFields firstDay = base::calendarFields(first, zone);
        int dayCount = std::min(kMaxDayRows, base::daysBetween(first, last, zone) + 1);
        rangesChanged = firstYear != firstYear_ || lastYear != lastYear_ || dayCount != dayCount_ ||
                        firstDay.year != firstDay_.year || firstDay.month != firstDay_.month ||
                        firstDay.day != firstDay_.day;
        firstYear_ = firstYear;
        lastYear_ = lastYear;
        firstDay_ = firstDay;
        dayCount_ = dayCount;
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
        int component = static_cast<int>(i);
        int row = 0;
        switch (columns_[i]) {
        case Column::Year: row = shown_.year - firstYear_; break;
        case Column::Month: row = shown_.month - 1; break;
        case Column::Day: row = shown_.day - 1; break;
        case Column::DayOfRange: row = base::daysBetween(dayOfRange(0), date_, zone); break;
        case Column::Hour: row = shown_.hour; break;
        case Column::Minute: row = shown_.minute / minuteInterval_; break;
        case Column::CountHours: row = static_cast<int>(countDownDuration_ / 3600); break;
        case Column::CountMinutes:
            row = static_cast<int>(std::fmod(countDownDuration_, 3600) / 60) / minuteInterval_;
            break;
        }
        if (rangesChanged || columns_[i] == Column::Day)
            picker_->reloadComponent(component);
        picker_->selectRow(row, component, animated);
    }
}

void DatePicker::wheelsChanged(int) {
    if (mode_ == DatePickerMode::CountDownTimer) {
        double hours = std::max(0, picker_->selectedRowInComponent(0));
        double minutes = std::max(0, picker_->selectedRowInComponent(1)) * minuteInterval_;
        double duration = hours * 3600 + minutes * 60;
        if (duration == 0) {
            // A count-down runs at least one step of minutes.
            duration = minuteInterval_ * 60;
            picker_->selectRow(1, 1, true);
        }
        if (duration != countDownDuration_) {
            countDownDuration_ = duration;
            sendActionsForControlEvents(ControlEventValueChanged);
        }
        return;
    }
    auto zone = this->zone();
    base::DateFields fields = base::calendarFields(date_, zone);
    bool hasMinutes = mode_ != DatePickerMode::Date;
    for (size_t i = 0; i < columns_.size(); ++i) {
        int row = std::max(0, picker_->selectedRowInComponent(static_cast<int>(i)));
        switch (columns_[i]) {
        case Column::Year: fields.year = firstYear_ + row; break;
        case Column::Month: fields.month = row + 1; break;
        case Column::Day: fields.day = row + 1; break;
        case Column::DayOfRange: {
            auto day = base::calendarFields(dayOfRange(row), zone);
            fields.year = day.year;
            fields.month = day.month;
            fields.day = day.day;
            break;
        }
        case Column::Hour: fields.hour = row; break;
        case Column::Minute: fields.minute = row * minuteInterval_; break;
        case Column::CountHours:
        case Column::CountMinutes: break;
        }
    }
    if (hasMinutes)
        fields.second = 0;
    // Keep the day within the chosen month (31 March → April gives 30 April).
    base::DateFields lastOfMonth{fields.year, fields.month + 1, 0};
    fields.day = std::min(fields.day, base::calendarFields(base::dateFromFields(lastOfMonth, zone), zone).day);
    base::Date chosen = base::dateFromFields(fields, zone);
    // Keep fractions of a second in Date mode, where only the day changes.
    if (!hasMinutes)
        chosen = chosen.addingSeconds(date_.seconds - std::floor(date_.seconds));
    base::Date result = clamped(chosen);
    bool changed = result != date_;
    date_ = result;
    // Turn the wheels back when clamped, and refresh the day wheel after a month change.
    showValue(true);
    if (changed)
        sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
