// The shopping calendar: one shopper's plans from the calendar store, in a month grid (or one
// week row) with a mark on each day that has plans and the selected day circled, and below it
// the selected day's plans. Swipes on the grid move by months or weeks, a swipe on the
// calendar area switches month and week, a tap selects a day, the today button comes back.
// The day map is built 0.5 s after the view loads and again on "refreshPlansData".
// setZhouqigouData and setActivityData replace the stored deliveries of periodic purchases and
// the marketplace's activities of this shopper (their plans show at the next build).
// "添加" opens the plan editor; a tap on one of the shopper's own plans that has no page of its
// own opens the plan's detail, any other plan hands its link to the opener.
//
// Contract: main thread only. Made with create(); the opener sets userId (the logged-in
// shopper, so accounts never see each other's plans) and detailsClickBlock before pushing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Calendar/DateUtilsForCalendar.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Date.h"
#include "base/Json.h"
#include "base/Timer.h"
#include "store/ManagedObject.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

// Posted by the plan editor and the plan detail after they change the store.
inline constexpr char kRefreshPlansDataNotification[] = "refreshPlansData";
// Posted when the wall clock jumps or the day changes.
inline constexpr char kSignificantTimeChangeNotification[] = "UIApplicationSignificantTimeChangeNotification";

using PlanList = std::vector<std::shared_ptr<store::ManagedObject>>;
using DayMap = std::map<std::string, std::shared_ptr<PlanList>>;

class CalendarViewController;

// One week row of the grid: seven day views tagged 100 to 106.
class CalendarTableCell : public ui::TableViewCell {
public:
    static std::shared_ptr<CalendarTableCell> create();
    std::string className() const override { return "CalendarTableCell"; }
    void create(const DayMap& data, const base::Json& theme, int rowIndex, const CalendarSetting& calendar,
                base::Date currMonthStart, base::Date selectedDate, int shownYear, int shownMonth,
                const base::Json& todayDict, bool lastRow);

    base::Date firstDayOfWeek;
    double cellHeight = 38;
};

class CalendarViewController : public ZDViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr double kCalendarCellHeight = 38;
    static constexpr double kCalendarHeadHeight = 16;
    static constexpr double kDetailsCellHeight = 45;
    static constexpr double kDayWidth = 46;
    static constexpr double kHeaderBarHeight = 45;

    static std::shared_ptr<CalendarViewController> create() {
        return ZDViewController::create<CalendarViewController>();
    }
    std::string className() const override { return "CalendarViewController"; }
    ~CalendarViewController() override;

    void setUserId(const std::string& id) { userId_ = id; }
    const std::string& userId() const { return userId_; }
    void setDetailsClickBlock(std::function<void(const std::string&)> block) { detailsClickBlock = std::move(block); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Entries {"id", "title", "description", "start_time", "end_time" (dates as seconds since
    // 1970 or JSON dates), "remind_time", "url"} (activities also "type", "is_all_day"): the
    // shopper's plans of that source are replaced by them, and their reminders renewed. An
    // entry that asks for a reminder without a start is skipped.
    void setZhouqigouData(const base::Json& entries);
    void setActivityData(const base::Json& entries, std::optional<std::map<std::string, ui::Color>> colorMap = std::nullopt);
    // The last deliveries given.
    const base::Json& zhouqigouData() const { return zhouqigouData_; }
    const std::map<std::string, ui::Color>& colorMap();

    void loadDataForTable();
    void refreshPlansData();
    void resetCalendarDays();
    void adjustCalendarHeight();
    void swipeDays(bool next);
    void toggleType(bool toWeek);
    void dayLook(ui::Point inGrid);
    void backToToday();
    // "添加": the plan editor for a new plan of this shopper.
    void addPlan();
    // The shopper's own plan, shown read only with its edit and delete buttons.
    void openPlanDetail(const std::shared_ptr<store::ManagedObject>& plan);
    void onSignificantTimeChange();
    // List mode: every day with plans as a section; the switch button's state decides.
    void switchShowType();
    void delCancel();
    void delBtnClick();
    void adjustDateHeader();
    // The key of darevDataKeys nearest in time to the day text, or nullopt.
    std::optional<std::string> caculateNearestDate(const std::string& day);
    std::vector<std::string> darevDataKeys;
    // The row whose delete button shows.
    std::optional<ui::IndexPath> deleteIndexPath;

    // The shown month's header: "  2013.09".
    static std::string dateHeaderText(int year, int month);
    const base::Json& theme();
    const base::Json& todayDict();
    base::Date selectedDate();
    base::Date currMonthStart();
    int currYear();
    int currMonth();
    int currWeekOfMonth();
    DayMap& darevDataMap();

    std::optional<int> numberOfSectionsInTableView(ui::TableView& table) override;
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, const ui::IndexPath&) override {}
    bool implementsCommitEditingStyle() const override { return true; }
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    std::function<void(const std::string&)> detailsClickBlock;
    std::string showType = "single";
    std::string selectorType = "month";
    std::string swipeDirection;
    CalendarSetting calendar = DateUtilsForCalendar::mondayFirst();
    std::shared_ptr<PlanList> detailsData;

    std::shared_ptr<ui::View> calendarContainer;
    std::shared_ptr<ui::TableView> calendarTableView;
    std::shared_ptr<ui::TableView> detailsTableView;
    std::shared_ptr<ui::Label> dateHeaderLabel;
    std::shared_ptr<ui::Button> todayBtn;
    std::shared_ptr<ui::Button> switchBtn;
    std::shared_ptr<ui::View> weekLabel;
    std::shared_ptr<ui::View> backgroundImageView;

private:
    void replacePlansOfSource(const char* source, const base::Json& entries, bool activities);
    void resetWeekLabel();
    void resetTheme();
    void pageTurn(bool moveLeft);
    std::shared_ptr<PlanList> plansOf(base::Date day);
    // The list a details row is in (nullptr when the path names none).
    std::shared_ptr<PlanList> listOfSection(int section);
    void fadeDeleteButton(const ui::IndexPath& path, double alpha);
    bool inShownMonth(base::Date day);

    std::string userId_ = "0";
    base::Json zhouqigouData_ = base::Json::array();
    std::optional<std::map<std::string, ui::Color>> colorMap_;
    std::optional<base::Date> today_;
    base::Json todayDict_;
    std::optional<base::Date> selectedDate_;
    std::optional<base::Date> currMonthStart_;
    int currYear_ = 0, currMonth_ = 0, currWeekOfMonth_ = 0;
    std::optional<DayMap> darevDataMap_;
    base::Json theme_;
    std::shared_ptr<base::Timer> loadTimer_;
    std::vector<std::shared_ptr<ui::View>> turnViews_;
};
