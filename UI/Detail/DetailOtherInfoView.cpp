#include "UI/Detail/DetailOtherInfoView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

#include "Assist/UIColorEX.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace detail_other_info {

using Argument = std::variant<std::string, int64_t, double>;

// `format` with its conversions (%@ a text; %d, %ld, %lld an integer; %f with an optional
// precision a number; %% a percent sign) filled from `arguments` in order. A conversion
// without an argument of its kind is left out.
std::string formatted(const std::string& format, const std::vector<Argument>& arguments) {
    std::string text;
    size_t next = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%' || at + 1 >= format.size()) {
            text += format[at];
            continue;
        }
        size_t end = at + 1;
        if (format[end] == '%') {
            text += '%';
            at = end;
            continue;
        }
        while (end < format.size() && std::string("0123456789.l").find(format[end]) != std::string::npos) ++end;
        if (end >= format.size()) break;
        const std::string spec = format.substr(at, end - at + 1);
        const Argument* argument = next < arguments.size() ? &arguments[next++] : nullptr;
        char piece[128] = "";
        switch (format[end]) {
        case '@':
            if (argument && std::holds_alternative<std::string>(*argument)) text += std::get<std::string>(*argument);
            break;
        case 'd':
        case 'i':
            if (argument && std::holds_alternative<int64_t>(*argument))
                std::snprintf(piece, sizeof piece, "%lld", static_cast<long long>(std::get<int64_t>(*argument)));
            break;
        case 'f':
            if (argument && std::holds_alternative<double>(*argument)) {
                const std::string number = "%" + spec.substr(1, spec.size() - 2) + "f";
                std::snprintf(piece, sizeof piece, number.c_str(), std::get<double>(*argument));
            }
            break;
        default:
            text += spec;
            break;
        }
        text += piece;
        at = end;
    }
    return text;
}

std::string localized(const char* key, const std::vector<Argument>& arguments) {
    return formatted(base::Bundle::localizedString(key), arguments);
}

struct Countdown {
    int64_t hours = 0, minutes = 0, seconds = 0;
};

// Whole seconds from now to an event (milliseconds since 1970): the event's second less the
// current one, so every countdown line to one event shows the same numbers at one moment.
int64_t secondsTo(int64_t eventMillis) {
    return eventMillis / 1000 - static_cast<int64_t>(std::floor(base::Clock::now()));
}

Countdown split(int64_t seconds) { return {seconds / 3600, seconds % 3600 / 60, seconds % 60}; }

// The time to an event, split; an event that has passed is zero time.
Countdown countdownTo(int64_t eventMillis) { return split(std::max<int64_t>(0, secondsTo(eventMillis))); }

bool isZero(const Countdown& countdown) {
    return countdown.hours == 0 && countdown.minutes == 0 && countdown.seconds == 0;
}

// The same for the group-buy and periodic lines, which tell a passed event apart: nullopt
// once it has passed.
std::optional<Countdown> openCountdownTo(int64_t eventMillis) {
    const int64_t left = secondsTo(eventMillis);
    if (left < 0) return std::nullopt;
    return split(left);
}

std::vector<Argument> parts(const Countdown& countdown) {
    return {countdown.hours, countdown.minutes, countdown.seconds};
}

}  // namespace detail_other_info

std::shared_ptr<DetailOtherInfoView> DetailOtherInfoView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<DetailOtherInfoView>(new DetailOtherInfoView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::whiteColor());
    return view;
}

DetailOtherInfoView& DetailOtherInfoView::configWithData(std::shared_ptr<ZDDetail> itemDetail) {
    itemDetail_ = std::move(itemDetail);
    ui::Rect frame = this->frame();
    frame.size.height = calculateHeight();
    setFrame(frame);
    setNeedsDisplay();
    updateTimer();
    return *this;
}

void DetailOtherInfoView::didMoveToWindow() {
    ui::View::didMoveToWindow();
    if (window()) {
        // Back on screen: the countdowns as they stand now.
        refreshCountdowns();
        return;
    }
    updateTimer();
}

void DetailOtherInfoView::updateTimer() {
    const bool wanted = countdownRunning_ && window() != nullptr;
    if (wanted == (timer_ != nullptr)) return;
    if (!wanted) {
        timer_->invalidate();
        timer_ = nullptr;
        return;
    }
    std::weak_ptr<DetailOtherInfoView> weak = std::static_pointer_cast<DetailOtherInfoView>(shared_from_this());
    timer_ = base::Timer::scheduled(
        1, true,
        [weak](base::Timer&) {
            if (auto view = weak.lock()) view->refreshCountdowns();
        },
        weak);
}

void DetailOtherInfoView::refreshCountdowns() {
    // The lines keep their number and height: only the numbers change.
    const int passedBefore = passedCountdowns_;
    calculateHeight();
    setNeedsDisplay();
    updateTimer();
    if (passedCountdowns_ <= passedBefore || !onCountdownEnded) return;
    // On the next turn, so that the page may replace this view while nothing of it runs.
    auto told = onCountdownEnded;
    base::RunLoop::main().postDelayed(0, std::static_pointer_cast<DetailOtherInfoView>(shared_from_this()),
                                      [told] { told(); });
}

double DetailOtherInfoView::calculateHeight() { return drawInContext(nullptr); }

std::optional<std::string> DetailOtherInfoView::dumpText() const {
    if (lines_.empty()) return std::nullopt;
    std::string text;
    for (size_t at = 0; at < lines_.size(); ++at) text += (at ? "\n" : "") + lines_[at];
    return text;
}

double DetailOtherInfoView::drawInContext(ui::GraphicsContext* context) {
    namespace d = detail_other_info;
    lines_.clear();
    countdownRunning_ = false;
    passedCountdowns_ = 0;
    // One countdown shown: still running, or its event passed.
    auto counted = [this](bool running) {
        countdownRunning_ |= running;
        if (!running) ++passedCountdowns_;
    };
    if (!itemDetail_) return 0;
    const ZDDetail& detail = *itemDetail_;
    std::optional<ui::GraphicsStateSaver> saved;
    if (context) saved.emplace(*context);
    const ui::Font font = ui::Font::systemFont(12);
    const ui::Color colour = UIColorEX::colorWithHexValue(0x888888);
    const double width = ui::Screen::mainScreen()->bounds().width() - 20;
    const std::string coin = base::Bundle::localizedString("common_coin_type");
    double y = 10;
    auto fixedLine = [&](const std::string& text) {
        if (text.empty()) return;
        lines_.push_back(text);
        if (context) ui::drawText(*context, text, {10, y, width, 12}, font, colour);
        y += 20;
    };
    // A wrapped line measured in `measure`, drawn in the 12-point font.
    auto wrappedLine = [&](const std::string& text, const ui::Font& measure) {
        lines_.push_back(text);
        const ui::Size size = ui::sizeWithFont(text, measure, {width, 9999}, ui::LineBreakMode::WordWrap);
        if (context) ui::drawText(*context, text, {10, y, size.width, size.height}, font, colour);
        y += size.height + 8;
    };

    if (detail.item && detail.item->status < 0) {
        if (!detail.item->statusTitle.empty()) {
            lines_.push_back(detail.item->statusTitle);
            if (context) ui::drawText(*context, detail.item->statusTitle, {10, 10, width, 12}, font, colour);
            y = 30;
        }
        return y == 10 ? 0 : y + 2;
    }
    if (detail.trade && detail.trade->isPresell() && detail.presale) {
        const ZDDetailPresale& presale = *detail.presale;
        if (presale.status == 2) {
            const char* format = presale.isFullPayment ? "含定金：%@%.2f" : "预付定金：%@%.2f";
            fixedLine(d::formatted(format, {coin, static_cast<double>(presale.price) / 100}));
        }
        if (presale.status == 1 || presale.status == 2) {
            const d::Countdown left = d::countdownTo(presale.status == 1 ? presale.startTime : presale.endTime);
            counted(!d::isZero(left));
            fixedLine(d::formatted(presale.status == 1 ? "距离预售开始还有%lld小时%lld分%lld秒" : "剩余时间：%lld小时%lld分%lld秒",
                                   d::parts(left)));
        }
        const base::Json& counts = presale.phaseCounts;
        const base::Json& prices = presale.phasePrices;
        if (presale.status != 3 && counts.is_array() && prices.is_array() && !counts.empty() &&
            counts.size() == prices.size())
            for (size_t at = 0; at < counts.size(); ++at)
                fixedLine(d::localized("detail_presell_price_step",
                                       {base::int64Value(counts[at]), coin,
                                        static_cast<double>(static_cast<float>(base::int64Value(prices[at])) / 100.0f)}));
        fixedLine(d::localized("detail_presell_count", {presale.currentUserAmount}));
    }
    if (detail.item && detail.item->isWaitForStart) {
        const d::Countdown left = d::countdownTo(detail.item->startTime);
        counted(!d::isZero(left));
        fixedLine(d::localized("detail_waitForStart", {d::formatted("%lld小时%lld分%lld秒", d::parts(left))}));
    }
    if (detail.fkb && detail.fkb->status <= 2) {
        const ZDDetailFkb& group = *detail.fkb;
        const ui::Font measure = ZDNavigationBar::themeLib().fontDetailNormal.value_or(ui::Font::systemFont(14));
        wrappedLine(d::localized("detail_limit_buy_fmt", {group.limitNum}), measure);
        wrappedLine(d::localized("detail_sold_count_fmt", {group.soldCount}), measure);
        if (group.status != 0) {
            const auto left = d::openCountdownTo(group.onlineEndTime);
            counted(left.has_value());  // until it turns into the ended text
            wrappedLine(left ? d::localized("detail_rest_time_fmt", d::parts(*left))
                             : base::Bundle::localizedString("detail_rest_time_invalid"),
                        font);
        } else {
            // A start that has passed shows zero time rather than a negative one.
            const auto left = d::openCountdownTo(group.onlineStartTime).value_or(d::Countdown{});
            counted(!d::isZero(left));
            wrappedLine(d::localized("detail_start_time_fmt", d::parts(left)), font);
        }
    }
    if (const auto& offer = detail.periodicOrder) {
        for (const auto& option : offer->itemList) {
            if (!option) continue;
            const float times = static_cast<float>(option->deliveryTimes);
            const float plain = static_cast<float>(offer->fixedPrice) / 100.0f * times;
            const float price = static_cast<float>(option->price) / 100.0f;
            fixedLine(d::localized("detail_periodic_desc",
                                   {option->periodicityName, coin, static_cast<double>(plain - price * times),
                                    int64_t{option->deliveryTimes}, coin, static_cast<double>(price)}));
        }
        if (offer->state == 1) {
            fixedLine(d::localized("detail_subscribe_count", {int64_t{offer->buyerAmount}}));
        } else if (offer->state == 2) {
            fixedLine("该商品已下架");
        } else if (offer->state == 0) {
            const auto left = d::openCountdownTo(offer->startTime).value_or(d::Countdown{});
            counted(!d::isZero(left));
            fixedLine(d::formatted("当前已有0人订购，%d小时%d分%d秒后开始", d::parts(left)));
        }
    }
    return y == 10 ? 0 : y + 2;
}

void DetailOtherInfoView::drawRect(ui::GraphicsContext& context, const ui::Rect&) { drawInContext(&context); }
