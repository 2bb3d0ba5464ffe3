// Date pickers: a control of picker wheels for a date, a time, both, or a count-down length.
//
// Contract:
// - Main thread only. The wheels are a PickerView (pickerView()) the date picker feeds:
//   Date mode shows year, month and day; Time mode hour (0-23) and minute; DateAndTime a
//   day, hour and minute; CountDownTimer hours and minutes. Minutes step by minuteInterval
//   (a divisor of 60 from 1 to 30; other values are ignored). Fields are read and written in
//   timeZone (the process's local zone when unset) on the Gregorian calendar.
// - `date` always lies within [minimumDate, maximumDate] (a bound that is unset, or a pair
//   with minimum after maximum, does not count): setDate and setting a bound clamp it.
// - When the user turns a wheel and it comes to rest, the date is rebuilt from the wheels
//   (seconds 0 in the modes with minutes; the day kept within the month), clamped, and the
//   wheels turn back to it when it was clamped; ValueChanged is sent when the date (or the
//   count-down duration) changed. setDate in code sends nothing.
// - Titles follow the locale (the phone's own unless set): "zh..." locales write 年/月/日 and
//   Chinese labels, others English ones; hours are always 0-23.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "ui/Control.h"

namespace ui {

class PickerView;

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control {
public:
    static std::shared_ptr<DatePicker> create(const Rect& frame = {});
    std::string className() const override { return "DatePicker"; }

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    base::Date date() const { return date_; }
    void setDate(base::Date date, bool animated = false);
    const std::optional<base::Date>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<base::Date> date);
    const std::optional<base::Date>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<base::Date> date);
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int interval);
    // A locale identifier ("zh_CN", "en_US"); empty: the phone's.
    const std::string& locale() const { return locale_; }
    void setLocale(const std::string& locale);
    // Unset: the process's local zone.
    const std::optional<base::TimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<base::TimeZone> zone);
    // CountDownTimer mode: seconds, whole minutes, under 24 hours.
    double countDownDuration() const { return countDownDuration_; }
    void setCountDownDuration(double seconds);

    const std::shared_ptr<PickerView>& pickerView() const { return picker_; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    DatePicker() = default;

private:
    class Wheels;
    friend class Wheels;
    enum class Column { Year, Month, Day, DayOfRange, Hour, Minute, CountHours, CountMinutes };

    base::TimeZone zone() const { return timeZone_.value_or(base::TimeZone::local()); }
    bool zh() const;
    base::Date clamped(base::Date date) const;
    void rebuildColumns();
    // Turns the wheels to show the date (or the count-down duration).
    void showValue(bool animated);
    // The user turned a wheel.
    void wheelsChanged(int component);
    int rowCount(Column column) const;
    std::string title(Column column, int row) const;
    int daysInShownMonth() const;
    base::Date dayOfRange(int row) const;

    std::shared_ptr<PickerView> picker_;
    std::shared_ptr<Wheels> wheels_;
    std::vector<Column> columns_;
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    base::Date date_;
    std::optional<base::Date> minimumDate_;
    std::optional<base::Date> maximumDate_;
    int minuteInterval_ = 1;
    std::string locale_;
    std::optional<base::TimeZone> timeZone_;
    double countDownDuration_ = 0;
    // The year wheel's first year and the day wheel's first day (DateAndTime).
    int firstYear_ = 1900;
    int lastYear_ = 2100;
    base::DateFields firstDay_;
    int dayCount_ = 0;
    base::DateFields shown_;  // the fields the wheels show (Date mode's month and year)
};

}  // namespace ui
