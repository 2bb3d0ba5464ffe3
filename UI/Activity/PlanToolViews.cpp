#include "UI/Activity/PlanToolViews.h"

#include <array>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/PickerView.h"

namespace {

struct ReminderChoice {
    const char* text;
    int64_t offset;
};
// Positions 1 to 6 of each set.
constexpr std::array<ReminderChoice, 6> kTimedChoices{{
    {"不提醒", -1}, {"准点", 0}, {"15分钟", 900}, {"30分钟", 1800}, {"1个小时", 3600}, {"1天", 86400}}};
constexpr std::array<ReminderChoice, 6> kAllDayChoices{{
    {"不提醒", -1}, {"当天", -32400}, {"1天", 54000}, {"2天", 140400}, {"3天", 226800}, {"1周", 572400}}};
constexpr std::array<double, 6> kButtonX{10, 87.5, 165, 242.5, 10, 87.5};
constexpr std::array<double, 6> kButtonY{70, 70, 70, 70, 122, 122};

const ui::Color kRed = ui::Color::rgba(0.69, 0.09, 0, 1);

}  // namespace

std::shared_ptr<ReminderButton> ReminderButton::create(const ui::Rect& frame, const std::string& remindStr,
                                                       int64_t remindTime, const std::shared_ptr<ReminderToolView>& delegate) {
    auto button = std::shared_ptr<ReminderButton>(new ReminderButton());
    button->initWithFrame(frame);
    button->remindStr = remindStr;
    button->remindTime = remindTime;
    button->delegate = delegate;
    button->setTitle(remindStr, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::named("Helvetica", 14));
    button->layer()->setCornerRadius(4);
    button->unSelectButton();
    std::weak_ptr<ReminderButton> weak = button;
    // Ended inside or outside: a finger that slid off still chooses.
    button->addTarget(button, [weak](ui::Control&, unsigned) {
        auto self = weak.lock();
        if (!self) return;
        if (auto panel = self->delegate.lock()) panel->sendSelectedRemindTime(self->remindTime);
    }, ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    return button;
}

void ReminderButton::selectButton() {
    setBackgroundColor(kRed);
    setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
}

void ReminderButton::unSelectButton() {
    setBackgroundColor(ui::Color::whiteColor());
    setTitleColor(ui::Color::hex(0x3C3C3C), ui::ControlStateNormal);
}

std::shared_ptr<ReminderToolView> ReminderToolView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ReminderToolView>(new ReminderToolView());
    view->initWithFrame(frame);
    view->setUp();
    return view;
}

void ReminderToolView::setUp() {
    if (isSetUp) return;
    isSetUp = true;
    setBackgroundColor(ui::Color::hex(0xF2F2F2));
    auto caption = ui::Label::create({10, 20, 300, 30});
    caption->setText("提醒");
    caption->setFont(ui::Font::named("Helvetica", 16));
    caption->setTextColor(ui::Color::hex(0x3C3C3C));
    caption->setBackgroundColor(ui::Color::clear());
    addSubview(caption);
    auto self = std::static_pointer_cast<ReminderToolView>(shared_from_this());
    for (size_t p = 0; p < 6; ++p) {
        const ui::Rect frame{kButtonX[p], kButtonY[p], 67.5, 32};
        notAllDayButtons[std::to_string(kTimedChoices[p].offset)] =
            ReminderButton::create(frame, kTimedChoices[p].text, kTimedChoices[p].offset, self);
        isAllDayButtons[std::to_string(kAllDayChoices[p].offset)] =
            ReminderButton::create(frame, kAllDayChoices[p].text, kAllDayChoices[p].offset, self);
    }
    showSet(isAllDay);
}

void ReminderToolView::showSet(bool allDay) {
    for (auto& [key, button] : allDay ? notAllDayButtons : isAllDayButtons) button->removeFromSuperview();
    for (auto& [key, button] : allDay ? isAllDayButtons : notAllDayButtons) addSubview(button);
}

void ReminderToolView::setIsAllDay(bool allDay) {
    if (allDay == isAllDay) return;
    isAllDay = allDay;
    showSet(allDay);
}

void ReminderToolView::setRemindTime(int64_t remindTime) {
    if (selectedButton) selectedButton->unSelectButton();
    selectedButton = nullptr;
    auto& set = isAllDay ? isAllDayButtons : notAllDayButtons;
    auto found = set.find(std::to_string(remindTime));
    if (found == set.end()) return;
    selectedButton = found->second;
    selectedButton->selectButton();
}

void ReminderToolView::displayWithIsAllDay(bool allDay, int64_t remindTime) {
    setUp();
    setIsAllDay(allDay);
    setRemindTime(remindTime);
}

void ReminderToolView::sendSelectedRemindTime(int64_t remindTime) {
    setRemindTime(remindTime);
    if (auto listener = delegate.lock()) listener->saveSelectedReminder(remindTime);
}

std::shared_ptr<DatePickerToolView> DatePickerToolView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<DatePickerToolView>(new DatePickerToolView());
    view->initWithFrame(frame);
    return view;
}

void DatePickerToolView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::hex(0xF2F2F2));
    const double width = frame.size.width;
    auto caption = ui::Label::create({10, 7, 60, 30});
    caption->setText("全天");
    caption->setFont(ui::Font::named("Helvetica", 14));
    caption->setTextColor(ui::Color::hex(0x3C3C3C));
    caption->setBackgroundColor(ui::Color::clear());
    addSubview(caption);
    switchAllDay = ui::Switch::create({60, 7, 51, 31});
    addSubview(switchAllDay);
    doneButton = ui::Button::create({width - 70, 7, 60, 30});
    doneButton->setTitle("确定", ui::ControlStateNormal);
    doneButton->setTitleColor(kRed, ui::ControlStateNormal);
    doneButton->titleLabel()->setFont(ui::Font::named("Helvetica", 14));
    addSubview(doneButton);
    datePicker = ui::DatePicker::create({0, 44, width, 216});
    datePicker->accessibilityIdentifier = "plan-date-picker";
    addSubview(datePicker);

    auto self = std::static_pointer_cast<DatePickerToolView>(shared_from_this());
    std::weak_ptr<DatePickerToolView> weak = self;
    switchAllDay->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->switchToAllDay(); },
                            ui::ControlEventValueChanged);
    doneButton->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->chooseDatePickerComplete(); },
                          ui::ControlEventTouchUpInside);
    datePicker->setDatePickerMode(isAllDay ? ui::DatePickerMode::Date : ui::DatePickerMode::DateAndTime);
}

void DatePickerToolView::layoutSubviews() {
    ui::View::layoutSubviews();
    auto wheels = datePicker->pickerView();
    for (int component = 0; wheels && component < wheels->numberOfComponents(); ++component)
        if (auto wheel = wheels->componentView(component))
            wheel->accessibilityIdentifier = "plan-date-wheel-" + std::to_string(component);
}

void DatePickerToolView::setIsAllDay(bool allDay) {
    isAllDay = allDay;
    datePicker->setDatePickerMode(allDay ? ui::DatePickerMode::Date : ui::DatePickerMode::DateAndTime);
    switchAllDay->setOn(allDay);
}

void DatePickerToolView::switchToAllDay() { setIsAllDay(switchAllDay->isOn()); }

void DatePickerToolView::chooseDatePickerComplete() {
    date = datePicker->date();
    if (auto listener = delegate.lock()) listener->saveSelectedDatePicker(date, isAllDay);
}
