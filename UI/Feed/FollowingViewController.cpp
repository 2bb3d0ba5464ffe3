#include "UI/Feed/FollowingViewController.h"
#include "Assist/UIViewEX.h"

#include <numbers>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Feed/AddFolloweeViewController.h"
#include "UI/Feed/FolloweeCell.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Scan/AVReaderViewController.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/StatusBar.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace {

constexpr char kTileCellId[] = "FollowingTile";
constexpr char kCategoryCellId[] = "FollowingCategory";
// Tags of the views a tile and a grid row find again when reused.
constexpr int kTileAvatarTag = 11;
constexpr int kTileNameTag = 12;
constexpr int kTileFollowersTag = 13;
constexpr int kHalfIconTag[] = {21, 22};
constexpr int kHalfNameTag[] = {23, 24};
constexpr int kHalfButtonTag[] = {1, 2};
constexpr uint32_t kLineColour = 0xCCCCCC;

std::shared_ptr<ui::Label> followingTitleLabel(const ui::Rect& frame, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setTextColor(ui::Color::hex(0x333333));
    label->shadowColor = ui::Color::whiteColor();
    label->shadowOffset = {0, 0.5};
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    return label;
}

std::shared_ptr<ui::View> followingLine(const ui::Rect& frame) {
    auto line = ui::View::create(frame);
    line->setBackgroundColor(ui::Color::hex(kLineColour));
    return line;
}

std::shared_ptr<ui::Label> followingCentredLabel(const ui::Rect& frame, const ui::Font& font, uint32_t colour) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(ui::Color::hex(colour));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

FollowingViewController::~FollowingViewController() {
    if (mainScrollView_) mainScrollView_->setDelegate(nullptr);
    for (const auto& table : {firstTableView_, secondTableView_}) {
        if (!table) continue;
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
    if (categoryTableView_) {
        categoryTableView_->setDataSource(nullptr);
        categoryTableView_->setDelegate(nullptr);
    }
    if (refreshView_) refreshView_->delegate.reset();
    if (portableLogin_) portableLogin_->delegate.reset();
    if (varDownloader_) varDownloader_->delegate.reset();
    ZDLogicEngine_Feed::sharedEngine()->cancelRequest(this);
}

void FollowingViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("ZD_AddFollowee"));
    varDownloader_ = VariableOrderDownloader::create(10);
    varDownloader_->delegate = sharedFromThis();
    varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    varDownloader_->useMemoryCache = true;
    std::weak_ptr<FollowingViewController> weak = self();
    varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
        if (auto screen = weak.lock()) screen->loadImageFinished(object, info);
    };
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("ZD_FollowByScan"), theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown,
        self(), [weak] {
            if (auto screen = weak.lock()) screen->enterQRScan();
        }));
    buildPage();
    hideAndShowFolloweesSection1(true, 69);
    hideAndShowFolloweesSection2(true, 69);
    hideAndShowCategorySection(true, 69);
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    ZDLogicEngine_Feed::sharedEngine()->getFolloweeOutlineWithDelegate(self());
}

void FollowingViewController::buildPage() {
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    mainScrollView_ = ui::ScrollView::create(view()->bounds());
    mainScrollView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    mainScrollView_->alwaysBounceVertical = true;
    mainScrollView_->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(self(), static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(mainScrollView_);
    // Under see-through bars the page starts below them.
    if (const double top = UIViewEX::topBarsInset(edgesForExtendedLayout, navigationController()); top > 0) {
        mainScrollView_->setContentInset({top, 0, 0, 0});
        mainScrollView_->scrollIndicatorInsets = {top, 0, 0, 0};
    }
    refreshView_ = ZDRefreshControl::create(mainScrollView_);
    refreshView_->delegate = self();
    auto page = mainScrollView_;
    std::weak_ptr<FollowingViewController> weak = self();

    // The collected shops.
    auto shopRow = ui::View::create({0, 0, 320, 60});
    shopRow->setBackgroundColor(ui::Color::whiteColor());
    page->addSubview(shopRow);
    page->addSubview(followingLine({0, 60, 320, 0.5}));
    auto shopLabel = followingTitleLabel({70, 24, 180, 21}, base::Bundle::localizedString("ZD_FolloweeLoadFromShop"));
    shopLabel->setFont(ui::Font::systemFont(17));
    shopRow->addSubview(shopLabel);
    auto arrow = ui::ImageView::create({240, 28, 8, 12});
    arrow->setImage(ZDImage::imageNamed("darev_add_arrow"));
    shopRow->addSubview(arrow);
    auto shopButton = ui::Button::create({0, 0, 320, 60});
    shopButton->accessibilityIdentifier = "followee-collected-shops";
    shopButton->setBackgroundColor(ui::Color::clear());
    shopButton->addTarget(self(), [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->enterShop();
    }, ui::ControlEventTouchUpInside);
    shopRow->addSubview(shopButton);

    // The two strips, each on a white panel with its title and show-all button.
    titleLabel1_ = followingTitleLabel({10, 73, 210, 18}, "热门帐号");
    page->addSubview(titleLabel1_);
    page->addSubview(makeShowAllButton({0, 83, 290, 20}, 1));
    auto panel1 = ui::View::create({0, 104, 320, 120});
    panel1->setBackgroundColor(ui::Color::whiteColor());
    page->addSubview(panel1);
    page->addSubview(followingLine({0, 224, 320, 0.5}));
    firstTableView_ = makeStrip({15, 232, 120, 290}, {305, 232});
    titleLabel2_ = followingTitleLabel({10, 243, 210, 18}, "人气帐号");
    page->addSubview(titleLabel2_);
    page->addSubview(makeShowAllButton({0, 247, 290, 20}, 2));
    auto panel2 = ui::View::create({0, 268, 320, 120});
    panel2->setBackgroundColor(ui::Color::whiteColor());
    page->addSubview(panel2);
    page->addSubview(followingLine({0, 388, 320, 0.5}));
    secondTableView_ = makeStrip({15, 402, 120, 290}, {305, 402});
    page->bringSubviewToFront(firstTableView_.get());

    // The categories.
    titleLabel3_ = followingTitleLabel({10, 403, 100, 18}, "分类查看");
    page->addSubview(titleLabel3_);
    categoryTableView_ = ZDTableView::create({0, 425, 320, 83}, ui::TableViewStyle::Plain);
    categoryTableView_->setBackgroundColor(ui::Color::clear());
    categoryTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    categoryTableView_->scrollEnabled = false;
    categoryTableView_->setDataSource(self());
    categoryTableView_->setDelegate(self());
    page->addSubview(categoryTableView_);

    emptyImageView_ = ui::ImageView::create({15, 261.5, 290, 32});
    emptyImageView_->setImage(ZDImage::imageNamed(kEmptyImage));
    emptyImageView_->setHidden(true);
    page->addSubview(emptyImageView_);
    emptyLabel_ = followingCentredLabel({0, 298.5, 320, 20}, ui::Font::systemFont(16), 0x000000);
    emptyLabel_->setText(base::Bundle::localizedString("common_no_data"));
    emptyLabel_->setHidden(true);
    page->addSubview(emptyLabel_);
}

std::shared_ptr<ui::Button> FollowingViewController::makeShowAllButton(const ui::Rect& frame, int tag) {
    auto button = ui::Button::create(frame);
    button->setBackgroundColor(ui::Color::clear());
    button->tag = tag;
    button->setTitle(std::string("显示全部"), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::hex(0x888888), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->contentHorizontalAlignment = ui::ControlContentHorizontalAlignment::Right;
    auto arrow = ui::ImageView::create({300, 4, 8, 12});
    arrow->setImage(ZDImage::imageNamed("darev_add_arrow"));
    button->addSubview(arrow);
    std::weak_ptr<FollowingViewController> weak = self();
    button->addTarget(self(), [weak, tag](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->enterAccountList(tag);
    }, ui::ControlEventTouchUpInside);
    return button;
}

std::shared_ptr<ui::TableView> FollowingViewController::makeStrip(const ui::Rect& frame, ui::Point anchorAt) {
    // A table of upright rows turned a quarter turn counter-clockwise about its bottom-left
    // corner, which sits at `anchorAt`: the rows then run from left to right.
    auto table = ui::TableView::create(frame, ui::TableViewStyle::Plain);
    table->layer()->setAnchorPoint({0, 1});
    table->layer()->setPosition(anchorAt);
    table->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 2));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->showsVerticalScrollIndicator = false;
    table->setBackgroundColor(ui::Color::clear());
    table->setDataSource(self());
    table->setDelegate(self());
    mainScrollView_->addSubview(table);
    return table;
}

void FollowingViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                   const std::shared_ptr<ZDResponse>& data) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (request.publicCMDID != ZDLogicEngine_Feed::kFolloweeOutline) return;
    loaded_ = true;
    auto outline = std::dynamic_pointer_cast<ZDFolloweeOutlineResponse>(data);
    if (outline) fillPage(*outline);
    else fillPage(ZDFolloweeOutlineResponse());
}

void FollowingViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                                const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
    if (request.publicCMDID != ZDLogicEngine_Feed::kFolloweeOutline) return;
    loaded_ = true;
    endRefresh();
    hideAndShowFolloweesSection1(true, 69);
    hideAndShowFolloweesSection2(true, 69);
    hideAndShowCategorySection(true, 69);
    showEmpty(true);
}

void FollowingViewController::endRefresh() {
    if (!isLoading_) return;
    isLoading_ = false;
    lastRefreshDate_ = base::Date::now();
    refreshView_->refreshScrollViewDidFinishedLoading();
}

void FollowingViewController::fillPage(const ZDFolloweeOutlineResponse& outline) {
    endRefresh();
    titleLabel1_->setText(outline.recommandTitle.value_or(""));
    titleLabel2_->setText(outline.hotTitle.value_or(""));
    varDownloader_->removeAllTasks();
    auto addTask = [this](const std::string& url) {
        varDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(url));
    };

    double offset = 69;
    recommandAccounts1_.clear();
    if (!outline.recommandList.empty()) {
        hideAndShowFolloweesSection1(false, offset);
        recommandAccounts1_ = outline.recommandList;
        for (const auto& account : recommandAccounts1_) addTask(account->avatar);
        offset = 229;
    } else {
        hideAndShowFolloweesSection1(true, offset);
    }
    firstTableView_->reloadData();

    recommandAccounts2_.clear();
    if (!outline.hotList.empty()) {
        hideAndShowFolloweesSection2(false, offset);
        recommandAccounts2_ = outline.hotList;
        for (const auto& account : recommandAccounts2_) addTask(account->avatar);
        offset += 160;
    } else {
        hideAndShowFolloweesSection2(true, offset);
    }
    secondTableView_->reloadData();

    groups_.clear();
    if (!outline.categoryList.empty()) {
        hideAndShowCategorySection(false, offset);
        groups_ = outline.categoryList;
        for (const auto& group : groups_) addTask(group->avatar);
        ui::Rect grid = categoryTableView_->frame();
        grid.size.height = static_cast<double>((groups_.size() + 1) / 2) * kCategoryRowHeight + 2;
        categoryTableView_->setFrame(grid);
        mainScrollView_->setContentSize({320, grid.origin.y + grid.size.height + 20});
        categoryTableView_->reloadData();
        showEmpty(false);
    } else {
        hideAndShowCategorySection(true, offset);
        showEmpty(recommandAccounts1_.empty() && recommandAccounts2_.empty());
    }
}

void FollowingViewController::hideAndShowFolloweesSection1(bool hidden, double yOffset) {
    titleLabel1_->setHidden(hidden);
    firstTableView_->setHidden(hidden);
    if (!hidden) {
        ui::Rect frame = titleLabel1_->frame();
        frame.origin.y = yOffset + 13;
        titleLabel1_->setFrame(frame);
    }
}

void FollowingViewController::hideAndShowFolloweesSection2(bool hidden, double yOffset) {
    titleLabel2_->setHidden(hidden);
    secondTableView_->setHidden(hidden);
    if (!hidden) {
        ui::Rect frame = titleLabel2_->frame();
        frame.origin.y = yOffset + 18;
        titleLabel2_->setFrame(frame);
    }
}

void FollowingViewController::hideAndShowCategorySection(bool hidden, double yOffset) {
    titleLabel3_->setHidden(hidden);
    categoryTableView_->setHidden(hidden);
    if (hidden) {
        mainScrollView_->setContentSize(mainScrollView_->frame().size);
        return;
    }
    ui::Rect title = titleLabel3_->frame();
    title.origin.y = yOffset + 20;
    titleLabel3_->setFrame(title);
    ui::Rect grid = categoryTableView_->frame();
    grid.origin.y = yOffset + 44;
    categoryTableView_->setFrame(grid);
}

void FollowingViewController::showEmpty(bool shown) {
    emptyImageView_->setHidden(!shown);
    emptyLabel_->setHidden(!shown);
}

int FollowingViewController::rowCountOf(const ui::TableView& table) const {
    if (&table == firstTableView_.get()) return std::min<int>(static_cast<int>(recommandAccounts1_.size()), kMaxTiles);
    if (&table == secondTableView_.get()) return std::min<int>(static_cast<int>(recommandAccounts2_.size()), kMaxTiles);
    return static_cast<int>((groups_.size() + 1) / 2);
}

std::optional<size_t> FollowingViewController::categoryIndex(int row, int tag) const {
    if (row < 0 || tag < 1 || tag > 2) return std::nullopt;
    const size_t index = static_cast<size_t>(row) * 2 + static_cast<size_t>(tag) - 1;
    if (index >= groups_.size()) return std::nullopt;
    return index;
}

int FollowingViewController::tableViewNumberOfRowsInSection(ui::TableView& table, int) { return rowCountOf(table); }

std::optional<double> FollowingViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath&) {
    return &table == categoryTableView_.get() ? kCategoryRowHeight : kTileHeight;
}

std::shared_ptr<ui::TableViewCell> FollowingViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (&table == categoryTableView_.get()) {
        auto cell = table.dequeueReusableCellWithIdentifier(kCategoryCellId);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCategoryCellId);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            auto content = cell->contentView();
            content->setBackgroundColor(ui::Color::whiteColor());
            std::weak_ptr<FollowingViewController> weak = self();
            for (int half = 0; half < 2; ++half) {
                auto icon = ui::ImageView::create({half == 0 ? 60.0 : 220.0, 11.5, 39, 39});
                icon->tag = kHalfIconTag[half];
                content->addSubview(icon);
                auto name = followingCentredLabel({half * 160.0, 56.5, 160, 15}, font3_, 0x252525);
                name->tag = kHalfNameTag[half];
                content->addSubview(name);
                auto button = ui::Button::create({half == 0 ? 0 : 149.5, 0, 150.5, 80});
                button->setBackgroundColor(ui::Color::clear());
                button->tag = kHalfButtonTag[half];
                button->addTarget(self(), [weak](ui::Control& sender, unsigned) {
                    if (auto screen = weak.lock()) screen->onClickCategory(static_cast<ui::Button&>(sender));
                }, ui::ControlEventTouchUpInside);
                content->addSubview(button);
            }
            content->addSubview(followingLine({0, 78.5, 320, 0.5}));
            content->addSubview(followingLine({160, 0, 0.5, 80}));
        }
        cell->tag = path.row;
        configCategoryCell(*cell, path.row);
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kTileCellId);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kTileCellId);
        cell->setBackgroundColor(ui::Color::clear());
        cell->contentView()->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // The tile's content stands upright in the turned strip: turned back a quarter turn
        // about the cell's centre.
        auto tile = ui::View::create({(120 - kTileHeight) / 2, (kTileHeight - 120) / 2, kTileHeight, 120});
        tile->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
        auto avatar = ui::ImageView::create({6, 4, 63, 63});
        avatar->layer()->setBorderWidth(0.5);
        avatar->layer()->setBorderColor(ui::Color::hex(kLineColour));
        avatar->tag = kTileAvatarTag;
        tile->addSubview(avatar);
        auto name = followingCentredLabel({-1, 72, 78, 15}, font1_, 0x252525);
        name->tag = kTileNameTag;
        tile->addSubview(name);
        auto followers = followingCentredLabel({-1, 88, 78, 14}, font2_, 0x7C7C7C);
        followers->tag = kTileFollowersTag;
        tile->addSubview(followers);
        cell->contentView()->addSubview(tile);
    }
    const bool first = &table == firstTableView_.get();
    const auto& accounts = first ? recommandAccounts1_ : recommandAccounts2_;
    const size_t row = static_cast<size_t>(path.row);
    if (path.row >= 0 && row < accounts.size())
        configAccountCell(*cell, *accounts[row], (first ? 0 : recommandAccounts1_.size()) + row);
    return cell;
}

void FollowingViewController::configAccountCell(ui::TableViewCell& cell, const Followee& followee, size_t taskIndex) {
    if (auto avatar = std::dynamic_pointer_cast<ui::ImageView>(cell.contentView()->viewWithTag(kTileAvatarTag)))
        setImageOf(*avatar, followee.avatar, taskIndex);
    if (auto name = std::dynamic_pointer_cast<ui::Label>(cell.contentView()->viewWithTag(kTileNameTag))) name->setText(followee.name);
    if (auto followers = std::dynamic_pointer_cast<ui::Label>(cell.contentView()->viewWithTag(kTileFollowersTag))) {
        const auto text = FolloweeCell::followersText(followee.followNumber);
        followers->setHidden(!text);
        followers->setText(text.value_or(""));
    }
}

void FollowingViewController::configCategoryCell(ui::TableViewCell& cell, int row) {
    for (int half = 0; half < 2; ++half) {
        auto icon = std::dynamic_pointer_cast<ui::ImageView>(cell.contentView()->viewWithTag(kHalfIconTag[half]));
        auto name = std::dynamic_pointer_cast<ui::Label>(cell.contentView()->viewWithTag(kHalfNameTag[half]));
        auto button = cell.contentView()->viewWithTag(kHalfButtonTag[half]);
        const auto index = categoryIndex(row, half + 1);
        // A half without a category shows nothing of a reused row and takes no tap.
        for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{icon, name, button})
            if (part) part->setHidden(!index);
        if (!index) continue;
        const auto& group = *groups_[*index];
        if (name) name->setText(group.name);
        if (icon)
            setImageOf(*icon, group.avatar, recommandAccounts1_.size() + recommandAccounts2_.size() + *index);
    }
}

void FollowingViewController::setImageOf(ui::ImageView& view, const std::string& url, size_t taskIndex) {
    auto image = ZDURLCache::sharedCache()->imageWithUrl(url);
    view.setImage(image);
    if (!image && taskIndex < varDownloader_->count()) {
        std::weak_ptr<ui::ImageView> target = std::static_pointer_cast<ui::ImageView>(view.sharedFromThis());
        varDownloader_->startTaskAtIndex(static_cast<uint32_t>(taskIndex), std::any(target));
    }
}

void FollowingViewController::loadImageFinished(const ZDCacheObject& object, const std::any& info) {
    const auto* target = std::any_cast<std::weak_ptr<ui::ImageView>>(&info);
    auto view = target ? target->lock() : nullptr;
    if (!view || object.isNil()) return;
    std::shared_ptr<ui::Image> image = object.image();
    if (!image && object.data()) image = ui::Image::withData(*object.data());
    if (image) view->setImage(image);
}

void FollowingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (&table == categoryTableView_.get()) return;
    table.deselectRowAtIndexPath(path, false);
    const bool first = &table == firstTableView_.get();
    const auto& accounts = first ? recommandAccounts1_ : recommandAccounts2_;
    const size_t row = static_cast<size_t>(path.row);
    if (path.row < 0 || row >= accounts.size()) return;
    const auto& account = accounts[row];
    UserTrackManagerV2::ctrlClicked(first ? "Cell-Customize-Accounts" : "Cell-Popular-Accounts", UTPage(*this),
                                    base::Json{{"followeeId", std::to_string(account->followeeId)}});
    auto home = FolloweeHomeController::create();
    home->followee = account;
    home->setTitle(account->name);
    if (auto navigation = navigationController()) navigation->pushViewController(home, true);
}

void FollowingViewController::openAddFollowee(int64_t source, const std::string& sourceName,
                                              std::vector<std::shared_ptr<Followee>> candidates) {
    auto adder = AddFolloweeViewController::create();
    adder->followeeSource = source;
    adder->sourceName = sourceName;
    adder->candidates = std::move(candidates);
    if (auto navigation = navigationController()) navigation->pushViewController(adder, true);
}

void FollowingViewController::enterAccountList(int tag) {
    if (tag == 1) openAddFollowee(kHandedOverSource, "", recommandAccounts1_);
    else if (tag == 2) openAddFollowee(kHandedOverSource, "", recommandAccounts2_);
}

void FollowingViewController::enterShop() {
    if (ZAPI::isLoggedIn()) {
        openAddFollowee(AddFolloweeViewController::kCollectedShopsSource, "", {});
        return;
    }
    portableLogin_ = ZDPortableLogin::create();
    portableLogin_->delegate = self();
    portableLogin_->showLoginBox();
}

void FollowingViewController::zdPortableLoginSuccess(ZDPortableLogin&) {
    openAddFollowee(AddFolloweeViewController::kCollectedShopsSource, "", {});
}

void FollowingViewController::onClickCategory(ui::Button& button) {
    std::shared_ptr<ui::View> up = button.superview();
    while (up && !std::dynamic_pointer_cast<ui::TableViewCell>(up)) up = up->superview();
    if (!up) return;
    const auto index = categoryIndex(up->tag, button.tag);
    if (!index) return;
    const auto& group = groups_[*index];
    UserTrackManagerV2::ctrlClicked("Cell-Category-Accounts-Group", UTPage(*this),
                                    base::Json{{"groupId", std::to_string(group->groupId)}});
    openAddFollowee(group->groupId, group->name, {});
}

void FollowingViewController::enterQRScan() {
    auto scan = AVReaderViewController::create();
    scan->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(scan, false);
}

void FollowingViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView == mainScrollView_.get() && refreshView_) refreshView_->refreshScrollViewDidScroll();
}

void FollowingViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (&scrollView == mainScrollView_.get() && refreshView_) refreshView_->refreshScrollViewDidEndDragging();
}

void FollowingViewController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    isLoading_ = true;
    ZDLogicEngine_Feed::sharedEngine()->getFolloweeOutlineWithDelegate(self());
}

std::optional<base::Date> FollowingViewController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    if (!lastRefreshDate_) lastRefreshDate_ = base::Date::now();
    return lastRefreshDate_;
}
