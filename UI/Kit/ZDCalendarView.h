// A self-drawing calendar, 320 points wide: a 58-point header (month title, arrows, go-to-today
// button, weekday names) over a grid of day cells 46 wide and 38 high. It shows a whole month
// (four to six rows) or the one week row holding the current date, marks dates, restricts and
// keeps selections, dims past days and neighbouring months, and moves between months and weeks
// with 0.3-second animations made of pictures of the grid.
//
// Contract: main thread only. Made with create(). The delegate is held weakly. Dates are
// matched by their day in the device's time zone ("year/month/day" keys). While an animation
// runs (isAnimating) every navigation call does nothing; selection and configuration work.
// The view sets the date helpers' process-wide Monday-first flag when mondayAsFirstDay changes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Date.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class GestureRecognizer;
class Image;
class ImageView;
class Label;
}  // namespace ui

class ZDCalendarView;

// The appearance keys; each holds its own name.
inline constexpr const char* kZDCHeaderColor = "kZDCHeaderColor";
inline constexpr const char* kZDCCellColor = "kZDCCellColor";
inline constexpr const char* kZDCDayTextColor = "kZDCDayTextColor";
inline constexpr const char* kZDCOtherMonthDayTextColor = "kZDCOtherMonthDayTextColor";
inline constexpr const char* kZDCTodayMarkColor = "kZDCTodayMarkColor";
inline constexpr const char* kZDCTodayMarkTextColor = "kZDCTodayMarkTextColor";
inline constexpr const char* kZDCPassedDayTextColor = "kZDCPassedDayTextColor";
inline constexpr const char* kZDCMarkColor = "kZDCMarkColor";
inline constexpr const char* kZDCMarkTextColor = "kZDCMarkTextColor";
inline constexpr const char* kZDCSelectColor = "kZDCSelectColor";
inline constexpr const char* kZDCSelectTextColor = "kZDCSelectTextColor";
inline constexpr const char* kZDCUnselectableColor = "kZDCUnselectableColor";
inline constexpr const char* kZDCUnselectableTextColor = "kZDCUnselectableTextColor";
inline constexpr const char* kZDCMonthTitleColor = "kZDCMonthTitleColor";
inline constexpr const char* kZDCMonthArrowColor = "kZDCMonthArrowColor";
inline constexpr const char* kZDCMonthArrowDisabledColor = "kZDCMonthArrowDisabledColor";
inline constexpr const char* kZDCWeekdayTitleColor = "kZDCWeekdayTitleColor";
inline constexpr const char* kZDCCellLineColor = "kZDCCellLineColor";
inline constexpr const char* kZDCCellLineBevelColor = "kZDCCellLineBevelColor";

// How one marked date is drawn: mode 0 fill, 1 underline, 2 dot (missing: 0); missing colours
// fall back to kZDCMarkColor and kZDCMarkTextColor.
struct ZDCalendarMark {
    std::optional<int> mode;
    std::optional<ui::Color> color;
    std::optional<ui::Color> textColor;
};

// Every method is optional.
class ZDCalendarViewDelegate {
public:
    virtual ~ZDCalendarViewDelegate() = default;
    virtual void calendarViewDateSelected(ZDCalendarView&, base::Date) {}
    virtual void calendarViewDateDeselected(ZDCalendarView&, base::Date) {}
    virtual void calendarViewWillResizeFromToInSeconds(ZDCalendarView&, double /*from*/, double /*to*/,
                                                       double /*seconds*/) {}
    virtual void calendarViewAnimationDidStopFor(ZDCalendarView&, const std::string& /*name*/) {}
};

class ZDCalendarView : public ui::View {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeaderHeight = 58;
    static constexpr double kCellWidth = 46;
    static constexpr double kRowHeight = 38;
    static constexpr double kAnimationDuration = 0.3;

    // Frame (0, 0, 320, calendarHeight); create(frame) keeps the origin only.
    static std::shared_ptr<ZDCalendarView> create();
    static std::shared_ptr<ZDCalendarView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDCalendarView"; }

    std::weak_ptr<ZDCalendarViewDelegate> delegate;
    int multiselectCount = -1;  // negative: no limit
    bool autoscrollToMonth = true;
    int defaultMarkMode = 0;

    // Configuration (see the setters for what redraws).
    bool multiselect() const { return multiselect_; }
    void setMultiselect(bool on);
    int selectMode() const { return selectMode_; }
    void setSelectMode(int mode);
    bool mondayAsFirstDay() const { return mondayAsFirstDay_; }
    void setMondayAsFirstDay(bool on);
    bool dimPassedDays() const { return dimPassedDays_; }
    void setDimPassedDays(bool on) { setFlag(dimPassedDays_, on); }
    bool dimOtherMonthDays() const { return dimOtherMonthDays_; }
    void setDimOtherMonthDays(bool on) { setFlag(dimOtherMonthDays_, on); }
    bool showOtherMonthDays() const { return showOtherMonthDays_; }
    void setShowOtherMonthDays(bool on) { setFlag(showOtherMonthDays_, on); }
    bool markToday() const { return markToday_; }
    void setMarkToday(bool on) { setFlag(markToday_, on); }
    bool bevelCellLine() const { return bevelCellLine_; }
    void setBevelCellLine(bool on) { setFlag(bevelCellLine_, on); }
    bool showSwitchButtons() const { return showSwitchButtons_; }
    void setShowSwitchButtons(bool on) { setFlag(showSwitchButtons_, on); }
    bool showGotoTodayButton() const { return showGotoTodayButton_; }
    void setShowGotoTodayButton(bool on) { setFlag(showGotoTodayButton_, on); }
    int fillShape() const { return fillShape_; }  // 0 rectangle, 1 circle, other: none
    void setFillShape(int shape);
    int titleMonthPosition() const { return titleMonthPosition_; }  // 0 left, 1 centre, 2 right
    void setTitleMonthPosition(int position);
    const std::vector<std::string>& weekdayNames() const { return weekdayNames_; }
    // Kept only with exactly 7 non-empty names, Sunday first.
    void setWeekdayNames(const std::vector<std::string>& names);
    bool previousButtonEnabled() const { return previousButtonEnabled_; }
    void setPreviousButton(bool enabled) { previousButtonEnabled_ = enabled; }
    bool nextButtonEnabled() const { return nextButtonEnabled_; }
    void setNextButton(bool enabled) { nextButtonEnabled_ = enabled; }

    // Colours.
    void setColorForKey(const ui::Color& color, const std::string& key);
    // Black for a key without a colour.
    ui::Color getColor(const std::string& key) const;

    // Selection and marks.
    base::Date currentMonth() const { return currentMonth_; }
    const std::optional<base::Date>& selectedDate() const { return selectedDate_; }
    // Single selection only; an equal date does nothing. Goes to the date, then reports it.
    void setSelectedDate(base::Date date);
    const std::vector<base::Date>& selectedDates() const { return selectedDates_; }
    std::shared_ptr<const std::vector<base::Date>> selectableDates() const { return selectableDates_; }
    // The same list object keeps the selection; another clears it.
    void setSelectableDates(std::shared_ptr<const std::vector<base::Date>> dates);
    // Selects by day number of the shown month (0 and below: the previous month, past the end:
    // the next).
    void selectDate(int day);
    const std::vector<base::Date>& markedDates() const { return markedDates_; }
    const std::vector<ZDCalendarMark>& markedProperties() const { return markedProperties_; }
    void markDates(const std::vector<base::Date>& dates);
    // Ignored unless both lists have the same length.
    void markDatesWithProperties(const std::vector<base::Date>& dates, const std::vector<ZDCalendarMark>& properties);

    // Queries.
    std::vector<int> getCurrentMonth() const;  // year, month
    int numRows() const;
    double calendarHeight() const { return numRows() * kRowHeight + 59; }
    double calendarMinHeight() const { return 97; }
    bool isAnimating() const { return isAnimating_; }
    int viewMode() const { return viewMode_; }  // 0 month, 1 week
    const std::shared_ptr<ui::Label>& labelCurrentMonth() const { return labelCurrentMonth_; }
    const std::shared_ptr<ui::Label>& labelGotoToday() const { return labelGotoToday_; }
    // "2013/9/5" of the date's day in the device's time zone.
    static std::string dateKey(base::Date date);

    // Sets the height to calendarHeight and tells the delegate of a change (0.3 s when animated).
    void updateSize(bool animated);

    // Navigation (no-ops while animating or in the wrong mode).
    void showToday();
    void gotoDate(base::Date date);
    void switchToWeekMode(std::optional<base::Date> date);
    void switchToNormalMode();
    void showNextMonth();
    void showPreviousMonth();
    void showNextWeek();
    void showPreviousWeek();
    void swipeLeft(ui::GestureRecognizer& recognizer);
    void swipeRight(ui::GestureRecognizer& recognizer);
    // A picture of the grid below the header, as it is drawn now.
    std::shared_ptr<ui::Image> drawCurrentState();
    const std::shared_ptr<ui::ImageView>& animationViewA() const { return animationView_A_; }
    const std::shared_ptr<ui::ImageView>& animationViewB() const { return animationView_B_; }

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDCalendarView() = default;

private:
    struct CellDay {
        int year, month, day;
        bool shownMonth;
    };
    void setFlag(bool& field, bool value);
    void clearSelection();
    void generateMarkedDateKeys();
    int lead() const;
    int daysInShown() const;
    int daysInPrevious() const;
    int weekStartCell() const;
    CellDay dayOfCell(int cell) const;
    int cellIndex(int year, int month, int day) const;
    ui::Rect cellRect(int cell) const;
    void drawCells(ui::GraphicsContext& context);
    void fillCell(ui::GraphicsContext& context, const ui::Rect& cell, const ui::Color& background);
    void stepMonth(int months);
    // The end of a move: its pictures and the left-over view go, then the delegate hears of it.
    void finishAnimation(const std::string& name, const std::shared_ptr<ui::View>& leftover = nullptr);
    // Animates `changes` over the move's duration, then calls finishAnimation while the
    // calendar is still there.
    void animateMove(std::function<void(ZDCalendarView&)> changes, std::string name,
                     std::shared_ptr<ui::View> leftover = nullptr);
    std::shared_ptr<ui::View> makeContainer(double previousHeight);
    // A picture of the grid as it was, laid over the grid for the move (animationView_A_).
    void showPictureOverGrid(const std::shared_ptr<ui::Image>& picture);

    bool multiselect_ = false;
    int selectMode_ = 0;
    bool mondayAsFirstDay_ = false;
    bool dimPassedDays_ = true;
    bool dimOtherMonthDays_ = true;
    bool showOtherMonthDays_ = true;
    bool markToday_ = true;
    bool bevelCellLine_ = false;
    bool showSwitchButtons_ = true;
    bool showGotoTodayButton_ = false;
    int fillShape_ = 0;
    int titleMonthPosition_ = 1;
    bool previousButtonEnabled_ = true;
    bool nextButtonEnabled_ = true;
    bool isAnimating_ = false;
    int viewMode_ = 0;
    std::vector<std::string> weekdayNames_{"日", "一", "二", "三", "四", "五", "六"};
    base::Date currentMonth_;
    std::optional<base::Date> selectedDate_;
    std::vector<base::Date> selectedDates_;
    std::map<std::string, base::Date> selectedDateKeys_;
    std::shared_ptr<const std::vector<base::Date>> selectableDates_;
    std::set<std::string> selectableDateKeys_;
    std::vector<base::Date> markedDates_;
    std::vector<ZDCalendarMark> markedProperties_;
    std::map<std::string, ZDCalendarMark> markedDateKeys_;
    std::map<std::string, ui::Color> interfaceColors_;
    std::shared_ptr<ui::Label> labelCurrentMonth_;
    std::shared_ptr<ui::Label> labelGotoToday_;
    std::shared_ptr<ui::ImageView> animationView_A_;
    std::shared_ptr<ui::ImageView> animationView_B_;
};
