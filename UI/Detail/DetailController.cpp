#include "UI/Detail/DetailController.h"

#include <algorithm>
#include <cstdio>

#include "Assist/UIViewEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "base/AppLog.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDDetailTrade.h"
#include "Logic/Engine/ZDLogicEngine_Detail.h"
#include "Logic/Engine/ZDLogicEngine_rate.h"
#include "Logic/Engine/ZDRateModels.h"
#include "Logic/Engine/ZDRateResponses.h"
#include "Logic/Engine/ZDResponse.h"
#include "SDK/Analytics/UT.h"
#include "UI/Cart/ZDBagViewController.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailFootView.h"
#include "UI/Detail/DetailOtherInfoView.h"
#include "UI/Detail/DetailPropsView.h"
#include "UI/Detail/DetailReviewCell.h"
#include "UI/Detail/DetailWebContent.h"
#include "SDK/Analytics/UT.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/View.h"
#include "ui/ViewAnimation.h"
#include "share/WXApi.h"

std::shared_ptr<ui::View> DetailController::addOnePixelLineAtPoint(ui::Point point,
                                                                   const std::shared_ptr<ui::View>& view) {
    const double width = ui::Screen::mainScreen()->bounds().width();
    return UIViewEX::addOnePixelLine(view, {point.x, point.y, width, 0}, ui::Color::hex(0xD9D9D9));
}

std::shared_ptr<DetailController> DetailController::create() {
    auto page = ZDViewController::create<DetailController>();
    page->hidesBottomBarWhenPushed = true;
    std::weak_ptr<DetailController> weak = page;
    base::NotificationCenter::defaultCenter().addObserver(
        page, ZDShopCartNewCount, nullptr, [weak](const base::Notification& notification) {
            if (auto self = weak.lock()) self->receivedShopCartNumberNotification(notification);
        });
    // Only the sheet opened from this page makes the page tell of a successful add.
    base::NotificationCenter::defaultCenter().addObserver(
        page, ZDPurchaseAddCartSuccessNotification, nullptr, [weak](const base::Notification& notification) {
            auto self = weak.lock();
            if (self && notification.object && notification.object.get() == static_cast<const void*>(self->purchaseCtrl_.lock().get()))
                self->purchaseSucceed_ = true;
        });
    return page;
}

std::shared_ptr<DetailController> DetailController::initWithItemID(const std::string& itemID) {
    auto page = create();
    page->setItemID(itemID);
    return page;
}

DetailController::~DetailController() {
    if (photoCtrl_)
        photoCtrl_->clearDelegate();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (shopCartTimer_)
        shopCartTimer_->invalidate();
    if (tableView_) {
        tableView_->setDelegate(nullptr);
        tableView_->setDataSource(nullptr);
    }
}

void DetailController::setItemID(const std::string& itemID) { itemID_ = itemID; }

void DetailController::setItemDetail(std::shared_ptr<ZDDetail> detail) {
    itemDetail_ = std::move(detail);
    if (itemDetail_ && isViewLoaded())
        createMainView();
}

void DetailController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (!title())
        setTitle(base::Bundle::localizedString("detail_title"));
    std::weak_ptr<DetailController> weak = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        "", "", "", "darev_icon_Detail_share", "darev_icon_Detail_share", self(), [weak] {
            if (auto page = weak.lock())
                page->shareItem();
        }));
    if (OpenSchemeServices::sharedInstance()->go2ExternalApp(this)) {
        // The back button to the calling app takes its place once the stack has set its own.
        ZDNavigationBar::setBackButtonOnNextTurn(self(), [weak] {
            if (auto target = weak.lock())
                target->actionBack();
        });
    }
    if (userTrackRecordV2)
        userTrackRecordV2->setMidParam(itemID_, "item_id");
    if (itemDetail_) {  // the view is made again: the kept detail rebuilds the page
        createMainView();
        return;
    }
    // The id is decimal text; without one (or with text that is no id) there is nothing to ask.
    int64_t id = 0;
    if (std::sscanf(itemID_.c_str(), "%lld", reinterpret_cast<long long*>(&id)) != 1 || id <= 0)
        return;
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    ZDLogicEngine_Detail::sharedEngine()->queryDarevDetail(id, self());
}

void DetailController::actionBack() {
    auto url = OpenSchemeServices::sharedInstance()->go2ExternalApp(this);
    if (!url) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    // WeChat asked the app to show the item: it is answered, which returns the shopper there.
    if (*url == "weixin://")
        share::WXApi::sendResp(share::ShowMessageFromWXResp{});
    else
        base::Application::shared()->openURL(*url);
    OpenSchemeServices::sharedInstance()->leaveAfterReturning(self());
}

void DetailController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    commitVaziriOnAppear();
    trackPage();
}

void DetailController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (purchaseSucceed_) {
        purchaseSucceed_ = false;
        // On the next turn: the sheet that just left takes its screen's tips with it as it goes.
        base::RunLoop::main().postDelayed(0, self(), [] {
            ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("purchase_add_cart_success"));
        });
    }
    if (shopCartBtn_)
        updateShopCart();
}

void DetailController::viewDidDisappear(bool animated) {
    ZDViewController::viewDidDisappear(animated);
    if (shopCartTimer_)
        shopCartTimer_->invalidate();
    shopCartTimer_.reset();
}

void DetailController::detailArrived(std::shared_ptr<ZDDetail> detail) {
    itemDetail_ = std::move(detail);
    // The item is traded on the web: its page stands in for the native one, when the address
    // is one of the marketplace's own (over https) or of the servers the app was pointed at.
    // Any other address is not loaded: the native page shows what the detail holds.
    const bool webTraded = itemDetail_ && itemDetail_->trade && itemDetail_->trade->useWap;
    if (webTraded && !DetailWebContent::isAllowedPageAddress(itemDetail_->trade->wapUrl)) {
        base::appLogf("detail: the item's web page is not the marketplace's; the native page shows");
    } else if (webTraded) {
        webViewCtrl_ = ZDWebViewController::initWithURL(itemDetail_->trade->wapUrl);
        webViewCtrl_->firstInterceptIfNeed = false;
        addChildViewController(webViewCtrl_);
        webViewCtrl_->view()->setFrame(view()->bounds());
        view()->addSubview(webViewCtrl_->view());
        webViewCtrl_->didMoveToParentViewController(this);
        webViewCtrl_->adjustScrollViewForiOS7();
        return;
    }
    if (itemDetail_ && itemDetail_->item) {
        const int64_t shopId = itemDetail_->seller ? itemDetail_->seller->shopId : 0;
        UT::updatePageProperties(UTPage(*this), base::Json{{"shop_id", std::to_string(shopId)}});
        createMainView();
        requestCollectStatus();
        addToScanHistory();
        addToVisitHistory();
        return;
    }
    ZDTipsManager::sharedManager()->postError(kDetailFailedText);
    std::weak_ptr<DetailController> weak = self();
    base::RunLoop::main().postDelayed(1.3, weak, [weak] {
        auto page = weak.lock();
        if (!page)
            return;
        if (auto navigation = page->navigationController())
            navigation->popViewControllerAnimated(true);
    });
}

void DetailController::createMainView() {
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (tableView_)
        tableView_->removeFromSuperview();
    const double width = ui::Screen::mainScreen()->bounds().width();
    tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(ui::Color::whiteColor());
    tableView_->allowsSelection = false;
    tableView_->showsVerticalScrollIndicator = false;
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    // Under the see-through bars the item's pictures start below them.
    if (const double top = UIViewEX::topBarsInset(edgesForExtendedLayout, navigationController()); top > 0) {
        tableView_->setContentInset({top, 0, 0, 0});
        tableView_->scrollIndicatorInsets = {top, 0, 0, 0};
    }
    view()->addSubview(tableView_);

    topView_ = DetailTopView::create(itemDetail_, {0, 0, width, 0}, self());
    ui::Rect frame = topView_->frame();
    frame.size.height = topView_->caculateHeight();
    topView_->setFrame(frame);
    footView_ = DetailFootView::create(itemDetail_, {0, 0, width, 0}, self());
    frame = footView_->frame();
    frame.size.height = footView_->caculateHeight();
    footView_->setFrame(frame);
    tableView_->reloadData();
    createShopCartButton();
    commitVaziriOnPageBuilt();
}

std::shared_ptr<DetailCustomButton> DetailController::sectionHeader(int section) {
    if (section != kReviewSection && section != kPropSection)
        return nullptr;
    const double width = ui::Screen::mainScreen()->bounds().width();
    auto header = DetailCustomButton::create({0, 0, width, 42});
    header->setBackgroundColor(ui::Color::whiteColor());
    const bool reviews = section == kReviewSection;
    header->tag = reviews ? kReviewHeaderTag : kPropHeaderTag;
    auto title = header->titleLabel();
    title->setFont(ui::Font::systemFont(14));
    title->setTextColor(ui::Color::hex(0x333333));
    std::string text = "产品参数";
    if (reviews) {
        const int count = itemDetail_ && itemDetail_->item ? itemDetail_->item->commentsCount : 0;
        text = "累计评价(" + std::to_string(count) + ")";
    }
    title->setText(text);
    double titleWidth = 56;
    if (reviews)
        titleWidth = ui::sizeWithFont(text, title->font()).width;
    title->setFrame({38, 13, titleWidth, 16});
    addOnePixelLineAtPoint({0, 42}, header);

    auto arrow = ui::ImageView::create({width - 15 - 10, 12, 10, 17});
    arrow->setImage(ZDImage::imageNamed("detail_button_arrow"));
    arrow->tag = kHeaderArrowTag;
    header->addSubview(arrow);
    auto icon = ui::ImageView::create({10, reviews ? 14.0 : 13.0, 17, 16});
    icon->setImage(ZDImage::imageNamed(reviews ? "detail_icon_comment" : "detail_icon_list"));
    header->addSubview(icon);
    header->setTarget(self(), &DetailController::expandSection);
    return header;
}

void DetailController::expandSection(DetailCustomButton& sender) {
    if (sender.tag == kReviewHeaderTag) {
        if (!reviewSectionOpen_)
            UserTrackManagerV2::ctrlClicked("Button-ItemReview", UTPage(*this), base::Json());
        setReviewSectionOpen(!reviewSectionOpen_);
        if (!reviewSectionOpen_)
            stopIndicatorWithText("", "");
        setHeaderArrow(sender, reviewSectionOpen_);
    }
    if (sender.tag == kPropHeaderTag) {
        // The parameter section holds one row, the property list, while it is open.
        propSectionOpen_ = !propSectionOpen_;
        if (propSectionOpen_) {
            if (!propsView_) propsView_ = DetailPropsView::create({0, 0, ui::Screen::mainScreen()->bounds().width(), 0});
            propsView_->configWithData(itemDetail_);
            tableView_->insertRowsAtIndexPaths({{kPropSection, 0}}, ui::TableViewRowAnimation::Fade);
        } else {
            tableView_->deleteRowsAtIndexPaths({{kPropSection, 0}}, ui::TableViewRowAnimation::Fade);
        }
        setHeaderArrow(sender, propSectionOpen_);
    }
}

void DetailController::setHeaderArrow(DetailCustomButton& header, bool open) {
    auto arrow = std::dynamic_pointer_cast<ui::ImageView>(header.viewWithTag(kHeaderArrowTag));
    if (!arrow)
        return;
    auto image = ZDImage::imageNamed(open ? "detail_button_arrow2" : "detail_button_arrow");
    const ui::Rect old = arrow->frame();
    arrow->setImage(image);
    if (image) {
        const ui::Size size = image->size();
        arrow->setFrame({old.midX() - size.width / 2, old.midY() - size.height / 2, size.width, size.height});
    }
}

void DetailController::createShopCartButton() {
    if (shopCartBtn_)
        shopCartBtn_->removeFromSuperview();
    const ui::Rect bounds = view()->bounds();
    shopCartBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    shopCartBtn_->setFrame({bounds.width() - 5 - 50, bounds.height() - 5 - 50, 50, 50});
    shopCartBtn_->setBackgroundImage(ZDImage::imageNamed("darev_icon_detail_Shopping cart"), ui::ControlStateNormal);
    std::weak_ptr<DetailController> weak = self();
    shopCartBtn_->addTarget(
        self(),
        [weak](ui::Control&, unsigned) {
            if (auto page = weak.lock())
                page->updateShopCart();
        },
        ui::ControlEventTouchDown);
    shopCartBtn_->addTarget(
        self(),
        [weak](ui::Control&, unsigned) {
            if (auto page = weak.lock())
                page->shopCartBtnPressed();
        },
        ui::ControlEventTouchUpInside);
    view()->addSubview(shopCartBtn_);
    view()->bringSubviewToFront(shopCartBtn_.get());
    auto counts = ZDShellServices::shared().countNotification();
    updateShopCartNum(counts ? counts->shopcartNew() : 0);
}

void DetailController::shopCartBtnPressed() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    const std::string sellerId =
        itemDetail_ && itemDetail_->seller ? std::to_string(itemDetail_->seller->userId) : std::string();
    auto cart = ZDBagViewController::create(1, itemID_, "0", ZDShellServices::shared().isSupermarket(sellerId));
    cart->setTitle(base::Bundle::localizedString("ShopCart_title"));
    cart->hidesBottomBarWhenPushed = true;
    UserTrackManagerV2::ctrlClicked("Button-GlobalShopCart", UTPage(*this));
    navigation->pushViewController(cart, true);
}

void DetailController::receivedShopCartNumberNotification(const base::Notification& notification) {
    const base::Json& info = notification.userInfo;
    if (info.is_object() && info.contains("NewCount") && info["NewCount"].is_number_integer())
        updateShopCartNum(info["NewCount"].get<int>());
}

void DetailController::updateShopCartNum(int count) {
    if (!shopCartBtn_)
        return;
    const double buttonWidth = shopCartBtn_->frame().width();
    auto badge = std::dynamic_pointer_cast<ui::ImageView>(shopCartBtn_->viewWithTag(kBadgeTag));
    if (!badge) {
        badge = ui::ImageView::create({buttonWidth - 22 + 5, -5, 22, 22});
        if (auto image = ZDImage::imageNamed("darev_bg_detail_number"))
            badge->setImage(image->stretchable(11, 0));
        badge->tag = kBadgeTag;
        shopCartBtn_->addSubview(badge);
        auto label = ui::Label::create(badge->bounds());
        label->tag = kBadgeLabelTag;
        label->setTextColor(ui::Color::whiteColor());
        label->setFont(ui::Font::systemFont(12));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clear());
        badge->addSubview(label);
    }
    auto label = std::dynamic_pointer_cast<ui::Label>(badge->viewWithTag(kBadgeLabelTag));
    if (count <= 0 || count >= 100) {
        badge->setHidden(true);
        label->setHidden(true);
        return;
    }
    const std::string text = std::to_string(count);
    label->setText(text);
    const double textWidth = ui::sizeWithFont(text, label->font()).width;
    const double badgeWidth = textWidth > 10 ? textWidth + 12 : 22;
    badge->setFrame({buttonWidth + 5 - badgeWidth, -5, badgeWidth, 22});
    label->setFrame({0, -1.2, badgeWidth, 22});
    badge->setHidden(false);
    label->setHidden(false);
}

void DetailController::updateShopCart() {
    if (!shopCartBtn_)
        return;
    if (shopCartBtn_->alpha() != 1) {
        auto button = shopCartBtn_;
        ui::View::animateWithDuration(0.3, 0, ui::AnimationOptions::CurveEaseOut, [button] { button->setAlpha(1); });
    }
    if (shopCartTimer_)
        shopCartTimer_->invalidate();
    std::weak_ptr<DetailController> weak = self();
    shopCartTimer_ = base::Timer::scheduled(
        3, false,
        [weak](base::Timer&) {
            if (auto page = weak.lock())
                page->updateShopCartTimerFired();
        },
        weak);
}

void DetailController::updateShopCartTimerFired() {
    shopCartTimer_.reset();
    if (!shopCartBtn_)
        return;
    auto button = shopCartBtn_;
    ui::View::animateWithDuration(0.6, 0, ui::AnimationOptions::CurveEaseOut, [button] { button->setAlpha(0.3); });
}

void DetailController::buyButtonPressed(DetailCustomButton&) { gotoPurchase(true); }

void DetailController::putcartButtonPressed(DetailCustomButton&) { gotoPurchase(false); }

bool DetailController::gotoPurchase(bool buyNow) {
    if (!itemDetail_ || !itemDetail_->item || itemDetail_->item->status != 0) {
        ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("detail_invalid_hint"));
        return false;
    }
    auto sheet = PurchaseController::initWithItem(itemDetail_);
    auto navigation = navigationController();
    if (!sheet || !navigation)
        return false;
    sheet->delegate = self();
    sheet->setSelectedSku(savedSelectedSKU_);
    sheet->unionId = unionId;
    sheet->isImmediatelyBuy = buyNow;
    sheet->ttid = ttid_;
    navigation->pushViewController(sheet, true);
    purchaseCtrl_ = sheet;
    return true;
}

bool DetailController::purchaseControllerBackWithSelectedSKU(PurchaseController&,
                                                             const std::shared_ptr<ZDDetailItemSku>& sku) {
    savedSelectedSKU_ = sku;
    purchaseCtrl_.reset();
    return true;
}

namespace {

constexpr char kMoreReviewsText[] = "       查看更多评论";
constexpr char kNoMoreReviewsText[] = "没有更多评论";
constexpr char kLoadingReviewsText[] = "       加载中...";
constexpr char kReviewsFailedText[] = "加载评论失败";
constexpr char kLoadMoreArrow[] = "detail_loadmore_greyarrow";

}  // namespace

void DetailController::setReviewSectionOpen(bool open) {
    if (open == reviewSectionOpen_)
        return;
    reviewSectionOpen_ = open;
    const size_t before = reviews_.size();
    reviews_.clear();
    if (open) {
        currentReviewPage_ = 1;
        noReviews_ = false;
        reviews_.push_back({nullptr, kMoreReviewsText});
    }
    // Rows come and go one by one, so the section's header (and its arrow) stays.
    if (tableView_) {
        std::vector<ui::IndexPath> rows;
        for (size_t row = 0; row < (open ? reviews_.size() : before); ++row)
            rows.push_back(ui::IndexPath::indexPathForRow(static_cast<int>(row), kReviewSection));
        if (open)
            tableView_->insertRowsAtIndexPaths(rows, ui::TableViewRowAnimation::Fade);
        else
            tableView_->deleteRowsAtIndexPaths(rows, ui::TableViewRowAnimation::Fade);
    }
    if (open)
        loadReviewsWithPage(1);
}

void DetailController::loadReviewsWithPage(int page) {
    if (isReviewLoading_)
        return;
    isReviewLoading_ = true;
    startIndicatorWithText(kLoadingReviewsText);
    GetRatePara query;
    if (itemDetail_ && itemDetail_->item)
        query.itemId = itemDetail_->item->itemID;
    if (itemDetail_ && itemDetail_->seller)
        query.sellerId = itemDetail_->seller->userId;
    query.pageNum = page;
    query.pageSize = kReviewPageSize;
    query.isAppend = false;
    ZDLogicEngine_rate::sharedEngine()->getRatesItem(query, self());
}

void DetailController::countdownEnded() {
    countdownRetries_ = 0;
    refreshDetail();
}

void DetailController::refreshDetail() {
    if (refreshingDetail_ || webViewCtrl_ || !itemDetail_ || !itemDetail_->item || itemDetail_->item->itemID <= 0)
        return;
    refreshingDetail_ = true;
    ZDLogicEngine_Detail::sharedEngine()->queryDarevDetail(itemDetail_->item->itemID, self());
}

void DetailController::detailRefreshed(std::shared_ptr<ZDDetail> detail) {
    if (!detail || !detail->item || !isViewLoaded())
        return;
    const bool collected = topView_ && topView_->isItemCollect();
    const ui::Point offset = tableView_ ? tableView_->contentOffset() : ui::Point{};
    itemDetail_ = std::move(detail);
    createMainView();
    topView_->setItemCollect(collected);
    tableView_->setContentOffset(offset);
    // A count that has run out while the answer still tells the state before its end: the
    // server's clock is behind the phone's, so the page asks again shortly.
    const auto& lines = topView_->otherInfoView();
    if (!lines || lines->passedCountdowns() == 0 || countdownRetries_ >= 3)
        return;
    ++countdownRetries_;
    std::weak_ptr<DetailController> weak = self();
    base::RunLoop::main().postDelayed(2, weak, [weak] {
        if (auto page = weak.lock())
            page->refreshDetail();
    });
}

void DetailController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (data && data->publicCMDID == ZDLogicEngine_Detail::kQueryDetail) {
        auto reply = std::dynamic_pointer_cast<ZDDetailResponse>(data);
        if (refreshingDetail_) {
            refreshingDetail_ = false;
            detailRefreshed(reply ? reply->itemDetail : nullptr);
            return;
        }
        ZDTipsManager::sharedManager()->cleanUp(false);
        detailArrived(reply ? reply->itemDetail : nullptr);
        return;
    }
    if (!data || data->publicCMDID != ZDLogicEngine_rate::kGetRates)
        return;
    isReviewLoading_ = false;
    auto reply = std::dynamic_pointer_cast<ZDGetRatesResponse>(data);
    if (!reviewSectionOpen_ || reviews_.empty() || !reply || !reply->result)
        return;  // the section was closed meanwhile
    const GetRatesResult& result = *reply->result;
    totalReviewSize_ = result.totalCount;
    currentReviewPage_ = static_cast<int>(result.currPage);
    noReviews_ = result.lastPage == result.currPage;

    const int before = static_cast<int>(reviews_.size());
    reviews_.pop_back();
    for (const auto& review : result.rateList)
        reviews_.push_back({review, {}});
    reviews_.push_back({nullptr, noReviews_ ? kNoMoreReviewsText : kMoreReviewsText});
    if (!result.rateList.empty() && tableView_) {
        std::vector<ui::IndexPath> rows;
        for (int row = before - 1; row <= static_cast<int>(reviews_.size()) - 2; ++row)
            rows.push_back(ui::IndexPath::indexPathForRow(row, kReviewSection));
        tableView_->insertRowsAtIndexPaths(rows, ui::TableViewRowAnimation::None);
    }
    if (noReviews_)
        stopIndicatorWithText(kNoMoreReviewsText, "");
    else
        stopIndicatorWithText(kMoreReviewsText, kLoadMoreArrow);
}

void DetailController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (data)
        ZDTipsManager::sharedManager()->postError(data->errorString);
    if (data && data->publicCMDID == ZDLogicEngine_Detail::kQueryDetail)
        refreshingDetail_ = false;  // the page stays as it was
    if (!data || data->publicCMDID != ZDLogicEngine_rate::kGetRates)
        return;
    isReviewLoading_ = false;
    if (reviewSectionOpen_ && !reviews_.empty())
        stopIndicatorWithText(kReviewsFailedText, "");
}

std::shared_ptr<ui::View> DetailController::createLoadMoreView() {
    const double width = ui::Screen::mainScreen()->bounds().width();
    auto row = ui::View::create({0, 0, width, 42});
    row->setBackgroundColor(ui::Color::clear());

    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(row->bounds());
    button->tag = kLoadMoreButtonTag;
    button->setTitle(std::string(kMoreReviewsText), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setTitleColor(ui::Color::hex(0x333333), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::hex(0xF6F6F6));
    std::weak_ptr<DetailController> weak = self();
    button->addTarget(
        self(),
        [weak](ui::Control& sender, unsigned) {
            if (auto page = weak.lock())
                page->didLoadMoreReviewBtnDown(sender);
        },
        ui::ControlEventTouchDown);
    button->addTarget(
        self(),
        [weak](ui::Control& sender, unsigned) {
            if (auto page = weak.lock())
                page->didLoadMoreReviewBtnClicked(sender);
        },
        ui::ControlEventTouchUpInside);
    row->addSubview(button);

    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    spinner->setFrame({106, 11, 19, 19});
    spinner->setHidesWhenStopped(true);
    spinner->tag = kLoadMoreSpinnerTag;
    row->addSubview(spinner);

    auto arrow = ui::ImageView::create();
    arrow->setImage(ZDImage::imageNamed(kLoadMoreArrow));
    arrow->sizeToFit();
    ui::Rect arrowFrame = arrow->frame();
    arrowFrame.origin = {106, 11};
    arrow->setFrame(arrowFrame);
    arrow->tag = kLoadMoreArrowTag;
    row->addSubview(arrow);

    addOnePixelLineAtPoint({0, 42}, row);
    loadMoreView_ = row;
    return row;
}

void DetailController::startIndicatorWithText(const std::string& text) {
    if (!loadMoreView_)
        return;
    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(loadMoreView_->viewWithTag(kLoadMoreSpinnerTag)))
        spinner->startAnimating();
    if (auto button = std::dynamic_pointer_cast<ui::Button>(loadMoreView_->viewWithTag(kLoadMoreButtonTag)))
        button->setTitle(text, ui::ControlStateNormal);
    if (auto arrow = std::dynamic_pointer_cast<ui::ImageView>(loadMoreView_->viewWithTag(kLoadMoreArrowTag)))
        arrow->setImage(nullptr);
}

void DetailController::stopIndicatorWithText(const std::string& text, const std::string& image) {
    if (!loadMoreView_)
        return;
    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(loadMoreView_->viewWithTag(kLoadMoreSpinnerTag)))
        spinner->stopAnimating();
    if (auto button = std::dynamic_pointer_cast<ui::Button>(loadMoreView_->viewWithTag(kLoadMoreButtonTag)))
        button->setTitle(text, ui::ControlStateNormal);
    if (auto arrow = std::dynamic_pointer_cast<ui::ImageView>(loadMoreView_->viewWithTag(kLoadMoreArrowTag)))
        arrow->setImage(image.empty() ? nullptr : ZDImage::imageNamed(image));
}

void DetailController::resetLoadMoreView() {
    if (noReviews_)
        stopIndicatorWithText(kNoMoreReviewsText, "");
    else
        stopIndicatorWithText(kMoreReviewsText, kLoadMoreArrow);
    if (isReviewLoading_)
        startIndicatorWithText(kLoadingReviewsText);
}

void DetailController::didLoadMoreReviewBtnDown(ui::Control& sender) {
    if (!isReviewLoading_ && !noReviews_)
        sender.setBackgroundColor(ui::Color::hex(0xE2E2E2));
}

void DetailController::didLoadMoreReviewBtnClicked(ui::Control& sender) {
    if (isReviewLoading_)
        return;
    if (!noReviews_)
        loadReviewsWithPage(currentReviewPage_ + 1);
    sender.setBackgroundColor(ui::Color::hex(0xF6F6F6));
}

int DetailController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (section == kTopSection)
        return topView_ ? 1 : 0;
    if (section == kFootSection)
        return footView_ ? 1 : 0;
    if (section == kPropSection)
        return propSectionOpen_ && propsView_ ? 1 : 0;
    return section == kReviewSection && reviewSectionOpen_ ? static_cast<int>(reviews_.size()) : 0;
}

std::optional<double> DetailController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    return (section == kReviewSection || section == kPropSection) && itemDetail_ ? 42.0 : 0.0;
}

std::shared_ptr<ui::View> DetailController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
    return itemDetail_ ? sectionHeader(section) : nullptr;
}

std::shared_ptr<ui::TableViewCell> DetailController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    if (path.section == kTopSection || path.section == kFootSection) {
        const bool top = path.section == kTopSection;
        const char* id = top ? "detailControllerTopID" : "detailControllerFootID";
        auto cell = table.dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, id);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            if (top)
                cell->contentView()->addSubview(topView_);
            else
                cell->contentView()->addSubview(footView_);
        }
        return cell;
    }
    if (path.section == kPropSection) {
        auto cell = table.dequeueReusableCellWithIdentifier("detailControllerPropID");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "detailControllerPropID");
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->contentView()->addSubview(propsView_);
        }
        return cell;
    }
    const ReviewRow& row = reviews_.at(static_cast<size_t>(path.row));
    if (!row.review) {
        auto cell = table.dequeueReusableCellWithIdentifier(kLoadMoreReviewCellID);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kLoadMoreReviewCellID);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->contentView()->addSubview(createLoadMoreView());
        }
        return cell;
    }
    static constexpr char kReviewCellID[] = "DetailReviewCellID";
    auto cell = std::dynamic_pointer_cast<DetailReviewCell>(table.dequeueReusableCellWithIdentifier(kReviewCellID));
    if (!cell)
        cell = DetailReviewCell::create(kReviewCellID);
    cell->configWithReview(row.review);
    return cell;
}

std::optional<double> DetailController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section == kTopSection)
        return topView_ ? topView_->frame().height() : 0.0;
    if (path.section == kFootSection)
        return footView_ ? footView_->frame().height() : 0.0;
    if (path.section == kPropSection)
        return propsView_ ? propsView_->drawInContext(nullptr) : 0.0;
    if (path.section != kReviewSection || path.row >= static_cast<int>(reviews_.size()))
        return 0.0;
    const ReviewRow& row = reviews_[static_cast<size_t>(path.row)];
    return row.review ? DetailReviewCell::cellHeightWithReview(row.review) : 42.0;
}

void DetailController::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath& path) {
    if (path.section == kReviewSection && cell.reuseIdentifier() == kLoadMoreReviewCellID)
        resetLoadMoreView();
}
