#include "UI/Campaign/WHTCheckinPrinterView.h"

#include <numbers>

#include "Assist/ZDImage.h"
#include "SDK/Gateway/ZAPI.h"
#include "ui/Animation.h"
#include "ui/Layer.h"

namespace {

constexpr uint32_t kWhtPrinterRed = 0xb40000;

std::shared_ptr<ui::Label> whtPrinterLabel(const ui::Rect& frame, const ui::Font& font, uint32_t colour,
                                        ui::TextAlignment alignment) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(ui::Color::hex(colour));
    label->setBackgroundColor(ui::Color::clear());
    label->setLineBreakMode(ui::LineBreakMode::TruncateHead);
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

// --- day card ---------------------------------------------------------------------------------

std::shared_ptr<WHTCheckinCell> WHTCheckinCell::create() {
    auto cell = std::make_shared<WHTCheckinCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void WHTCheckinCell::doInitialization() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto paper = ZDImage::imageNamed("wht_checkin_paper_bg")) {
        setBackgroundImage(paper->stretchable(10, 5));
        setSelectedBackgroundImage(paper->stretchable(10, 5));
    }
    stampImageView = ui::ImageView::create();
    stampImageView->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(stampImageView);
    dateLabel = whtPrinterLabel({}, ui::Font::systemFont(18), 0xc4c4c4, ui::TextAlignment::Center);
    contentView()->addSubview(dateLabel);
    prizeTypeLabel = whtPrinterLabel({106, 61, 80, 20}, ui::Font::systemFont(9), kWhtPrinterRed, ui::TextAlignment::Center);
    contentView()->addSubview(prizeTypeLabel);
    prizeNumLabel = whtPrinterLabel({86, 45, 120, 20}, ui::Font::boldSystemFont(23), kWhtPrinterRed, ui::TextAlignment::Center);
    contentView()->addSubview(prizeNumLabel);
}

void WHTCheckinCell::setObject(const std::shared_ptr<WHTCheckinDateItem>& item) {
    if (!item) return;
    dateLabel->setText(item->dateStr);
    prizeNumLabel->setHidden(true);
    prizeTypeLabel->setHidden(true);
    if (item->ifCheckin) {
        stampName = "wht_checkin_seal_tips";
        stampImageView->setFrame({101, 15, 91, 91});
        dateLabel->setFrame({106, 80, 80, 20});
        dateLabel->setFont(ui::Font::systemFont(11));
        dateLabel->setTextColor(ui::Color::hex(kWhtPrinterRed));
    } else {
        stampName = "wht_checkin_memory";
        stampImageView->setFrame({102, 16, 89, 89});
        dateLabel->setFrame({86, 50, 120, 20});
        dateLabel->setFont(ui::Font::systemFont(18));
        dateLabel->setTextColor(ui::Color::hex(0xc4c4c4));
    }
    stampImageView->setImage(ZDImage::imageNamed(stampName));
}

// --- printer ----------------------------------------------------------------------------------

std::shared_ptr<WHTCheckinPrinterView> WHTCheckinPrinterView::create(const ui::Rect& frame) {
    auto printer = std::make_shared<WHTCheckinPrinterView>();
    printer->initWithFrame(frame);
    printer->build();
    return printer;
}

void WHTCheckinPrinterView::build() {
    auto machine = ui::ImageView::create(bounds());
    machine->setImage(ZDImage::imageNamed("wht_checkin_machine"));
    machine->setBackgroundColor(ui::Color::clear());
    addSubview(machine);

    checkinButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    checkinButton->setFrame({109.5, 58, 101, 101});
    checkinButton->accessibilityIdentifier = "checkin-stamp";
    std::weak_ptr<WHTCheckinPrinterView> weak = std::static_pointer_cast<WHTCheckinPrinterView>(sharedFromThis());
    checkinButton->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto printer = weak.lock()) printer->checkinButtonAction();
    }, ui::ControlEventTouchUpInside);
    dateLabel = whtPrinterLabel({0, 30, 100, 40}, ui::Font::systemFont(12), 0x767263, ui::TextAlignment::Center);
    dateLabel->userInteractionEnabled = false;
    checkinButton->addSubview(dateLabel);
    addSubview(checkinButton);

    infoTitleLabel = whtPrinterLabel({234, 71, 60, 20}, ui::Font::boldSystemFont(12), 0xf6f6f6, ui::TextAlignment::Left);
    infoTitleLabel->setText("还差");
    addSubview(infoTitleLabel);
    infoDaysLabel = whtPrinterLabel({230, 94, 33, 20}, ui::Font::boldSystemFont(18), 0xf6f6f6, ui::TextAlignment::Center);
    infoDaysLabel->shadowColor = ui::Color::hex(0x333333);
    infoDaysLabel->shadowOffset = {0, 1};
    addSubview(infoDaysLabel);
    infoTailLabel = whtPrinterLabel({234, 115, 60, 20}, ui::Font::boldSystemFont(12), 0xf6f6f6, ui::TextAlignment::Left);
    addSubview(infoTailLabel);
    bringSubviewToFront(checkinButton.get());
}

void WHTCheckinPrinterView::quietStyle() {
    dateLabel->setFrame({0, 30, 100, 40});
    dateLabel->setTextColor(ui::Color::hex(0x767263));
    dateLabel->setFont(ui::Font::systemFont(12));
    dateLabel->shadowColor = ui::Color::hex(0xd2d2d2);
    dateLabel->shadowOffset = {0, 1};
}

void WHTCheckinPrinterView::todayStyle(const ui::Rect& frame) {
    dateLabel->setFrame(frame);
    dateLabel->setTextColor(ui::Color::hex(0x547800));
    dateLabel->setFont(ui::Font::systemFont(15));
    dateLabel->shadowColor = ui::Color::clear();
    dateLabel->shadowOffset = {0, 0};
}

void WHTCheckinPrinterView::setObject(const std::optional<WHTCheckinPrinterItem>& item) {
    ifCanCheckin = false;
    if (!item) return;
    dateLabel->setNumberOfLines(1);
    ifCanCheckin = item->ifToday;
    auto pictures = [this](const std::string& normal, const std::string& pressed) {
        buttonPicture = normal;
        checkinButton->setImage(ZDImage::imageNamed(normal), ui::ControlStateNormal);
        checkinButton->setImage(ZDImage::imageNamed(pressed), ui::ControlStateHighlighted);
        // The button's picture view is made with its first picture: the date stays above it.
        checkinButton->bringSubviewToFront(dateLabel.get());
    };
    auto emptyInfo = [this] {
        infoTitleLabel->setText("");
        infoDaysLabel->setText("");
        infoTailLabel->setText("");
    };
    if (item->isEnded()) {
        pictures("wht_checkin_button_bg", "wht_checkin_button_bg");
        dateLabel->setText("活动结束~");
        quietStyle();
        emptyInfo();
        return;
    }
    if (item->ifToday && !ZAPI::isLoggedIn()) {
        pictures("wht_checkin_login", "wht_checkin_login_press");
        dateLabel->setText("");
        emptyInfo();
        return;
    }
    if (item->ifToday) {
        if (item->ifPrize) {
            pictures("wht_checkin_sign_gain", "wht_checkin_sign_gain_press");
            todayStyle({0, 67, 100, 20});
        } else {
            pictures("wht_checkin_sign_default", "wht_checkin_sign_press");
            todayStyle({0, 57, 100, 20});
        }
        dateLabel->setText(item->dateStr);
    } else {
        pictures("wht_checkin_button_bg", "wht_checkin_button_bg");
        quietStyle();
        if (item->ifPrize) {
            dateLabel->setNumberOfLines(2);
            dateLabel->setText("明日签到\n领取大礼");
        } else {
            dateLabel->setText("明日记得签到哦");
        }
    }
    infoTailLabel->setText(item->ifPrizeEnd ? "活动结束" : "领取大礼");
    infoDaysLabel->setText(item->remainingDays != 0 ? std::to_string(item->remainingDays) : "");
}

void WHTCheckinPrinterView::checkinButtonAction() {
    if (!ifCanCheckin) return;
    if (auto delegate = checkinPrinterDelegate.lock()) delegate->checkinPrinterAction(*this);
}

void WHTCheckinPrinterView::showCheckinAnimation(double secondsPerTurn) {
    hideCheckinAnimation();
    auto base = ui::ImageView::create({109.5, 58, 101, 101});
    base->setImage(ZDImage::imageNamed("wht_checkin_sign_loading"));
    base->tag = kSpinnerBaseTag;
    addSubview(base);
    const ui::Rect inner = base->bounds();
    auto ring = ui::ImageView::create({inner.x() - 1, inner.y() - 2, inner.width(), inner.height()});
    ring->setImage(ZDImage::imageNamed("wht_checkin_sign_loading_blue"));
    ring->tag = kSpinnerRingTag;
    base->addSubview(ring);
    auto spin = ui::BasicAnimation::create("transform.rotation");
    spin->fromValue = 0.0;
    spin->toValue = 6.2831855;
    spin->duration = secondsPerTurn;
    spin->repeatCount = 1200;
    spin->removedOnCompletion = false;
    ring->layer()->addAnimation(spin, "navLoadingAnimation");
}

void WHTCheckinPrinterView::hideCheckinAnimation() {
    if (auto ring = viewWithTag(kSpinnerRingTag)) {
        ring->layer()->removeAllAnimations();
        ring->removeFromSuperview();
    }
    if (auto base = viewWithTag(kSpinnerBaseTag)) base->removeFromSuperview();
}

void WHTCheckinPrinterView::stopCheckinAnimation() {
    if (auto ring = std::dynamic_pointer_cast<ui::ImageView>(viewWithTag(kSpinnerRingTag))) ring->stopAnimating();
}
