#include "UI/Brand/BrandDetailController.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Engine/ZDCouponResponses.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Engine/ZDLogicEngine_Coupon.h"
#include "Logic/Engine/ZDLogicEngine_Egg.h"
#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/DailyBlock.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/DailyBrandController.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace brand_detail {

constexpr double kPullLimit = 66;

std::string money(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

int64_t wholeNumber(const base::Json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number()) return static_cast<int64_t>(value.get<double>());
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const ui::Font& font, const ui::Color& color,
                                 ui::TextAlignment alignment, const std::string& text) {
    auto made = ui::Label::create(frame);
    made->setFont(font);
    made->setTextColor(color);
    made->setTextAlignment(alignment);
    made->setBackgroundColor(ui::Color::clear());
    made->setText(text);
    return made;
}

std::shared_ptr<ui::Image> imageOf(const ZDCacheObject& object) {
    if (object.image()) return object.image();
    return object.data() ? ui::Image::withData(*object.data()) : nullptr;
}

}  // namespace brand_detail

BrandDetailController::~BrandDetailController() {
    ZDLogicEngine_Brand::sharedEngine()->cancelRequest(this);
    ZDLogicEngine_Egg::sharedEngine()->cancelRequest(this);
    for (const auto& downloader : {varDownloaderBg_, varDownloaderItem_})
        if (downloader) downloader->delegate.reset();
    if (holderView) holderView->setDelegate(nullptr);
}

std::shared_ptr<BrandDetailController> BrandDetailController::self() {
    return std::static_pointer_cast<BrandDetailController>(shared_from_this());
}

void BrandDetailController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    view()->setBackgroundColor(ui::Color::white(1, 0.95));
    setTitle("");
    if (userTrackRecordV2 && userTrackRecordV2->listType == "品牌日记" && block) {
        userTrackRecordV2->setListParam(std::to_string(block->brandId), 0);
        userTrackRecordV2->setListParam(block->brandName, 1);
    }
    auto me = self();
    std::weak_ptr<BrandDetailController> weak = me;
    auto makeDownloader = [&](bool head) {
        auto downloader = VariableOrderDownloader::create(20);
        downloader->delegate = weak;
        downloader->useMemoryCache = true;
        downloader->downloadCache = ZDURLCache::permanenceCache();
        downloader->itemFinishedSelector = [weak, head](const ZDCacheObject& object, const std::any& userInfo) {
            auto page = weak.lock();
            auto image = brand_detail::imageOf(object);
            if (!page || !image) return;
            if (head) {
                page->headImage = image;
            } else if (const auto* item = std::any_cast<std::shared_ptr<ZDBrandDetailCategoryItem>>(&userInfo);
                       item && *item) {
                (*item)->itemImgData = image;
            } else {
                return;
            }
            page->layoutBrandDetail();
        };
        return downloader;
    };
    varDownloaderBg_ = makeDownloader(true);
    varDownloaderItem_ = makeDownloader(false);
    const ui::Size size = view()->bounds().size;
    holderView = ui::ScrollView::create({0, 0, size.width, size.height});
    holderView->setBackgroundColor(ui::Color::whiteColor());
    holderView->alwaysBounceVertical = true;
    holderView->setDelegate(me);
    view()->addSubview(holderView);
    headImage.reset();
    loadDetail();
}

void BrandDetailController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->action = "kpv";
    userTrackRecordV2->objectType = "list_id";
    UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
    checkEgg(false);
}

void BrandDetailController::loadDetail() {
    ZDLogicEngine_Brand::sharedEngine()->getBrandDetailById(brandId, self());
}

// --- replies ---------------------------------------------------------------------------------

void BrandDetailController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data) return;
    if (data->publicCMDID == ZDLogicEngine_Coupon::kApplyCoupon) {
        auto reply = std::dynamic_pointer_cast<ZDApplyCouponResponse>(data);
        if (!reply) return;
        if (reply->success)
            ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("coupon_apply_success"));
        else
            ZDTipsManager::sharedManager()->postError(reply->resultMsg);
        return;
    }
    auto reply = std::dynamic_pointer_cast<ZDBrandDetailResponse>(data);
    if (!reply || reply->publicCMDID != ZDLogicEngine_Brand::kBrandDetail) return;
    ZDTipsManager::sharedManager()->cleanUp(false);
    flags.isLoadFailed = false;
    holderView->setContentOffset({0, 0});
    removePullViews();
    brandDetail = reply;
    setTitle(reply->brandName);
    layoutBrandDetail();
    for (const auto& category : reply->categories) {
        for (const auto& item : category->categoryItems) {
            if (auto url = NSURLEX::URLWithStringAddingPercentEscapes(item->itemImg)) {
                varDownloaderItem_->addTask(*url);
                varDownloaderItem_->startTaskAtIndex(varDownloaderItem_->count() - 1, item);
            }
        }
    }
    if (auto url = NSURLEX::URLWithStringAddingPercentEscapes(reply->headImage)) {
        varDownloaderBg_->addTask(*url);
        varDownloaderBg_->startTaskAtIndex(varDownloaderBg_->count() - 1, std::string("head"));
    }
    std::weak_ptr<BrandDetailController> weak = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe("进入店铺", "", "", self(), [weak] {
        if (auto page = weak.lock()) page->enterShop();
    }));
    updatePullBrands();
}

void BrandDetailController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                              const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (request.publicCMDID == ZDLogicEngine_Coupon::kApplyCoupon) {
        // A refused or lost claim says so and leaves the page as it is.
        ZDTipsManager::sharedManager()->postError(data && !data->errorString.empty()
                                                      ? data->errorString
                                                      : base::Bundle::localizedString("common_network_error"));
        return;
    }
    if (request.publicCMDID != ZDLogicEngine_Brand::kBrandDetail) return;
    flags.isLoadFailed = true;
    // The page keeps what it shows, and the shopper may pull again.
    if (brandDetail) layoutBrandDetail();
}

// --- layout ----------------------------------------------------------------------------------

void BrandDetailController::layoutBrandDetail() {
    if (!holderView) return;
    const double w = std::floor(view()->bounds().size.width);
    std::weak_ptr<BrandDetailController> weak = self();
    if (!headImageView) {
        headImageView = ui::Button::buttonWithType(ui::ButtonType::Custom);
        headImageView->setFrame({0, 0, w, 0});
        headImageView->addTarget(self(), [weak](ui::Control&, unsigned) {
            if (auto page = weak.lock()) page->headImgClick();
        }, ui::ControlEventTouchUpInside);
        holderView->addSubview(headImageView);
    }
    double b = 0;
    if (headImage && headImage->size().width > 0) {
        const double height = headImage->size().height * (w / headImage->size().width);
        headImageView->setFrame({0, 0, w, height});
        headImageView->setBackgroundImage(headImage, ui::ControlStateNormal);
        b = std::floor(height);
    }
    if (!categoryView) {
        categoryView = ui::View::create({0, 0, w, 100});
        categoryView->setBackgroundColor(ui::Color::clear());
        holderView->addSubview(categoryView);
    }
    const double hc = layoutCategories();
    categoryView->setFrame({0, b, w, hc});
    if (!couponView) {
        couponView = ui::View::create({0, b + hc, w, 100});
        couponView->setBackgroundColor(ui::Color::clear());
        holderView->addSubview(couponView);
    }
    const double hk = layoutItems();
    couponView->setFrame({0, std::floor(b + hc), w, hk});
    holderView->setContentSize({w, b + hc + hk});
    addPullDownRefreshView();
    addPullUpRefreshView();
    if (!eggImageButton) {
        const ui::Size size = view()->bounds().size;
        eggImageButton = EggLoadImage::create({size.width - 108, size.height - 208, 101, 157});
        eggImageButton->setDelegate(self());
        eggImageButton->setBackgroundColor(ui::Color::clear());
        eggImageButton->setTargetAction(self(), [weak] {
            if (auto page = weak.lock()) page->eggImageButtonClicked();
        });
        eggImageButton->setHidden(true);
        view()->addSubview(eggImageButton);
    }
    checkEgg(true);
    view()->bringSubviewToFront(eggImageButton.get());
}

double BrandDetailController::layoutCategories() {
    using brand_detail::label;
    for (const auto& child : std::vector<std::shared_ptr<ui::View>>(categoryView->subviews())) child->removeFromSuperview();
    if (!brandDetail) return 0;
    const double w = std::floor(view()->bounds().size.width);
    const std::string coin = base::Bundle::localizedString("common_coin_type");
    std::weak_ptr<BrandDetailController> weak = self();
    double y = 0;
    for (size_t c = 0; c < brandDetail->categories.size(); ++c) {
        const auto& category = brandDetail->categories[c];
        categoryView->addSubview(label({15, y + 25, w, 20}, ui::Font::boldSystemFont(17), ui::Color::black(),
                                       ui::TextAlignment::Left, category->categoryName));
        auto desc = label({15, y + 55, 290, 0}, ui::Font::systemFont(12), ui::Color::black(), ui::TextAlignment::Left,
                          category->categoryDesc);
        desc->setNumberOfLines(0);
        desc->setLineBreakMode(ui::LineBreakMode::WordWrap);
        const double h = std::min(100.0, desc->sizeThatFits({290, 100}).height);
        desc->setFrame({15, y + 55, 290, h});
        categoryView->addSubview(desc);
        y = y + 55 + h;
        const auto& items = category->categoryItems;
        for (size_t p = 0; p <= items.size() / 2; ++p) {
            const double top = y + 8;
            double tallest = -1;
            for (size_t side = 0; side < 2; ++side) {
                const size_t index = 2 * p + side;
                if (index >= items.size()) continue;
                const auto& item = items[index];
                const double x = side == 0 ? 15 : 162;
                double hp = 80;
                auto picture = ZDImageView::create();
                if (item->itemImgData && item->itemImgData->size().width > 0) {
                    hp = 143 / item->itemImgData->size().width * item->itemImgData->size().height;
                    picture->setImage(item->itemImgData);
                } else {
                    picture->setBackgroundColor(ui::Color::lightGray());
                }
                picture->setFrame({x, top, 143, hp});
                categoryView->addSubview(picture);
                auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
                button->setFrame({x, top, 143, hp + 60});
                button->tag = static_cast<int>(100 * c + index);
                button->addTarget(self(), [weak](ui::Control& control, unsigned) {
                    if (auto page = weak.lock()) page->toItemDetailPage(control.tag);
                }, ui::ControlEventTouchUpInside);
                categoryView->addSubview(button);
                categoryView->addSubview(label({x, top + hp + 8, 143, 16}, ui::Font::boldSystemFont(11),
                                               ui::Color::black(), ui::TextAlignment::Left, item->itemName));
                categoryView->addSubview(label({x, top + hp + 24, 143, 16}, ui::Font::systemFont(10), ui::Color::black(),
                                               ui::TextAlignment::Left,
                                               "价格：" + coin + brand_detail::money(item->itemPrice)));
                tallest = std::max(tallest, hp);
            }
            // The taller of the pair moves the cursor, so no row runs into the next.
            y = tallest >= 0 ? top + tallest + 40 : y + 8;
        }
    }
    return y;
}

double BrandDetailController::layoutItems() {
    using brand_detail::label;
    for (const auto& child : std::vector<std::shared_ptr<ui::View>>(couponView->subviews())) child->removeFromSuperview();
    if (!brandDetail || brandDetail->coupons.empty()) return 25;
    const double w = std::floor(view()->bounds().size.width);
    const std::string coin = base::Bundle::localizedString("common_coin_type");
    couponView->addSubview(
        label({10, 25, w, 20}, ui::Font::boldSystemFont(11), ui::Color::black(), ui::TextAlignment::Left, "店铺优惠券"));
    auto line = ui::ImageView::create({85, 30, 223, 11});
    line->setImage(ZDImage::imageNamed("darev_icon_story_line"));
    couponView->addSubview(line);
    std::weak_ptr<BrandDetailController> weak = self();
    const auto& coupons = brandDetail->coupons;
    for (size_t index = 0; index < coupons.size(); ++index) {
        const auto& coupon = coupons[index];
        const double y = 49 + 96.0 * static_cast<double>(index / 2);
        const bool right = index % 2 == 1;
        const double dx = right ? 145 : 0;
        auto card = ui::ImageView::create({right ? 158.0 : 10.0, y, 151, 99});
        card->setImage(ZDImage::imageNamed("darev_icon_story_bg"));
        couponView->addSubview(card);
        const ui::Color grey = ui::Color::hex(0xA8A8A8), red = ui::Color::hex(0xBE0909);
        couponView->addSubview(label({15 + dx, y + 9, 145, 20}, ui::Font::systemFont(12), grey, ui::TextAlignment::Center,
                                     coupon->shopName));
        couponView->addSubview(label({25 + dx, y + 23, 30, 60}, ui::Font::systemFont(18), red, ui::TextAlignment::Center, coin));
        couponView->addSubview(label({50 + dx, y + 20, 115, 60}, ui::Font::boldSystemFont(30), red, ui::TextAlignment::Left,
                                     brand_detail::money(coupon->discount)));
        // The condition and the expiry share the card's foot: each as wide as its text, so a
        // longer condition ("满99元可用") is never cut.
        auto condition = label({15 + dx, y + 75, 0, 20}, ui::Font::systemFont(10), grey, ui::TextAlignment::Left,
                               coupon->condition);
        condition->setFrame({15 + dx, y + 75, std::ceil(condition->sizeThatFits({200, 20}).width), 20});
        couponView->addSubview(condition);
        auto expiry = label({0, y + 75, 0, 20}, ui::Font::systemFont(10), grey, ui::TextAlignment::Right,
                            coupon->endTime + "到期");
        const double expiryWidth = std::ceil(expiry->sizeThatFits({200, 20}).width);
        expiry->setFrame({155 + dx - expiryWidth, y + 75, expiryWidth, 20});
        couponView->addSubview(expiry);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(card->frame());
        button->tag = static_cast<int>(index);
        button->addTarget(self(), [weak](ui::Control& control, unsigned) {
            if (auto page = weak.lock()) page->getCouponClick(control.tag);
        }, ui::ControlEventTouchUpInside);
        couponView->addSubview(button);
    }
    return 57 + 100.0 * static_cast<double>((coupons.size() + 1) / 2);
}

// --- opening things --------------------------------------------------------------------------

void BrandDetailController::enterShop() {
    if (!brandDetail || brandDetail->shopId.empty()) return;
    UserTrackManagerV2::ctrlClicked("Button-Brand-Shop", UTPage(*this));
    auto shop = ShopController::initWithShopId(brandDetail->shopId, std::nullopt, std::nullopt);
    if (!shop) return;
    shop->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(shop, true);
}

void BrandDetailController::toItemDetailPage(int tag) {
    if (!brandDetail || tag < 0) return;
    const size_t c = static_cast<size_t>(tag / 100), i = static_cast<size_t>(tag % 100);
    if (c >= brandDetail->categories.size() || i >= brandDetail->categories[c]->categoryItems.size()) return;
    auto detail = DetailController::create();
    detail->setItemID(brandDetail->categories[c]->categoryItems[i]->itemId);
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

// --- coupons ---------------------------------------------------------------------------------

void BrandDetailController::getCouponClick(int tag) {
    UserTrackManagerV2::ctrlClicked("Button-Brand-Coupon", UTPage(*this));
    if (!brandDetail || tag < 0 || static_cast<size_t>(tag) >= brandDetail->coupons.size()) return;
    if (ZAPI::isLoggedIn()) {
        tryApplyCoupon(brandDetail->coupons[static_cast<size_t>(tag)]);
        return;
    }
    portableLogin = ZDPortableLogin::create();
    portableLogin->infoTag = tag;
    portableLogin->delegate = self();
    portableLogin->showLoginBox();
}

void BrandDetailController::zdPortableLoginSuccess(ZDPortableLogin& box) {
    if (!brandDetail || box.infoTag < 0 || static_cast<size_t>(box.infoTag) >= brandDetail->coupons.size()) return;
    tryApplyCoupon(brandDetail->coupons[static_cast<size_t>(box.infoTag)]);
}

void BrandDetailController::tryApplyCoupon(const std::shared_ptr<ZDBrandDetailCoupon>& coupon) {
    if (!coupon) return;
    ZDLogicEngine_Coupon::sharedEngine()->applyCouponFromActivity(brand_detail::wholeNumber(coupon->activityId),
                                                                  brand_detail::wholeNumber(coupon->sellerId), self());
}

// --- previous and next -----------------------------------------------------------------------

void BrandDetailController::updatePullBrands() {
    auto diary = dbDelegate.lock();
    prevBlock = diary ? diary->getPrevBrands(block) : nullptr;
    nextBlock = diary ? diary->getNextBrands(block) : nullptr;
    addPullDownRefreshView();
    addPullUpRefreshView();
}

void BrandDetailController::removePullViews() {
    if ((prevLoadView && prevLoadView->superview()) || (nextLoadView && nextLoadView->superview()))
        holderView->setContentInset({0, 0, 0, 0});
    if (prevLoadView) prevLoadView->removeFromSuperview();
    if (nextLoadView) nextLoadView->removeFromSuperview();
    prevLoadView.reset();
    nextLoadView.reset();
}

std::shared_ptr<EGORefreshTableHeaderView> BrandDetailController::makePullView(bool down) {
    const double w = view()->bounds().size.width;
    const ui::Size holder = holderView->bounds().size;
    const double y = down ? -65 : std::max(holder.height, holderView->contentSize().height);
    auto pull = EGORefreshTableHeaderView::create({0, y, w, 65}, down ? "darev_icon_timeline_down" : "darev_icon_timeline_up",
                                                  ui::Color::hex(0x6E6E6E));
    const std::string prefix = down ? "brand_down_refresh_" : "brand_up_refresh_";
    pull->setStatusText(base::Bundle::localizedString(prefix + "normal"), EGOOPullRefreshNormal);
    pull->setStatusText(base::Bundle::localizedString(prefix + "pulling"), EGOOPullRefreshPulling);
    pull->setStatusText(base::Bundle::localizedString(prefix + "loading"), EGOOPullRefreshLoading);
    const auto& neighbour = down ? prevBlock : nextBlock;
    pull->canTriggerRefresh = neighbour != nullptr;
    if (!neighbour) {
        // Nothing to step to: only the no-topic line shows, never an invitation to release.
        for (int state : {EGOOPullRefreshNormal, EGOOPullRefreshPulling, EGOOPullRefreshLoading})
            pull->setStatusText("", state);
        if (auto arrow = pull->arrowImage()) arrow->setHidden(true);
    }
    if (pull->lastUpdatedLabel()) pull->lastUpdatedLabel()->setHidden(true);
    if (auto status = pull->statusLabel()) {
        status->setFont(ui::Font::systemFont(12));
        status->setTextColor(ui::Color::hex(0x333333));
        status->shadowColor = ui::Color::whiteColor();
        status->shadowOffset = {0, 1};
        const double textWidth = std::ceil(status->sizeThatFits({1000, 20}).width);
        status->setFrame(down ? ui::Rect{310 - textWidth, 39, textWidth, 20} : ui::Rect{10, 6, textWidth, 20});
        if (auto arrow = pull->arrowImage(); arrow && neighbour)
            arrow->setFrame(down ? ui::Rect{310 - textWidth - 17, 43, 12, 12} : ui::Rect{10 + textWidth + 5, 10, 12, 12});
        auto name = ui::Label::create(down ? ui::Rect{10, 18, 300, 20} : ui::Rect{10, 28, 300, 20});
        name->autoresizingMask = ui::Autoresizing::FlexibleWidth;
        name->setFont(ui::Font::boldSystemFont(12));
        name->setTextColor(status->textColor());
        name->shadowColor = status->shadowColor;
        name->shadowOffset = status->shadowOffset;
        name->setBackgroundColor(status->backgroundColor());
        name->setTextAlignment(down ? ui::TextAlignment::Right : ui::TextAlignment::Left);
        name->setText(neighbour ? neighbour->brandName
                                : base::Bundle::localizedString(prefix + "no_topic"));
        pull->addSubview(name);
    }
    if (auto spinner = pull->activityView())
        spinner->setFrame(down ? ui::Rect{20, 25, 20, 20} : ui::Rect{280, 20, 20, 20});
    pull->setDelegate(self());
    pull->refreshLastUpdatedDate();
    holderView->addSubview(pull);
    return pull;
}

void BrandDetailController::addPullDownRefreshView() {
    if (prevLoadView) prevLoadView->removeFromSuperview();
    prevLoadView = makePullView(true);
}

void BrandDetailController::addPullUpRefreshView() {
    if (nextLoadView) nextLoadView->removeFromSuperview();
    nextLoadView = makePullView(false);
}

void BrandDetailController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    using brand_detail::kPullLimit;
    const double offset = scrollView.contentOffset().y;
    const double holderHeight = scrollView.bounds().size.height;
    if (prevLoadView && offset < -kPullLimit) {
        scrollView.setContentOffset({0, -kPullLimit});
    } else if (nextLoadView && nextLoadView->frame().origin.y - holderHeight - offset < -kPullLimit) {
        scrollView.setContentOffset({0, nextLoadView->frame().origin.y - holderHeight + kPullLimit});
    } else {
        if (prevLoadView) prevLoadView->egoRefreshScrollViewDidScroll(scrollView);
        if (nextLoadView) nextLoadView->egoRefreshScrollViewDidScroll(scrollView);
    }
}

void BrandDetailController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (prevLoadView) prevLoadView->egoRefreshScrollViewDidEndDragging(scrollView);
    if (nextLoadView) nextLoadView->egoRefreshScrollViewDidEndDragging(scrollView);
}

void BrandDetailController::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) {
    if (&view == prevLoadView.get() && prevBlock) {
        scrollToPrev = true;
        flags.isToNext = false;
        block = prevBlock;
    } else if (&view == nextLoadView.get() && nextBlock) {
        scrollToPrev = false;
        flags.isToNext = true;
        block = nextBlock;
    } else {
        return;
    }
    brandId = std::to_string(block->hasDetail);
    loadDetail();
}

bool BrandDetailController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) { return false; }

std::optional<base::Date> BrandDetailController::egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) {
    return base::Date::now();
}

// --- surprise egg ----------------------------------------------------------------------------

int64_t BrandDetailController::eggBrandId() const {
    if (brandDetail && brandDetail->brandId > 0) return brandDetail->brandId;
    if (block && block->brandId >= 1) return block->brandId;
    return 0;
}

void BrandDetailController::checkEgg(bool fromLayout) {
    const int64_t target = eggBrandId();
    if (target == 0 || !eggImageButton) return;
    eggValid = ZDLocalEggManager::sharedManager()->validEgg(kEggKindBrand, target);
    if (!fromLayout) {
        eggImageButton->setHidden(!(eggValid && eggIconShown_));
        return;
    }
    if (eggValid) {
        if (target != eggTagetId) {
            eggIconShown_ = false;
            eggImageButton->loadImage(eggValid->eggIcon);
            eggTagetId = target;
        }
    } else {
        eggImageButton->setHidden(true);
        eggTagetId = target;
    }
}

void BrandDetailController::imageDidDownload() {
    if (!eggImageButton) return;
    eggIconShown_ = true;
    eggImageButton->setHidden(false);
    view()->bringSubviewToFront(eggImageButton.get());
    if (eggValid) ZDLogicEngine_Egg::sharedEngine()->traceAppear(eggValid->eggId, self());
}

void BrandDetailController::imageDidFailed() {
    eggIconShown_ = false;
    if (eggImageButton) eggImageButton->setHidden(true);
}

void BrandDetailController::eggImageButtonClicked() {
    if (eggValid) {
        auto egg = eggValid;
        auto alert = EggAlertView::create(egg->popStyle, egg->popTitle, egg->popContent,
                                          {egg->actionBtnTitle, egg->cancelBtnTitle}, self());
        alert->show();
        ZDLogicEngine_Egg::sharedEngine()->traceClick(egg->eggId, self());
        ZDLocalEggManager::sharedManager()->invalidData(egg->eggId, eggBrandId());
    }
    if (eggImageButton) eggImageButton->setHidden(true);
}

void BrandDetailController::eggAlertClickedButtonAtIndex(EggAlertView&, int index) {
    if (index != 1 || !eggValid) return;
    // The egg's action comes from the server's egg list: it opens only what outside strings may.
    ZDShellServices::shared().doOutsideAction(nullptr, eggValid->action, navigationController(), base::Json());
}
