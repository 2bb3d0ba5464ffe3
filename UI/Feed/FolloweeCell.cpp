#include "UI/Feed/FolloweeCell.h"

#include <cstdio>

#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/Followee.h"
#include "UI/Kit/ZDImageView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

std::shared_ptr<FolloweeCell> FolloweeCell::create() {
    auto cell = std::shared_ptr<FolloweeCell>(new FolloweeCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void FolloweeCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setFrame({0, 0, 320, kHeight});
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& content = contentView();
    content->setBackgroundColor(ui::Color::clear());

    avatarView_ = ZDImageView::create({12, 15, 60, 60});
    avatarView_->setBackgroundColor(ui::Color::hex(0xDEDEDE));
    content->addSubview(avatarView_);

    nameLabel_ = ui::Label::create({84, 20, 180, 22});
    nameLabel_->setFont(ui::Font::boldSystemFont(16));
    nameLabel_->setTextColor(ui::Color::hex(0x333333));
    nameLabel_->setBackgroundColor(ui::Color::clear());
    content->addSubview(nameLabel_);

    descriptionLabel_ = ui::Label::create({84, 46, 180, 20});
    descriptionLabel_->setFont(ui::Font::systemFont(13));
    descriptionLabel_->setTextColor(ui::Color::hex(0x888888));
    descriptionLabel_->setBackgroundColor(ui::Color::clear());
    content->addSubview(descriptionLabel_);

    followersLabel_ = ui::Label::create({84, 68, 200, 15});
    followersLabel_->setFont(ui::Font::systemFont(12));
    followersLabel_->setTextColor(ui::Color::hex(0x888888));
    followersLabel_->setBackgroundColor(ui::Color::clear());
    followersLabel_->setHidden(true);
    content->addSubview(followersLabel_);

    followMark_ = ui::ImageView::create({276, 33, 24, 24});
    followMark_->setHidden(true);
    content->addSubview(followMark_);

    std::weak_ptr<FolloweeCell> weak = std::static_pointer_cast<FolloweeCell>(sharedFromThis());
    content->addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock(); self && self->toggleOnTap) self->toggle();
        },
        weak));
    setFollowed(false);
}

void FolloweeCell::setFollowee(const Followee& followee) {
    nameLabel_->setText(followee.name);
    descriptionLabel_->setText(followee.description);
}

std::optional<std::string> FolloweeCell::followersText(int64_t followNumber) {
    if (followNumber < 1) return std::nullopt;
    char text[64];
    if (followNumber > 9999)
        std::snprintf(text, sizeof text, "%.1f万人关注", static_cast<float>(followNumber) / 10000);
    else
        std::snprintf(text, sizeof text, "%ld人关注", static_cast<long>(followNumber));
    return std::string(text);
}

void FolloweeCell::configCell(Followee& followee) {
    auto image = ZDURLCache::sharedCache()->imageWithUrl(followee.avatar);
    if (image && image->size().width != image->size().height) image = cropAvatar2Square(image);
    avatarView_->setImage(image);
    if (followee.description.empty()) followee.description = kNoDescription;
    setFollowee(followee);
    auto followers = followersText(followee.followNumber);
    followersLabel_->setHidden(!followers);
    if (followers) followersLabel_->setText(*followers);
}

std::shared_ptr<ui::Image> cropAvatar2Square(const std::shared_ptr<ui::Image>& image) {
    if (!image) return nullptr;
    const double w = image->size().width, h = image->size().height;
    const ui::Rect square = w > h ? ui::Rect{(w - h) / 2, 0, h, h} : ui::Rect{0, (h - w) / 2, w, w};
    return UIImageEX::croppedPixels(*image, square);
}

void FolloweeCell::setFollowed(bool followed) {
    followed_ = followed;
    followMark_->setImage(ZDImage::imageNamed(followed ? "darev_checkbox_yes" : "darev_checkbox_no"));
}

void FolloweeCell::setShowFollowState(bool show) { followMark_->setHidden(!show); }

void FolloweeCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    avatarView_->setImage(nullptr);
}

void FolloweeCell::toggle() {
    setFollowed(!followed_);
    if (auto listener = delegate.lock()) listener->followeeCellToggled(*this);
}
