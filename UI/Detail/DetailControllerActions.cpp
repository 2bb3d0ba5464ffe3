// The item detail screen's actions on the item: the page view's ad-attribution event, the
// favourite state, the share board with its microblog and shop cells, the full-screen picture
// viewer, the browsing-history record and the completion of the scan-history record.
#include <cstdio>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDDetailPrice.h"
#include "Logic/Engine/ZDDetailTrade.h"
#include "Logic/Gateway/KVAddCollectRequestEx.h"
#include "Logic/Gateway/KVCollectStatusRequestEx.h"
#include "Logic/Gateway/KVManageCollectRequestEx.h"
#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "SDK/Ads/Vantel.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailNewPriceView.h"
#include "UI/Detail/DetailShareBoardView.h"
#include "UI/Detail/ItemPhotoController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/Microblog/ZDWeiBoShareController.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/Scan/QRHistoryDataManager.h"
#include "UI/Scan/QRHistoryModel.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace detail_actions {

constexpr char kCollectAddedText[] = "添加收藏成功";
constexpr char kCollectRemovedText[] = "取消收藏成功";
constexpr char kCollectRemoveFailedText[] = "取消收藏失败";
constexpr char kAlreadyCollect[] = "ALREADY_COLLECT";
// The microblog post: the item's short link, then the app's download page.
constexpr char kShareTextFormat[] =
    "亲爱的，我发现这件宝贝超有爱【链接：%@】！你也快去下载vozo【链接：%@】，逛起来很爽！";
constexpr int kMicroblogPlatform = 1;
// The animation time the toolkit gives a panel that names none.
constexpr double kBoardSlideDuration = 0.2;

std::string shareText(const std::string& tinyUrl) {
    std::string text = kShareTextFormat;
    for (const std::string& value : {tinyUrl, std::string(ZDWeiBoShareController::kAppDownloadShortLink)}) {
        const size_t at = text.find("%@");
        if (at != std::string::npos)
            text.replace(at, 2, value);
    }
    return text;
}

DetailController::VaziriCommit& vaziriCommit() {
    static DetailController::VaziriCommit commit;
    return commit;
}

std::string commitVaziri(const Vantel::Text& url, const Vantel::Text& sellerId, const Vantel::Text& itemId) {
    // The ad service learns of the page view only: the shopper's session id stays with the
    // gateway (whoever holds it can act as the shopper), so none is handed to the ad SDK.
    const Vantel::Text sid = std::nullopt;
    if (const auto& commit = vaziriCommit())
        return commit(url, sellerId, sid, itemId, false);
    return Vantel::commitEvent(url, sellerId, sid, itemId, false);
}

std::string sellerIdText(const ZDDetail& detail) {
    return detail.seller ? std::to_string(detail.seller->userId) : "0";
}

}  // namespace detail_actions

// --- tracking ---------------------------------------------------------------------------------

void DetailController::trackClick(const std::string& control) { UserTrackManagerV2::ctrlClicked(control, UTPage(*this)); }

void DetailController::trackPage() {
    base::Json properties = base::Json::object();
    if (!itemID_.empty())
        properties["item_id"] = itemID_;
    if (!clickId_.empty())
        properties["clickid"] = clickId_;
    UT::updatePageProperties(UTPage(*this), properties);
    if (!userTrackRecordV2)
        return;
    userTrackRecordV2->action = "ipv";
    userTrackRecordV2->objectType = "item_id";
    userTrackRecordV2->objectID = itemID_;
    UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
}

// --- ad attribution ---------------------------------------------------------------------------

void DetailController::setVaziriCommitForTesting(VaziriCommit commit) {
    detail_actions::vaziriCommit() = std::move(commit);
}

void DetailController::commitVaziriOnAppear() {
    if (vaziriURL_.empty() || vaziriHasCommit_ || vaziriURL_.find("type=2") != std::string::npos)
        return;
    vaziriHasCommit_ = true;
    const std::string clickId = detail_actions::commitVaziri(vaziriURL_, std::string(), itemID_);
    if (!clickId.empty())
        clickId_ = clickId;
}

void DetailController::commitVaziriOnPageBuilt() {
    if (vaziriHasCommit_ || !itemDetail_)
        return;
    vaziriHasCommit_ = true;
    Vantel::Text link;
    if (!vaziriURL_.empty())
        link = vaziriURL_;
    detail_actions::commitVaziri(link, detail_actions::sellerIdText(*itemDetail_), itemID_);
}

// --- favourites -------------------------------------------------------------------------------

void DetailController::requestCollectStatus() {
    if (!ZAPI::isLoggedIn() || isRequestingCollect_)
        return;
    collectStatusRequest_ = KVCollectStatusRequestEx::create();
    collectStatusRequest_->itemType = 1;
    collectStatusRequest_->itemID = itemID_;
    collectStatusRequest_->setDelegate(self());
    collectStatusRequest_->requestDidFinishSelector = VADODServer::selector(&DetailController::requestCollectStatusSuccess);
    collectStatusRequest_->requestDidFailedSelector = VADODServer::selector(&DetailController::requestCollectStatusFail);
    isRequestingCollect_ = true;
    collectStatusRequest_->sendRequest();
}

void DetailController::requestCollectStatusSuccess(KVCollectStatusRequestEx& request) {
    isRequestingCollect_ = false;
    if (topView_)
        topView_->setItemCollect(request.isCollect());
    collectStatusRequest_.reset();
}

void DetailController::requestCollectStatusFail(KVCollectStatusRequestEx&) {
    isRequestingCollect_ = false;
    collectStatusRequest_.reset();
}

void DetailController::didCollectItemButtonClicked(ui::Button&) {
    if (isRequestingCollect_)
        return;  // one favourites request at a time: a second tap does nothing
    std::weak_ptr<DetailController> weak = self();
    LoginWrapper::ensureLoginedWithHandler([weak] {
        auto page = weak.lock();
        if (!page || !page->topView_)
            return;
        if (page->topView_->isItemCollect()) {
            page->requestDelCollect();
            UserTrackManagerV2::ctrlClicked("Button-ItemUnCollect", UTPage(*page), base::Json{{"item_id", page->itemID_}});
        } else {
            page->requestAddCollect();
            UserTrackManagerV2::sendActionRecordtoUserTrack(page->userTrackRecordV2, "collect", "item_id", page->itemID_,
                                                            "Button-ItemCollect", UTPage(*page));
        }
    });
}

void DetailController::requestAddCollect() {
    if (isRequestingCollect_)
        return;
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    addCollectRequest_ = KVAddCollectRequestEx::create();
    addCollectRequest_->itemType = 1;
    addCollectRequest_->itemId = itemID_;
    addCollectRequest_->setDelegate(self());
    addCollectRequest_->requestDidFinishSelector = VADODServer::selector(&DetailController::requestAddCollectSuccess);
    addCollectRequest_->requestDidFailedSelector = VADODServer::selector(&DetailController::requestAddCollectFail);
    isRequestingCollect_ = true;
    addCollectRequest_->sendRequest();
}

void DetailController::requestAddCollectSuccess(KVAddCollectRequestEx&) {
    isRequestingCollect_ = false;
    addCollectRequest_.reset();
    // The error-style tip: it also ends the loading state.
    ZDTipsManager::sharedManager()->postError(detail_actions::kCollectAddedText);
    if (topView_)
        topView_->setItemCollect(true);
}

void DetailController::requestAddCollectFail(KVAddCollectRequestEx& request) {
    isRequestingCollect_ = false;
    auto keep = addCollectRequest_;
    addCollectRequest_.reset();
    auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error && error->msg ? *error->msg : std::string());
    if (error && error->errorCode == detail_actions::kAlreadyCollect && topView_)
        topView_->setItemCollect(true);
}

void DetailController::requestDelCollect() {
    if (isRequestingCollect_)
        return;
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    delCollectRequest_ = KVManageCollectRequestEx::create();
    delCollectRequest_->function = "delAuction";
    delCollectRequest_->infoId = itemID_;
    delCollectRequest_->setDelegate(self());
    delCollectRequest_->requestDidFinishSelector = VADODServer::selector(&DetailController::requestDelCollectSuccess);
    delCollectRequest_->requestDidFailedSelector = VADODServer::selector(&DetailController::requestDelCollectFail);
    isRequestingCollect_ = true;
    delCollectRequest_->sendRequest();
}

void DetailController::requestDelCollectSuccess(KVManageCollectRequestEx&) {
    isRequestingCollect_ = false;
    delCollectRequest_.reset();
    ZDTipsManager::sharedManager()->postError(detail_actions::kCollectRemovedText);
    if (topView_)
        topView_->setItemCollect(false);
}

void DetailController::requestDelCollectFail(KVManageCollectRequestEx&) {
    isRequestingCollect_ = false;
    auto keep = delCollectRequest_;
    delCollectRequest_.reset();
    ZDTipsManager::sharedManager()->postError(detail_actions::kCollectRemoveFailedText);
}

// --- the share board --------------------------------------------------------------------------

void DetailController::shareItem() {
    if (isShareBoardDisplayed_)
        return;
    auto root = view();
    if (!root->viewWithTag(kMaskTag)) {
        auto mask = ZDMaskView::create(root->bounds());
        mask->setBackgroundColor(ui::Color::clear());
        mask->tag = kMaskTag;
        mask->delegate = self();
        root->addSubview(mask);
    }
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    if (!shareView_) {
        std::weak_ptr<DetailController> weak = self();
        std::vector<DetailShareCellData> cells(2);
        cells[0].title = "新浪微博";
        cells[0].norImg = ZDImage::imageNamed("share_xinlang_normal");
        cells[0].highlightImg = ZDImage::imageNamed("share_xinlang_down");
        cells[0].target = weak;
        cells[0].actionSel = [weak] {
            if (auto page = weak.lock())
                page->shareSina();
        };
        cells[1].title = "进入店铺";
        cells[1].norImg = ZDImage::imageNamed("goto_store_normal");
        cells[1].highlightImg = ZDImage::imageNamed("goto_store_down");
        cells[1].target = weak;
        cells[1].actionSel = [weak] {
            if (auto page = weak.lock())
                page->goShop();
        };
        shareView_ = DetailShareBoardView::create({0, screen.height(), screen.width(), kShareBoardHeight},
                                                  std::move(cells));
        shareView_->cancelBtn->addTarget(
            self(),
            [weak](ui::Control&, unsigned) {
                if (auto page = weak.lock())
                    page->hidePickerUseAnimation();
            },
            ui::ControlEventTouchUpInside);
        root->addSubview(shareView_);
    }
    root->bringSubviewToFront(shareView_.get());
    auto board = shareView_;
    const double bottom = root->bounds().height();
    ui::View::animateWithDuration(detail_actions::kBoardSlideDuration, 0, ui::AnimationOptions::CurveEaseOut, [board, bottom] {
        ui::Rect frame = board->frame();
        frame.origin.y = bottom - frame.height();
        board->setFrame(frame);
    });
    isShareBoardDisplayed_ = true;
}

void DetailController::hidePicker(bool animated) {
    if (shareView_ && !isShareBoardDisplayed_)
        return;
    if (shareView_) {
        auto board = shareView_;
        const double screenHeight = ui::Screen::mainScreen()->bounds().height();
        auto slide = [board, screenHeight] {
            ui::Rect frame = board->frame();
            frame.origin.y = screenHeight;
            board->setFrame(frame);
        };
        if (animated)
            ui::View::animateWithDuration(detail_actions::kBoardSlideDuration, slide);
        else
            slide();
    }
    isShareBoardDisplayed_ = false;
    if (auto mask = view()->viewWithTag(kMaskTag))
        mask->removeFromSuperview();
}

void DetailController::didTouchMask(ZDMaskView&) { hidePicker(true); }

std::string DetailController::getShareUrl() const { return std::string(kMobileSiteAddress) + "/i" + itemID_ + ".htm"; }

void DetailController::shareSina() {
    hidePicker(false);
    std::weak_ptr<DetailController> weak = self();
    LoginWrapper::ensureLoginedWithHandler([weak] {
        auto page = weak.lock();
        // Only a native page has the pictures a post takes its picture from.
        if (!page || !page->topView_ || !page->topView_->picController())
            return;
        auto request = ZOZEGetTinyUrlRequestEx::create();
        request->url = UserTrackManagerV2::formatShareUrlForBackflow(page->getShareUrl(), kShareScene,
                                                                    detail_actions::kMicroblogPlatform);
        request->setDelegate(page);
        request->requestDidFinishSelector = VADODServer::selector(&DetailController::zozeGetItemTinyLinkSuccess);
        request->requestDidFailedSelector = VADODServer::selector(&DetailController::zozeGetItemTinyLinkFailed);
        page->tinyUrlRequests_.push_back(request);
        request->sendRequest();
    });
}

void DetailController::zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request) {
    auto keep = self();
    std::erase_if(tinyUrlRequests_, [&request](const auto& kept) { return kept.get() == &request; });
    auto weibo = SinaWeibo::shareInstance();
    weibo->weiboDel = keep;
    std::shared_ptr<ui::Image> picture;
    if (topView_ && topView_->picController())
        picture = topView_->picController()->getShowImage();
    const std::string text = detail_actions::shareText(request.getTinyUrl().value_or(""));
    weibo->publishWeibo(text, picture, 0, itemID_);
    UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "share_新浪微博", "item_id", itemID_,
                                                    "宝贝详情页分享宝贝", UTPage(*this));
    UserTrackManagerV2::sharedInstance()->shareContent(text, getShareUrl(), kShareScene,
                                                       detail_actions::kMicroblogPlatform);
}

void DetailController::zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request) {
    auto keep = self();
    auto error = request.responseError();
    std::erase_if(tinyUrlRequests_, [&request](const auto& kept) { return kept.get() == &request; });
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
}

void DetailController::goShop() {
    hidePicker(false);
    trackClick("Button-ShopAtTopRight");
    if (!itemDetail_ || !itemDetail_->seller)
        return;
    auto shop = ShopController::initWithShopId("", std::to_string(itemDetail_->seller->userId), itemDetail_->seller->nick);
    if (!shop)
        return;
    shop->unionId = unionId;
    if (auto navigation = navigationController())
        navigation->pushViewController(shop, true);
}

// --- the picture viewer -----------------------------------------------------------------------

void DetailController::itemPicturePressed() {
    if (!itemDetail_ || !itemDetail_->item || !topView_)
        return;
    int index = 0;
    if (auto pager = topView_->picController())
        index = std::max(0, pager->getShowIndex());
    photoCtrl_ = ZDPhotoViewController::create(itemDetail_->item->images, itemDetail_->item->title,
                                               static_cast<uint32_t>(index));
    photoCtrl_->presentEmersionByDelegate(self());
    trackClick("Button-ItemPicture");
}

std::optional<std::shared_ptr<ui::Image>> DetailController::photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) {
    if (!topView_ || !topView_->picController())
        return std::shared_ptr<ui::Image>();
    return topView_->picController()->getShowImage();
}

std::optional<ui::Rect> DetailController::photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) {
    if (!topView_ || !topView_->picController())
        return ui::Rect{};
    auto pager = topView_->picController()->view();
    auto image = topView_->picController()->getShowImage();
    const ui::Rect drawn = ZDImageView::calculateImageDrawRectWithSize(pager->bounds().size, image.get(), 1);
    auto window = ui::Window::keyWindow();
    return pager->convertRectToView(drawn, window.get());
}

void DetailController::photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) {
    if (topView_ && topView_->picController())
        topView_->picController()->setShowAtIndex(index, false);
}

void DetailController::photoViewControllerDeallocated(ZDPhotoViewController& viewer) {
    if (photoCtrl_.get() == &viewer)
        photoCtrl_.reset();
}

// --- history ----------------------------------------------------------------------------------

void DetailController::addToVisitHistory() {
    if (!itemDetail_ || !itemDetail_->item)
        return;
    const ZDDetailItem& item = *itemDetail_->item;
    HistoryModel record;
    record.type = 1;
    record.name = item.title;
    record.image = item.images.empty() ? std::string() : item.images.front();
    std::sscanf(itemID_.c_str(), "%lld", reinterpret_cast<long long*>(&record.dataId));
    auto price = DetailNewPriceView::getDisplayPriceModel(*itemDetail_);
    base::Json extend = base::Json::object();
    extend["price"] = price && price->redPrice ? *price->redPrice : std::string();
    extend["soldCount"] = std::to_string(itemDetail_->salesVolume ? itemDetail_->salesVolume->monthlySales : 0);
    // The record's extra facts end at the first one missing: without a location neither the
    // location nor the postage mark is kept, as the history list has always read them.
    if (!item.location.empty()) {
        extend["location"] = item.location;
        extend["shipping"] = item.isPostageFree ? -1 : 0;
    }
    if (price && price->grayPrice && !price->grayPrice->empty())
        extend["priceOri"] = *price->grayPrice;
    record.extend = std::move(extend);
    // Written on the history's worker queue: the page's first screen does not wait for the
    // file (a later read of the history still finds the visit).
    HistoryManager::addHistoryInBackground(record);
}

void DetailController::addToScanHistory() {
    if (sourceTag_ != 1 || !qrHistoryModel_ || !itemDetail_ || !itemDetail_->item || itemDetail_->item->images.empty())
        return;
    QRHistoryDataManager::updateQRHistory(qrHistoryModel_->fileName, itemDetail_->item->images.front(),
                                          itemDetail_->item->title);
}
