#include "UI/Activity/CalendarViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SDK/Analytics/UT.h"
#include "SDK/Calendar/DataManager.h"
#include "SDK/Calendar/Plan.h"
#include "UI/Activity/DetailsTableCell.h"
#include "UI/Activity/MyPlanDetailViewController.h"
#include "UI/Activity/MyPlanViewController.h"
#include "base/NotificationCenter.h"
#include "store/FetchRequest.h"
#include "store/Predicate.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Snapshot.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewAnimation.h"

namespace {

ui::Color grey(double v) { return ui::Color::white(v); }

base::Json colorJson(const ui::Color& c) { return base::Json::array({c.red, c.green, c.blue, c.alpha}); }

ui::Color themeColor(const base::Json& theme, const char* key) {
    const auto& v = theme.at(key);
    return ui::Color::rgba(v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>());
}

// The built-in theme of the calendar's own data source.
base::Json defaultTheme() {
    const auto red = ui::Color::rgba(0.71, 0, 0, 1);
    return base::Json{
        {"bg_color", colorJson(grey(0.96))},
        {"bg_image", ""},
        {"controller_bg_color", colorJson(grey(0.96))},
        {"controller_font_color", colorJson(red)},
        {"event_bg_color", colorJson(grey(1))},
        {"event_font_color", colorJson(ui::Color::rgba(46 / 255.0, 65 / 255.0, 75 / 255.0, 1))},
        {"event_touch_bg_color", colorJson(grey(0.96))},
        {"label_color", colorJson(ui::Color::rgba(219 / 255.0, 0, 0, 1))},
        {"label_type", "circle"},
        {"normal_bg_color", colorJson(grey(0.96))},
        {"normal_font_color", colorJson(grey(0.2))},
        {"select_bg_color", colorJson(red)},
        {"select_font_color", colorJson(grey(1))},
        {"today_font_color", colorJson(red)},
        {"week_bg_color", colorJson(grey(0.96))},
        {"week_font_color", colorJson(grey(0.2))},
        {"weekend_day_bg_color", colorJson(grey(0.96))},
        {"weekend_day_font_color", colorJson(grey(0.2))},
    };
}

std::string dayKey(base::Date date) { return DateUtilsForCalendar::dateToStrByFormat(date, "yyyy-MM-dd"); }

double screenHeight() { return ui::Screen::mainScreen()->bounds().size.height; }

}  // namespace

// ---- week row -----------------------------------------------------------------------------

std::shared_ptr<CalendarTableCell> CalendarTableCell::create() {
    auto cell = std::shared_ptr<CalendarTableCell>(new CalendarTableCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, "CalendarTableCell");
    cell->setClipsToBounds(true);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void CalendarTableCell::create(const DayMap& data, const base::Json& theme, int rowIndex,
                               const CalendarSetting& calendar, base::Date currMonthStart, base::Date selectedDate,
                               int shownYear, int shownMonth, const base::Json& todayDict, bool lastRow) {
    firstDayOfWeek = DateUtilsForCalendar::getDateByWeekOffset(calendar, currMonthStart, rowIndex);
    auto content = contentView();
    for (int tag = 100; tag <= 106; ++tag)
        if (auto old = content->viewWithTag(tag)) old->removeFromSuperview();
    for (int i = 0; i < 7; ++i) {
        const base::Date day = DateUtilsForCalendar::getDateByDayOffset(calendar, firstDayOfWeek, i);
        auto dayView = ui::View::create({CalendarViewController::kDayWidth * i, 0, CalendarViewController::kDayWidth, cellHeight});
        dayView->tag = 100 + i;
        dayView->setBackgroundColor(themeColor(theme, "normal_bg_color"));
        content->addSubview(dayView);
        const auto args = DateUtilsForCalendar::getDateArgs(calendar, day);
        if (args["year"] != shownYear || args["month"] != shownMonth) continue;

        auto number = ui::Label::create({0, 0, CalendarViewController::kDayWidth, cellHeight * 0.8});
        number->setTextAlignment(ui::TextAlignment::Center);
        number->setText(DateUtilsForCalendar::dateToStrByFormat(day, "d"));
        number->setFont(ui::Font::named("Helvetica", 16));
        number->setBackgroundColor(ui::Color::clear());
        number->setTextColor(themeColor(theme, "normal_font_color"));
        if (args["weekday"].get<int>() >= 6) {
            number->setTextColor(themeColor(theme, "weekend_day_font_color"));
            dayView->setBackgroundColor(themeColor(theme, "weekend_day_bg_color"));
        }
        if (args["year"] == todayDict["year"] && args["month"] == todayDict["month"] && args["day"] == todayDict["day"])
            number->setTextColor(themeColor(theme, "today_font_color"));
        std::shared_ptr<ui::Label> mark;
        if (data.count(dayKey(day))) {
            mark = ui::Label::create({0, cellHeight * 0.62, CalendarViewController::kDayWidth, 8});
            mark->tag = 200;
            mark->setTextAlignment(ui::TextAlignment::Center);
            mark->setBackgroundColor(ui::Color::clear());
            mark->setTextColor(themeColor(theme, "label_color"));
            const bool circle = theme.value("label_type", "") == "circle";
            mark->setText(circle ? "●" : "■");
            mark->setFont(ui::Font::named("Helvetica", circle ? 8 : 4));
            dayView->addSubview(mark);
        }
        if (day == selectedDate) {
            number->setTextColor(themeColor(theme, "select_font_color"));
            if (mark) mark->setTextColor(themeColor(theme, "select_font_color"));
            // The selection circle, behind the number and the mark.
            auto circle = ui::View::create({6, 0, 34, 34});
            circle->tag = 300;
            circle->setBackgroundColor(themeColor(theme, "select_bg_color"));
            circle->layer()->setCornerRadius(17);
            dayView->insertSubviewAtIndex(circle, 0);
        }
        dayView->addSubview(number);
    }
    if (auto line = content->viewWithTag(400)) line->removeFromSuperview();
    if (lastRow) {
        auto line = ui::View::create({0, cellHeight - 1, CalendarViewController::kDayWidth * 7, 1});
        line->tag = 400;
        line->setBackgroundColor(grey(0.8));
        content->addSubview(line);
    }
}

// ---- screen -------------------------------------------------------------------------------

const std::map<std::string, ui::Color>& CalendarViewController::colorMap() {
    if (!colorMap_) colorMap_ = std::map<std::string, ui::Color>{{"活动", ui::Color::rgba(0.37, 0.69, 0.95, 1)}};
    return *colorMap_;
}

void CalendarViewController::setZhouqigouData(const base::Json& entries) {
    zhouqigouData_ = entries.is_array() ? entries : base::Json::array();
    replacePlansOfSource(kPlanSourcePeriodic, zhouqigouData_, false);
}

void CalendarViewController::setActivityData(const base::Json& entries,
                                             std::optional<std::map<std::string, ui::Color>> map) {
    colorMap_ = std::move(map);
    replacePlansOfSource(kPlanSourceActivity, entries.is_array() ? entries : base::Json::array(), true);
}

void CalendarViewController::replacePlansOfSource(const char* source, const base::Json& entries, bool activities) {
    auto& manager = DataManager::sharedInstance();
    auto context = manager.managedObjectContext();
    if (!context) return;
    // Only this shopper's plans of the source: other accounts on the phone keep theirs.
    auto request = store::FetchRequest::fetchRequestWithEntityName(kPlanEntityName);
    request.predicate = store::Predicate::predicateWithFormat("source_id = %@ AND user_id = %@", {source, userId_});
    auto old = context->executeFetchRequest(request);
    if (!old) return;
    std::vector<std::string> reminded;
    for (const auto& plan : *old) {
        const auto remind = plan->valueForKey("remind_time");
        if (!remind.isNull() && remind.toInt64() != kPlanNoReminder) reminded.push_back(plan->stringForKey("id"));
        context->deleteObject(plan);
    }
    for (const auto& id : reminded) Plan::cancelReminder(id);
    // Reminders go by plan id. An activity the shopper added in an earlier version kept the
    // activity's id: the cancel above took its reminder too, so it is set again for the plan
    // that stays. (One added now has an id of its own.)
    for (const auto& id : reminded)
        for (const auto& kept : manager.fetchPlans("user_id = %@ AND id = %@ AND source_id != %@", {userId_, id, source}))
            Plan::scheduleReminder(Plan(kept).converToDictionary(), base::TimeZone::local());

    auto text = [](const base::Json& entry, const char* key) -> std::optional<std::string> {
        auto found = entry.find(key);
        if (found == entry.end() || found->is_null()) return std::nullopt;
        if (found->is_string()) return found->get<std::string>();
        if (found->is_number_integer()) return std::to_string(found->get<int64_t>());
        if (found->is_number()) return base::dumpJson(*found);
        return std::nullopt;
    };
    auto date = [](const base::Json& entry, const char* key) -> std::optional<base::Date> {
        auto found = entry.find(key);
        if (found == entry.end()) return std::nullopt;
        if (auto d = base::dateFromJson(*found)) return d;
        if (found->is_number()) return base::Date(found->get<double>());
        return std::nullopt;
    };
    for (const auto& entry : entries) {
        if (!entry.is_object()) continue;
        const auto start = date(entry, "start_time");
        const int64_t remind = entry.contains("remind_time") && entry["remind_time"].is_number()
                                   ? entry["remind_time"].get<int64_t>()
                                   : kPlanNoReminder;
        // A reminder needs a start to be counted back from.
        if (remind != kPlanNoReminder && !start) continue;
        auto record = context->insertNewObjectForEntityForName(kPlanEntityName);
        record->setValueForKey("user_id", userId_);
        record->setValueForKey("source_id", source);
        if (auto id = text(entry, "id")) {
            record->setValueForKey("id", *id);
            record->setValueForKey("event_id", *id);
        }
        for (auto [key, attribute] : {std::pair{"title", "title"}, std::pair{"description", "des"}, std::pair{"url", "url"}})
            if (auto value = text(entry, key)) record->setValueForKey(attribute, *value);
        if (start) record->setValueForKey("start_time", *start);
        if (auto end = date(entry, "end_time")) record->setValueForKey("end_time", *end);
        record->setValueForKey("remind_time", remind);
        record->setValueForKey("repeat_unit", "n");
        record->setValueForKey("repeat_interval", 0);
        if (activities) {
            record->setValueForKey("type", text(entry, "type").value_or("活动"));
            const auto allDay = entry.find("is_all_day");
            record->setValueForKey("is_all_day", allDay != entry.end() && (allDay->is_boolean() ? allDay->get<bool>()
                                                                          : allDay->is_number() && allDay->get<double>() != 0));
        } else {
            record->setValueForKey("type", "周期购");
            record->setValueForKey("is_all_day", true);
        }
        Plan::scheduleReminder(Plan(record).converToDictionary(), base::TimeZone::local());
    }
    manager.saveContext();
}

CalendarViewController::~CalendarViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (loadTimer_) loadTimer_->invalidate();
}

std::string CalendarViewController::dateHeaderText(int year, int month) {
    char text[32];
    std::snprintf(text, sizeof text, month > 9 ? "  %d.%d" : "  %d.0%d", year, month);
    return text;
}

const base::Json& CalendarViewController::theme() {
    if (theme_.is_null()) theme_ = defaultTheme();
    return theme_;
}

const base::Json& CalendarViewController::todayDict() {
    if (!today_) {
        today_ = base::Date::now();
        todayDict_ = DateUtilsForCalendar::getDateArgs(calendar, *today_);
    }
    return todayDict_;
}

base::Date CalendarViewController::selectedDate() {
    if (!selectedDate_) selectedDate_ = base::startOfDay(base::Date::now(), calendar.zone);
    return *selectedDate_;
}

int CalendarViewController::currYear() { return currYear_ ? currYear_ : todayDict()["year"].get<int>(); }
int CalendarViewController::currMonth() { return currMonth_ ? currMonth_ : todayDict()["month"].get<int>(); }
int CalendarViewController::currWeekOfMonth() {
    return currWeekOfMonth_ ? currWeekOfMonth_ : todayDict()["weekOfMonth"].get<int>();
}

base::Date CalendarViewController::currMonthStart() {
    if (!currMonthStart_) {
        const base::Date first = DateUtilsForCalendar::getDateByYMD(calendar, currYear(), currMonth(), 1);
        const int ordinal = DateUtilsForCalendar::getDateArgs(calendar, first)["weekday"].get<int>();
        currMonthStart_ = DateUtilsForCalendar::getDateByDayOffset(calendar, first, -(ordinal - 1));
    }
    return *currMonthStart_;
}

DayMap& CalendarViewController::darevDataMap() {
    if (!darevDataMap_) darevDataMap_.emplace();
    return *darevDataMap_;
}

std::shared_ptr<PlanList> CalendarViewController::plansOf(base::Date day) {
    auto& map = darevDataMap();
    auto found = map.find(dayKey(day));
    return found == map.end() ? nullptr : found->second;
}

bool CalendarViewController::inShownMonth(base::Date day) {
    const auto args = DateUtilsForCalendar::getDateArgs(calendar, day);
    return args["year"] == currYear() && args["month"] == currMonth();
}

void CalendarViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto self = std::static_pointer_cast<CalendarViewController>(shared_from_this());
    std::weak_ptr<CalendarViewController> weak = self;
    const double width = view()->bounds().size.width;

    backgroundImageView = ui::ImageView::create(view()->bounds());
    view()->addSubview(backgroundImageView);
    calendarContainer = ui::View::create({0, 0, width, kHeaderBarHeight + kCalendarHeadHeight});
    calendarContainer->setClipsToBounds(true);
    view()->addSubview(calendarContainer);
    dateHeaderLabel = ui::Label::create({0, 0, width, kHeaderBarHeight});
    dateHeaderLabel->setFont(ui::Font::named("Helvetica-Bold", 18));
    calendarContainer->addSubview(dateHeaderLabel);
    todayBtn = ui::Button::create({width - 110, 10, 50, 25});
    todayBtn->setTitle("今天", ui::ControlStateNormal);
    todayBtn->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->backToToday(); },
                        ui::ControlEventTouchUpInside);
    calendarContainer->addSubview(todayBtn);
    switchBtn = ui::Button::create({width - 55, 10, 50, 25});
    switchBtn->setTitle("列表", ui::ControlStateNormal);
    switchBtn->setTitle("日历", ui::ControlStateSelected);
    switchBtn->setTitleColor(ui::Color::rgba(0.71, 0, 0, 1), ui::ControlStateNormal);
    switchBtn->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->switchShowType(); },
                         ui::ControlEventTouchUpInside);
    calendarContainer->addSubview(switchBtn);
    weekLabel = ui::View::create({0, kHeaderBarHeight, width, kCalendarHeadHeight});
    calendarContainer->addSubview(weekLabel);
    calendarTableView = ui::TableView::create({0, kHeaderBarHeight + kCalendarHeadHeight, width, kCalendarCellHeight * 6});
    calendarTableView->scrollEnabled = false;
    calendarTableView->setDataSource(self);
    calendarTableView->setDelegate(self);
    calendarContainer->addSubview(calendarTableView);
    detailsTableView = ui::TableView::create({0, kHeaderBarHeight + kCalendarHeadHeight, width, 100});
    detailsTableView->setDataSource(self);
    detailsTableView->setDelegate(self);
    view()->addSubview(detailsTableView);

    auto title = ui::Label::create({0, 0, 67, 17});
    title->setText("购物日历");
    title->setFont(ui::Font::named("Helvetica", 16));
    title->setTextColor(ui::Color::whiteColor());
    title->setBackgroundColor(ui::Color::clear());
    navigationItem()->setTitleView(title);
    auto add = ui::Button::create({0, 0, 40, 30});
    add->setTitle("添加", ui::ControlStateNormal);
    add->titleLabel()->setFont(ui::Font::named("Helvetica", 14));
    add->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->addPlan(); },
                   ui::ControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(add));

    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(self, kSignificantTimeChangeNotification, nullptr,
                       [weak](const base::Notification&) { if (auto s = weak.lock()) s->onSignificantTimeChange(); });
    center.addObserver(self, kRefreshPlansDataNotification, nullptr,
                       [weak](const base::Notification&) { if (auto s = weak.lock()) s->refreshPlansData(); });

    for (auto [direction, next] : {std::pair{ui::SwipeDirectionLeft, true}, std::pair{ui::SwipeDirectionRight, false}}) {
        auto swipe = ui::SwipeGestureRecognizer::create(
            [weak, next](ui::GestureRecognizer&) { if (auto s = weak.lock()) s->swipeDays(next); }, weak);
        swipe->direction = direction;
        calendarTableView->addGestureRecognizer(swipe);
    }
    auto tap = ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer& r) {
            if (auto s = weak.lock()) s->dayLook(r.locationInView(s->calendarTableView.get()));
        },
        weak);
    calendarTableView->addGestureRecognizer(tap);
    for (auto [direction, toWeek] : {std::pair{ui::SwipeDirectionUp, true}, std::pair{ui::SwipeDirectionDown, false}}) {
        auto swipe = ui::SwipeGestureRecognizer::create(
            [weak, toWeek](ui::GestureRecognizer&) { if (auto s = weak.lock()) s->toggleType(toWeek); }, weak);
        swipe->direction = direction;
        calendarContainer->addGestureRecognizer(swipe);
    }

    // A tap on the list hides a shown delete button; the list's own touches go through.
    auto cancel = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) { if (auto s = weak.lock()) s->delCancel(); }, weak);
    cancel->cancelsTouchesInView = false;
    detailsTableView->addGestureRecognizer(cancel);

    loadTimer_ = base::Timer::scheduled(0.5, false, [weak](base::Timer&) { if (auto s = weak.lock()) s->loadDataForTable(); }, weak);
    resetCalendarDays();
    resetTheme();
}

void CalendarViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    UT::pageEnter("calendar_main");
}

void CalendarViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    UT::pageLeave(showType == "list" ? "calendar_list" : "calendar_main");
    DataManager::sharedInstance().saveContext();
}

void CalendarViewController::loadDataForTable() {
    auto context = DataManager::sharedInstance().managedObjectContext();
    if (!context) return;
    auto request = store::FetchRequest::fetchRequestWithEntityName(kPlanEntityName);
    request.predicate = store::Predicate::predicateWithFormat("user_id = %@", {userId_});
    request.sortDescriptors = {{"source_id", true}, {"is_all_day", false}, {"start_time", true}};
    auto plans = context->executeFetchRequest(request);
    if (!plans) return;
    auto& map = darevDataMap();
    for (const auto& plan : *plans) {
        const auto start = plan->valueForKey("start_time");
        if (!start.isDate()) continue;
        auto& list = map[dayKey(start.toDate())];
        if (!list) list = std::make_shared<PlanList>();
        list->push_back(plan);
    }
    calendarTableView->reloadData();
    detailsData = plansOf(selectedDate());
    detailsTableView->reloadData();
    adjustCalendarHeight();
}

void CalendarViewController::refreshPlansData() {
    darevDataMap_.reset();
    loadDataForTable();
}

void CalendarViewController::resetCalendarDays() {
    currMonthStart_.reset();
    if (swipeDirection == "left" || swipeDirection == "right") {
        pageTurn(swipeDirection == "left");
    } else {
        calendarTableView->reloadData();
        detailsTableView->reloadData();
        adjustCalendarHeight();
    }
    swipeDirection.clear();
    dateHeaderLabel->setText(dateHeaderText(currYear(), currMonth()));
    detailsData = plansOf(selectedDate());
    detailsTableView->reloadData();
}

void CalendarViewController::pageTurn(bool moveLeft) {
    for (auto& old : turnViews_) old->removeFromSuperview();
    turnViews_.clear();
    const ui::Rect bounds = calendarTableView->bounds();
    auto before = ui::ImageView::create(bounds);
    before->setImage(ui::snapshotView(*calendarTableView, ui::Screen::mainScreen()->scale()));
    calendarTableView->reloadData();
    auto after = ui::ImageView::create(bounds);
    after->setImage(ui::snapshotView(*calendarTableView, ui::Screen::mainScreen()->scale()));
    const double shift = moveLeft ? bounds.size.width : -bounds.size.width;
    auto afterFrame = bounds;
    afterFrame.origin.x += shift;
    after->setFrame(afterFrame);
    calendarTableView->addSubview(before);
    calendarTableView->addSubview(after);
    turnViews_ = {before, after};
    std::weak_ptr<CalendarViewController> weak = std::static_pointer_cast<CalendarViewController>(shared_from_this());
    ui::View::animateWithDuration(
        0.3, 0, ui::AnimationOptions::CurveEaseOut,
        [before, after, shift] {
            before->setTransform(ui::AffineTransform::translation(-shift, 0));
            after->setTransform(ui::AffineTransform::translation(-shift, 0));
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            for (auto& v : self->turnViews_) v->removeFromSuperview();
            self->turnViews_.clear();
            self->adjustCalendarHeight();
        });
}

void CalendarViewController::adjustCalendarHeight() {
    const double height = screenHeight();
    auto container = calendarContainer->frame();
    auto details = detailsTableView->frame();
    if (showType == "list") {
        container.size.height = kHeaderBarHeight;
        details.origin.y = kHeaderBarHeight;
        details.size.height = height - 64 - kHeaderBarHeight;
    } else {
        const double grid = calendarTableView->contentSize().height;
        auto gridFrame = calendarTableView->frame();
        gridFrame.size.height = grid;
        calendarTableView->setFrame(gridFrame);
        container.size.height = grid + 61;
        details.origin.y = grid + 61;
        details.size.height = height - 64 - 61 - grid;
    }
    std::weak_ptr<CalendarViewController> weak = std::static_pointer_cast<CalendarViewController>(shared_from_this());
    ui::View::animateWithDuration(
        0.2,
        [weak, container, details] {
            if (auto self = weak.lock()) {
                self->calendarContainer->setFrame(container);
                self->detailsTableView->setFrame(details);
            }
        },
        [weak](bool) {
            auto self = weak.lock();
            if (self && self->showType != "list" && self->detailsData && !self->detailsData->empty())
                self->detailsTableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
        });
}

void CalendarViewController::swipeDays(bool next) {
    const bool week = selectorType == "week";
    auto moveMonth = [this](int by) {
        int month = currMonth() + by, year = currYear();
        if (month > 12) month = 1, ++year;
        if (month < 1) month = 12, --year;
        currMonth_ = month;
        currYear_ = year;
    };
    if (next) {
        if (week && currWeekOfMonth() < DateUtilsForCalendar::getLengthOfWeekInMonth(calendar, currMonth(), currYear())) {
            currWeekOfMonth_ = currWeekOfMonth() + 1;
        } else {
            if (week) currWeekOfMonth_ = 1;
            moveMonth(1);
        }
        UT::ctrlClicked(week ? "next_week" : "next_month");
        swipeDirection = "left";
    } else {
        if (week && currWeekOfMonth() != 1) {
            currWeekOfMonth_ = currWeekOfMonth() - 1;
        } else {
            moveMonth(-1);
            currWeekOfMonth_ = DateUtilsForCalendar::getLengthOfWeekInMonth(calendar, currMonth(), currYear());
        }
        UT::ctrlClicked(week ? "pre_week" : "pre_month");
        swipeDirection = "right";
    }
    resetCalendarDays();
}

void CalendarViewController::toggleType(bool toWeek) {
    UT::ctrlClicked(toWeek ? "month_to_week" : "week_to_month");
    selectorType = toWeek ? "week" : "month";
    currWeekOfMonth_ = inShownMonth(selectedDate()) ? DateUtilsForCalendar::getWeekOrderOfMonth(calendar, selectedDate()) : 1;
    resetCalendarDays();
}

void CalendarViewController::dayLook(ui::Point p) {
    UT::ctrlClicked("date");
    if (p.x < 0 || p.y < 0) return;
    const int column = static_cast<int>(std::floor(p.x / kDayWidth));
    const int row = selectorType == "week" ? currWeekOfMonth() - 1 : static_cast<int>(std::floor(p.y / kCalendarCellHeight));
    if (column > 6) return;
    const base::Date day = DateUtilsForCalendar::getDateByDayOffset(
        calendar, DateUtilsForCalendar::getDateByWeekOffset(calendar, currMonthStart(), row), column);
    if (!inShownMonth(day)) return;
    selectedDate_ = day;
    detailsData = plansOf(day);
    calendarTableView->reloadData();
    detailsTableView->reloadData();
    detailsTableView->reloadRowsAtIndexPaths(detailsTableView->indexPathsForVisibleRows(), ui::TableViewRowAnimation::Left);
}

void CalendarViewController::backToToday() {
    UT::ctrlClicked("goto_today");
    if (showType == "list") {
        const std::string today = dayKey(base::Date::now());
        auto key = std::find(darevDataKeys.begin(), darevDataKeys.end(), today) != darevDataKeys.end()
                       ? std::optional<std::string>(today)
                       : caculateNearestDate(today);
        if (!key) return;
        const int section = static_cast<int>(std::find(darevDataKeys.begin(), darevDataKeys.end(), *key) - darevDataKeys.begin());
        if (tableViewNumberOfRowsInSection(*detailsTableView, section) == 0) return;
        detailsTableView->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, true);
        return;
    }
    selectedDate_.reset();
    currMonthStart_.reset();
    currYear_ = todayDict()["year"].get<int>();
    currMonth_ = todayDict()["month"].get<int>();
    currWeekOfMonth_ = todayDict()["weekOfMonth"].get<int>();
    resetCalendarDays();
}

void CalendarViewController::onSignificantTimeChange() {
    if (today_ && dayKey(base::Date::now()) != dayKey(*today_)) {
        today_.reset();
        todayDict_ = nullptr;
        calendarTableView->reloadData();
    }
}

void CalendarViewController::resetWeekLabel() {
    for (auto subview : std::vector(weekLabel->subviews())) subview->removeFromSuperview();
    weekLabel->setBackgroundColor(themeColor(theme(), "week_bg_color"));
    const char* names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    for (int i = 0; i < 7; ++i) {
        auto label = ui::Label::create({kDayWidth * i, 0, kDayWidth, kCalendarHeadHeight});
        label->setText(names[i]);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::named("Helvetica-Bold", 9));
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(themeColor(theme(), "week_font_color"));
        weekLabel->addSubview(label);
    }
}

void CalendarViewController::resetTheme() {
    backgroundImageView->setBackgroundColor(themeColor(theme(), "bg_color"));
    dateHeaderLabel->setBackgroundColor(themeColor(theme(), "controller_bg_color"));
    dateHeaderLabel->setTextColor(themeColor(theme(), "controller_font_color"));
    detailsData.reset();
    weekLabel->setHidden(false);
    calendarTableView->setHidden(false);
    todayBtn->layer()->setCornerRadius(5);
    todayBtn->layer()->setBackgroundColor(grey(0.8));
    resetWeekLabel();
    calendarTableView->reloadData();
    detailsTableView->reloadData();
}

std::optional<int> CalendarViewController::numberOfSectionsInTableView(ui::TableView& table) {
    if (&table == detailsTableView.get() && showType == "list") return static_cast<int>(darevDataKeys.size());
    return 1;
}

std::shared_ptr<PlanList> CalendarViewController::listOfSection(int section) {
    if (showType != "list") return detailsData;
    if (section < 0 || section >= static_cast<int>(darevDataKeys.size())) return nullptr;
    auto found = darevDataMap().find(darevDataKeys[static_cast<size_t>(section)]);
    return found == darevDataMap().end() ? nullptr : found->second;
}

int CalendarViewController::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
    if (&table == calendarTableView.get())
        return selectorType == "week" ? 1 : DateUtilsForCalendar::getLengthOfWeekInMonth(calendar, currMonth(), currYear());
    auto list = listOfSection(section);
    return list ? static_cast<int>(list->size()) : 0;
}

std::optional<double> CalendarViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath&) {
    return &table == calendarTableView.get() ? kCalendarCellHeight : kDetailsCellHeight;
}

std::optional<double> CalendarViewController::tableViewHeightForHeaderInSection(ui::TableView& table, int) {
    return &table == detailsTableView.get() && showType == "list" ? 20.0 : 0.0;
}

std::shared_ptr<ui::View> CalendarViewController::tableViewViewForHeaderInSection(ui::TableView& table, int section) {
    if (&table != detailsTableView.get() || showType != "list" || section >= static_cast<int>(darevDataKeys.size()))
        return nullptr;
    const std::string& key = darevDataKeys[static_cast<size_t>(section)];
    auto header = ui::View::create({0, 0, 320, 22});
    header->setBackgroundColor(grey(0.96));
    auto label = ui::Label::create({15, 0, 320, 22});
    label->setFont(ui::Font::named("Helvetica", 12));
    label->setBackgroundColor(ui::Color::clear());
    static const char* names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    std::string dotted = key;
    std::replace(dotted.begin(), dotted.end(), '-', '.');
    if (auto day = DateUtilsForCalendar::strToDate(key, "yyyy-MM-dd")) {
        const int ordinal = DateUtilsForCalendar::getDateArgs(calendar, *day)["weekday"].get<int>();
        label->setText(std::string(names[ordinal - 1]) + "    " + dotted);
    }
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> CalendarViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    if (&table == calendarTableView.get()) {
        auto cell = CalendarTableCell::create();
        const int row = selectorType == "week" ? currWeekOfMonth() - 1 : path.row;
        const int rows = tableViewNumberOfRowsInSection(table, 0);
        cell->create(darevDataMap(), theme(), row, calendar, currMonthStart(), selectedDate(), currYear(), currMonth(),
                     todayDict(), path.row == rows - 1);
        return cell;
    }
    auto cell = DetailsTableCell::create();
    cell->colorMap = colorMap();
    std::weak_ptr<CalendarViewController> weak = std::static_pointer_cast<CalendarViewController>(shared_from_this());
    cell->delBtnClick = [weak](ui::Button&) { if (auto s = weak.lock()) s->delBtnClick(); };
    cell->setBackgroundColor(ui::Color::clear());
    cell->setClipsToBounds(true);
    auto list = listOfSection(path.section);
    base::Json row = base::Json::object();
    if (list && path.row < static_cast<int>(list->size())) {
        const auto form = Plan((*list)[static_cast<size_t>(path.row)]).converToDictionary();
        for (const char* key : {"title", "type", "is_all_day", "start_time"})
            if (form.contains(key)) row[key] = form[key];
    }
    cell->create(row, theme());
    auto line = ui::View::create({0, kDetailsCellHeight - 1, 320, 1});
    line->setBackgroundColor(grey(0.8));
    cell->addSubview(line);
    return cell;
}

void CalendarViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (&table == calendarTableView.get()) {
        if (selectorType == "month") currWeekOfMonth_ = path.row + 1;
        return;
    }
    table.deselectRowAtIndexPath(path, false);
    auto list = listOfSection(path.section);
    if (!list || path.row >= static_cast<int>(list->size())) return;
    const auto& plan = (*list)[static_cast<size_t>(path.row)];
    UT::ctrlClicked("event_click", base::Json{{"title", plan->stringForKey("title")}, {"link", plan->stringForKey("url")}});
    // The shopper's own plans without a page open their detail, where they are edited and deleted.
    if (plan->stringForKey("source_id") == kPlanSourceUser && plan->stringForKey("url").empty()) {
        openPlanDetail(plan);
        return;
    }
    // An opener that set no callback hears nothing.
    if (detailsClickBlock) detailsClickBlock(plan->stringForKey("url"));
}

std::optional<bool> CalendarViewController::tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) {
    return &table == detailsTableView.get();
}

void CalendarViewController::fadeDeleteButton(const ui::IndexPath& path, double alpha) {
    auto cell = detailsTableView->cellForRowAtIndexPath(path);
    auto button = cell ? cell->viewWithTag(DetailsTableCell::kDeleteTag) : nullptr;
    if (!button) return;
    ui::View::animateWithDuration(0.3, [button, alpha] { button->setAlpha(alpha); });
}

std::optional<ui::TableViewCellEditingStyle> CalendarViewController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (&table != detailsTableView.get()) return ui::TableViewCellEditingStyle::None;
    // The row's own delete button stands in for the table's.
    if (deleteIndexPath) fadeDeleteButton(*deleteIndexPath, 0);
    deleteIndexPath = path;
    fadeDeleteButton(path, 1);
    return ui::TableViewCellEditingStyle::None;
}

void CalendarViewController::delCancel() {
    if (deleteIndexPath) fadeDeleteButton(*deleteIndexPath, 0);
}

void CalendarViewController::delBtnClick() {
    if (!deleteIndexPath) return;
    const auto path = *deleteIndexPath;
    auto list = listOfSection(path.section);
    if (!list || path.row < 0 || path.row >= static_cast<int>(list->size())) return;
    auto plan = (*list)[static_cast<size_t>(path.row)];
    const std::string title = plan->stringForKey("title"), url = plan->stringForKey("url"), id = plan->stringForKey("id");
    const auto remind = plan->valueForKey("remind_time");
    auto& manager = DataManager::sharedInstance();
    auto context = manager.managedObjectContext();
    if (!context) return;
    context->deleteObject(plan);
    // A delete that cannot be written is rolled back and the plan stays listed; the shopper is
    // told, and the row's button goes.
    if (manager.saveContext()) {
        fadeDeleteButton(path, 0);
        ui::AlertView::create("删除失败", "", nullptr, std::string("确定"))->show();
        return;
    }
    UT::ctrlClicked("event_delete", base::Json{{"title", title}, {"link", url}});
    list->erase(list->begin() + path.row);
    // The deleted plan's reminder must not fire.
    if (!remind.isNull() && remind.toInt64() != kPlanNoReminder) Plan::cancelReminder(id);
    detailsTableView->deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Fade);
}

std::optional<std::string> CalendarViewController::caculateNearestDate(const std::string& day) {
    const auto target = DateUtilsForCalendar::strToDate(day, "yyyy-MM-dd");
    if (!target) return std::nullopt;
    std::optional<std::string> best;
    double bestDistance = 0;
    for (const auto& key : darevDataKeys) {
        const auto date = DateUtilsForCalendar::strToDate(key, "yyyy-MM-dd");
        if (!date) continue;
        const double distance = std::abs(date->timeIntervalSince(*target));
        if (!best || distance < bestDistance) {
            best = key;
            bestDistance = distance;
        } else if (distance > bestDistance) {
            break;
        }
    }
    return best;
}

void CalendarViewController::switchShowType() {
    switchBtn->setSelected(!switchBtn->isSelected());
    if (switchBtn->isSelected()) {
        UT::pageLeave("calendar_main");
        UT::pageEnter("calendar_list");
        showType = "list";
        darevDataKeys.clear();
        for (const auto& [key, list] : darevDataMap())
            if (list && !list->empty()) darevDataKeys.push_back(key);  // the map keeps them in date order
        weekLabel->setHidden(true);
        calendarTableView->setHidden(true);
        detailsTableView->reloadData();
        const std::string selected = dayKey(selectedDate());
        auto key = std::find(darevDataKeys.begin(), darevDataKeys.end(), selected) != darevDataKeys.end()
                       ? std::optional<std::string>(selected)
                       : caculateNearestDate(selected);
        if (key) {
            const int section = static_cast<int>(std::find(darevDataKeys.begin(), darevDataKeys.end(), *key) - darevDataKeys.begin());
            detailsTableView->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, false);
        }
        adjustCalendarHeight();
    } else {
        UT::pageLeave("calendar_list");
        UT::pageEnter("calendar_main");
        showType = "single";
        weekLabel->setHidden(false);
        calendarTableView->setHidden(false);
        detailsData = plansOf(selectedDate());
        calendarTableView->reloadData();
        detailsTableView->reloadData();
        adjustCalendarHeight();
    }
}

void CalendarViewController::adjustDateHeader() {
    if (showType != "list") return;
    const auto visible = detailsTableView->indexPathsForVisibleRows();
    if (visible.empty() || visible.front().section >= static_cast<int>(darevDataKeys.size())) return;
    const auto day = DateUtilsForCalendar::strToDate(darevDataKeys[static_cast<size_t>(visible.front().section)], "yyyy-MM-dd");
    if (!day) return;
    selectedDate_ = *day;
    currMonthStart_.reset();
    const auto args = DateUtilsForCalendar::getDateArgs(calendar, *day);
    currYear_ = args["year"].get<int>();
    currMonth_ = args["month"].get<int>();
    currWeekOfMonth_ = args["weekOfMonth"].get<int>();
    dateHeaderLabel->setText(dateHeaderText(currYear_, currMonth_));
}

void CalendarViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    if (!willDecelerate && &scrollView == detailsTableView.get()) adjustDateHeader();
}

void CalendarViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView == detailsTableView.get()) adjustDateHeader();
}

void CalendarViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    if (&scrollView == detailsTableView.get()) adjustDateHeader();
}

void CalendarViewController::addPlan() {
    auto editor = MyPlanViewController::create();
    editor->userId = userId_;
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void CalendarViewController::openPlanDetail(const std::shared_ptr<store::ManagedObject>& plan) {
    auto detail = MyPlanDetailViewController::create();
    detail->plan = plan;
    detail->userId = userId_;
    detail->detailsClickBlock = detailsClickBlock;
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}
