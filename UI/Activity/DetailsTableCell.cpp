#include "UI/Activity/DetailsTableCell.h"

#include "SDK/Calendar/DateUtilsForCalendar.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

ui::Color colorOf(const base::Json& theme, const char* key, ui::Color fallback) {
    auto found = theme.find(key);
    if (found == theme.end() || !found->is_array() || found->size() != 4) return fallback;
    return ui::Color::rgba((*found)[0].get<double>(), (*found)[1].get<double>(), (*found)[2].get<double>(),
                           (*found)[3].get<double>());
}

const ui::Color kDeleteColor = ui::Color::rgba(0.7, 0.09, 0);

}  // namespace

std::shared_ptr<DetailsTableCell> DetailsTableCell::create() {
    auto cell = std::shared_ptr<DetailsTableCell>(new DetailsTableCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, "detailsCell");
    return cell;
}

double DetailsTableCell::detailsCellHeight() {
    if (cellHeight == 0) cellHeight = 45;
    return cellHeight;
}

ui::Color DetailsTableCell::tagColor(const std::string& type, const std::map<std::string, ui::Color>& colorMap) {
    if (type == "周期购") return ui::Color::rgba(0.85, 0.27, 0.33);
    if (auto found = colorMap.find(type); found != colorMap.end()) return found->second;
    return ui::Color::rgba(0.37, 0.69, 0.95);
}

void DetailsTableCell::create(const base::Json& row, const base::Json& newTheme) {
    theme = newTheme;
    const double h = detailsCellHeight();
    auto container = ui::View::create({0, 0, 320, h});
    container->setBackgroundColor(colorOf(theme, "event_bg_color", ui::Color::whiteColor()));
    addSubview(container);

    const std::string type = row.value("type", "");
    auto tag = ui::Label::create({15, h / 2 - 10, 45, 20});
    tag->tag = kTypeTag;
    tag->setText(type);
    tag->setTextColor(ui::Color::whiteColor());
    tag->setFont(ui::Font::named("Helvetica", 12));
    tag->setTextAlignment(ui::TextAlignment::Center);
    tag->layer()->setCornerRadius(5);
    tag->setBackgroundColor(tagColor(type, colorMap));
    // A plan of no type (one the shopper made) shows no tag rather than an empty pill.
    tag->setHidden(type.empty());
    container->addSubview(tag);

    const auto allDay = row.find("is_all_day");
    const bool isAllDay = allDay != row.end() && ((allDay->is_boolean() && allDay->get<bool>()) ||
                                                  (allDay->is_number() && allDay->get<double>() == 1));
    auto title = ui::Label::create(isAllDay ? ui::Rect{70, 0, 240, h} : ui::Rect{110, 0, 200, h});
    if (!isAllDay) {
        auto time = ui::Label::create({70, 0, 50, h});
        if (auto start = row.find("start_time"); start != row.end())
            if (auto date = base::dateFromJson(*start)) time->setText(DateUtilsForCalendar::dateToStrByFormat(*date, "HH:mm"));
        time->setFont(ui::Font::named("Helvetica", 12));
        time->setTextColor(ui::Color::rgba(0.53, 0.53, 0.53));
        time->setBackgroundColor(ui::Color::clear());
        container->addSubview(time);
    }
    title->setText(row.value("title", ""));
    title->setFont(ui::Font::named("Helvetica", 14));
    title->setTextColor(colorOf(theme, "event_font_color", ui::Color::black()));
    title->setBackgroundColor(ui::Color::clear());
    container->addSubview(title);

    auto button = ui::Button::create({250, (h - 25) / 2, 50, 25});
    button->tag = kDeleteTag;
    button->setTitle("删除", ui::ControlStateNormal);
    button->setBackgroundColor(kDeleteColor);
    button->layer()->setCornerRadius(3);
    button->setAlpha(0);
    std::weak_ptr<DetailsTableCell> weak = std::static_pointer_cast<DetailsTableCell>(sharedFromThis());
    button->addTarget(button, [weak](ui::Control& sender, unsigned) {
        auto self = weak.lock();
        if (self && self->delBtnClick) self->delBtnClick(static_cast<ui::Button&>(sender));
    }, ui::ControlEventTouchUpInside);
    container->addSubview(button);

    auto selected = ui::View::create({0, 0, 320, h});
    selected->setBackgroundColor(colorOf(theme, "event_touch_bg_color", ui::Color::white(0.96)));
    setSelectedBackgroundView(selected);
}

void DetailsTableCell::recolor() {
    if (auto tag = std::dynamic_pointer_cast<ui::Label>(viewWithTag(kTypeTag)))
        tag->setBackgroundColor(tagColor(tag->text(), colorMap));
    if (auto button = viewWithTag(kDeleteTag)) button->setBackgroundColor(kDeleteColor);
}

void DetailsTableCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    if (selected) recolor();
}

void DetailsTableCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    if (highlighted) recolor();
}
