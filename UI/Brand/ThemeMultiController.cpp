#include "UI/Brand/ThemeMultiController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/UIFontEX.h"
#include "Assist/UIViewEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/HistoryModel.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Database/ZDLocalLikeManager.h"
#include "Logic/Engine/FMDetailModel.h"
#include "Logic/Engine/ZDChannelResponses.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Channel.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDLogicEngine_Like.h"
#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/MItemViews.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/MyCenter/HistoryManager.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace theme_detail {

constexpr char kListType[] = "精品主题";
constexpr char kRelatedReuse[] = "relatedTheme";
constexpr char kItemReuse[] = "item";
constexpr int kHistoryTypeTheme = 3;
constexpr double kNextFooterHeight = 65;

}  // namespace theme_detail

std::string ThemeMultiController::likeTitle(int64_t count) {
    std::string format = base::Bundle::localizedString("FM_Like_Format");
    const size_t at = format.find("%lld");
    if (at == std::string::npos)
        return format;
    return format.replace(at, 4, std::to_string(count));
}

std::shared_ptr<ThemeMultiController> ThemeMultiController::self() {
    return std::static_pointer_cast<ThemeMultiController>(shared_from_this());
}

void ThemeMultiController::init() {
    ZDViewController::init();
    themeId = 0;
    srcId.clear();
    varDownloaderPreview = VariableOrderDownloader::create(20);
    varDownloaderPreview->useMemoryCache = true;
    varDownloaderPreview->downloadCache = ZDURLCache::permanenceCache();
    varDownloaderPreview->convertDataToImage = true;
}

ThemeMultiController::~ThemeMultiController() {
    if (varDownloaderPreview)
        varDownloaderPreview->removeAllTasks();
}

void ThemeMultiController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    // The page lays out below the bars: the waterfall's own inset holds the cover and the bar.
    edgesForExtendedLayout = ui::RectEdgeNone;
    std::weak_ptr<ThemeMultiController> weak = self();
    varDownloaderPreview->delegate = shared_from_this();
    varDownloaderPreview->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& context) {
        if (auto page = weak.lock())
            page->loadPreviewImageFinished(object, std::any_cast<bool>(&context) && std::any_cast<bool>(context));
    };
    if (auto pattern = ZDImage::imageNamed("darev_bg_Detail_bg"))
        view()->setBackgroundColor(ui::Color::patternImage(pattern));
    view()->setClipsToBounds(true);
    mainScrollView = ui::ScrollView::create(view()->bounds());
    mainScrollView->setDelegate(self());
    mainScrollView->pagingEnabled = true;
    mainScrollView->bounces = false;
    mainScrollView->setClipsToBounds(false);
    view()->addSubview(mainScrollView);
    if (themeId > 0) {
        itemColumnCnt = 1;
        requestTheme(themeId, true);
    }
    if (userTrackRecordV2 && userTrackRecordV2->listType.empty())
        userTrackRecordV2->listType = theme_detail::kListType;
}

void ThemeMultiController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    UserTrackManagerV2::updateShopPageProperty(userTrackRecordV2, UTPage(*this));
    if (itemFlowView)
        itemFlowView->setNeedsLayout();
    if (themeId > 0 && eggImageButton) {
        eggValid = ZDLocalEggManager::sharedManager()->validEgg(ZDLocalEggManager::kTargetTheme,
                                                               static_cast<int32_t>(themeId));
        eggImageButton->setHidden(!(eggValid && eggImageButton->imageView() && eggImageButton->imageView()->image()));
    }
    if (!albumName.empty())
        prepareAndSendToUsertrack();
}

void ThemeMultiController::requestTheme(int64_t id, bool beginning) {
    itemflags.isLoading = true;
    itemflags.isBeginningTopic = beginning;
    pendingThemeId = id;
    ZDLogicEngine_Channel::sharedEngine()->getItemsByAlbum(id, self());
}

// --- engine replies ------------------------------------------------------------------------

void ThemeMultiController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                const std::shared_ptr<ZDResponse>& data) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    switch (request.publicCMDID) {
        case ZDLogicEngine_Channel::kAlbum:
            if (auto reply = std::dynamic_pointer_cast<ZDAlbumResponse>(data); reply && reply->album)
                handleThemeItem(reply->album);
            break;
        case ZDLogicEngine_Like::kAdd:
            handleLikeResult(request, true);
            break;
        case ZDLogicEngine_Like::kDel:
            handleLikeResult(request, false);
            break;
        case ZDLogicEngine_Feed::kFollow:
            ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("ZD_Follow_Success"), 0.8);
            themeflags.followState = 2;
            if (headToolbar)
                headToolbar->setFollowed(true);
            if (srcType == 2 || srcType == 1)
                UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "follow",
                                                                srcType == 2 ? "shop_id" : "vaziri_id", srcId,
                                                                "主题页关注店铺或基联", UTPage(*this));
            break;
        case ZDLogicEngine_Feed::kUnfollow:
            ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("ZD_UnFollow_Success"), 0.8);
            themeflags.followState = 1;
            if (headToolbar)
                headToolbar->setFollowed(false);
            break;
        case ZDLogicEngine_Feed::kCheckFollow:
            if (auto reply = std::dynamic_pointer_cast<ZDCheckFollowResponse>(data)) {
                themeflags.followState = reply->result;
                if (!headToolbar)
                    break;
                if (reply->result != 0) {
                    headToolbar->setFollowed(reply->result != 1);
                } else {
                    headToolbar->userInteractionEnabled = false;
                    headToolbar->rightIconView->removeFromSuperview();
                    headToolbar->rightLabel->removeFromSuperview();
                }
            }
            break;
        default:
            break;
    }
}

void ThemeMultiController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                             const std::shared_ptr<ZDResponseError>& data) {
    const int32_t command = request.publicCMDID;
    if (command == ZDLogicEngine_Like::kAdd || command == ZDLogicEngine_Like::kDel)
        itemflags.needLoading = false;
    if (command == ZDLogicEngine_Channel::kAlbum) {
        // The page stays on the theme it shows; the pull views leave their loading look.
        itemflags.isLoading = false;
        pendingThemeId = 0;
        if (itemRefreshView)
            itemRefreshView->refreshScrollViewDidFinishedLoading();
        if (nextLoadView && itemFlowView)
            nextLoadView->egoRefreshScrollViewDataSourceDidFinishedLoading(*itemFlowView);
    }
    if (command == 1909)
        return;
    ZDTipsManager::sharedManager()->postError(data ? data->errorString : std::string());
}

// --- showing a theme -----------------------------------------------------------------------

void ThemeMultiController::handleThemeItem(const std::shared_ptr<ZDLogicModel_Album>& album) {
    itemColumnCnt = 1;
    setTitle(album->name.value_or(""));
    itemflags.isLoading = false;
    itemflags.isExsisted = true;
    itemflags.hasMore = false;
    itemflags.channelType = 0;
    if (pendingThemeId > 0)
        themeId = pendingThemeId;
    pendingThemeId = 0;

    std::shared_ptr<ui::Image> snapshot;
    if (!itemflags.isBeginningTopic) {
        const ui::Size size = view()->bounds().size;
        double bar = 0;
        if (auto navigation = navigationController())
            bar = navigation->navigationBar()->frame().size.height;
        snapshot = UIViewEX::captureImageInRect(view(), {0, 0, size.width, size.height - bar});
    }
    initContentView(album->intro, album->srcName.value_or(""));

    itemDataList = album->items;
    itemColumnItems.reset();
    const auto models = modelsFromItems(itemDataList);
    const double textWidth = itemMaxTextWidth;
    WaterFlowView::generateWaterFlowColumnItems<std::shared_ptr<FMDetailModel>>(
        models, itemColumnCnt, &itemColumnItems,
        [textWidth](const std::shared_ptr<FMDetailModel>& model) { return MChannelItemView::rowHeight(*model, textWidth); });

    if (relatedThemeView)
        relatedThemeView->removeFromSuperview();
    relatedThemeView.reset();
    if (!album->recommendThemes.empty()) {
        relatedThemeView = RelatedThemeView::create({-6, 0, view()->bounds().size.width, RelatedThemeView::kHeight});
        relatedThemeView->recommendThemes = album->recommendThemes;
        relatedThemeView->loadThemeView();
        relatedThemeView->del = self();
        hasRecommendTheme = true;
    } else {
        hasRecommendTheme = false;
    }

    albumName = album->name.value_or("");
    albumIntro = album->intro.value_or("");
    albumImageUrl = album->image.value_or("");
    srcType = album->srcType;
    srcId = album->srcId.value_or("");
    srcName = album->srcName.value_or("");

    // Only a logged-in shopper has a follow state to ask for; the bar stays as built until then.
    themeflags.followState = 0;
    if (ZAPI::isLoggedIn())
        ZDLogicEngine_Feed::sharedEngine()->checkFollow(0, srcId, followeeType(), self());

    varDownloaderPreview->removeAllTasks();
    uint32_t index = 0;
    for (const auto& [url, forCover] : {std::pair{album->headImg.value_or(""), true}, std::pair{albumImageUrl, false}}) {
        if (url.empty())
            continue;
        varDownloaderPreview->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(url));
        varDownloaderPreview->startTaskAtIndex(index++, forCover);
    }

    if (itemRefreshView)
        itemRefreshView->refreshScrollViewDidFinishedLoading();
    if (itemflags.isBeginningTopic)
        itemFlowView->reloadData();
    else
        scrollToNext(snapshot);
    handleItemEmpty();

    HistoryModel record;
    record.type = theme_detail::kHistoryTypeTheme;
    record.name = albumName;
    record.summary = albumIntro;
    record.image = albumImageUrl;
    record.dataId = album->albumId;
    HistoryManager::addHistoryInBackground(record);

    addPullUpRefreshView();
    prepareAndSendToUsertrack();
}

double ThemeMultiController::viewHeightUnderBars() {
    double height = view()->bounds().size.height;
    if (edgesForExtendedLayout & ui::RectEdgeTop)
        height -= ZDNavigationBar::kStatusBarHeight + 44;
    return height;
}

void ThemeMultiController::initContentView(const std::optional<std::string>& intro, const std::string& sourceName) {
    for (const std::shared_ptr<ui::View>& old : {std::static_pointer_cast<ui::View>(headToolbar),
                                                std::static_pointer_cast<ui::View>(itemFlowView),
                                                std::static_pointer_cast<ui::View>(coverHeaderView),
                                                std::static_pointer_cast<ui::View>(itemRefreshView)})
        if (old)
            old->removeFromSuperview();
    headToolbar.reset();
    coverHeaderView.reset();
    itemRefreshView.reset();
    nextLoadView.reset();
    itemEmptyView.reset();

    const double width = view()->bounds().size.width;
    const double height = viewHeightUnderBars();
    itemFlowView = WaterFlowView::create({0, 0, width, height});
    itemFlowView->setBackgroundColor(ui::Color::clear());
    itemFlowView->alwaysBounceVertical = true;
    itemFlowView->setClipsToBounds(false);
    itemFlowView->dataSource = self();
    itemFlowView->setWaterFlowDelegate(self());
    mainScrollView->addSubview(itemFlowView);

    if (!navigationItem()->rightBarButtonItem()) {
        std::weak_ptr<ThemeMultiController> weak = self();
        navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
            "", "", "", "darev_icon_Detail_share", "darev_icon_Detail_share", self(), [weak] {
                if (auto page = weak.lock())
                    page->actionShareTheme();
            }));
    }

    const double cover = RadioDetailHeaderView::rowHeight(kCoverHeight, intro, width - 16);
    coverHeaderView = RadioDetailHeaderView::create({0, -cover, width, cover}, intro);
    coverHeaderView->setBackgroundColor(ui::Color::clear());
    coverHeaderView->setImage(ZDImage::imageNamed("darev_default_160"), kCoverHeight, intro);
    itemFlowView->addSubview(coverHeaderView);

    headToolbar = RadioDetailHeaderToolbar::create({0, -cover - kToolbarHeight, width, kToolbarHeight});
    headToolbar->delegate = self();
    headToolbar->configControl(sourceName);
    itemFlowView->addSubview(headToolbar);
    itemFlowView->setContentInset({cover + kToolbarHeight, 0, 0, 0});

    itemRefreshView = ZDRefreshControl::create(itemFlowView);
    itemRefreshView->delegate = self();
    itemRefreshView->ignoreScrollViewContentInset = true;
    itemRefreshView->refreshLastUpdatedDate();

    setDecorationValue();
    initEggData();
}

void ThemeMultiController::setDecorationValue() {
    itemFlowView->columnSpace = 0;
    itemFlowView->marginInset = {0, 6, 0, 6};
    const double width = view()->bounds().size.width;
    itemFlowView->setFrame({0, 3, width, viewHeightUnderBars() - 3});
    itemContentwidth = ui::Screen::mainScreen()->bounds().size.width / itemColumnCnt - 12;
    itemMaxTextWidth = itemContentwidth - 12;
}

std::vector<std::shared_ptr<FMDetailModel>> ThemeMultiController::modelsFromItems(
    const std::vector<std::shared_ptr<ZDLogicModel_ChannelItem>>& items) const {
    std::vector<std::shared_ptr<FMDetailModel>> models;
    const double width = itemContentwidth;
    const double scale = UIDeviceEX::screenScale();
    auto cache = ZDURLCache::sharedCache();
    for (const auto& item : items) {
        if (!item)
            continue;
        auto model = std::make_shared<FMDetailModel>();
        model->textLine = std::numeric_limits<int32_t>::max();
        model->imageMargin = 4;
        // A picture without a width is shown square.
        const double height = item->imgWidth > 0 ? width / static_cast<double>(item->imgWidth) * item->imgHeight : width;
        model->imgHeight = static_cast<int32_t>(std::clamp(height, 0.0, 100000.0));
        const std::string image = item->image.value_or("");
        std::string url = image.empty() ? "" : KVImageUtilEX::getImageUrl(image, static_cast<int>(width * scale),
                                                                           static_cast<int>(model->imgHeight * scale), true);
        if (!url.empty() && !cache->cacheExistWithUrl(url, ZDURLCache::kCacheTypeDisk) && !KVSDKEX::isHighResolutionMode())
            url = KVImageUtilEX::getImageUrl(image, static_cast<int>(width * scale / 1.5),
                                             static_cast<int>(model->imgHeight * scale / 1.5), true);
        model->imageUrl = url;
        model->detailString = item->intro;
        model->price = item->price;
        model->fromDesc = base::Bundle::localizedString("FM_Source");
        model->fromBtnTitle = item->themeName;
        model->textFont = ui::Font::systemFont(13);
        model->leftBtnTitle = likeTitle(item->likeCnt);
        model->rightBtnTitle = base::Bundle::localizedString("FM_Source");
        model->isLiked = item->isLiked ||
                         ZDLocalLikeManager::sharedManager()->queryLikeStatus(std::to_string(item->itemId), "");
        model->likeCnt = item->likeCnt;
        if (item->srcType == 1) {
            model->vaziriId = item->srcId;
            model->vaziriName = item->srcName;
        }
        model->action = "item:id=" + std::to_string(item->itemId);
        model->userInfo = item;
        models.push_back(model);
    }
    return models;
}

void ThemeMultiController::handleItemEmpty() {
    if (!itemDataList.empty()) {
        if (itemEmptyView)
            itemEmptyView->removeFromSuperview();
        return;
    }
    const ui::Size size = itemFlowView->bounds().size;
    if (!itemEmptyView)
        itemEmptyView = MItemEmptyView::create({0, 0, size.width, size.height});
    itemEmptyView->setFrame({0, 0, size.width, size.height});
    itemEmptyView->setData(ZDImage::imageNamed("darev_notice_timeline_blank_withouttext"),
                           base::Bundle::localizedString("FM_Item_Empty"));
    itemFlowView->addSubview(itemEmptyView);
}

void ThemeMultiController::addPullUpRefreshView() {
    if (nextLoadView)
        nextLoadView->removeFromSuperview();
    nextLoadView.reset();
    if (!availableThemes || !itemFlowView)
        return;
    itemFlowView->layoutIfNeeded();
    const double y = std::max(itemFlowView->bounds().size.height, itemFlowView->contentSize().height);
    nextLoadView = EGORefreshTableHeaderView::create({0, y, itemFlowView->bounds().size.width, theme_detail::kNextFooterHeight},
                                                     "darev_icon_timeline_up", ui::Color::hex(0x6E6E6E));
    nextLoadView->canTriggerRefresh = true;
    nextLoadView->lastUpdatedLabel()->setHidden(true);
    nextLoadView->setStatusText("上拉加载下一主题", 1);
    nextLoadView->setStatusText(base::Bundle::localizedString("松开加载下一主题"), 0);
    nextLoadView->setStatusText(base::Bundle::localizedString("正在加载下一主题"), 2);
    if (!availableThemes->empty() && availableThemes->back() && availableThemes->back()->channelId == themeId) {
        nextLoadView->setStatusText("没有更多主题了", 1);
        nextLoadView->setStatusText(base::Bundle::localizedString("没有更多主题了"), 0);
        nextLoadView->canTriggerRefresh = false;
    }
    auto status = nextLoadView->statusLabel();
    status->setFont(ui::Font::systemFont(12));
    status->setTextColor(ui::Color::hex(0x333333));
    const double textWidth = UIFontEX::sizeWithText(status->font(), status->text(), 1e6).width;
    status->setFrame({10, 6, textWidth, 20});
    nextLoadView->arrowImage()->setFrame({status->frame().maxX() + 5, 10, 12, 12});
    nextLoadView->activityView()->setFrame({280, 20, 20, 20});
    nextLoadView->setDelegate(self());
    nextLoadView->refreshLastUpdatedDate();
    itemFlowView->addSubview(nextLoadView);
}

void ThemeMultiController::scrollToNext(const std::shared_ptr<ui::Image>& snapshot) {
    slideRunning_ = true;
    view()->userInteractionEnabled = false;
    itemFlowView->userInteractionEnabled = false;
    const ui::Size size = itemFlowView->bounds().size;
    auto picture = ui::ImageView::create({0, 0, size.width, size.height});
    picture->setImage(snapshot);
    view()->addSubview(picture);
    ui::Rect flow = itemFlowView->frame();
    itemFlowView->setFrame({flow.origin.x, flow.origin.y + size.height, flow.size.width, flow.size.height});
    itemFlowView->reloadData();
    auto waterfall = itemFlowView;
    std::weak_ptr<ThemeMultiController> weak = self();
    ui::View::animateWithDuration(
        kSlideDuration, 0, ui::AnimationOptions::CurveEaseOut,
        [picture, waterfall, size, flow] {
            picture->setFrame({0, -size.height, size.width, size.height});
            waterfall->setFrame(flow);
        },
        [weak, picture](bool) {
            picture->removeFromSuperview();
            if (auto page = weak.lock()) {
                page->view()->userInteractionEnabled = true;
                if (page->itemFlowView)
                    page->itemFlowView->userInteractionEnabled = true;
                page->slideRunning_ = false;
            }
        });
}

void ThemeMultiController::prepareAndSendToUsertrack() {
    if (!userTrackRecordV2)
        return;
    if (userTrackRecordV2->listType.empty())
        userTrackRecordV2->listType = theme_detail::kListType;
    userTrackRecordV2->setListParam(srcId, 1);
    userTrackRecordV2->setListParam(srcName, 2);
    userTrackRecordV2->setListParam(std::to_string(themeId), 3);
    userTrackRecordV2->setListParam(albumName, 4);
    userTrackRecordV2->action = "kpv";
    userTrackRecordV2->objectType = "list_id";
    UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
}

void ThemeMultiController::loadPreviewImageFinished(const ZDCacheObject& object, bool forCover) {
    std::shared_ptr<ui::Image> image = object.image();
    if (!image && object.data())
        image = ui::Image::withData(*object.data());
    if (forCover && image && coverHeaderView)
        coverHeaderView->imageView->setImage(image);
}

// --- the waterfall -------------------------------------------------------------------------

std::optional<int> ThemeMultiController::numberOfColumnsInWaterFlowView(WaterFlowView&) { return itemColumnCnt; }

std::optional<int> ThemeMultiController::waterFlowViewNumberOfRowsInColumn(WaterFlowView&, int column) {
    int rows = 0;
    if (itemColumnItems && column >= 0 && static_cast<size_t>(column) < itemColumnItems->size())
        rows = static_cast<int>((*itemColumnItems)[static_cast<size_t>(column)].size());
    return rows + (hasRecommendTheme ? 1 : 0);
}

std::shared_ptr<ui::TableViewCell> ThemeMultiController::waterFlowViewCellForRowAtIndexPath(
    WaterFlowView& flow, const WaterFlowIndexPath& path) {
    const size_t firstColumnRows = itemColumnItems && !itemColumnItems->empty() ? (*itemColumnItems)[0].size() : 0;
    if (hasRecommendTheme && static_cast<size_t>(path.row) == firstColumnRows) {
        auto cell = flow.dequeueReusableCellWithIdentifier(theme_detail::kRelatedReuse, path.column);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, theme_detail::kRelatedReuse);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        for (const auto& old : std::vector<std::shared_ptr<ui::View>>(cell->contentView()->subviews()))
            old->removeFromSuperview();
        if (relatedThemeView)
            cell->contentView()->addSubview(relatedThemeView);
        cell->setBackgroundColor(ui::Color::clear());
        return cell;
    }
    const auto& model = (*itemColumnItems)[static_cast<size_t>(path.column)][static_cast<size_t>(path.row)];
    const double height = MChannelItemView::rowHeight(*model, itemMaxTextWidth);
    auto cell = flow.dequeueReusableCellWithIdentifier(theme_detail::kItemReuse, path.column);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, theme_detail::kItemReuse);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto card = MChannelItemView::create({0, 0, itemContentwidth, height}, model);
        card->tag = kCardTag;
        card->delegate = self();
        cell->contentView()->addSubview(card);
    }
    if (auto card = std::dynamic_pointer_cast<MChannelItemView>(cell->contentView()->viewWithTag(kCardTag))) {
        card->setFrame({0, 0, itemContentwidth, height});
        card->loadData(model, true);
    }
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

std::optional<double> ThemeMultiController::waterFlowViewHeightForRowAtIndexPath(WaterFlowView&,
                                                                                  const WaterFlowIndexPath& path) {
    const size_t firstColumnRows = itemColumnItems && !itemColumnItems->empty() ? (*itemColumnItems)[0].size() : 0;
    if (hasRecommendTheme && static_cast<size_t>(path.row) == firstColumnRows)
        return RelatedThemeView::kHeight;
    if (!itemColumnItems || static_cast<size_t>(path.column) >= itemColumnItems->size())
        return 0.0;
    const auto& column = (*itemColumnItems)[static_cast<size_t>(path.column)];
    if (static_cast<size_t>(path.row) >= column.size())
        return 0.0;
    return MChannelItemView::rowHeight(*column[static_cast<size_t>(path.row)], itemMaxTextWidth);
}

void ThemeMultiController::waterFlowViewDidSelectRowAtIndexPath(WaterFlowView& flow, const WaterFlowIndexPath& path) {
    const size_t firstColumnRows = itemColumnItems && !itemColumnItems->empty() ? (*itemColumnItems)[0].size() : 0;
    if (hasRecommendTheme && static_cast<size_t>(path.row) == firstColumnRows)
        return;
    flow.deselectRowAtIndexPath(path, true);
    if (!itemColumnItems || static_cast<size_t>(path.column) >= itemColumnItems->size())
        return;
    const auto& column = (*itemColumnItems)[static_cast<size_t>(path.column)];
    if (static_cast<size_t>(path.row) >= column.size())
        return;
    const auto& model = column[static_cast<size_t>(path.row)];
    base::Json context = {{"vaziriId", model->vaziriId.value_or("")}};
    ZDShellServices::shared().doAction(self(), model->action.value_or(""), navigationController(), context);
}

void ThemeMultiController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != itemFlowView.get())
        return;
    if (itemRefreshView)
        itemRefreshView->refreshScrollViewDidScroll();
    if (headToolbar && coverHeaderView) {
        const double cover = std::trunc(coverHeaderView->frame().size.height);
        const double y = std::max(scrollView.contentOffset().y, -(cover + kToolbarHeight)) - 3;
        headToolbar->setFrame({0, y, view()->bounds().size.width, kToolbarHeight});
    }
    if (nextLoadView) {
        nextLoadView->egoRefreshScrollViewDidScroll(scrollView);
        const double footer = nextLoadView->frame().origin.y;
        const double height = scrollView.bounds().size.height;
        if (footer - height - scrollView.contentOffset().y < -kNextFooterHold)
            scrollView.setContentOffset({scrollView.contentOffset().x, footer - height + kNextFooterHold});
    }
}

void ThemeMultiController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (&scrollView != itemFlowView.get())
        return;
    if (itemRefreshView)
        itemRefreshView->refreshScrollViewDidEndDragging();
    if (nextLoadView)
        nextLoadView->egoRefreshScrollViewDidEndDragging(scrollView);
}

// --- pulls, the strip and the routing ------------------------------------------------------

void ThemeMultiController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    itemflags.isLoading = true;
    itemflags.isBeginningTopic = true;
    if (themeId > 0)
        requestTheme(themeId, true);
}

std::optional<base::Date> ThemeMultiController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    return base::Date::now();
}

std::optional<base::Date> ThemeMultiController::egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) {
    return base::Date::now();
}

void ThemeMultiController::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&) {
    // A step goes on from the theme the page shows (or the one already asked for).
    const int64_t from = pendingThemeId > 0 ? pendingThemeId : themeId;
    if (availableThemes) {
        const auto& themes = *availableThemes;
        for (size_t i = 0; i < themes.size(); ++i) {
            if (!themes[i] || themes[i]->channelId != from)
                continue;
            if (i + 1 < themes.size() && themes[i + 1]) {
                itemColumnCnt = 1;
                requestTheme(themes[i + 1]->channelId, false);
                return;
            }
            break;
        }
    }
    addPullUpRefreshView();
}

void ThemeMultiController::recommendThemeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme) {
    if (!theme)
        return;
    base::Json context = {{"recommendTheme", theme->channelId}, {"algId", theme->algID.value_or("")}};
    ZDShellServices::shared().doAction(self(), theme->action.value_or(""), navigationController(), context);
}

void ThemeMultiController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen,
                                             const base::Json& context) {
    if (!context.is_object())
        return;
    if (context.contains("vaziriId")) {
        auto page = std::dynamic_pointer_cast<ZDViewController>(screen);
        const std::string vaziri = context.value("vaziriId", "");
        if (page && !vaziri.empty())
            page->unionId = vaziri;
        else if (page && srcType == 1)
            page->unionId = srcId;
        return;
    }
    if (context.contains("recommendTheme")) {
        if (auto next = std::dynamic_pointer_cast<ThemeMultiController>(screen); next && relatedThemeView)
            next->availableThemes =
                std::make_shared<std::vector<std::shared_ptr<ZDLogicModel_Channel>>>(relatedThemeView->recommendThemes);
        const std::string alg = context.value("algId", "");
        if (!alg.empty() && userTrackRecordV2)
            userTrackRecordV2->setOtherParam("alg_id", alg);
    }
}

void ThemeMultiController::mChannelItemViewAction(MChannelItemView& view, int action) {
    auto model = view.detailModel;
    if (!model)
        return;
    const auto* item = std::any_cast<std::shared_ptr<ZDLogicModel_ChannelItem>>(&model->userInfo);
    switch (action) {
        case 0:
            if (item && *item)
                setLikeState(model->isLiked, view, (*item)->itemId, model->vaziriId);
            break;
        case 1:
            shareItem(view);
            break;
        case 2:
            if (item && *item) {
                auto next = ThemeMultiController::create();
                next->themeId = (*item)->themeId;
                if (auto navigation = navigationController())
                    navigation->pushViewController(next, true);
            }
            break;
        default:
            break;
    }
}
