#include "UI/PostPhoto/PostListCell.h"

#include <cmath>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/PostPhoto/PostActivityTableCell.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TapGestureRecognizer.h"

using UIColorEX::colorWithHexValue;

namespace PostCard {

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, double fontSize, uint32_t colour) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(colorWithHexValue(colour));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

LoveButton makeLoveButton() {
    LoveButton love;
    love.button = ui::Button::create({247, 9, 48, 50});
    love.button->setBackgroundImage(ZDImage::imageNamed("button_heart_background_normal"), ui::ControlStateNormal);
    love.button->setBackgroundImage(ZDImage::imageNamed("button_heart_background_down"), ui::ControlStateHighlighted);
    love.count = makeLabel({0, 34, 48, 12}, 12, 0xFFFFFF);
    love.count->setTextAlignment(ui::TextAlignment::Center);
    love.heart = ui::ImageView::create({12, 7, 24, 20});
    love.button->addSubview(love.heart);
    love.button->addSubview(love.count);
    return love;
}

void showLove(const LoveButton& love, bool liked, int32_t count) {
    if (auto card = love.button->superview()) card->bringSubviewToFront(love.button.get());
    love.heart->setImage(ZDImage::imageNamed(liked ? "button_heart_click" : "button_heart_normal"));
    love.count->setText(std::to_string(count));
}

std::shared_ptr<ui::Button> makeGreyButton(const ui::Rect& frame, ui::Size size) {
    auto button = ui::Button::create(frame);
    button->setBackgroundImage(UIImageEX::imageWithColorSize(colorWithHexValue(0xF5F5F5), size), ui::ControlStateNormal);
    button->setBackgroundImage(UIImageEX::imageWithColorSize(colorWithHexValue(0xE7E7E7), size),
                               ui::ControlStateHighlighted);
    return button;
}

}  // namespace PostCard

std::shared_ptr<PostListCell> PostListCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<PostListCell> cell(new PostListCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void PostListCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    auto& content = *contentView();
    std::weak_ptr<PostListCell> weak = std::static_pointer_cast<PostListCell>(sharedFromThis());
    auto on = [weak](void (PostListCell::*method)()) {
        return [weak, method](ui::Control&, unsigned) {
            if (auto cell = weak.lock()) ((*cell).*method)();
        };
    };

    auto card = ui::View::create({0, 0, 304, 366.5});
    card->setBackgroundColor(ui::Color::whiteColor());
    content.addSubview(card);
    auto strip = ui::View::create({0, 366.5, 304, 33});
    strip->setBackgroundColor(colorWithHexValue(0xBCBCBC));
    content.addSubview(strip);

    textLine1 = PostCard::makeLabel({5, 308, 294, 14}, 14, 0x333333);
    textLine2 = PostCard::makeLabel({5, 323, 294, 14}, 14, 0x333333);
    authorLabel = PostCard::makeLabel({5, 345, 100, 14}, 12, 0x888888);
    dateLabel = PostCard::makeLabel({199, 345, 100, 14}, 12, 0x888888);
    dateLabel->setTextAlignment(ui::TextAlignment::Right);
    // What lies on the white card is drawn on it.
    for (const auto& label : {textLine1, textLine2, authorLabel, dateLabel}) card->addSubview(label);

    auto love = PostCard::makeLoveButton();
    loveButton = love.button;
    heartView = love.heart;
    loveCountLabel = love.count;
    loveButton->addTarget(sharedFromThis(), on(&PostListCell::loveButtonPress), ui::ControlEventTouchUpInside);
    card->addSubview(loveButton);
    cardView = card;

    commentButton = PostCard::makeGreyButton({0, 367, 151.5, 33}, {151.5, 33});
    commentIcon = ui::ImageView::create({0, 9, 17, 15});
    commentIcon->setImage(ZDImage::imageNamed("icon_comment"));
    commentCountLabel = PostCard::makeLabel({0, 8, 0, 0}, 14, 0xBCBCBC);
    commentButton->addSubview(commentIcon);
    commentButton->addSubview(commentCountLabel);
    commentButton->addTarget(sharedFromThis(), on(&PostListCell::commentButtonPress), ui::ControlEventTouchUpInside);
    content.addSubview(commentButton);

    shareButton = PostCard::makeGreyButton({152, 367, 152, 33}, {151.5, 33});
    shareButton->setBackgroundColor(colorWithHexValue(0xF5F5F5));
    shareIcon = ui::ImageView::create({0, 9, 17, 15});
    shareIcon->setImage(ZDImage::imageNamed("icon_share"));
    shareButton->addSubview(shareIcon);
    shareButton->addTarget(sharedFromThis(), on(&PostListCell::shareButtonPress), ui::ControlEventTouchUpInside);
    content.addSubview(shareButton);
}

PostListCell& PostListCell::configWithCellData(const AlbumListData& data) {
    albumData = data;
    if (picController && picController->isViewLoaded()) picController->view()->removeFromSuperview();
    picController = PhotoAlbumShowController::create(data.photoUrlList);
    std::weak_ptr<PostListCell> weak = std::static_pointer_cast<PostListCell>(sharedFromThis());
    picController->view()->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto cell = weak.lock()) cell->itemPicturePressed();
    }));
    cardView->addSubview(picController->view());

    setLoveIconStates(isPointlove ? isPointlove : data.isLoved);
    const auto [first, second] = PostCardText::twoLines(data.extraInfo, textLine1->frame().width());
    textLine1->setText(first);
    textLine2->setText(second);
    authorLabel->setText(data.userNick);
    dateLabel->setText(PostCardText::shortDate(data.gmtCreate));
    commentCountLabel->setText(std::to_string(data.commentNums));
    PostCardText::centreCounter(commentButton->frame().width(), *commentIcon, *commentCountLabel);
    shareIcon->setFrame({std::trunc((shareButton->frame().width() - 17) * 0.5), 9, 17, 15});
    return *this;
}

void PostListCell::setLoveIconStates(bool liked) {
    PostCard::showLove({loveButton, heartView, loveCountLabel}, liked, albumData ? albumData->loveNums : 0);
}

void PostListCell::loveButtonPress() {
    if (!albumData) return;
    if (!ZAPI::isLoggedIn()) {
        portableLogin = ZDPortableLogin::create();
        portableLogin->infoTag = kLoveLoginTag;
        portableLogin->delegate = std::static_pointer_cast<PostListCell>(sharedFromThis());
        portableLogin->showLoginBox();
        return;
    }
    if (!albumData->isLoved) reqLoveAlbum();
}

void PostListCell::zdPortableLoginSuccess(ZDPortableLogin&) { reqLoveAlbum(); }

void PostListCell::reqLoveAlbum() {
    if (!albumData) return;
    auto request = ZOZELoveAlbum::create();
    request->albumId = albumData->albumId;
    request->albumSetId = std::to_string(albumData->albumSetId);
    request->brandSiteId = std::to_string(albumData->brandSiteId);
    request->targetUserNick = albumData->userNick;
    auto self = std::static_pointer_cast<PostListCell>(sharedFromThis());
    request->setDelegate(self);
    std::weak_ptr<PostListCell> weak = self;
    request->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto cell = weak.lock();
        auto* reply = dynamic_cast<ZOZELoveAlbum*>(&sent);
        if (cell && reply) cell->requestLoveSuc(*reply);
    };
    request->sendRequest();
}

void PostListCell::requestLoveSuc(ZOZELoveAlbum& request) {
    if (!albumData) return;
    const int32_t result = request.buildList();
    if (result == 1) {
        ++albumData->loveNums;
        setLoveIconStates(true);
    } else {
        setLoveIconStates(result == kAlreadyLoved);
    }
}

void PostListCell::commentButtonPress() {
    if (auto target = delegate.lock(); target && albumData) target->pressCommentCell(*albumData);
}

void PostListCell::shareButtonPress() {
    if (auto target = delegate.lock(); target && albumData) target->pressShareCell(*albumData, picController);
}

void PostListCell::itemPicturePressed() {
    if (!albumData || !picController) return;
    const int shown = picController->getShowIndex();
    const int count = static_cast<int>(albumData->photoUrlList.size());
    const uint32_t index = shown < 0 || shown > count ? 0u : static_cast<uint32_t>(shown);
    photoCtrl = ZDPhotoViewController::create(albumData->photoUrlList, index);
    photoCtrl->presentEmersionByDelegate(std::static_pointer_cast<PostListCell>(sharedFromThis()));
    UserTrackManagerV2::ctrlClicked("Button-ItemPicture", UTPage(*this));
}

std::optional<std::shared_ptr<ui::Image>> PostListCell::photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) {
    if (!picController || picController->imageUrls.empty()) return std::shared_ptr<ui::Image>();
    int shown = picController->getShowIndex();
    // The trailing copy page shows photo 0.
    if (shown < 0 || shown >= static_cast<int>(picController->imageUrls.size())) shown = 0;
    return ZDURLCache::sharedCache()->imageWithUrl(picController->imageUrls[static_cast<size_t>(shown)]);
}

std::optional<ui::Rect> PostListCell::photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) {
    return ui::Rect{5, 5, 294, 294};
}

void PostListCell::photoViewControllerDeallocated(ZDPhotoViewController& viewer) {
    if (photoCtrl.get() == &viewer) photoCtrl.reset();
}
