// The plan editor: one calendar plan's title, start and reminder. "完成" writes the plan into
// the calendar store (adding it, or changing the plan given in edit mode), renews its reminder
// notification from the start that was stored, posts "refreshPlansData" with the plan's
// dictionary form, and closes; "取消" closes without writing. The reminder row opens a panel of
// fixed choices, the date row a date panel with an all-day switch.
//
// Contract: main thread only. Made with create(); the opener sets plan and completeAction
// "update" (edit mode), or eventInfo or nothing (add mode), and userId, then pushes it. A save
// the store refuses is rolled back with its reminder change, shown in an alert, and the editor
// stays open with what the shopper entered.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Activity/PlanToolViews.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Date.h"
#include "base/Json.h"
#include "store/ManagedObject.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/View.h"

class MyPlanViewController : public ZDViewController,
                             public ReminderToolViewDelegate,
                             public DatePickerToolViewDelegate {
public:
    static constexpr double kToolViewHeight = 260;
    static constexpr double kPanelInset = 500;

    static std::shared_ptr<MyPlanViewController> create() { return ZDViewController::create<MyPlanViewController>(); }
    std::string className() const override { return "MyPlanViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Inputs.
    std::shared_ptr<store::ManagedObject> plan;
    std::string completeAction;
    std::string userId = "0";
    base::Json eventInfo;
    // The plan's dictionary form, made from `plan` on first read.
    const base::Json& planDic();
    void setPlanDic(base::Json dictionary) { planDic_ = std::move(dictionary); }

    // Working values.
    std::string eventTitle;
    base::Date startTime();
    void setStartTime(base::Date date);
    // Never earlier than the start.
    base::Date endTime();
    void setEndTime(base::Date date) { endTime_ = date; }
    bool isAllDay = false;
    int64_t remindTime = -1;
    std::optional<std::string> eventType, eventID, eventURL, id;
    int sourceId = 1;
    bool needKeep = false;

    void setUpData();
    void showValues();
    void completeClick();
    void cancelClick();
    void addPlan();
    void updatePlan();

    void openRemindToolView();
    void openDateToolView();
    void showToolView(const std::shared_ptr<ui::View>& panel);
    void hideToolView();
    void keyboardWillShow();
    void keyboardWillHide();
    void saveSelectedReminder(int64_t remindTime) override;
    void saveSelectedDatePicker(base::Date date, bool isAllDay) override;

    // The date row's text: "yyyy-MM-dd 全天", or "yyyy-MM-dd 上午 hh:mm".
    static std::string dateRowText(base::Date start, bool allDay);

    std::shared_ptr<ui::ScrollView> scrollerContainer;
    std::shared_ptr<ui::Button> planTitle;
    std::shared_ptr<ui::TextField> titleField;
    std::shared_ptr<ui::Button> planDateFromBtn;
    std::shared_ptr<ui::Button> planRemindBtn;
    std::shared_ptr<ui::View> toolView;
    std::shared_ptr<ui::View> maskView;
    std::shared_ptr<ReminderToolView> remindView;
    std::shared_ptr<DatePickerToolView> datePickerView;

private:
    void setBottomInset(double inset);
    // Saves the context; on failure puts the reminders back as `before` had them, tells the
    // shopper and answers false.
    bool saveOrRestore(const base::Json& before, bool reminderChanged);
    void finish(const char* event);

    std::optional<base::Json> planDic_;
    std::optional<base::Date> startTime_;
    std::optional<base::Date> endTime_;
};
