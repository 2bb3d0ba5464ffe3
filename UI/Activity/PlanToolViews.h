// The plan editor's bottom panels: the reminder panel (two sets of six ReminderButtons, one
// for timed plans and one for all-day plans, of which the offset chosen is drawn selected) and
// the date panel (a date picker with an all-day switch and a done button).
//
// Contract: main thread only. Panels hold their delegate weakly and call it on the main
// thread. The reminder panel's buttons are made once (setUp) and kept; switching the set only
// moves them in and out of the panel.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/Date.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Switch.h"
#include "ui/View.h"

class ReminderToolView;

class ReminderToolViewDelegate {
public:
    virtual ~ReminderToolViewDelegate() = default;
    virtual void saveSelectedReminder(int64_t remindTime) = 0;
};

class DatePickerToolViewDelegate {
public:
    virtual ~DatePickerToolViewDelegate() = default;
    virtual void saveSelectedDatePicker(base::Date date, bool isAllDay) = 0;
};

// One reminder choice: its text and its offset in seconds before the start.
class ReminderButton : public ui::Button {
public:
    static std::shared_ptr<ReminderButton> create(const ui::Rect& frame, const std::string& remindStr,
                                                  int64_t remindTime, const std::shared_ptr<ReminderToolView>& delegate);
    std::string className() const override { return "ReminderButton"; }
    void selectButton();
    void unSelectButton();

    int64_t remindTime = -1;
    std::string remindStr;
    std::weak_ptr<ReminderToolView> delegate;

protected:
    ReminderButton() = default;
};

class ReminderToolView : public ui::View {
public:
    static constexpr double kHeight = 170;
    static std::shared_ptr<ReminderToolView> create(const ui::Rect& frame);
    std::string className() const override { return "ReminderToolView"; }

    void setUp();
    void setIsAllDay(bool allDay);
    // Selects the button of the offset in the shown set; none when the set has no such offset.
    void setRemindTime(int64_t remindTime);
    void displayWithIsAllDay(bool allDay, int64_t remindTime);
    void sendSelectedRemindTime(int64_t remindTime);

    bool isAllDay = false;
    bool isSetUp = false;
    // By the offset in decimal ("900", "-32400").
    std::map<std::string, std::shared_ptr<ReminderButton>> isAllDayButtons;
    std::map<std::string, std::shared_ptr<ReminderButton>> notAllDayButtons;
    std::shared_ptr<ReminderButton> selectedButton;
    std::weak_ptr<ReminderToolViewDelegate> delegate;

protected:
    ReminderToolView() = default;

private:
    void showSet(bool allDay);
};

class DatePickerToolView : public ui::View {
public:
    static constexpr double kHeight = 260;
    static std::shared_ptr<DatePickerToolView> create(const ui::Rect& frame);
    std::string className() const override { return "DatePickerToolView"; }
    void initWithFrame(const ui::Rect& frame) override;
    // Names the picker's wheels "plan-date-wheel-<n>", so scripts can turn them.
    void layoutSubviews() override;

    // Date-only picking for all-day plans, date and time otherwise; the switch follows.
    void setIsAllDay(bool allDay);
    void switchToAllDay();
    void chooseDatePickerComplete();

    std::shared_ptr<ui::DatePicker> datePicker;
    std::shared_ptr<ui::Switch> switchAllDay;
    std::shared_ptr<ui::Button> doneButton;
    bool isAllDay = false;
    base::Date date;
    std::weak_ptr<DatePickerToolViewDelegate> delegate;

protected:
    DatePickerToolView() = default;
};
