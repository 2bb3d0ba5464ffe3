// A row of the shopping calendar's plan list: a coloured type tag, the start time of a timed
// plan, the title, and the row's own delete button (tag 777, hidden until the calendar shows
// it after a swipe). The tag (666) is red for periodic deliveries, the colour map's colour for
// a type it knows, blue otherwise, and keeps that colour when the row is highlighted.
//
// Contract: main thread only. The calendar makes a new cell per row and fills it once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/TableViewCell.h"

class DetailsTableCell : public ui::TableViewCell {
public:
    static constexpr int kTypeTag = 666;
    static constexpr int kDeleteTag = 777;

    static std::shared_ptr<DetailsTableCell> create();
    std::string className() const override { return "DetailsTableCell"; }

    // `row`: {"title", "type", "is_all_day", "start_time"} (keys may be absent).
    void create(const base::Json& row, const base::Json& theme);
    double detailsCellHeight();
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;

    static ui::Color tagColor(const std::string& type, const std::map<std::string, ui::Color>& colorMap);

    base::Json theme;
    std::map<std::string, ui::Color> colorMap;
    double cellHeight = 0;
    // The delete button was tapped.
    std::function<void(ui::Button&)> delBtnClick;

private:
    void recolor();
};
