// Picker views and date pickers: selection in code and by turning the wheels with touches.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/TouchDriver.h"

namespace {

using ui::PickerView;
using ui::Point;
using Log = std::vector<std::string>;

// Two columns: 20 numbered rows and `secondRows` lettered rows; logs selections.
struct Columns : ui::PickerViewDataSource, ui::PickerViewDelegate {
    int secondRows = 5;
    bool customViews = false;
    Log selected;
    int reusedViews = 0;
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(PickerView&, int component) override { return component == 0 ? 20 : secondRows; }
    std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int component) override {
        return component == 0 ? std::to_string(row) : std::string(1, static_cast<char>('A' + row));
    }
    std::shared_ptr<ui::View> pickerViewViewForRow(PickerView&, int row, int component,
                                                   const std::shared_ptr<ui::View>& reusing) override {
        if (!customViews)
            return nullptr;
        auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
        if (label)
            ++reusedViews;
        else
            label = ui::Label::create();
        label->setText("row " + std::to_string(row) + "/" + std::to_string(component));
        return label;
    }
    void pickerViewDidSelectRow(PickerView&, int row, int component) override {
        selected.push_back(std::to_string(component) + ":" + std::to_string(row));
    }
};

class PickerTest : public testing::Test {
protected:
    void SetUp() override {
        window = inputtest::visibleWindow();
        picker = PickerView::create({0, 300, 320, 216});
        picker->setDataSource(columns);
        picker->setDelegate(columns);
        picker->setShowsSelectionIndicator(true);
        // As an app shows it: inside a sheet-like container view.
        auto sheet = ui::View::create({0, 0, 320, 568});
        sheet->addSubview(picker);
        window->addSubview(sheet);
        window->layoutIfNeeded();
        picker->layoutIfNeeded();
    }
    // The centre of a component's wheel, in screen coordinates ({0, 0} and a test failure when
    // there is no such wheel).
    Point wheelCenter(int component) {
        auto wheel = picker->componentView(component);
        if (!wheel) {
            ADD_FAILURE() << "no wheel for component " << component;
            return {};
        }
        return wheel->convertRectToView(wheel->bounds(), nullptr).center();
    }
    std::optional<std::string> rowText(int row, int component) {
        auto view = picker->viewForRow(row, component);
        return view ? view->dumpText() : std::nullopt;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PickerView> picker;
    std::shared_ptr<Columns> columns = std::make_shared<Columns>();
};

TEST_F(PickerTest, SelectRowInCodeTurnsTheWheelWithoutTellingTheDelegate) {
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 20);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);

    picker->selectRow(12, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 12);
    EXPECT_EQ(rowText(12, 0), "12");
    EXPECT_EQ(picker->viewForRow(0, 0), nullptr) << "rows far from the centre have no view";
    auto centred = picker->viewForRow(12, 0);
    ASSERT_TRUE(centred);
    EXPECT_NEAR(centred->frame().center().y, 108, 1e-9);

    picker->selectRow(99, 1, true);  // clamped to the last row
    EXPECT_EQ(picker->selectedRowInComponent(1), 4);
    env.fastForwardBy(1);
    auto last = picker->viewForRow(4, 1);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->frame().center().y, 108, 1e-9);
    EXPECT_TRUE(columns->selected.empty());

    columns->secondRows = 2;
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(1), 1) << "a selection past the rows left is clamped";
    columns->secondRows = 0;
    picker->reloadComponent(1);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
}

TEST_F(PickerTest, DragFlickAndTapSelectRowsAndTellTheDelegateOnce) {
    ui::TouchDriver touches(window);
    Point center = wheelCenter(0);
    // A slow drag up by three rows (32 points each) settles on row 3.
    touches.pan({center, {center.x, center.y - 40}, {center.x, center.y - 80}, {center.x, center.y - 96},
                 {center.x, center.y - 96}},
                2.0);
    env.fastForwardBy(3);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(columns->selected, Log{"0:3"});
    auto settled = picker->viewForRow(3, 0);
    ASSERT_TRUE(settled);
    EXPECT_NEAR(settled->frame().center().y, 108, 1e-9);

    // A quick flick carries on beyond the finger's travel.
    touches.swipe(center, {center.x, center.y - 64}, 0.05, 5);
    env.fastForwardBy(1);
    EXPECT_GT(picker->selectedRowInComponent(0), 5);
    EXPECT_EQ(columns->selected.size(), 2u);

    // A tap on the row below the centre turns it up; a tap on the centre row changes nothing.
    int before = picker->selectedRowInComponent(1);
    touches.tap(wheelCenter(1));
    env.fastForwardBy(1);
    EXPECT_EQ(picker->selectedRowInComponent(1), before);
    touches.tap({wheelCenter(1).x, wheelCenter(1).y + 32});
    env.fastForwardBy(1);
    EXPECT_EQ(picker->selectedRowInComponent(1), before + 1);
    ASSERT_FALSE(columns->selected.empty());
    EXPECT_EQ(columns->selected.back(), "1:" + std::to_string(before + 1));
    EXPECT_EQ(columns->selected.size(), 3u);
}

TEST_F(PickerTest, RowViewsFromTheDelegateAreReused) {
    columns->customViews = true;
    picker->reloadAllComponents();
    EXPECT_EQ(rowText(0, 0), "row 0/0");
    picker->selectRow(15, 0, true);
    env.fastForwardBy(1);
    EXPECT_EQ(rowText(15, 0), "row 15/0");
    EXPECT_GT(columns->reusedViews, 0);
}

// Date pickers, in China time.
class DatePickerTest : public testing::Test {
protected:
    void SetUp() override {
        window = inputtest::visibleWindow();
        picker = ui::DatePicker::create({0, 300, 320, 216});
        picker->setTimeZone(zone);
        picker->setDatePickerMode(ui::DatePickerMode::Date);
        picker->addTarget(nullptr, [this](ui::Control&, unsigned) { ++valueChanges; }, ui::ControlEventValueChanged);
        window->addSubview(picker);
        window->layoutIfNeeded();
        picker->layoutIfNeeded();
        picker->pickerView()->layoutIfNeeded();
    }
    base::Date day(int y, int m, int d, int h = 0) { return base::dateFromFields({y, m, d, h}, zone); }

    test::TestEnvironment env;
    base::TimeZone zone = base::TimeZone::fixed(8 * 3600);
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::DatePicker> picker;
    int valueChanges = 0;
};

TEST_F(DatePickerTest, DateStaysWithinTheBounds) {
    picker->setMinimumDate(day(2014, 1, 1));
    picker->setMaximumDate(day(2014, 12, 31));
    picker->setDate(day(2015, 6, 1));
    EXPECT_EQ(picker->date(), day(2014, 12, 31));
    picker->setDate(day(2013, 6, 1), true);
    EXPECT_EQ(picker->date(), day(2014, 1, 1));
    picker->setDate(day(2014, 3, 31));
    EXPECT_EQ(picker->date(), day(2014, 3, 31));
    picker->setMinimumDate(day(2014, 5, 1));
    EXPECT_EQ(picker->date(), day(2014, 5, 1)) << "a new bound moves the date";
    // Bounds in the wrong order do not count.
    picker->setMaximumDate(day(2014, 2, 1));
    picker->setDate(day(2020, 1, 1));
    EXPECT_EQ(picker->date(), day(2020, 1, 1));
    EXPECT_EQ(valueChanges, 0) << "changes in code send nothing";
}

TEST_F(DatePickerTest, TurningAWheelPastTheMaximumComesBackToIt) {
    picker->setMaximumDate(day(2014, 8, 20));
    picker->setDate(day(2014, 3, 31));
    auto wheels = picker->pickerView();
    ASSERT_EQ(wheels->numberOfComponents(), 3);
    auto selectedMonth = wheels->viewForRow(wheels->selectedRowInComponent(1), 1);
    ASSERT_TRUE(selectedMonth);
    EXPECT_EQ(selectedMonth->dumpText(), "3月") << "the phone's language, unless the picker is told another";
    picker->setLocale("en_US");
    EXPECT_EQ(wheels->viewForRow(wheels->selectedRowInComponent(1), 1)->dumpText(), "March");

    // The month wheel up by one row: 31 March becomes 30 April.
    ui::TouchDriver touches(window);
    auto monthWheel = wheels->componentView(1);
    ASSERT_TRUE(monthWheel);
    Point month = monthWheel->convertRectToView(monthWheel->bounds(), nullptr).center();
    touches.tap({month.x, month.y + 32});
    env.fastForwardBy(1);
    EXPECT_EQ(picker->date(), day(2014, 4, 30));
    EXPECT_EQ(valueChanges, 1);
    EXPECT_EQ(wheels->numberOfRowsInComponent(2), 30);

    // Up by six more months: past the maximum, so the wheels come back to 20 August.
    touches.tap({month.x, month.y + 96});
    env.fastForwardBy(1);
    touches.tap({month.x, month.y + 96});
    env.fastForwardBy(1);
    EXPECT_EQ(picker->date(), day(2014, 8, 20));
    EXPECT_EQ(valueChanges, 3);
    EXPECT_EQ(wheels->selectedRowInComponent(1), 7);
    EXPECT_EQ(wheels->selectedRowInComponent(2), 19);
}

TEST_F(DatePickerTest, TimeModeStepsByTheMinuteInterval) {
    picker->setDatePickerMode(ui::DatePickerMode::Time);
    picker->setMinuteInterval(15);
    picker->setMinuteInterval(7);  // ignored: does not divide an hour
    EXPECT_EQ(picker->minuteInterval(), 15);
    picker->setDate(day(2014, 6, 1, 9).addingSeconds(20 * 60 + 30));
    auto wheels = picker->pickerView();
    EXPECT_EQ(wheels->numberOfRowsInComponent(1), 4);
    EXPECT_EQ(wheels->selectedRowInComponent(1), 1) << "09:20 shows on the :15 row";

    ui::TouchDriver touches(window);
    auto minuteWheel = wheels->componentView(1);
    ASSERT_TRUE(minuteWheel);
    Point minute = minuteWheel->convertRectToView(minuteWheel->bounds(), nullptr).center();
    touches.tap({minute.x, minute.y + 32});
    env.fastForwardBy(1);
    EXPECT_EQ(picker->date(), day(2014, 6, 1, 9).addingSeconds(30 * 60));
    EXPECT_EQ(valueChanges, 1);
}

}  // namespace
