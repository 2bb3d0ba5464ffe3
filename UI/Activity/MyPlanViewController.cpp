#include "UI/Activity/MyPlanViewController.h"

#include "SDK/Analytics/UT.h"
#include "SDK/Calendar/DataManager.h"
#include "SDK/Calendar/DateUtilsForCalendar.h"
#include "SDK/Calendar/Plan.h"
#include "UI/Activity/CalendarViewController.h"
#include "base/Calendar.h"
#include "base/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TapGestureRecognizer.h"

namespace {

const ui::Color kRowBackground = ui::Color::hex(0xF2F2F2);
const ui::Color kRowTitle = ui::Color::hex(0x3C3C3C);
constexpr char kUntitled[] = "未命名事件";

std::optional<std::string> optionalText(const base::Json& form, const char* key) {
    auto found = form.find(key);
    if (found == form.end() || found->is_null()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

// A date of an event: seconds since 1970 or a JSON date.
std::optional<base::Date> eventDate(const base::Json& info, const char* key) {
    auto found = info.find(key);
    if (found == info.end()) return std::nullopt;
    if (found->is_number()) return base::Date(found->get<double>());
    return base::dateFromJson(*found);
}

std::shared_ptr<ui::Button> barButton(const std::string& title, double width) {
    auto button = ui::Button::create({0, 0, width, 30});
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::named("Helvetica", 14));
    return button;
}

// The bar's item for one side. The bar keeps its items at its own margin from the screen's
// edges; pulling them 12 points further out (as a fixed space of -12 would) lays "取消" and
// "完成" on the edges themselves.
std::vector<std::shared_ptr<ui::BarButtonItem>> barItems(const std::shared_ptr<ui::Button>& button) {
    return {ui::BarButtonItem::withCustomView(button)};
}

std::shared_ptr<ui::Button> rowButton(const ui::Rect& frame) {
    auto button = ui::Button::create(frame);
    button->setTitleColor(kRowTitle, ui::ControlStateNormal);
    button->setTitleColor(kRowTitle, ui::ControlStateHighlighted);
    button->titleLabel()->setFont(ui::Font::named("Helvetica", 15));
    return button;
}

}  // namespace

const base::Json& MyPlanViewController::planDic() {
    if (!planDic_) planDic_ = plan ? Plan(plan).converToDictionary() : base::Json();
    return *planDic_;
}

base::Date MyPlanViewController::startTime() {
    if (!startTime_) startTime_ = base::Date::now();
    return *startTime_;
}

void MyPlanViewController::setStartTime(base::Date date) {
    startTime_ = date;
    if (planDateFromBtn) planDateFromBtn->setTitle(dateRowText(date, isAllDay), ui::ControlStateNormal);
}

base::Date MyPlanViewController::endTime() {
    if (!endTime_) endTime_ = startTime();
    if (*endTime_ < startTime()) endTime_ = startTime();
    return *endTime_;
}

std::string MyPlanViewController::dateRowText(base::Date start, bool allDay) {
    if (allDay) return DateUtilsForCalendar::dateToStrByFormat(start, "yyyy-MM-dd 全天");
    return DateUtilsForCalendar::localizeDayPeriod(DateUtilsForCalendar::dateToStrByFormat(start, "yyyy-MM-dd a hh:mm"));
}

void MyPlanViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto self = std::static_pointer_cast<MyPlanViewController>(shared_from_this());
    std::weak_ptr<MyPlanViewController> weak = self;
    const double width = view()->bounds().size.width;
    const double height = view()->bounds().size.height;
    edgesForExtendedLayout = ui::RectEdgeNone;
    view()->setBackgroundColor(kRowBackground);

    // The navigation bar.
    auto cancel = barButton("取消", 40);
    cancel->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->cancelClick(); },
                      ui::ControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItems(barItems(cancel));
    auto title = ui::Label::create({173, 13, 67, 17});
    title->setText(completeAction == "update" ? "编辑事件" : "添加事件");
    title->setFont(ui::Font::named("Helvetica", 16));
    title->setTextColor(ui::Color::whiteColor());
    title->setBackgroundColor(ui::Color::clear());
    navigationItem()->setTitleView(title);
    auto done = barButton("完成", 40);
    done->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->completeClick(); },
                    ui::ControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItems(barItems(done));

    // The form: title, date and reminder rows in a scrolling container, the panel host below.
    scrollerContainer = ui::ScrollView::create({0, 0, width, height});
    scrollerContainer->setBackgroundColor(kRowBackground);
    scrollerContainer->alwaysBounceVertical = true;
    view()->addSubview(scrollerContainer);
    planTitle = rowButton({0, 15, width, 50});
    planTitle->setBackgroundColor(kRowBackground);
    scrollerContainer->addSubview(planTitle);
    // The title is typed in place; the row's own title is what the save reads.
    titleField = ui::TextField::create({15, 15, width - 30, 50});
    titleField->setPlaceholder("事件标题");
    titleField->setFont(ui::Font::named("Helvetica", 15));
    titleField->setTextColor(kRowTitle);
    titleField->setBackgroundColor(kRowBackground);
    titleField->accessibilityIdentifier = "plan-title";
    titleField->addTarget(self, [weak](ui::Control&, unsigned) {
        auto s = weak.lock();
        if (!s) return;
        s->planTitle->setTitle(s->titleField->text(), ui::ControlStateNormal);
    }, ui::ControlEventEditingChanged | ui::ControlEventEditingDidEnd);
    titleField->addTarget(self, [](ui::Control& field, unsigned) { field.resignFirstResponder(); },
                          ui::ControlEventEditingDidEndOnExit);
    scrollerContainer->addSubview(titleField);
    auto line = ui::View::create({15, 65, width - 30, 1});
    line->setBackgroundColor(ui::Color::hex(0xCCCCCC));
    scrollerContainer->addSubview(line);
    planDateFromBtn = rowButton({0, 70, width, 50});
    planDateFromBtn->setBackgroundColor(kRowBackground);
    planDateFromBtn->accessibilityIdentifier = "plan-date";
    planDateFromBtn->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->openDateToolView(); },
                               ui::ControlEventTouchUpInside);
    scrollerContainer->addSubview(planDateFromBtn);
    planRemindBtn = rowButton({15, 135, width - 30, 44});
    planRemindBtn->layer()->setBorderWidth(1);
    planRemindBtn->layer()->setBorderColor(ui::Color::hex(0xCCCCCC));
    planRemindBtn->setBackgroundColor(ui::Color::whiteColor());
    planRemindBtn->accessibilityIdentifier = "plan-remind";
    planRemindBtn->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->openRemindToolView(); },
                             ui::ControlEventTouchUpInside);
    scrollerContainer->addSubview(planRemindBtn);

    toolView = ui::View::create({0, height - kToolViewHeight, width, kToolViewHeight});
    toolView->setHidden(true);
    view()->addSubview(toolView);
    maskView = ui::View::create({0, 0, 320, height - kToolViewHeight});
    maskView->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    maskView->setHidden(true);
    maskView->addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) { if (auto s = weak.lock()) s->hideToolView(); }, weak));
    scrollerContainer->addSubview(maskView);

    setUpData();
    showValues();

    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(self, ui::KeyboardWillShowNotification, nullptr,
                       [weak](const base::Notification&) { if (auto s = weak.lock()) s->keyboardWillShow(); });
    center.addObserver(self, ui::KeyboardWillHideNotification, nullptr,
                       [weak](const base::Notification&) { if (auto s = weak.lock()) s->keyboardWillHide(); });
}

void MyPlanViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    UT::pageEnter("calendar_editor");
}

void MyPlanViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    UT::pageLeave("calendar_editor");
}

void MyPlanViewController::setUpData() {
    if (plan || planDic_) {
        const base::Json& form = planDic();
        eventTitle = optionalText(form, "title").value_or("");
        if (auto start = form.contains("start_time") ? base::dateFromJson(form["start_time"]) : std::nullopt)
            startTime_ = *start;
        if (auto end = form.contains("end_time") ? base::dateFromJson(form["end_time"]) : std::nullopt) endTime_ = *end;
        isAllDay = form.value("is_all_day", false);
        eventType = optionalText(form, "type");
        remindTime = form.contains("remind_time") && form["remind_time"].is_number() ? form["remind_time"].get<int64_t>() : -1;
        eventID = optionalText(form, "event_id");
        eventURL = optionalText(form, "url");
        id = optionalText(form, "id");
        sourceId = std::atoi(optionalText(form, "source_id").value_or("0").c_str());
        return;
    }
    if (eventInfo.is_object()) {
        eventID = optionalText(eventInfo, "id");
        id = eventID;
        eventTitle = optionalText(eventInfo, "title").value_or("");
        const auto start = eventDate(eventInfo, "start_time");
        startTime_ = start.value_or(base::Date::now());
        const auto end = eventDate(eventInfo, "end_time");
        endTime_ = end.value_or(*startTime_);
        isAllDay = eventInfo.contains("is_all_day") && eventInfo["is_all_day"].is_number()
                       ? eventInfo["is_all_day"].get<double>() != 0
                       : eventInfo.value("is_all_day", false);
        eventType = optionalText(eventInfo, "type").value_or("");
        eventURL = optionalText(eventInfo, "url");
        remindTime = -1;
        sourceId = std::atoi(kPlanSourceAddedActivity);
        return;
    }
    eventTitle.clear();
    startTime_ = base::Date::now();
    endTime_ = *startTime_;
    isAllDay = false;
    remindTime = -1;
    sourceId = std::atoi(kPlanSourceUser);
    eventID = "";
}

void MyPlanViewController::showValues() {
    planTitle->setTitle(eventTitle, ui::ControlStateNormal);
    titleField->setText(eventTitle);
    planDateFromBtn->setTitle(dateRowText(startTime(), isAllDay), ui::ControlStateNormal);
    planRemindBtn->setTitle(Plan::remindText(remindTime), ui::ControlStateNormal);
}

void MyPlanViewController::cancelClick() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void MyPlanViewController::completeClick() {
    view()->endEditing(true);
    if (completeAction == "update")
        updatePlan();
    else
        addPlan();
}

void MyPlanViewController::addPlan() {
    auto& manager = DataManager::sharedInstance();
    if (eventID && !eventID->empty()) {
        // Only a plan of the editor's own origin is taken over: the synced copy of an activity
        // goes with the next sync, and the shopper's plan must not go with it.
        auto existing = manager.fetchPlans("user_id = %@ AND event_id = %@ AND source_id = %@",
                                           {userId, *eventID, std::to_string(sourceId)});
        if (!existing.empty()) {
            plan = existing.front();
            planDic_.reset();
            updatePlan();
            return;
        }
    }
    if (!eventID || eventID->empty()) {
        eventID = Plan::makeIdentifier(sourceId, base::Date::now());
        id = eventID;
    } else {
        // An event from elsewhere (an activity of the calendar) stays named by its event id,
        // and the plan gets an id of its own: reminders go by plan id, and the activity's
        // synced copy has the event's id, so a shared one would let the deletion of either
        // cancel the other's reminder.
        id = Plan::makeIdentifier(sourceId, base::Date::now());
    }
    eventTitle = planTitle->currentTitle().value_or("");
    if (eventTitle.empty()) eventTitle = kUntitled;

    auto record = manager.insertPlan();
    if (!record) {
        ui::AlertView::create("保存失败", "", nullptr, std::string("确定"))->show();
        return;
    }
    record->setValueForKey("user_id", userId);
    record->setValueForKey("id", *id);
    record->setValueForKey("source_id", std::to_string(sourceId));
    record->setValueForKey("event_id", *eventID);
    record->setValueForKey("is_all_day", isAllDay);
    record->setValueForKey("title", eventTitle);
    record->setValueForKey("start_time", startTime());
    record->setValueForKey("end_time", endTime());
    record->setValueForKey("remind_time", remindTime);
    record->setValueForKey("url", eventURL ? store::Value(*eventURL) : store::Value());
    record->setValueForKey("type", eventType ? store::Value(*eventType) : store::Value());
    record->setValueForKey("repeat_unit", "n");
    record->setValueForKey("repeat_interval", int64_t{0});
    plan = record;
    planDic_.reset();
    if (remindTime != kPlanNoReminder) Plan::scheduleReminder(planDic(), base::TimeZone::local());
    if (!saveOrRestore(base::Json(), remindTime != kPlanNoReminder)) {
        // The insert was rolled back: a second "完成" adds afresh.
        plan = nullptr;
        planDic_.reset();
        return;
    }
    planDic_.reset();
    finish("event_add");
}

void MyPlanViewController::updatePlan() {
    if (!plan) return;
    const base::Json before = planDic();
    bool changed = false;
    bool reminderChanged = false;

    eventTitle = planTitle->currentTitle().value_or("");
    if (eventTitle != optionalText(before, "title").value_or("")) {
        if (eventTitle.empty()) eventTitle = kUntitled;
        plan->setValueForKey("title", eventTitle);
        changed = true;
    }
    const int64_t storedRemind =
        before.contains("remind_time") && before["remind_time"].is_number() ? before["remind_time"].get<int64_t>() : -1;
    const auto storedStart = before.contains("start_time") ? base::dateFromJson(before["start_time"]) : std::nullopt;
    if (remindTime != storedRemind || !storedStart || startTime() != *storedStart) {
        plan->setValueForKey("remind_time", remindTime);
        plan->setValueForKey("start_time", startTime());
        plan->setValueForKey("end_time", endTime());
        changed = reminderChanged = true;
    }
    if (isAllDay != before.value("is_all_day", false)) {
        if (isAllDay) {
            const auto day = DateUtilsForCalendar::dateToStrByFormat(startTime(), "yyyy-MM-dd");
            if (auto midnight = DateUtilsForCalendar::strToDate(day, "yyyy-MM-dd")) {
                plan->setValueForKey("start_time", *midnight);
                startTime_ = *midnight;
            }
        }
        plan->setValueForKey("is_all_day", isAllDay);
        changed = reminderChanged = true;
    }
    if (eventURL != optionalText(before, "url")) {
        plan->setValueForKey("url", eventURL ? store::Value(*eventURL) : store::Value());
        changed = true;
    }
    if (eventType != optionalText(before, "type")) {
        plan->setValueForKey("type", eventType ? store::Value(*eventType) : store::Value());
        changed = true;
    }
    if (!changed) {
        base::NotificationCenter::defaultCenter().postNotificationName(kRefreshPlansDataNotification, shared_from_this(),
                                                                       before);
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
        return;
    }
    // The reminder follows the start as finally stored (an all-day switch moves it to 00:00).
    if (reminderChanged) {
        if (storedRemind != kPlanNoReminder) Plan::cancelReminder(optionalText(before, "id").value_or(""));
        planDic_.reset();
        if (remindTime != kPlanNoReminder) Plan::scheduleReminder(planDic(), base::TimeZone::local());
    }
    if (!saveOrRestore(before, reminderChanged)) return;
    planDic_.reset();
    finish("event_edit");
}

bool MyPlanViewController::saveOrRestore(const base::Json& before, bool reminderChanged) {
    const std::string planId = plan ? plan->stringForKey("id") : std::string();
    if (!DataManager::sharedInstance().saveContext()) return true;
    // The store rolled the change back: the reminders go back to what was stored.
    if (reminderChanged) {
        Plan::cancelReminder(planId);
        if (before.is_object()) Plan::scheduleReminder(before, base::TimeZone::local());
    }
    planDic_.reset();
    ui::AlertView::create("保存失败", "", nullptr, std::string("确定"))->show();
    return false;
}

void MyPlanViewController::finish(const char* event) {
    const base::Json form = planDic();
    UT::ctrlClicked(event, base::Json{{"title", optionalText(form, "title").value_or("")},
                                      {"link", optionalText(form, "url").value_or("")}});
    planDic_.reset();
    base::NotificationCenter::defaultCenter().postNotificationName(kRefreshPlansDataNotification, shared_from_this(), form);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void MyPlanViewController::setBottomInset(double inset) {
    auto scroller = scrollerContainer;
    ui::View::animateWithDuration(0.3, [scroller, inset] { scroller->setContentInset({0, 0, inset, 0}); });
}

void MyPlanViewController::showToolView(const std::shared_ptr<ui::View>& panel) {
    needKeep = true;
    view()->endEditing(true);
    // The panel sits at the bottom of the view as laid out now (under the bars or not).
    const ui::Rect bounds = view()->bounds();
    toolView->setFrame({0, bounds.size.height - kToolViewHeight, bounds.size.width, kToolViewHeight});
    maskView->setFrame({0, 0, 320, bounds.size.height - kToolViewHeight});
    toolView->setHidden(false);
    maskView->setHidden(false);
    if (!toolView->subviews().empty()) toolView->subviews().front()->removeFromSuperview();
    panel->setFrame({0, 0, toolView->bounds().size.width, kToolViewHeight});
    toolView->addSubview(panel);
    setBottomInset(kPanelInset);
}

void MyPlanViewController::hideToolView() {
    toolView->setHidden(true);
    maskView->setHidden(true);
    if (!needKeep) setBottomInset(0);
    needKeep = false;
}

void MyPlanViewController::keyboardWillShow() {
    needKeep = true;
    hideToolView();
    setBottomInset(kPanelInset);
}

void MyPlanViewController::keyboardWillHide() {
    if (!needKeep) setBottomInset(0);
    needKeep = false;
}

void MyPlanViewController::openRemindToolView() {
    if (!remindView) {
        remindView = ReminderToolView::create({0, 0, toolView->bounds().size.width, kToolViewHeight});
        remindView->delegate = std::static_pointer_cast<MyPlanViewController>(shared_from_this());
    }
    remindView->displayWithIsAllDay(isAllDay, remindTime);
    showToolView(remindView);
}

void MyPlanViewController::openDateToolView() {
    if (!datePickerView) {
        datePickerView = DatePickerToolView::create({0, 0, toolView->bounds().size.width, kToolViewHeight});
        datePickerView->delegate = std::static_pointer_cast<MyPlanViewController>(shared_from_this());
    }
    datePickerView->setIsAllDay(isAllDay);
    datePickerView->datePicker->setDate(startTime());
    showToolView(datePickerView);
}

void MyPlanViewController::saveSelectedReminder(int64_t offset) {
    hideToolView();
    remindTime = offset;
    planRemindBtn->setTitle(Plan::remindText(offset), ui::ControlStateNormal);
}

void MyPlanViewController::saveSelectedDatePicker(base::Date date, bool allDay) {
    hideToolView();
    isAllDay = allDay;
    setStartTime(date);
}
