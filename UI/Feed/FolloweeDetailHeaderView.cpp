#include "UI/Feed/FolloweeDetailHeaderView.h"

#include <cmath>
#include <cstdio>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/Followee.h"
#include "UI/Feed/FolloweeCell.h"
#include "UI/Feed/FolloweeDetailController.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

std::shared_ptr<ui::Label> followeeHeaderLabel(const ui::Rect& frame, double size, uint32_t colour) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(ui::Color::hex(colour));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

std::shared_ptr<FolloweeDetailHeaderView> FolloweeDetailHeaderView::create(const ui::Rect& frame) {
    auto header = std::make_shared<FolloweeDetailHeaderView>();
    header->initWithFrame(frame);
    header->build();
    return header;
}

FolloweeDetailHeaderView::~FolloweeDetailHeaderView() {
    if (varDownloader_) varDownloader_->delegate.reset();
}

void FolloweeDetailHeaderView::build() {
    const double w = frame().size.width;
    setBackgroundColor(ui::Color::whiteColor());
    avatarView_ = ui::ImageView::create({8, 11, 70, 70});
    addSubview(avatarView_);
    auto border = ui::ImageView::create({8, 11, 70, 70});
    if (auto frameImage = ZDImage::imageNamed("darev_bian")) border->setImage(frameImage->stretchable(10, 10));
    addSubview(border);

    nameLabel_ = followeeHeaderLabel({86, 11, 230, 20}, 15, 0x333333);
    addSubview(nameLabel_);
    followersLabel_ = followeeHeaderLabel({86, 31, 230, 15}, 12, 0x333333);
    addSubview(followersLabel_);
    descLabel_ = followeeHeaderLabel({86, 46, 180, 31}, 12, 0x888888);
    descLabel_->setNumberOfLines(0);
    addSubview(descLabel_);

    followBtn_ = ui::Button::create({w - 49, 26, 24, 24});
    followBtn_->accessibilityIdentifier = "followee-follow";
    std::weak_ptr<FolloweeDetailHeaderView> weak =
        std::static_pointer_cast<FolloweeDetailHeaderView>(sharedFromThis());
    followBtn_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto header = weak.lock()) header->onChangeFollowState();
    }, ui::ControlEventTouchUpInside);
    addSubview(followBtn_);
    followLabel_ = followeeHeaderLabel({w - 62, 54, 50, 20}, 12, 0x888888);
    followLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(followLabel_);
    updateFollowStatus(false);

    varDownloader_ = VariableOrderDownloader::create(10);
    varDownloader_->delegate = sharedFromThis();
    varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
        if (auto header = weak.lock()) header->loadImageFinished(object, info);
    };
}

std::optional<std::string> FolloweeDetailHeaderView::followersText(int64_t followNumber) {
    if (followNumber < 1) return std::nullopt;
    char text[64];
    if (followNumber >= 10000)
        std::snprintf(text, sizeof text, "关注者：%.1f万", static_cast<double>(static_cast<float>(followNumber) / 10000.0f));
    else
        std::snprintf(text, sizeof text, "关注者：%ld", static_cast<long>(followNumber));
    return std::string(text);
}

void FolloweeDetailHeaderView::uiFillData(const Followee& followee) {
    if (auto image = ZDURLCache::sharedCache()->imageWithUrl(followee.avatar)) {
        const ui::Size size = image->size();
        avatarView_->setImage(std::abs(size.width - size.height) < 1 ? image : cropAvatar(image));
    } else if (!followee.avatar.empty()) {
        varDownloader_->removeAllTasks();
        varDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(followee.avatar).value_or(followee.avatar));
        varDownloader_->startTaskAtIndex(0, std::any(std::weak_ptr<ui::ImageView>(avatarView_)));
    }
    nameLabel_->setText(followee.name);
    const auto followers = followersText(followee.followNumber);
    followersLabel_->setHidden(!followers);
    if (followers) {
        followersLabel_->setText(*followers);
        descLabel_->setFrame({86, 46, 170, 31});
    } else {
        descLabel_->setFrame({86, 31, 170, 31});
    }
    descLabel_->setText(!followee.description.empty() ? followee.description
                                                       : base::Bundle::localizedString("ZD_Followee_No_Desc"));
}

void FolloweeDetailHeaderView::updateFollowStatus(bool followed) {
    followed_ = followed;
    followBtn_->setImage(ZDImage::imageNamed(followed ? "darev_icon_shop_follow_down" : "darev_icon_shop_follow"),
                         ui::ControlStateNormal);
    followLabel_->setText(base::Bundle::localizedString(followed ? "ZD_Following" : "ZD_Unfollowing"));
}

void FolloweeDetailHeaderView::onChangeFollowState() {
    if (auto page = detailController.lock()) page->onChangingFollow();
}

std::shared_ptr<ui::Image> FolloweeDetailHeaderView::cropAvatar(const std::shared_ptr<ui::Image>& image) {
    return cropAvatar2Square(image);
}

void FolloweeDetailHeaderView::loadImageFinished(const ZDCacheObject& object, const std::any& info) {
    const auto* target = std::any_cast<std::weak_ptr<ui::ImageView>>(&info);
    auto view = target ? target->lock() : nullptr;
    if (!view) return;
    std::shared_ptr<ui::Image> image = object.image();
    if (!image && object.data()) image = ui::Image::withData(*object.data());
    if (image) view->setImage(image);
}
