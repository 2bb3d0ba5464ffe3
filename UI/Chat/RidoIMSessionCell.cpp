#include "UI/Chat/RidoIMSessionCell.h"

#include <algorithm>

#include "Assist/ZDConfig.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/NSDateEX.h"
#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/Utf16.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace rido_session_cell {

constexpr size_t kSignatureCut = 38;  // the line break and the 37-character signature

std::shared_ptr<ui::Label> rowLabel(const ui::Rect& frame, double size, const ui::Color& color,
                                    ui::TextAlignment alignment) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

const base::DateFormatter& dayFormatter() {
    static const base::DateFormatter formatter("yyyy/MM/dd");
    return formatter;
}

const base::DateFormatter& clockFormatter() {
    static const base::DateFormatter formatter("HH:mm");
    return formatter;
}

}  // namespace rido_session_cell

std::shared_ptr<RidoIMSessionCell> RidoIMSessionCell::create(ui::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<RidoIMSessionCell>(new RidoIMSessionCell());
    cell->initWithStyle(style, reuseIdentifier);
    cell->build(style == ui::TableViewCellStyle::Subtitle);
    return cell;
}

void RidoIMSessionCell::build(bool full) {
    using rido_session_cell::rowLabel;
    style = full ? 0 : 1;
    auto background = ui::ImageView::create({0, 0, 320, kRowHeight});
    background->setImage(ZDImage::imageNamed("darev_bg_bodylist.png"));
    contentView()->addSubview(background);
    auto frame = ui::ImageView::create({7, 14, 42, 42});
    frame->setImage(ZDImage::imageNamed("darev_frame_avantar.png"));
    contentView()->addSubview(frame);
    avatarView_ = ui::ImageView::create({8, 15, 40, 40});
    avatarView_->layer()->setCornerRadius(4);
    avatarView_->setClipsToBounds(true);
    contentView()->addSubview(avatarView_);
    const double nameY = full ? 16 : 27;
    nameLabel_ = rowLabel({58, nameY, 182, 18}, 14, ui::Color::hex(0x1A1A1A), ui::TextAlignment::Left);
    contentView()->addSubview(nameLabel_);
    if (!full) return;
    const double lineHeight = ui::Font::systemFont(14).lineHeight();
    msgLabel_ = rowLabel({58, nameY + lineHeight + 5, 252, 16}, 12, ui::Color::hex(0x9E9E9E), ui::TextAlignment::Left);
    timeLabel_ = rowLabel({233, nameY + 2.5, 80, 16}, 14, ui::Color::gray(), ui::TextAlignment::Right);
    badgeView_ = ui::ImageView::create({120, nameY + 4, 14, 10});
    badgeView_->setImage(ZDImage::imageNamed("darev_bg_bubble.png"));
    badgeNumberLabel_ = rowLabel({118, nameY + 4, 14, 10}, 10, ui::Color::whiteColor(), ui::TextAlignment::Center);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{msgLabel_, timeLabel_, badgeView_,
                                                                           badgeNumberLabel_})
        contentView()->addSubview(view);
}

std::string RidoIMSessionCell::avatarURLOf(const std::shared_ptr<store::ManagedObject>& member) {
    std::string url = member ? member->stringForKey("avatar") : std::string();
    if (url.empty()) url = ZDConfig::stringValue("ZP_URL_DEFAULT_DODERED_AVATAR").value_or("");
    return url;
}

std::string RidoIMSessionCell::summaryOfMessage(const std::shared_ptr<store::ManagedObject>& message) {
    if (!message) return {};
    auto text = [](const char* key) { return base::Bundle::localizedString(key); };
    const std::string content = message->stringForKey("content");
    switch (message->integerForKey("type")) {
    case 0: {
        const std::string signature = text("PZ_MSG_SUFFIX");
        if (!signature.empty() && content.size() >= signature.size() &&
            content.compare(content.size() - signature.size(), signature.size(), signature) == 0) {
            const size_t length = base::utf16Length(content);
            return base::utf16Substring(content, 0, length >= rido_session_cell::kSignatureCut
                                                        ? length - rido_session_cell::kSignatureCut
                                                        : 0);
        }
        return content;
    }
    case 1:
    case 6: return text("PZ_Msg_Image_Type");
    case 2: return text("PZ_Msg_Audio_Type");
    case 3: return text("PZ_Msg_Vedio_Type");
    case 4: return text("PZ_Msg_GifEmoticon_Type");
    case 5: return text("PZ_Msg_System_Type") + ":" + content;
    case 8: return text("PZ_Msg_Location_Type");
    case 11: return content;
    default: return text("PZ_Msg_Unknown_Type");
    }
}

std::string RidoIMSessionCell::timeText(base::Date time) {
    return NSDateEX::isSameDayWith(time, base::Date::now()) ? rido_session_cell::clockFormatter().format(time)
                                                            : rido_session_cell::dayFormatter().format(time);
}

void RidoIMSessionCell::configCell(const std::shared_ptr<store::ManagedObject>& session) {
    if (!session) return;
    auto members = session->objectsForKey("members");
    if (!members.empty() && members.front()) {
        avatarURL_ = avatarURLOf(members.front());
        avatarView_->setImage(avatarURL_.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(avatarURL_));
        nameLabel_->setText(ZividorLogic::nickFromPZSession(session).value_or(""));
    } else {
        avatarURL_.clear();
        avatarView_->setImage(nullptr);
        nameLabel_->setText(ZividorLogic::nickFromPZSession(session).value_or(""));
    }
    if (style != 0) return;
    msgLabel_->setText(summaryOfMessage(session->objectForKey("latestMessage")));
    const int64_t unread = session->integerForKey("unreadCount");
    badgeView_->setHidden(unread < 1);
    badgeNumberLabel_->setHidden(unread < 1);
    if (unread >= 1) {
        const double width = ui::sizeWithFont(nameLabel_->text(), ui::Font::systemFont(14), {180, ui::kUnlimited},
                                              ui::LineBreakMode::TruncateTail)
                                 .width;
        const ui::Rect badge{nameLabel_->frame().x() + std::min(width, 180.0) + 5, badgeView_->frame().y(),
                             badgeView_->frame().width(), badgeView_->frame().height()};
        badgeView_->setFrame(badge);
        badgeNumberLabel_->setFrame(badge);
        badgeNumberLabel_->setText(std::to_string(unread));
    }
    timeLabel_->setText(timeText(session->valueForKey("latestTime").toDate()));
}
