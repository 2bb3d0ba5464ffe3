#include "UI/Chat/RidoIMCells.h"

#include <cstdio>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "UI/Kit/EmoticonFactory.h"
#include "base/AppSettings.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TextLayout.h"

namespace {

// The time label above a row, also the separator row's label.
std::shared_ptr<ui::Label> makeChatTimeLabel() {
    auto label = ui::Label::create({80, 5, 160, 15});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(UIColorEX::colorWithHexValue(0x9C9C9C));
    label->setFont(ui::Font::systemFont(12));
    label->shadowColor = ui::Color::whiteColor();
    label->shadowOffset = {0, 0.5};
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

std::vector<std::shared_ptr<ui::Image>> chatSoundFrames(bool white) {
    std::vector<std::shared_ptr<ui::Image>> frames;
    for (int i = 1; i <= 3; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "darev_icon_dodered_blue_chatsound%d%s", i, white ? "_white" : "");
        if (auto image = ZDImage::imageNamed(name)) frames.push_back(image);
    }
    return frames;
}

}  // namespace

// --- base -----------------------------------------------------------------------------------

std::shared_ptr<ui::Image> RidoIMBaseCell::receivedBubble() {
    static const std::shared_ptr<ui::Image> bubble = [] {
        auto image = ZDImage::initWithName("darev_bg_dodered_greybubble", false);
        return image ? image->stretchable(21, 25) : nullptr;
    }();
    return bubble;
}

std::shared_ptr<ui::Image> RidoIMBaseCell::sentBubble() {
    static const std::shared_ptr<ui::Image> bubble = [] {
        auto image = ZDImage::initWithName("darev_bg_dodered_bluebubble.png", false);
        return image ? image->stretchable(12, 25) : nullptr;
    }();
    return bubble;
}

void RidoIMBaseCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    timeLabel_ = makeChatTimeLabel();
    frameView_ = ui::ImageView::create({0, 0, 42, 42});
    frameView_->setImage(ZDImage::imageNamed("darev_frame_avantar.png"));
    avatarView_ = ui::ImageView::create({0, 0, 40, 40});
    avatarView_->layer()->setCornerRadius(4);
    avatarView_->setClipsToBounds(true);
    bubbleView_ = ui::ImageView::create({0, 0, 320, 40});
    for (const auto& view : {std::static_pointer_cast<ui::View>(timeLabel_), std::static_pointer_cast<ui::View>(frameView_),
                             std::static_pointer_cast<ui::View>(avatarView_), std::static_pointer_cast<ui::View>(bubbleView_)})
        contentView()->addSubview(view);
    // The fail mark: a red disc with a white "!", which takes taps.
    resendButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    resendButton_->setFrame({0, 0, 20, 20});
    resendButton_->setBackgroundColor(ui::Color::hex(0xE23B2E));
    resendButton_->layer()->setCornerRadius(10);
    resendButton_->setTitle("!", ui::ControlStateNormal);
    resendButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    resendButton_->titleLabel()->setFont(ui::Font::boldSystemFont(14));
    resendButton_->setHidden(true);
    resendButton_->accessibilityIdentifier = "chatResend";
    std::weak_ptr<RidoIMBaseCell> weak = std::static_pointer_cast<RidoIMBaseCell>(sharedFromThis());
    resendButton_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        auto self = weak.lock();
        if (!self) return;
        if (auto target = self->delegate.lock()) target->handleResend(*self);
    }, ui::ControlEventTouchUpInside);
    contentView()->addSubview(resendButton_);
}

void RidoIMBaseCell::configCell(const RidoIMBaseData& data) {
    const double top = data.top();
    if (data.isSend) {
        frameView_->setFrame({271, top, 42, 42});
        avatarView_->setFrame({272, top + 1, 40, 40});
        bubbleView_->setImage(sentBubble());
    } else {
        frameView_->setFrame({7, top, 42, 42});
        avatarView_->setFrame({8, top + 1, 40, 40});
        bubbleView_->setImage(receivedBubble());
    }
    subConfig(data);
    // A failed send must not look sent: its mark stands beside the bubble and takes taps.
    if (data.isSend && data.status == kStatusSendFailed) {
        const ui::Rect bubble = bubbleView_->frame();
        resendButton_->setFrame({bubble.origin.x - 25, bubble.origin.y + (bubble.size.height - 20) / 2, 20, 20});
        resendButton_->setHidden(false);
        contentView()->bringSubviewToFront(resendButton_.get());
    } else {
        resendButton_->setHidden(true);
    }
    if (data.time) {
        timeLabel_->setHidden(false);
        timeLabel_->setText(*data.time);
    } else {
        timeLabel_->setHidden(true);
    }
}

// --- text -----------------------------------------------------------------------------------

std::shared_ptr<RidoIMMessageCell> RidoIMMessageCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<RidoIMMessageCell>(new RidoIMMessageCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void RidoIMMessageCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    RidoIMBaseCell::initWithStyle(style, reuseIdentifier);
    textView_ = ZDRichTextView::create({0, 0, 320, 40});
    textView_->imgProvider = EmoticonFactory::shareInstance();
    textView_->setBackgroundColor(ui::Color::clear());
    // Item links of the marketplace's item pages are touchable.
    // (the three item page hosts of the settings).
    const base::Json hosts = base::AppSettings::value("urlInterceptor");
    for (const char* key : {"itemHost", "detailHost", "mobileItemHost"}) {
        if (hosts.is_object() && hosts.contains(key) && hosts[key].is_string())
            textView_->linkDetectorPatterns.push_back(hosts[key].get<std::string>());
    }
    textView_->tag = 1;
    textView_->delegate = std::static_pointer_cast<RidoIMMessageCell>(sharedFromThis());
    contentView()->addSubview(textView_);

    sendingFlag_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    sendingFlag_->setFrame({0, 0, 20, 20});
    contentView()->addSubview(sendingFlag_);
    sendFailFlag_ = ui::ImageView::create({0, 0, 20, 20});
    sendFailFlag_->setImage(ZDImage::imageNamed("darev_icon_dodered_sendfail"));
    sendFailFlag_->setHidden(true);
    contentView()->addSubview(sendFailFlag_);

    std::weak_ptr<RidoIMMessageCell> weak = std::static_pointer_cast<RidoIMMessageCell>(sharedFromThis());
    longPress_ = ui::LongPressGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->handleLongPressGesture();
        },
        weak);
    longPress_->minimumPressDuration = 0.5;
    addGestureRecognizer(longPress_);
}

void RidoIMMessageCell::subConfig(const RidoIMBaseData& data) {
    const auto& row = static_cast<const RidoIMMessageData&>(data);
    const double top = row.top();
    const double w = row.textSize.width, h = row.textSize.height;
    sendFailFlag_->setHidden(true);
    if (!row.isSend) {
        textView_->setFrame({70, top + 10, w, h});
        bubbleView()->setFrame({53, top, w + 27, h + 20});
        if (sendingFlag_->isAnimating()) sendingFlag_->stopAnimating();
    } else {
        textView_->setFrame({250 - w, top + 10, w, h});
        const ui::Rect bubble{240 - w, top, w + 27, h + 20};
        bubbleView()->setFrame(bubble);
        const ui::Rect flag{bubble.origin.x - 25, bubble.origin.y + (bubble.size.height - 20) / 2, 20, 20};
        if (row.status == 0) {
            sendingFlag_->setFrame(flag);
            sendingFlag_->startAnimating();
        } else {
            sendingFlag_->stopAnimating();
            // A failed message must not look sent: its mark stands where the spinner was.
            if (row.status == kStatusSendFailed) {
                sendFailFlag_->setFrame(flag);
                sendFailFlag_->setHidden(false);
            }
        }
    }
    textView_->attachImages(row.images, row.text);
}

bool RidoIMMessageCell::handleLink(const ZDTextCheckingResult& link, ui::Point point) {
    const ui::Point inCell = textView_->convertPointToView(point, this);
    if (auto target = delegate.lock()) target->handleLinkText(link.URL, inCell);
    return true;
}

void RidoIMMessageCell::handleLongPressGesture() {
    if (auto target = delegate.lock()) target->handleLongPress(*this, textView_->attString().string());
}

// --- picture --------------------------------------------------------------------------------

std::shared_ptr<RidoIMImageCell> RidoIMImageCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<RidoIMImageCell>(new RidoIMImageCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void RidoIMImageCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    RidoIMBaseCell::initWithStyle(style, reuseIdentifier);
    imgView_ = ui::ImageView::create({0, 0, 320, 40});
    // A picture larger than its frame is drawn scaled into it.
    imgView_->setContentMode(ui::ContentMode::ScaleToFill);
    contentView()->addSubview(imgView_);
    imgPressBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    std::weak_ptr<RidoIMImageCell> weak = std::static_pointer_cast<RidoIMImageCell>(sharedFromThis());
    imgPressBtn_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        auto self = weak.lock();
        if (!self) return;
        if (auto target = self->delegate.lock()) target->handleImage(*self);
    }, ui::ControlEventTouchUpInside);
    contentView()->addSubview(imgPressBtn_);
}

void RidoIMImageCell::subConfig(const RidoIMBaseData& data) {
    const auto& row = static_cast<const RidoIMImageData&>(data);
    const double top = row.top();
    const double w = row.imgWidth, h = row.imgHeight;
    if (row.isSend) {
        bubbleView()->setFrame({240 - w, top, w + 27, h + 20});
        imgView_->setFrame({250 - w, top + 10, w, h});
    } else {
        bubbleView()->setFrame({53, top, w + 25, h + 19});
        imgView_->setFrame({70, top + 10, w, h});
    }
    imgPressBtn_->setFrame(imgView_->frame());
    if (row.imgUrl)
        imgView_->setImage(ZDURLCache::sharedCache()->imageWithUrl(*row.imgUrl));
    else
        imgView_->setImage(ZDImage::imageNamed("dodered_image_placeholder@2x"));
}

// --- place ----------------------------------------------------------------------------------

std::shared_ptr<RidoIMLocationCell> RidoIMLocationCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<RidoIMLocationCell>(new RidoIMLocationCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void RidoIMLocationCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    RidoIMBaseCell::initWithStyle(style, reuseIdentifier);
    imgView_ = ui::ImageView::create({0, 0, 95, 83});
    imgView_->setImage(ZDImage::imageNamed("darev_pic_dodered_mapsend"));
    contentView()->addSubview(imgView_);
    nameLabel_ = ui::Label::create({0, 50, 124, 40});
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    nameLabel_->setTextColor(ui::Color::whiteColor());
    nameLabel_->setFont(ui::Font::systemFont(8));
    nameLabel_->setBackgroundColor(ui::Color::clear());
    nameLabel_->setNumberOfLines(0);
    contentView()->addSubview(nameLabel_);
}

void RidoIMLocationCell::subConfig(const RidoIMBaseData& data) {
    const auto& row = static_cast<const RidoIMLocationData&>(data);
    const double top = row.top();
    double x;
    if (row.isSend) {
        bubbleView()->setFrame({149, top, 118, 99});
        x = 157;
    } else {
        bubbleView()->setFrame({53, top, 120, 102});
        x = 68;
    }
    imgView_->setFrame({x, top + 8, 95, 83});
    nameLabel_->setFrame({x + 4, top + 8 + 56, 87, 27});
    nameLabel_->setText(row.name);
}

// --- voice ----------------------------------------------------------------------------------

std::shared_ptr<RidoIMAudioCell> RidoIMAudioCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<RidoIMAudioCell>(new RidoIMAudioCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

double RidoIMAudioCell::bubbleBaseWidth(int duration) {
    if (duration < 3) return 40;
    if (duration < 10) return 74;
    return 124;
}

void RidoIMAudioCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    RidoIMBaseCell::initWithStyle(style, reuseIdentifier);
    wavIconView_ = ui::ImageView::create({0, 0, 24, 24});
    contentView()->addSubview(wavIconView_);
    durationLabel_ = ui::Label::create({0, 0, 25, 15});
    durationLabel_->setTextAlignment(ui::TextAlignment::Center);
    durationLabel_->setTextColor(UIColorEX::colorWithHexValue(0x1B1B1B));
    durationLabel_->setFont(ui::Font::systemFont(12));
    durationLabel_->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(durationLabel_);
    playBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    std::weak_ptr<RidoIMAudioCell> weak = std::static_pointer_cast<RidoIMAudioCell>(sharedFromThis());
    playBtn_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->onClickPlay();
    }, ui::ControlEventTouchUpInside);
    contentView()->addSubview(playBtn_);
    unplayFlagIcon_ = ui::ImageView::create({0, 0, 7, 7});
    unplayFlagIcon_->setImage(ZDImage::imageNamed("darev_icon_dodered_unreadmessage"));
    contentView()->addSubview(unplayFlagIcon_);
}

void RidoIMAudioCell::subConfig(const RidoIMBaseData& data) {
    const auto& row = static_cast<const RidoIMAudioData&>(data);
    const double top = row.top();
    const double w = bubbleBaseWidth(row.duration);
    char text[32];
    std::snprintf(text, sizeof text, "%ds", row.duration);
    durationLabel_->setText(text);
    // Measured in the 15-point font although the label draws in 12: the room it is given.
    const double tw = ui::sizeWithFont(text, ui::Font::systemFont(15)).width;
    ui::Rect bubble;
    if (row.isSend) {
        bubble = {240 - w, top, w + 27, 36};
        wavIconView_->setImage(ZDImage::imageNamed("darev_icon_dodered_blue_chatsound_nor"));
        wavIconView_->setFrame({236, top + 11, 14, 14});
        durationLabel_->setFrame({bubble.origin.x + 10, bubble.origin.y + 10.5, tw, 15});
        unplayFlagIcon_->setHidden(true);
    } else {
        bubble = {53, top, w + 25, 36};
        wavIconView_->setImage(ZDImage::imageNamed("darev_icon_dodered_blue_chatsound_white_nor"));
        wavIconView_->setFrame({70, top + 11, 14, 14});
        durationLabel_->setFrame({bubble.origin.x + bubble.size.width - tw - 10, bubble.origin.y + 10.5, tw, 15});
        if (row.played) {
            unplayFlagIcon_->setHidden(true);
        } else {
            unplayFlagIcon_->setFrame({bubble.origin.x + bubble.size.width + 5, bubble.origin.y + 3, 7, 7});
            unplayFlagIcon_->setHidden(false);
        }
    }
    bubbleView()->setFrame(bubble);
    playBtn_->setFrame(bubble);
}

void RidoIMAudioCell::onClickPlay() {
    if (isPlaying_) {
        stopAudioPlayingAnimation();
    } else {
        static const auto whiteFrames = chatSoundFrames(true);
        static const auto blueFrames = chatSoundFrames(false);
        const bool received = bubbleView()->image() == receivedBubble();
        if (received && !unplayFlagIcon_->isHidden()) unplayFlagIcon_->setHidden(true);
        wavIconView_->animationImages = received ? whiteFrames : blueFrames;
        wavIconView_->animationDuration = 1;
        wavIconView_->startAnimating();
        isPlaying_ = true;
    }
    if (auto target = delegate.lock()) target->handlePlaySound(*this, isPlaying_);
}

void RidoIMAudioCell::stopAudioPlayingAnimation() {
    wavIconView_->stopAnimating();
    wavIconView_->animationImages.clear();
    isPlaying_ = false;
}
