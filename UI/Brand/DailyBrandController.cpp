#include "UI/Brand/DailyBrandController.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Gateway/DailyBlock.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/BrandDetailController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Search/SearchResultListController.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/UserDefaults.h"
#include "ui/BezierPath.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ShapeLayer.h"

namespace daily_brand {

constexpr char kCellIdentifier[] = "BrandShowCell";
constexpr int kCardTags[] = {2721, 2722, 2725};
constexpr double kCardX[] = {13, 112, 211};
constexpr ui::Rect kShadowFrame{8, 8, 75, 83};

bool isWebURL(const std::string& url) { return url.rfind("http", 0) == 0; }

std::string monthKey(int year, int month) {
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d", year, month);
    return text;
}

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::shared_ptr<ui::Image> imageOf(const ZDCacheObject& object) {
    if (object.image()) return object.image();
    return object.data() ? ui::Image::withData(*object.data()) : nullptr;
}

std::shared_ptr<ui::Label> label(const ui::Font& font, const ui::Color& color) {
    auto made = ui::Label::create();
    made->setFont(font);
    made->setTextColor(color);
    made->setBackgroundColor(ui::Color::clear());
    return made;
}

}  // namespace daily_brand

DailyBrandController::~DailyBrandController() {
    if (tableView) {
        tableView->setDelegate(nullptr);
        tableView->setDataSource(nullptr);
    }
    for (const auto& downloader : {varDownloaderPreview_, varDownloaderLogo_})
        if (downloader) downloader->delegate.reset();
    if (startTimer_) startTimer_->invalidate();
    if (navBtnView) navBtnView->removeFromSuperview();
    ZDLogicEngine_Brand::sharedEngine()->cancelRequest(this);
}

std::shared_ptr<DailyBrandController> DailyBrandController::self() {
    return std::static_pointer_cast<DailyBrandController>(shared_from_this());
}

void DailyBrandController::viewDidLoad() {
    using namespace daily_brand;
    view()->setBackgroundColor(ui::Color::black());
    selectedBrandId = -1;
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // both modes start below the navigation bar
    auto me = self();
    std::weak_ptr<DailyBrandController> weak = me;
    const ui::Size size = view()->bounds().size;
    const double w = size.width, h = size.height;

    gridHostView = ui::View::create({0, 0, w, h});
    gridHostView->setBackgroundColor(ui::Color::clear());
    view()->addSubview(gridHostView);
    listHostView = ui::View::create({0, 0, w, h});
    listHostView->setBackgroundColor(ui::Color::hex(0x800080));
    view()->addSubview(listHostView);

    // The mode segment lives in the navigation bar itself, shown while this screen is on top.
    navBtnView = ui::View::create({w / 2 - 51, 0, 102, 44});
    navBtnView->setBackgroundColor(ui::Color::clear());
    navBtn = ui::ImageView::create({0, 6, 102, 32});
    navBtn->setBackgroundColor(ui::Color::clear());
    navBtn->userInteractionEnabled = false;
    navBtnView->addSubview(navBtn);
    auto gridButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    gridButton->setFrame({0, 0, 50, 44});
    gridButton->setImage(ZDImage::imageNamed("darev_icon_story_calendar"), ui::ControlStateNormal);
    gridButton->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->navShowGridBtnClick();
    }, ui::ControlEventTouchUpInside);
    navBtnView->addSubview(gridButton);
    auto listButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    listButton->setFrame({50, 0, 50, 44});
    listButton->setImage(ZDImage::imageNamed("darev_icon_story_list"), ui::ControlStateNormal);
    listButton->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->navShowListBtnClick();
    }, ui::ControlEventTouchUpInside);
    navBtnView->addSubview(listButton);
    navBtnView->setHidden(true);
    if (auto navigation = navigationController()) navigation->navigationBar()->addSubview(navBtnView);

    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe("今天", "", "", me, [weak] {
        if (auto screen = weak.lock()) screen->toTodayBrandDetailPage();
    }));

    showList = false;
    showListHostView(false);
    setTitle("");

    tableView = ui::TableView::create({0, 0, w, h}, ui::TableViewStyle::Plain);
    tableView->setDataSource(me);
    tableView->setDelegate(me);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    if (auto pattern = ZDImage::imageNamed("darev_bg_furley_lighter"))
        tableView->setBackgroundColor(ui::Color::patternImage(pattern));
    listHostView->addSubview(tableView);

    const ui::Size tableSize = tableView->frame().size;
    refreshView = EGORefreshTableHeaderView::create({0, -tableSize.height, tableSize.width, tableSize.height},
                                                    "EGORefreshTable.bundle/grayArrow.png", ui::Color::hex(0x6E6E6E));
    if (refreshView->statusLabel()) refreshView->statusLabel()->shadowOffset = {0, 0};
    if (refreshView->lastUpdatedLabel()) refreshView->lastUpdatedLabel()->shadowOffset = {0, 0};
    refreshView->setDelegate(me);
    refreshView->refreshLastUpdatedDate();
    tableView->addSubview(refreshView);

    gridArray.clear();
    maskView = MaskView::create({0, 0, w, h});
    maskView->setBackgroundColor(ui::Color::black());
    maskView->setAlpha(0.5);
    maskView->userInteractionEnabled = true;
    gridHostView->addSubview(maskView);
    bgImgView = ui::ImageView::create({0, 0, w, h});  // the whole page, under grid and panel
    bgImgView->setBackgroundColor(ui::Color::clear());
    bgImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    bgImgView->setClipsToBounds(true);
    gridHostView->addSubview(bgImgView);
    bottomMaskView = ui::View::create();
    bottomMaskView->setBackgroundColor(ui::Color::black().withAlpha(0.7));
    gridHostView->addSubview(bottomMaskView);
    logoHolder = ui::View::create();
    logoHolder->setBackgroundColor(ui::Color::clear());
    logoHolderShadow = ui::View::create();
    logoHolderShadow->setBackgroundColor(ui::Color::clear());
    logoImgView = ui::Button::buttonWithType(ui::ButtonType::Custom);
    logoImgView->setBackgroundColor(ui::Color::clear());
    logoImgView->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->brandLogoClick();
    }, ui::ControlEventTouchUpInside);
    if (auto mark = ZDImage::imageNamed("darev_button_story_Mark.png")) followBackground_ = mark->stretchable(2, 3);
    btnFocus = ui::Button::buttonWithType(ui::ButtonType::Custom);
    btnFocus->setBackgroundImage(followBackground_, ui::ControlStateNormal);
    btnFocus->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->focusBrandClick();
    }, ui::ControlEventTouchUpInside);
    btnFocus->setHidden(true);
    logoHolder->addSubview(btnFocus);
    logoHolder->addSubview(logoImgView);
    logoHolderShadow->addSubview(logoHolder);
    bottomMaskView->addSubview(logoHolderShadow);
    logoTitle = label(ui::Font::boldSystemFont(15), ui::Color::hex(0xEEEEEE));
    logoTitle->shadowColor = ui::Color::black().withAlpha(0.7);
    logoTitle->shadowOffset = {0, -1};
    logoDesc = label(ui::Font::systemFont(12), ui::Color::hex(0xEEEEEE));
    logoDesc->shadowColor = ui::Color::black().withAlpha(0.7);
    logoDesc->shadowOffset = {0, -1};
    logoDesc->setNumberOfLines(3);
    logoMark = ui::ImageView::create();
    logoMark->setImage(ZDImage::imageNamed("darev_icon_story_mark"));
    logoMark->setHidden(true);
    logoMarkText = label(ui::Font::systemFont(13), ui::Color::whiteColor());
    logoMarkText->setTextAlignment(ui::TextAlignment::Center);
    logoMarkText->setText("+关注品牌");
    logoMarkText->userInteractionEnabled = false;
    enterBrandText = label(ui::Font::systemFont(12), ui::Color::whiteColor());
    enterBrandText->setText("继续阅读 >");
    enterBrandBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    enterBrandBtn->setBackgroundColor(ui::Color::clear());
    enterBrandBtn->setAlpha(0.3);
    enterBrandBtn->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->enterBrandClick();
    }, ui::ControlEventTouchUpInside);
    // The mark and its caption lie on the follow button, so a tap on them follows.
    btnFocus->addSubview(logoMark);
    btnFocus->addSubview(logoMarkText);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{logoTitle, logoDesc, enterBrandText, enterBrandBtn})
        bottomMaskView->addSubview(view);

    brandMonthArray.reset();
    auto makeListDownloader = [&](bool preview) {
        auto downloader = VariableOrderDownloader::create(20);
        downloader->delegate = weak;
        downloader->useMemoryCache = true;
        downloader->downloadCache = ZDURLCache::permanenceCache();
        downloader->itemFinishedSelector = [weak, preview](const ZDCacheObject& object, const std::any& userInfo) {
            auto screen = weak.lock();
            const auto* block = std::any_cast<std::shared_ptr<DailyBlock>>(&userInfo);
            auto image = imageOf(object);
            if (!screen || !block || !*block || !image) return;
            (preview ? (*block)->bgImg : (*block)->logoImg) = image;
            screen->reloadTableViewByIndex((*block)->indexPath);
        };
        return downloader;
    };
    varDownloaderPreview_ = makeListDownloader(true);
    varDownloaderLogo_ = makeListDownloader(false);

    if (!base::UserDefaults::standard()->boolForKey(kAppearedFeatureTabbarChannel150)) {
        guideView = GuideView::create({0, 0, ui::Screen::mainScreen()->bounds().size.width, h});
        guideView->initFirstGuide();
        if (auto navigation = navigationController()) navigation->view()->addSubview(guideView);
    }

    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    startTimer_ = base::Timer::scheduled(0.5, false, [weak](base::Timer&) {
        if (auto screen = weak.lock()) screen->startLoadBrands();
    });

    itemloadMoreView = LoadMoreView::create({0, 0, w, 50});
    itemloadMoreView->delegate = me;
    itemloadMoreView->setBackgroundColor(ui::Color::clear());
    tableView->addSubview(itemloadMoreView);
}

void DailyBrandController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    updateNavBtnStatus();
}

void DailyBrandController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (navBtnView) {
        if (auto navigation = navigationController(); navigation && !navBtnView->superview())
            navigation->navigationBar()->addSubview(navBtnView);
        navBtnView->setHidden(false);
    }
}

// The segment leaves the bar while another page shows, so no page above this one gets it.
void DailyBrandController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    if (navBtnView) {
        navBtnView->setHidden(true);
        navBtnView->removeFromSuperview();
    }
}

void DailyBrandController::viewDidDisappear(bool animated) {
    ZDViewController::viewDidDisappear(animated);
    if (navBtnView) {
        navBtnView->setHidden(true);
        navBtnView->removeFromSuperview();
    }
}

// --- modes -----------------------------------------------------------------------------------

void DailyBrandController::navShowListBtnClick() {
    if (showList) return;
    showList = true;
    showListHostView(true);
    updateNavBtnStatus();
}

void DailyBrandController::navShowGridBtnClick() {
    if (!showList) return;
    showList = false;
    showListHostView(false);
    updateNavBtnStatus();
}

void DailyBrandController::showListHostView(bool list) {
    if (gridHostView) gridHostView->setHidden(list);
    if (listHostView) listHostView->setHidden(!list);
}

void DailyBrandController::updateNavBtnStatus() {
    if (showList) {
        if (navBtn) navBtn->setImage(ZDImage::imageNamed("darev_button_story_left"));
        if (!brandMonthArray) startLoadBrandsByMonth("0");
        UserTrackManagerV2::ctrlClicked("Button-Daily-ShowListBrand", UTPage(*this));
    } else {
        if (navBtn) navBtn->setImage(ZDImage::imageNamed("darev_button_story_right"));
        UserTrackManagerV2::ctrlClicked("Button-Daily-ShowGridBrand", UTPage(*this));
    }
}

void DailyBrandController::startLoadBrands() {
    followChangesAtGridRequest = followChanges;
    ZDLogicEngine_Brand::sharedEngine()->getDailyBrandData(self());
}

void DailyBrandController::startLoadBrandsByMonth(const std::string& month) {
    ZDLogicEngine_Brand::sharedEngine()->getDailyBrandDataByMonth(month, self());
}

// --- replies ---------------------------------------------------------------------------------

void DailyBrandController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDDailyBrandListResponse>(data);
    if (!reply) return;
    if (reply->publicCMDID == ZDLogicEngine_Brand::kDailyBrandData) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        if (reply->rows) gridReply(*reply->rows);
    } else if (reply->publicCMDID == ZDLogicEngine_Brand::kDailyBrandByMonth) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        monthReply(reply->rows.value_or(std::vector<std::shared_ptr<DailyBlock>>{}), reply->hasMore);
    }
}

void DailyBrandController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
    finishListLoading();
}

void DailyBrandController::finishListLoading() {
    if (tableView) {
        if (refreshView) refreshView->egoRefreshScrollViewDataSourceDidFinishedLoading(*tableView);
        if (itemloadMoreView) itemloadMoreView->loadMoreScrollViewDidFinishedLoading(*tableView);
    }
    isLoadingMore = false;
    if (tableView) tableView->reloadData();
}

void DailyBrandController::gridReply(const std::vector<std::shared_ptr<DailyBlock>>& rows) {
    if (rows.empty()) return;
    if (blockArray) {
        // A reload: only the follow states and today change; the cells keep their records.
        // Follow states asked before a follow change made here are stale and stay unread.
        const bool freshFollows = followChangesAtGridRequest == followChanges;
        for (const auto& row : rows) {
            if (!row) continue;
            for (const auto& kept : *blockArray) {
                if (!kept || kept->brandId != row->brandId) continue;
                if (freshFollows) kept->isFollow = row->isFollow;
                if (row->today) brandToday = kept;
            }
        }
    } else {
        blockArray = rows;
        for (const auto& row : rows)
            if (row && row->today) brandToday = row;
    }
    if (gridArray.empty())
        createGrid();
    else
        updateBlockViews();
    MyDarevCacheMgr::sharedInstance()->refreshBrands = true;
}

void DailyBrandController::monthReply(const std::vector<std::shared_ptr<DailyBlock>>& rows, bool hasMore) {
    if (rows.empty()) {
        // Nothing more to show: the pull and the paging end all the same.
        if (isLoadingMore) isHasMore = false;
        finishListLoading();
        return;
    }
    isHasMore = hasMore;
    lastRefreshDate = base::Date::now();
    if (refreshView && tableView) refreshView->egoRefreshScrollViewDataSourceDidFinishedLoading(*tableView);
    if (!brandMonthArray) brandMonthArray.emplace();
    if (!isLoadingMore) {
        brandMonthArray->clear();
        if (varDownloaderPreview_) varDownloaderPreview_->removeAllTasks();
        if (varDownloaderLogo_) varDownloaderLogo_->removeAllTasks();
    }
    // A page that starts in the month the list ends with continues that month's section.
    int current = -1, currentYear = -1;
    if (!brandMonthArray->empty()) {
        current = brandMonthArray->back()->monthOfTheYear;
        currentYear = brandMonthArray->back()->year;
    }
    for (const auto& row : rows) {
        if (!row) continue;
        if (row->monthOfTheYear != current || row->year != currentYear) {
            auto month = std::make_shared<BrandMonth>();
            month->year = row->year;
            month->monthOfTheYear = row->monthOfTheYear;
            base::DateFields first;
            first.year = row->year;
            first.month = row->monthOfTheYear;
            first.day = 1;
            month->month = base::dateFromFields(first);
            brandMonthArray->push_back(month);
            current = row->monthOfTheYear;
            currentYear = row->year;
        }
        brandMonthArray->back()->brands.push_back(row);
        if (row->today) brandToday = row;
        addListPictureTasks(row);
    }
    if (isLoadingMore && itemloadMoreView && tableView) itemloadMoreView->loadMoreScrollViewDidFinishedLoading(*tableView);
    isLoadingMore = false;
    if (tableView) tableView->reloadData();
}

void DailyBrandController::addListPictureTasks(const std::shared_ptr<DailyBlock>& block) {
    using daily_brand::isWebURL;
    if (isWebURL(block->bgImgUrl) && !block->bgImg && varDownloaderPreview_) {
        if (auto url = NSURLEX::URLWithStringAddingPercentEscapes(block->bgImgUrl + "_310x310.jpg")) {
            varDownloaderPreview_->addTask(*url);
            varDownloaderPreview_->startTaskAtIndex(varDownloaderPreview_->count() - 1, block);
        }
    }
    if (isWebURL(block->logoUrl) && !block->logoImg && varDownloaderLogo_) {
        if (auto url = NSURLEX::URLWithStringAddingPercentEscapes(block->logoUrl)) {
            varDownloaderLogo_->addTask(*url);
            varDownloaderLogo_->startTaskAtIndex(varDownloaderLogo_->count() - 1, block);
        }
    }
}

// --- paging ----------------------------------------------------------------------------------

std::optional<std::string> DailyBrandController::previousMonthKey() const {
    if (!brandMonthArray || brandMonthArray->empty() || brandMonthArray->back()->brands.empty()) return std::nullopt;
    const DailyBlock& last = *brandMonthArray->back()->brands.back();
    return last.monthOfTheYear < 2 ? daily_brand::monthKey(last.year - 1, 12)
                                   : daily_brand::monthKey(last.year, last.monthOfTheYear - 1);
}

void DailyBrandController::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&) {
    startLoadBrandsByMonth("0");
}

bool DailyBrandController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) { return false; }

std::optional<base::Date> DailyBrandController::egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) {
    if (!lastRefreshDate) lastRefreshDate = base::Date::now();
    return lastRefreshDate;
}

void DailyBrandController::loadMoreScrollViewDidTriggerLoadMore(LoadMoreView& footer) {
    isLoadingMore = true;
    const auto key = previousMonthKey();
    if (!key) {
        // No month yet: nothing to page from, and the footer must not stay spinning.
        isLoadingMore = false;
        if (tableView) footer.loadMoreScrollViewDidFinishedLoading(*tableView);
        return;
    }
    startLoadBrandsByMonth(*key);
}

bool DailyBrandController::loadMoreScrollViewIsLoading(LoadMoreView&) { return isLoadingMore; }

bool DailyBrandController::loadMoreScrollViewNeedLoadMore(LoadMoreView&) { return isHasMore; }

// --- list ------------------------------------------------------------------------------------

std::optional<int> DailyBrandController::numberOfSectionsInTableView(ui::TableView&) {
    return brandMonthArray ? static_cast<int>(brandMonthArray->size()) : 0;
}

int DailyBrandController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (!brandMonthArray || section < 0 || static_cast<size_t>(section) >= brandMonthArray->size()) return 0;
    return static_cast<int>(((*brandMonthArray)[static_cast<size_t>(section)]->brands.size() + 2) / 3);
}

std::optional<double> DailyBrandController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 132;
}

std::optional<double> DailyBrandController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 35; }

std::shared_ptr<ui::View> DailyBrandController::tableViewViewForHeaderInSection(ui::TableView& table, int section) {
    using daily_brand::label;
    const double width = table.frame().size.width;
    auto header = ui::View::create({0, 0, width, 35});
    header->setBackgroundColor(ui::Color::clear());
    if (!brandMonthArray || section < 0 || static_cast<size_t>(section) >= brandMonthArray->size()) return header;
    const BrandMonth& month = *(*brandMonthArray)[static_cast<size_t>(section)];
    // Dark on the light pattern of the list, so the month reads.
    const ui::Color ink = ui::Color::hex(0x555555);
    auto year = label(ui::Font::boldSystemFont(11), ink);
    year->setFrame({14, 10, width, 11});
    year->setText(std::to_string(month.year));
    header->addSubview(year);
    auto bar = ui::View::create({0, 23, 38, 3});
    bar->setBackgroundColor(ink);
    header->addSubview(bar);
    auto number = label(ui::Font::boldSystemFont(20), ink);
    // At 42, or past the year when the year's text reaches further.
    const double afterYear = 14 + std::ceil(year->sizeThatFits({width, 11}).width) + 2;
    number->setFrame({std::max(42.0, afterYear), 10, width, 20});
    number->setText(daily_brand::twoDigits(month.monthOfTheYear));
    header->addSubview(number);
    return header;
}

std::shared_ptr<ui::TableViewCell> DailyBrandController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    using namespace daily_brand;
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(ui::Color::clear());
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (!brandMonthArray || path.section < 0 || static_cast<size_t>(path.section) >= brandMonthArray->size())
        return cell;
    const auto& brands = (*brandMonthArray)[static_cast<size_t>(path.section)]->brands;
    for (size_t k = 0; k < 3; ++k) {
        const size_t index = static_cast<size_t>(path.row) * 3 + k;
        std::shared_ptr<DailyBlock> record = index < brands.size() ? brands[index] : nullptr;
        auto card = std::dynamic_pointer_cast<BrandShow>(cell->contentView()->viewWithTag(kCardTags[k]));
        if (!card) {
            if (!record) continue;
            card = BrandShow::create({kCardX[k], 0, 96, 132});
            card->tag = kCardTags[k];
            card->parentCtrl = self();
            cell->contentView()->addSubview(card);
        }
        card->dailyBlock = record;
        card->updateBrandShow();
        if (record) record->indexPath = path;
    }
    return cell;
}

void DailyBrandController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
}

void DailyBrandController::reloadTableViewByIndex(const std::optional<ui::IndexPath>& path) {
    if (!path || !tableView) return;
    if (path->section < 0 || path->section >= tableView->numberOfSections()) return;
    if (path->row < 0 || path->row >= tableView->numberOfRowsInSection(path->section)) return;
    tableView->beginUpdates();
    tableView->reloadRowsAtIndexPaths({*path}, ui::TableViewRowAnimation::None);
    tableView->endUpdates();
}

void DailyBrandController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (refreshView) refreshView->egoRefreshScrollViewDidScroll(scrollView);
    if (itemloadMoreView) itemloadMoreView->loadMoreScrollViewDidScroll(scrollView);
}

void DailyBrandController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (refreshView) refreshView->egoRefreshScrollViewDidEndDragging(scrollView);
}

// --- grid ------------------------------------------------------------------------------------

void DailyBrandController::createGrid() {
    using namespace daily_brand;
    const double w = view()->bounds().size.width;
    const double screenWidth = ui::Screen::mainScreen()->bounds().size.width;
    btnFocus->setHidden(false);
    maskView->setFrame({0, 0, w, kGridHeight});
    // The panel reaches the bottom of a tall screen, so no picture shows undimmed below it.
    bottomMaskView->setFrame({0, kGridHeight, screenWidth, std::max(kPanelHeight, view()->bounds().size.height - kGridHeight)});
    logoHolder->setFrame({0, 0, 75, 83});
    logoHolder->layer()->setCornerRadius(1.5);
    logoHolder->setClipsToBounds(true);
    const double shadowY = static_cast<int>((kPanelHeight - 83) / 2);
    logoHolderShadow->setFrame({8, shadowY, 75, 83});
    logoHolderShadow->layer()->setShadowOffset({0, 2});
    logoHolderShadow->layer()->setShadowColor(ui::Color::black());
    logoHolderShadow->layer()->setShadowRadius(1.5);
    logoHolderShadow->layer()->setShadowOpacity(0.3);
    logoImgView->setFrame({0, 0, 75, 50});
    btnFocus->setFrame({0, 0, 75, 83});
    // On the follow button: 4 in and 60 down from the holder's corner, the caption 8 narrower.
    logoMark->setFrame({4, 60, 12, 12});
    logoMarkText->setFrame({4, 59, 67, 15});
    // Wide enough for the whole link in its font.
    enterBrandText->setFrame({screenWidth - 80, shadowY + 83 - 16, 70, 20});

    auto shape = ui::ShapeLayer::create();
    shape->setFrame(maskView->bounds());
    ui::BezierPath path = ui::BezierPath::rect(maskView->bounds());
    path.usesEvenOddFillRule = true;
    for (int c = 0; c < 7; ++c) {
        for (int r = 0; r < 5; ++r) {
            auto cell = BlockView::create({1 + 45.5 * c, 1 + 63.0 * r, 45, 62.5});
            cell->initBlockView();
            cell->setBackgroundColor(ui::Color::clear());
            cell->layer()->setBorderWidth(0);
            cell->layer()->setCornerRadius(5);
            cell->setClipsToBounds(true);
            cell->parentCtrl = self();
            // A short reply leaves the later days empty.
            const size_t index = static_cast<size_t>(7 * r + c);
            std::shared_ptr<DailyBlock> record =
                blockArray && index < blockArray->size() ? (*blockArray)[index] : nullptr;
            if (record)
                cell->selected = selectedBrandId != -1 ? record->brandId == selectedBrandId : record->today != 0;
            auto framePicture = ui::ImageView::create({0, 0, 45, 62.5});
            framePicture->tag = BlockView::kFrameTag;
            framePicture->setBackgroundColor(ui::Color::clear());
            cell->addSubview(framePicture);
            auto coupon = ui::ImageView::create({0, 0, 45, 62.5});
            coupon->tag = BlockView::kCouponTag;
            coupon->setBackgroundColor(ui::Color::clear());
            cell->addSubview(coupon);
            auto todayMark = ui::ImageView::create({23, 26.5, 12, 9});
            todayMark->tag = BlockView::kTodayTag;
            todayMark->setImage(ZDImage::imageNamed("darev_icon_story_today2"));
            todayMark->setHidden(true);
            cell->addSubview(todayMark);
            // Right-aligned 3 points in from the cell's edge, so the bold selected day is never cut.
            auto day = label(ui::Font::boldSystemFont(20), ui::Color::black());
            day->setFrame({0, 34, 42, 30});
            day->setTextAlignment(ui::TextAlignment::Right);
            day->tag = BlockView::kDayTag;
            day->setText(record ? twoDigits(record->day) : "");
            cell->addSubview(day);
            auto month = label(ui::Font::systemFont(11), ui::Color::hex(0xFFA7A7));
            month->setFrame({0, 0, 65, 30});
            month->setTransform(ui::AffineTransform::rotation(3.14159265358979323846 / 2));
            month->setFrame({-8, 5, month->frame().size.width, month->frame().size.height});
            month->tag = BlockView::kMonthTag;
            month->setText(record ? record->month : "");
            cell->addSubview(month);
            cell->dailyBlock = record;
            cell->fetchBrandImages();
            gridArray.push_back(cell);
            gridHostView->addSubview(cell);
            path.appendPath(ui::BezierPath::roundedRect(cell->frame(), 5));
        }
    }
    shape->setPath(path);
    shape->setFillColor(ui::Color::black());
    maskView->layer()->setMask(shape);
    maskView->gridArray = gridArray;
    updateBlockViews();
}

std::shared_ptr<BlockView> DailyBrandController::selectedBlock() const {
    for (const auto& cell : gridArray)
        if (cell->selected) return cell;
    return nullptr;
}

void DailyBrandController::updateBlockViews() {
    if (gridArray.empty()) return;
    const ui::Rect s = logoHolderShadow->frame();
    const double w = view()->bounds().size.width;
    logoTitle->setFrame({s.origin.x + s.size.width + 8, s.origin.y, w - s.size.width - 24, 15});
    logoDesc->setFrame({logoTitle->frame().origin.x, s.origin.y + 50, w - 99, s.size.height - 30});
    enterBrandBtn->setFrame({logoTitle->frame().origin.x, logoTitle->frame().origin.y, logoDesc->frame().size.width,
                             s.size.height});
    for (const auto& cell : gridArray) {
        const auto& record = cell->dailyBlock;
        auto day = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(BlockView::kDayTag));
        auto month = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(BlockView::kMonthTag));
        auto framePicture = std::dynamic_pointer_cast<ui::ImageView>(cell->viewWithTag(BlockView::kFrameTag));
        auto coupon = std::dynamic_pointer_cast<ui::ImageView>(cell->viewWithTag(BlockView::kCouponTag));
        auto todayMark = cell->viewWithTag(BlockView::kTodayTag);
        if (!record) {
            if (month) month->setHidden(true);
            continue;
        }
        if (todayMark) todayMark->setHidden(!(record->today != 0 && !cell->selected));
        if (cell->selected) {
            if (day) {
                day->setTextColor(ui::Color::whiteColor());
                day->setFont(ui::Font::boldSystemFont(20));
                day->shadowOffset = {0, 0};
            }
            if (month) {
                month->setHidden(false);
                month->setText(record->month);
                month->setTextColor(ui::Color::hex(0xFFA7A7));
            }
            if (framePicture) framePicture->setImage(ZDImage::imageNamed("darev_icon_story_today"));
            logoTitle->setText(record->brandName);
            logoDesc->setText(record->brandInfo);
            const ui::Size fitted = logoDesc->sizeThatFits(logoDesc->frame().size);
            logoDesc->setFrame({logoTitle->frame().origin.x, s.origin.y + 38,
                                std::min(fitted.width, logoDesc->frame().size.width),
                                std::min(fitted.height, logoDesc->frame().size.height)});
            if (record->bgImg) {
                bgImgView->setImage(record->bgImg);
            } else {
                if (daily_brand::isWebURL(record->bgImgUrl)) cell->fetchBigBrandImage();
                bgImgView->setImage(record->preImg);
            }
            if (coupon) coupon->setImage(record->hasBenifit ? ZDImage::imageNamed("darev_icon_story_Coupon") : nullptr);
            logoImgView->setImage(record->logoImg, ui::ControlStateNormal);
            if (record->isFollow != -1 && record->isFollow != 0) {
                logoMarkText->setText("已关注");
                btnFocus->setBackgroundImage(nullptr, ui::ControlStateNormal);
                btnFocus->setBackgroundColor(ui::Color::gray());
            } else {
                logoMarkText->setText("+关注品牌");
                btnFocus->setBackgroundImage(followBackground_, ui::ControlStateNormal);
                btnFocus->setBackgroundColor(ui::Color::clear());
            }
            const bool open = record->brandId != 0;
            enterBrandBtn->setHidden(!open);
            enterBrandText->setHidden(!open);
            if (!open) {
                btnFocus->setBackgroundImage(nullptr, ui::ControlStateNormal);
                btnFocus->setBackgroundColor(ui::Color::gray());
                logoMarkText->setText("今日休市哦");
            }
        } else {
            if (day) {
                day->setTextColor(record->today ? ui::Color::hex(0xBE0909) : ui::Color::black());
                day->setFont(ui::Font::systemFont(15));
                day->shadowColor = ui::Color::whiteColor().withAlpha(0.2);
                day->shadowOffset = {1, 1};
            }
            if (month) {
                month->setHidden(record->day != 1);
                if (record->day == 1) {
                    month->setText(record->month);
                    month->setTextColor(ui::Color::black().withAlpha(0.5));
                }
            }
            if (framePicture) framePicture->setImage(nullptr);
            if (coupon) coupon->setImage(nullptr);
        }
    }
    gridHostView->bringSubviewToFront(maskView.get());
}

void DailyBrandController::selectNewBlock(BlockView& chosen) {
    if (gridArray.empty() || !chosen.dailyBlock) return;
    if (chosen.selected) return;
    for (const auto& cell : gridArray) cell->selected = cell.get() == &chosen;
    selectedBrandId = chosen.dailyBlock->brandId;
    updateBlockViews();
}

void DailyBrandController::toTodayBrandDetailPage() {
    if (!brandToday) return;
    if (!showList && !gridArray.empty()) {
        for (const auto& cell : gridArray) cell->selected = cell->dailyBlock && cell->dailyBlock->today != 0;
        updateBlockViews();
    }
    UserTrackManagerV2::ctrlClicked("Button-Daily-BrandToday-Enter", UTPage(*this));
    toBrandDetailPage(brandToday);
}

void DailyBrandController::brandLogoClick() {
    auto cell = selectedBlock();
    if (!cell || !cell->dailyBlock || cell->dailyBlock->brandId == 0) return;
    UserTrackManagerV2::ctrlClicked("Button-Brand-Logo", UTPage(*this));
    const std::string& name = cell->dailyBlock->brandName;
    const size_t slash = name.find('/');
    const std::string keyword = slash == std::string::npos ? name : name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
    auto results = SearchResultListController::initItemShopListWith(keyword, std::to_string(cell->dailyBlock->brandId), true);
    results->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(results, true);
}

void DailyBrandController::focusBrandClick() {
    UserTrackManagerV2::ctrlClicked("Button-Brand-Follow", UTPage(*this));
    auto cell = selectedBlock();
    if (!cell || !cell->dailyBlock || cell->dailyBlock->brandId == 0) return;
    if (ZAPI::isLoggedIn()) {
        focusCurrentBrand();
        return;
    }
    portableLogin = ZDPortableLogin::create();
    portableLogin->delegate = self();
    portableLogin->showLoginBox();
}

void DailyBrandController::focusCurrentBrand() {
    if (auto cell = selectedBlock()) cell->toggleFocusStatus();
}

void DailyBrandController::zdPortableLoginSuccess(ZDPortableLogin&) { startLoadBrands(); }

void DailyBrandController::toggleBrandFocusStatusSuccess() {
    ++followChanges;
    if (allRefreshed) return;
    allRefreshed = true;
    startLoadBrands();
}

void DailyBrandController::enterBrandClick() {
    auto cell = selectedBlock();
    if (!cell || !cell->dailyBlock) return;
    UserTrackManagerV2::ctrlClicked("Button-Brand-ViewDetail", UTPage(*this));
    toBrandDetailPage(cell->dailyBlock);
}

// --- detail pages ----------------------------------------------------------------------------

void DailyBrandController::toBrandDetailPage() {
    if (auto cell = selectedBlock()) toBrandDetailPageFromGrid(cell->dailyBlock);
}

void DailyBrandController::toBrandDetailPageFromGrid(const std::shared_ptr<DailyBlock>& block) { toBrandDetailPage(block); }

void DailyBrandController::toBrandDetailPageFromList(const std::shared_ptr<DailyBlock>& block) {
    UserTrackManagerV2::ctrlClicked("Button-Daily-BrandList-Enter", UTPage(*this));
    toBrandDetailPage(block);
}

void DailyBrandController::toBrandDetailPage(const std::shared_ptr<DailyBlock>& block) {
    if (!block) return;
    if (block->hasDetail == 0) {
        ZDTipsManager::sharedManager()->postMessage("品牌休市啦，看看别的吧");
        return;
    }
    if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->listType = "品牌日记";
    auto detail = BrandDetailController::create();
    detail->dbDelegate = self();
    detail->block = block;
    detail->brandId = std::to_string(block->hasDetail);
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

std::vector<std::shared_ptr<DailyBlock>> DailyBrandController::neighbourSequence() const {
    std::vector<std::shared_ptr<DailyBlock>> sequence;
    if (showList) {
        if (brandMonthArray)
            for (const auto& month : *brandMonthArray) sequence.insert(sequence.end(), month->brands.begin(), month->brands.end());
    } else if (blockArray) {
        sequence = *blockArray;
    }
    return sequence;
}

std::shared_ptr<DailyBlock> DailyBrandController::getNextBrands(const std::shared_ptr<DailyBlock>& block) const {
    const auto sequence = neighbourSequence();
    auto at = std::find(sequence.begin(), sequence.end(), block);
    if (!block || at == sequence.end()) return nullptr;
    for (++at; at != sequence.end(); ++at)
        if (*at && (*at)->hasDetail != 0) return *at;
    return nullptr;
}

std::shared_ptr<DailyBlock> DailyBrandController::getPrevBrands(const std::shared_ptr<DailyBlock>& block) const {
    const auto sequence = neighbourSequence();
    auto at = std::find(sequence.rbegin(), sequence.rend(), block);
    if (!block || at == sequence.rend()) return nullptr;
    for (++at; at != sequence.rend(); ++at)
        if (*at && (*at)->hasDetail != 0) return *at;
    return nullptr;
}
