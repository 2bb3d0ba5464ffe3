#include "UI/Shop/ShopActionView.h"

#include <algorithm>
#include <cstdio>

#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "base/JsonRead.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

const ui::Color kActionTextColor = ui::Color::hex(0xEEEEEE);
const ui::Color kActionClosedColor = ui::Color::hex(0x888888);
const ui::Color kActionLineColor = ui::Color::hex(0xCCCCCC);
constexpr double kActionSquareWidth = 86.7;
constexpr double kActionSquareHeight = 81.5;

std::string actionText(const std::optional<base::Json>& value) {
    return value && !value->is_null() ? base::stringValue(*value) : std::string();
}

// A clear label in the page's light text with a black shadow.
std::shared_ptr<ui::Label> actionLabel(const ui::Rect& frame, const std::string& text, const ui::Font& font,
                                     ui::Size shadow) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(kActionTextColor);
    label->setFont(font);
    label->shadowColor = ui::Color::white(0);
    label->shadowOffset = shadow;
    label->setText(text);
    return label;
}

std::shared_ptr<ui::View> actionLine(const ui::Rect& frame) {
    auto view = ui::View::create(frame);
    view->setBackgroundColor(kActionLineColor);
    return view;
}

}  // namespace

std::shared_ptr<ShopActionView> ShopActionView::initWithFrame(const ui::Rect& frame,
                                                              std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfo) {
    if (!shopInfo) return nullptr;
    std::shared_ptr<ShopActionView> view(new ShopActionView);
    view->ui::View::initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->shopId_ = actionText(shopInfo->shopId);
    view->shopInfoResult_ = std::move(shopInfo);
    return view;
}

std::shared_ptr<ShopActionView> ShopActionView::self() {
    return std::static_pointer_cast<ShopActionView>(shared_from_this());
}

std::string ShopActionView::followerText(int count) {
    if (count < 0) count = 0;
    char text[64];
    if (count > 9999)
        std::snprintf(text, sizeof text, "关注者：%.1f万", static_cast<double>(static_cast<float>(count) / 10000.0f));
    else
        std::snprintf(text, sizeof text, "关注者：%d", count);
    return text;
}

void ShopActionView::creatShopAcitonView(bool followed) {
    buildTable();
    buildHead(followed);
    buildButtons();
}

void ShopActionView::buildTable() {
    if (categoryTable_) return;
    categoryTable_ = ui::TableView::create({0, 0, kTableWidth, bounds().height()}, ui::TableViewStyle::Plain);
    categoryTable_->setBackgroundColor(ui::Color::clear());
    categoryTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    categoryTable_->setContentInset({0, 0, 7, 0});
    categoryTable_->scrollIndicatorInsets = {0, 0, 0, -7};
    categoryTable_->showsVerticalScrollIndicator = false;
    categoryTable_->setClipsToBounds(false);
    categoryTable_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    categoryTable_->setDataSource(self());
    categoryTable_->setDelegate(self());
    addSubview(categoryTable_);
}

void ShopActionView::buildHead(bool followed) {
    if (headView_) return;
    headView_ = ui::View::create({0, 0, 274, kHeadHeight});
    headView_->setBackgroundColor(ui::Color::clear());

    followButton_ = ui::Button::create({0, 8, 72, 98});
    followIcon_ = ui::ImageView::create({0, 0, 72, 98});
    avatarView_ = ui::ImageView::create({1, 0, 70, 70});
    std::shared_ptr<ui::Image> avatar;
    if (const std::string picture = actionText(shopInfoResult_->picUrl); !picture.empty())
        avatar = ZDURLCache::sharedCache()->imageWithUrl(picture);
    avatarView_->setImage(avatar ? avatar : ZDImage::imageNamed("darev_shop_default"));
    followButton_->addSubview(followIcon_);
    followButton_->addSubview(avatarView_);
    tapped(followButton_, &ShopActionView::followTapped);
    headView_->addSubview(followButton_);
    updateFollowedStatus(followed);

    nameLabel_ = actionLabel({80, 8, 200, 15}, actionText(shopInfoResult_->title), ui::Font::boldSystemFont(15), {0, 1});
    nameLabel_->sizeToFit();
    if (nameLabel_->frame().width() > 200) nameLabel_->setFrame({80, 8, 200, nameLabel_->frame().height()});
    headView_->addSubview(nameLabel_);
    const ui::Font facts = ui::Font::systemFont(12);
    ownerLabel_ = actionLabel({80, 52, 200, 12}, "掌    柜：" + actionText(shopInfoResult_->sellerNick), facts, {0, 1});
    locationLabel_ = actionLabel({80, 72, 200, 12},
                               "所在地：" + actionText(shopInfoResult_->prov) + " " + actionText(shopInfoResult_->city), facts,
                               {0, 1});
    followerLabel_ = actionLabel({80, 92, 200, 12}, followerText(isBeFollowCount), facts, {0, 1});
    for (const auto& label : {ownerLabel_, locationLabel_, followerLabel_}) headView_->addSubview(label);

    shopDetailButton_ = ui::Button::create({80, 0, 200, 130});
    shopDetailButton_->setBackgroundColor(ui::Color::clear());
    tapped(shopDetailButton_, &ShopActionView::detailTapped);
    headView_->addSubview(shopDetailButton_);
    categoryTable_->setTableHeaderView(headView_);
}

std::shared_ptr<ui::Button> ShopActionView::squareButton(const ui::Rect& frame, const char* icon,
                                                         const std::string& title,
                                                         std::shared_ptr<ui::ImageView>* iconView,
                                                         std::shared_ptr<ui::Label>* label) {
    auto button = ui::Button::create(frame);
    auto image = ui::ImageView::create({31, 20, 25, 25});
    image->setImage(ZDImage::imageNamed(icon));
    auto text = actionLabel({0, 51, kActionSquareWidth, 20}, title, ui::Font::systemFont(13), {0, 0.5});
    text->setTextAlignment(ui::TextAlignment::Center);
    button->addSubview(image);
    button->addSubview(text);
    if (iconView) *iconView = image;
    if (label) *label = text;
    headView_->addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> ShopActionView::rowButton(double y, const ui::Rect& iconFrame, const char* icon,
                                                      const std::string& title,
                                                      std::shared_ptr<ui::ImageView>* iconView,
                                                      std::shared_ptr<ui::Label>* label) {
    auto button = ui::Button::create({0, y, kTableWidth, 50});
    auto image = ui::ImageView::create(iconFrame);
    if (icon) image->setImage(ZDImage::imageNamed(icon));
    auto text = actionLabel({33, iconFrame.y() + 2.5, 50, 20}, title, ui::Font::systemFont(14), {0, 0.5});
    text->sizeToFit();
    button->addSubview(image);
    button->addSubview(text);
    if (iconView) *iconView = image;
    if (label) *label = text;
    headView_->addSubview(button);
    return button;
}

void ShopActionView::buildButtons() {
    if (searchButton_) return;
    searchButton_ = ui::Button::create({0, 126, kTableWidth, 30});
    if (auto background = ZDImage::imageNamed("darev_button_shop_search"))
        searchButton_->setBackgroundImage(background->stretchable(30, 0), ui::ControlStateNormal);
    tapped(searchButton_, &ShopActionView::searchTapped);
    headView_->addSubview(searchButton_);

    contactButton_ = squareButton({0, 157, kActionSquareWidth, kActionSquareHeight}, "darev_icon_shop_IM", "和我联系", nullptr, nullptr);
    tapped(contactButton_, &ShopActionView::contactTapped);
    collectButton_ = squareButton({85, 157, kActionSquareWidth, kActionSquareHeight}, "darev_icon_shopdetai_Collection", "收藏店铺",
                                  &collectIcon_, &collectLabel_);
    tapped(collectButton_, &ShopActionView::collectTapped);
    pinButton_ = squareButton({171, 157, kActionSquareWidth, kActionSquareHeight}, "darev_icon_shop_add", "添加到桌面", nullptr, nullptr);
    tapped(pinButton_, &ShopActionView::pinTapped);

    homeButton_ = rowButton(238.5, {2, 18, 25, 25}, "darev_icon_shop_shop", "店铺首页", nullptr, nullptr);
    tapped(homeButton_, &ShopActionView::homeTapped);
    headView_->addSubview(actionLine({0, 238.5, kTableWidth, 0.5}));
    paperButton_ = rowButton(288.5, {2, 12.5, 25, 25}, nullptr, "购物画报", &paperIcon_, &paperLabel_);
    tapped(paperButton_, &ShopActionView::paperTapped);
    headView_->addSubview(actionLine({0, 338, kTableWidth, 0.5}));
    setFeedCount(FeedNum);
}

void ShopActionView::tapped(const std::shared_ptr<ui::Button>& button, void (ShopActionView::*action)()) {
    std::weak_ptr<ShopActionView> weak = self();
    button->addTarget(
        self(),
        [weak, action](ui::Control&, unsigned) {
            if (auto view = weak.lock()) ((*view).*action)();
        },
        ui::ControlEventTouchUpInside);
}

void ShopActionView::setFollowCount(int count) {
    isBeFollowCount = count;
    if (followerLabel_) followerLabel_->setText(followerText(count));
}

void ShopActionView::setFeedCount(int count) {
    FeedNum = count;
    if (!paperButton_) return;
    const bool available = count > 0 || count == -1;
    if (!paperStatusLabel_) {
        paperStatusLabel_ = actionLabel({}, "", ui::Font::systemFont(14), {0, 0.5});
        paperButton_->addSubview(paperStatusLabel_);
    }
    // One status label serves both states, so a count that changes (or a pictorial that opens
    // later) always shows what holds now.
    paperStatusLabel_->setFrame(available ? ui::Rect{232, 15, 50, 20} : ui::Rect{217, 15, 50, 20});
    paperStatusLabel_->setText(available ? (count == -1 ? "" : std::to_string(count)) : "未开通");
    paperStatusLabel_->sizeToFit();
    paperStatusLabel_->setHidden(available && count == -1);
    paperButton_->userInteractionEnabled = available;
    paperIcon_->setImage(ZDImage::imageNamed(available ? "darev_icon_shop_huabao" : "darev_icon_shop_noclick"));
    paperLabel_->setTextColor(available ? kActionTextColor : kActionClosedColor);
}

void ShopActionView::updateFollowedStatus(bool followed) {
    if (!followIcon_) return;
    followIcon_->setImage(ZDImage::imageNamed(followed ? "darev_button_shop_follow_down" : "darev_button_shop_follow"));
    followButton_->setAlpha(canBeFollow ? 1 : 0.1);
}

void ShopActionView::updateCollecedStatus(bool collected) {
    if (!collectIcon_) return;
    collectIcon_->setImage(
        ZDImage::imageNamed(collected ? "darev_icon_shopdetai_Collection_down" : "darev_icon_shopdetai_Collection"));
    collectLabel_->setText(collected ? "已收藏" : "收藏店铺");
}

void ShopActionView::setCategoryCellDataList(std::vector<std::shared_ptr<ShopItemCategoryCellData>> list) {
    categoryCellDataList_ = std::move(list);
    if (categoryTable_) categoryTable_->reloadData();
}

void ShopActionView::followTapped() {
    if (!canBeFollow) return;
    if (auto delegate = delegate_.lock()) delegate->followShopClick(true);
}
void ShopActionView::collectTapped() {
    if (auto delegate = delegate_.lock()) delegate->collectShopClick(true);
}
void ShopActionView::searchTapped() {
    if (auto delegate = delegate_.lock()) delegate->searchInShopClick();
}
void ShopActionView::detailTapped() {
    if (auto delegate = delegate_.lock()) delegate->shopDetailClick();
}
void ShopActionView::contactTapped() {
    if (auto delegate = delegate_.lock()) delegate->chatClick();
}
void ShopActionView::pinTapped() {
    if (auto delegate = delegate_.lock()) delegate->add2DesktopClick();
}
void ShopActionView::homeTapped() {
    if (auto delegate = delegate_.lock()) delegate->homeClick();
}
void ShopActionView::paperTapped() {
    if (!(FeedNum > 0 || FeedNum == -1)) return;
    if (auto delegate = delegate_.lock()) delegate->paperClick();
}

int ShopActionView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(categoryCellDataList_.size());
}

std::shared_ptr<ui::TableViewCell> ShopActionView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
    constexpr char kCellId[] = "CategoryCell";
    auto cell = std::dynamic_pointer_cast<ShopItemCategoryCell>(table.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = ShopItemCategoryCell::create(kCellId);
    const size_t row = static_cast<size_t>(path.row);
    cell->delegate = self();
    cell->extViewController = extViewController_;
    cell->shopId = shopId_;
    cell->isLastOne = row + 1 == categoryCellDataList_.size();
    cell->configWithCellData(categoryCellDataList_.at(row));
    return cell;
}

std::optional<double> ShopActionView::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    return ShopItemCategoryCell::cellHeightWithCellData(*categoryCellDataList_.at(static_cast<size_t>(path.row)));
}

void ShopActionView::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
}

void ShopActionView::shopItemCategoryCellDidClickExpand(ShopItemCategoryCell& cell) {
    auto data = cell.cellData();
    auto found = std::find(categoryCellDataList_.begin(), categoryCellDataList_.end(), data);
    if (!data || found == categoryCellDataList_.end() || !categoryTable_) return;
    if (!data->expanded)
        if (auto page = extViewController_.lock())
            UserTrackManagerV2::ctrlClicked("Button-ExpandShopCategory", UTPage(*page));
    for (size_t at = 0; at < categoryCellDataList_.size(); ++at) {
        const auto& other = categoryCellDataList_[at];
        if (other == data || !other->expanded) continue;
        other->expanded = false;
        categoryTable_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(at), 0)}, ui::TableViewRowAnimation::None);
    }
    data->expanded = !data->expanded;
    const auto row = static_cast<int>(found - categoryCellDataList_.begin());
    categoryTable_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(row, 0)}, ui::TableViewRowAnimation::None);
}

void ShopActionView::shopItemCategoryCellDidClickShop(const std::string& categoryId, const std::string& name) {
    if (auto delegate = delegate_.lock()) delegate->categoryClick(categoryId, name);
}
