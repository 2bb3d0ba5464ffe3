// The calendar's draw routine: header, arrows, grid lines, day cells and weekday names.
#include <cstdio>

#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/ZDCalendarView.h"
#include "base/Calendar.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

void ZDCalendarView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    const auto month = base::calendarFields(currentMonth_);
    char title[24];
    std::snprintf(title, sizeof title, "%04d.%02d", month.year, month.month);
    labelCurrentMonth_->setText(title);
    context.clearRect(rect);
    const double w = frame().width();
    const int rows = numRows();

    context.setFillColor(getColor(kZDCHeaderColor));
    context.fillRect({0, 0, w, kHeaderHeight});

    if (showSwitchButtons_ && titleMonthPosition_ == 1) {
        context.setFillColor(getColor(previousButtonEnabled_ ? kZDCMonthArrowColor : kZDCMonthArrowDisabledColor));
        context.beginPath();
        context.moveTo({28, 18});
        context.addLineTo({28, 30});
        context.addLineTo({20, 24});
        context.closePath();
        context.fillPath();
        context.setFillColor(getColor(nextButtonEnabled_ ? kZDCMonthArrowColor : kZDCMonthArrowDisabledColor));
        context.beginPath();
        context.moveTo({w - 28, 18});
        context.addLineTo({w - 20, 24});
        context.addLineTo({w - 28, 30});
        context.closePath();
        context.fillPath();
    }

    if (titleMonthPosition_ == 0 && showGotoTodayButton_) {
        const double textWidth = ui::sizeWithFont(title, labelCurrentMonth_->font()).width;
        labelGotoToday_->setFrame({labelCurrentMonth_->frame().x() + textWidth + 15, 12, 38, 18});
        labelGotoToday_->setHidden(false);
    } else {
        labelGotoToday_->setHidden(true);
    }

    context.setAntialias(false);
    context.setFillColor(getColor(kZDCCellColor));
    context.fillRect({0, kHeaderHeight, w, rows * kRowHeight + 1});
    context.setStrokeColor(getColor(kZDCCellLineColor));
    context.setLineWidth(1);
    context.beginPath();
    context.moveTo({0, 59});
    context.addLineTo({320, 59});
    for (int k = 0; k < 7; ++k) {
        context.moveTo({45 + 46.0 * k, 58.5});
        context.addLineTo({45 + 46.0 * k, rows * kRowHeight + 58.5});
    }
    for (int i = 1; i <= rows; ++i) {
        context.moveTo({0, kHeaderHeight + kRowHeight * i});
        context.addLineTo({320, kHeaderHeight + kRowHeight * i});
    }
    context.strokePath();
    if (bevelCellLine_) {
        context.setStrokeColor(getColor(kZDCCellLineBevelColor));
        context.beginPath();
        context.moveTo({0, 58});
        context.addLineTo({320, 58});
        for (int k = 0; k < 7; ++k) {
            context.moveTo({46 + 46.0 * k, 58});
            context.addLineTo({46 + 46.0 * k, rows * kRowHeight + 57.5});
        }
        for (int i = 1; i <= rows; ++i) {
            context.moveTo({0, 57 + kRowHeight * i});
            context.addLineTo({320, 57 + kRowHeight * i});
        }
        context.strokePath();
    }
    context.setAntialias(true);

    drawCells(context);

    std::vector<std::string> names = weekdayNames_;
    if (mondayAsFirstDay_)
        std::rotate(names.begin(), names.begin() + 1, names.end());
    const ui::Font bold{"Helvetica", 9, true, false};
    for (size_t i = 0; i < names.size(); ++i) {
        ui::GraphicsStateSaver saver(context);
        const ui::Rect box{45.5 * static_cast<double>(i), 48, 46, 20};
        context.clipToRect(box);
        ui::drawText(context, names[i], box, bold, getColor(kZDCWeekdayTitleColor), ui::LineBreakMode::Clip,
                     ui::TextAlignment::Center);
    }
}

void ZDCalendarView::fillCell(ui::GraphicsContext& context, const ui::Rect& cell, const ui::Color& background) {
    context.setFillColor(background);
    if (fillShape_ == 1)
        context.fillEllipseInRect({cell.x() + 5.5, cell.y() + (cell.height() - 34) / 2, 34, 34});
    else if (fillShape_ == 0)
        context.fillRect(cell);
}

void ZDCalendarView::drawCells(ui::GraphicsContext& context) {
    const auto today = base::calendarFields(base::Date::now());
    const auto shown = base::calendarFields(currentMonth_);
    const int todayIndex = cellIndex(today.year, today.month, today.day);
    int selectedIndex = -1;
    if (!multiselect_ && selectedDate_) {
        const auto s = base::calendarFields(*selectedDate_);
        selectedIndex = cellIndex(s.year, s.month, s.day);
    }
    const bool earlier = shown.year * 12 + shown.month < today.year * 12 + today.month;
    const ui::Color other = getColor(dimOtherMonthDays_ ? kZDCOtherMonthDayTextColor : kZDCDayTextColor);
    const ui::Font font = ui::Font::named("Helvetica", 16);
    const int first = viewMode_ == 1 ? weekStartCell() : 0;
    const int last = viewMode_ == 1 ? first + 6 : numRows() * 7 - 1;
    for (int c = first; c <= last; ++c) {
        const ui::Rect cell = cellRect(c);
        const bool passed = dimPassedDays_ && (todayIndex < 0 ? earlier : c < todayIndex);
        const CellDay day = dayOfCell(c);
        if (!day.shownMonth && !showOtherMonthDays_)
            continue;
        ui::Color text = passed ? getColor(kZDCPassedDayTextColor)
                                : (day.shownMonth ? getColor(kZDCDayTextColor) : other);
        const std::string key = dateKey(base::dateFromFields({day.year, day.month, day.day}));
        if (selectMode_ == 1 && !selectableDateKeys_.count(key)) {
            fillCell(context, cell, getColor(kZDCUnselectableColor));
            text = getColor(kZDCUnselectableTextColor);
        }
        bool marked = false;
        if (auto found = markedDateKeys_.find(key); found != markedDateKeys_.end()) {
            marked = true;
            const ZDCalendarMark& mark = found->second;
            const ui::Color color = mark.color.value_or(getColor(kZDCMarkColor));
            switch (mark.mode.value_or(0)) {
            case 2: {
                ui::GraphicsStateSaver saver(context);
                context.setFillColor(color);
                context.fillEllipseInRect({cell.x() + 21.5, cell.y() + 30, 3, 3});
                break;
            }
            case 1:
                context.setStrokeColor(color);
                context.setLineWidth(3);
                context.beginPath();
                context.moveTo({cell.x() + 5, cell.y() + 30});
                context.addLineTo({cell.x() + 41, cell.y() + 30});
                context.strokePath();
                break;
            case 0:
                fillCell(context, cell, color);
                text = mark.textColor.value_or(getColor(kZDCMarkTextColor));
                break;
            default:
                break;
            }
        }
        const bool selected = multiselect_ ? selectedDateKeys_.count(key) > 0 : c == selectedIndex;
        if (selected) {
            fillCell(context, cell, getColor(kZDCSelectColor));
            text = getColor(kZDCSelectTextColor);
        } else if (c == todayIndex && markToday_ && !marked) {
            fillCell(context, cell, getColor(kZDCTodayMarkColor));
            text = getColor(kZDCTodayMarkTextColor);
        }
        const ui::Rect box{cell.x() + 1, cell.y() + (36 - font.lineHeight()) / 2, 44, 36};
        ui::GraphicsStateSaver saver(context);
        context.clipToRect(box);
        ui::drawText(context, std::to_string(day.day), box, font, text, ui::LineBreakMode::Clip,
                     ui::TextAlignment::Center);
    }
}
