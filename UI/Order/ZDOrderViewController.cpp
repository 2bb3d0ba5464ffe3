#include "UI/Order/ZDOrderViewController.h"

#include <algorithm>
#include <cstdio>

#include "Assist/UIColorEX.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCartOrderPostMode.h"
#include "Logic/Gateway/KVPromotionEX.h"
#include "Logic/Gateway/KVPromotionManagerEX.h"
#include "Logic/Gateway/KVShippingAddress.h"
#include "Logic/Gateway/ZOZEShippingAddressListRequestEX.h"
#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"
#include "Logic/Gateway/ZOZEBuildConfirmOrderInfoRequest.h"
#include "Logic/Gateway/ZOZECreateOrderRequestEX.h"
#include "Logic/Gateway/ZOZEGetOrdersVureroIdsRequest.h"
#include "Logic/Gateway/ZOZEQueryCartListSectionEX.h"
#include "Logic/Gateway/ZOZEQueryTradeBuyRequestEX.h"
#include "Logic/Gateway/KVCartItemEXV2.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Payment/QuixPaylib.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/ZDAddressDetailViewController.h"
#include "UI/Order/OrderPayIdsCaller.h"
#include "UI/Order/VureroManager.h"
#include "UI/Order/ZDSplitOrderViewController.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace {

constexpr double kOrderLineHeight = 24;
constexpr double kOrderBarHeight = 50;
constexpr char kPaidText[] = "支付成功";
constexpr char kUnpaidText[] = "订单未支付，可在待付款订单中继续支付";
constexpr char kConfirmFailedText[] = "订单确认失败，请稍后重试";
constexpr char kCreateFailedText[] = "创建订单失败，请稍后重试";
constexpr char kPayIdFailedText[] = "订单暂时不能支付，请稍后重试";
constexpr char kNoAddressText[] = "请先选择收货地址";
constexpr char kNoAddressesCode[] = "ADDRESS_EMPTY";

std::weak_ptr<ZDOrderViewController>& payingFormSlot() {
    static std::weak_ptr<ZDOrderViewController> slot;
    return slot;
}

std::string yuan(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

std::string orderErrorText(VADODServer& request, const std::string& fallback) {
    auto error = request.responseError();
    auto text = error ? error->errorString() : std::nullopt;
    return text && !text->empty() ? *text : fallback;
}

// The refusals a different address can cure: none in the book, the one asked for gone, none in
// the chosen delivery area, or an area the item is not sold in.
bool addressCanCure(VADODServer& request) {
    auto error = request.responseError();
    if (!error) return false;
    for (const char* code : {kNoAddressesCode, "FAIL_BIZ_ADDRESS_NOT_FOUND", "FAIL_BIZ_ADDRESS_NOT_IN_AREA",
                             "FAIL_BIZ_AREA_NOT_SUPPORT"})
        if (error->errorCode == code) return true;
    return false;
}

bool noAddresses(VADODServer& request) {
    auto error = request.responseError();
    return error && error->errorCode == kNoAddressesCode;
}

std::string addressLine(const KVShippingAddress& address) {
    return "收货人：" + address.fullName + "  " + address.mobile;
}

}  // namespace

std::shared_ptr<ZDOrderViewController> ZDOrderViewController::create() { return initWithFormType(kFormBuyNow); }

std::shared_ptr<ZDOrderViewController> ZDOrderViewController::initWithFormType(int formType) {
    auto form = ZDViewController::create<ZDOrderViewController>();
    form->formType_ = formType;
    form->hidesBottomBarWhenPushed = true;
    form->edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    return form;
}

std::shared_ptr<ZDOrderViewController> ZDOrderViewController::initWithTradeModel(const OrderTradeModel& model,
                                                                                 int formType) {
    auto form = initWithFormType(formType);
    form->tradeModel_ = model;
    return form;
}

std::shared_ptr<ZDOrderViewController> ZDOrderViewController::payingForm() { return payingFormSlot().lock(); }

void ZDOrderViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle("确认订单");
    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xF2F2F2));

    scrollView_ = ui::ScrollView::create({0, 0, bounds.size.width, bounds.size.height - kOrderBarHeight});
    scrollView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->addSubview(scrollView_);

    totalLabel_ = ui::Label::create({10, bounds.size.height - kOrderBarHeight, bounds.size.width - 130, kOrderBarHeight});
    totalLabel_->setFont(ui::Font::boldSystemFont(16));
    totalLabel_->setTextColor(UIColorEX::colorWithHexValue(0xFF5000));
    totalLabel_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin;
    view()->addSubview(totalLabel_);

    submitButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    submitButton_->setFrame({bounds.size.width - 110, bounds.size.height - kOrderBarHeight + 6, 100, kOrderBarHeight - 12});
    submitButton_->setBackgroundColor(UIColorEX::colorWithHexValue(0xFF5000));
    submitButton_->setTitle(std::string("提交订单"), ui::ControlStateNormal);
    submitButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    submitButton_->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin;
    submitButton_->setEnabled(false);
    submitButton_->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) { submitOrder(); },
                             ui::ControlEventTouchUpInside);
    view()->addSubview(submitButton_);

    observePaymentNotifications();
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    LoginWrapper::ensureLoginedWithHandler([weak] {
        if (auto form = weak.lock())
            form->loadOrder();
    });
}

void ZDOrderViewController::observePaymentNotifications() {
    // Only the form that handed its payment to the payment app takes the app's answer.
    VureroManager::observePaymentAppAnswers(
        sharedFromThis(), [this] { return awaitsPaymentApp(); },
        [this](bool success) { success ? finishPayment(true) : confirmWithServer(); });
}

// --- confirmation ---------------------------------------------------------------------------

void ZDOrderViewController::loadOrder() {
    if (submitting_ || paying_)
        return;
    confirmed_ = false;
    if (submitButton_)
        submitButton_->setEnabled(false);
    ZDTipsManager::sharedManager()->postLoading("加载中...");
    if (formType_ == kFormCart)
        confirmCart();
    else
        confirmBuyNow();
}

void ZDOrderViewController::confirmBuyNow() {
    auto query = ZOZEQueryTradeBuyRequestEX::create();
    if (formType_ == kFormTradeBuy) {
        query->itemId = tradeModel_.itemId;
        if (!tradeModel_.skuId.empty() && tradeModel_.skuId != "0")
            query->skuId = tradeModel_.skuId;
        query->quantity = tradeModel_.quantity;
        if (!tradeModel_.sellerId.empty())
            query->sellerId = tradeModel_.sellerId;
        if (!tradeModel_.unionId.empty())
            query->unionId = tradeModel_.unionId;
        query->tgKey = tgKey_;
    } else {
        query->itemId = std::to_string(itemId_);
        if (skuId_ != 0)
            query->skuId = std::to_string(skuId_);
        query->quantity = static_cast<uint32_t>(std::max(amount_, 1));
        if (sellerId_ != 0)
            query->sellerId = std::to_string(sellerId_);
        if (!unionId.empty())
            query->unionId = unionId;
        if (cycleCount_ > 0) {
            query->cycleCount = std::to_string(cycleCount_);
            query->cycleInterval = std::to_string(cycleInterval_);
        }
    }
    // The sheet's choices are priced and ordered as chosen, on either form.
    if (!service_.empty())
        query->serviceId = service_;
    if (divisionCode_ != 0)
        query->divisionCode = std::to_string(divisionCode_);
    query->preorder = isPreorder_;
    query->includeDeliver = true;
    // An address the shopper chose receives the order at its city's price.
    if (chosenAddress_ && !chosenAddress_->deliverId.empty())
        query->queryAddressWithDeliverId(chosenAddress_->deliverId);
    else
        query->queryDefaultAddress();
    query->setDelegate(std::static_pointer_cast<ZDOrderViewController>(sharedFromThis()));
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    query->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        auto form = weak.lock();
        auto* typed = dynamic_cast<ZOZEQueryTradeBuyRequestEX*>(&request);
        if (!form || !typed)
            return;
        auto result = typed->buildResult();
        if (!result || result->hidden.is_null() || !result->deliverList || result->deliverList->empty() ||
            !result->deliverList->front()->address) {
            form->showConfirmFailure(kConfirmFailedText, true, false);
            return;
        }
        form->tradeBuy_ = result;
        const auto& delivery = *result->deliverList->front();
        std::vector<std::string> lines;
        lines.push_back(addressLine(*form->shownAddress()));
        lines.push_back("收货地址：" + form->shownAddress()->fullAddress());
        lines.push_back(result->title.value_or(""));
        if (result->skuDesc && !result->skuDesc->empty())
            lines.push_back(*result->skuDesc);
        if (result->periodicDesc && !result->periodicDesc->empty())
            lines.push_back("周期购：" + *result->periodicDesc);
        if (result->preorder)
            lines.push_back("预订商品：到货后发货");
        double unit = result->unitPrice > 0 ? result->unitPrice : result->price;
        // A plan's price is for all its deliveries of one piece each.
        const bool plan = result->periodicDesc && !result->periodicDesc->empty();
        lines.push_back(std::string(plan ? "整期价：¥" : "单价：¥") + yuan(unit) + " × " + std::to_string(result->quantity));
        if (result->serviceDesc && !result->serviceDesc->empty()) {
            lines.push_back("服务：" + *result->serviceDesc + " ¥" + yuan(result->servicePrice) + " × " +
                            std::to_string(result->quantity));
            unit += result->servicePrice;
        }
        double post = 0;
        if (!delivery.postages.empty()) {
            const auto& postage = *delivery.postages.front();
            post = std::strtod(postage.price.c_str(), nullptr);
            lines.push_back("运费：" + postage.desc + " ¥" + postage.price);
        }
        if (result->promotionManager && result->promotionManager->promotions)
            for (const auto& promotion : *result->promotionManager->promotions)
                lines.push_back("优惠：" + promotion->name + " " + promotion->description);
        form->showLines(std::move(lines), yuan(unit * result->quantity + post));
    };
    query->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        if (auto form = weak.lock())
            form->showConfirmFailure(orderErrorText(request, kConfirmFailedText), addressCanCure(request),
                                     noAddresses(request));
    };
    query->sendRequest();
}

void ZDOrderViewController::confirmCart() {
    auto confirm = ZOZEBuildConfirmOrderInfoRequestEXV2::create();
    confirm->cartIds = cartIdsString_;
    confirm->setDelegate(std::static_pointer_cast<ZDOrderViewController>(sharedFromThis()));
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    confirm->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        auto form = weak.lock();
        auto* typed = dynamic_cast<ZOZEBuildConfirmOrderInfoRequestEXV2*>(&request);
        if (!form || !typed)
            return;
        auto result = typed->buildConfirmOrderInfoResult();
        if (!result || !result->address || !result->cartSectionList || result->cartSectionList->empty()) {
            form->showConfirmFailure(kConfirmFailedText, true, false);
            return;
        }
        form->cartConfirm_ = result;
        std::vector<std::string> lines;
        lines.push_back(addressLine(*form->shownAddress()));
        lines.push_back("收货地址：" + form->shownAddress()->fullAddress());
        double total = 0;
        for (const auto& section : *result->cartSectionList) {
            if (section->shopOwner)
                lines.push_back("卖家：" + section->shopOwner->nick);
            for (const auto& item : section->cartItems) {
                lines.push_back(item->title.value_or(""));
                // The chosen SKU's properties, as the buy-now form names them.
                if (item->skuInfo && !item->skuInfo->empty())
                    lines.push_back(*item->skuInfo);
                // The line's promotion price is for all its pieces, in cents, services included:
                // the unit price shows, and the services apart with their share of it, as the
                // buy-now form shows them.
                const double lineCents = std::strtod(item->promPrice.value_or("0").c_str(), nullptr);
                const double unitCents = item->quantity > 0 ? lineCents / item->quantity : lineCents;
                const std::string services = base::jsonString(item->cartItemDisplayPart, "serviceDesc");
                const double serviceCents =
                    services.empty() ? 0 : std::strtod(base::jsonString(item->cartItemDisplayPart, "servicePrice").c_str(), nullptr);
                lines.push_back("¥" + yuan((unitCents - serviceCents) / 100) + " × " + std::to_string(item->quantity));
                if (!services.empty())
                    lines.push_back("服务：" + services + " ¥" + yuan(serviceCents / 100) + " × " +
                                    std::to_string(item->quantity));
            }
            if (section->defaultPost) {
                lines.push_back("运费：" + section->defaultPost->name + " ¥" + section->defaultPost->postFeeText());
                total += section->defaultPost->postFeeValue();
            }
            total += std::strtod(section->orderTotalPrice.value_or("0").c_str(), nullptr) / 100;
            if (section->activity)
                lines.push_back("优惠：" + section->activity->name);
        }
        form->showLines(std::move(lines), yuan(total));
    };
    confirm->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        if (auto form = weak.lock())
            form->showConfirmFailure(orderErrorText(request, kConfirmFailedText), addressCanCure(request),
                                     noAddresses(request));
    };
    confirm->sendRequest();
}

void ZDOrderViewController::showLines(std::vector<std::string> lines, const std::string& total) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    shownLines_ = std::move(lines);
    totalText_ = "合计：¥" + total;
    confirmed_ = true;
    if (!scrollView_)
        return;
    // A copy: removing a view changes the list being walked.
    const auto shown = scrollView_->subviews();
    for (const auto& view : shown)
        view->removeFromSuperview();
    const double width = scrollView_->bounds().size.width;
    double y = 10;
    for (const auto& line : shownLines_) {
        auto label = ui::Label::create({10, y, width - 20, kOrderLineHeight});
        label->setFont(ui::Font::systemFont(14));
        label->setTextColor(UIColorEX::colorWithHexValue(0x333333));
        label->setText(line);
        scrollView_->addSubview(label);
        y += kOrderLineHeight;
    }
    scrollView_->setContentSize({width, y + 10});
    // The two address lines are one tap target.
    addressButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    addressButton_->setFrame({0, 10, width, 2 * kOrderLineHeight});
    addressButton_->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    addressButton_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto form = weak.lock()) form->chooseAddress();
    }, ui::ControlEventTouchUpInside);
    scrollView_->addSubview(addressButton_);
    totalLabel_->setText(totalText_);
    submitButton_->setHidden(false);
    submitButton_->setEnabled(true);
}

void ZDOrderViewController::showConfirmFailure(const std::string& message, bool offerAddress, bool noAddresses) {
    showFailure(message);
    if (!scrollView_ || confirmed_)
        return;
    // Nothing to confirm: the reason stays on the form. When another address may cure it (none
    // yet, none in the chosen area), the way to choose or add one goes with it.
    const auto shown = scrollView_->subviews();
    for (const auto& view : shown)
        view->removeFromSuperview();
    addressButton_.reset();
    const double width = scrollView_->bounds().size.width;
    auto reason = ui::Label::create({10, 10, width - 20, 2 * kOrderLineHeight});
    reason->setFont(ui::Font::systemFont(14));
    reason->setTextColor(UIColorEX::colorWithHexValue(0x333333));
    reason->setNumberOfLines(2);
    reason->setText(message);
    scrollView_->addSubview(reason);
    if (offerAddress) {
        addressButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        addressButton_->setFrame({10, 20 + 2 * kOrderLineHeight, width - 20, kOrderLineHeight + 12});
        addressButton_->setBackgroundColor(ui::Color::whiteColor());
        addressButton_->setTitle(std::string("选择或新增收货地址"), ui::ControlStateNormal);
        addressButton_->setTitleColor(UIColorEX::colorWithHexValue(0xFF5000), ui::ControlStateNormal);
        std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
        // With an empty book the editor of a first address opens at once.
        addressButton_->addTarget(sharedFromThis(), [weak, noAddresses](ui::Control&, unsigned) {
            auto form = weak.lock();
            if (!form) return;
            if (noAddresses) form->addFirstAddress();
            else form->chooseAddress();
        }, ui::ControlEventTouchUpInside);
        scrollView_->addSubview(addressButton_);
    }
    if (totalLabel_)
        totalLabel_->setText("");
    if (submitButton_)
        submitButton_->setHidden(true);
}

void ZDOrderViewController::showFailure(const std::string& message) {
    submitting_ = false;
    ZDTipsManager::sharedManager()->postError(message);
    if (submitButton_)
        submitButton_->setEnabled(confirmed_);
}

// --- address ---------------------------------------------------------------------------------

std::shared_ptr<KVShippingAddress> ZDOrderViewController::shownAddress() const {
    if (chosenAddress_) return chosenAddress_;
    if (formType_ == kFormCart) return cartConfirm_ ? cartConfirm_->address : nullptr;
    if (!tradeBuy_ || !tradeBuy_->deliverList || tradeBuy_->deliverList->empty()) return nullptr;
    return tradeBuy_->deliverList->front()->address;
}

void ZDOrderViewController::chooseAddress() {
    if (submitting_ || paying_) return;
    auto request = ZOZEShippingAddressListRequestEX::create();
    request->setDelegate(std::static_pointer_cast<ZDOrderViewController>(sharedFromThis()));
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    auto open = [weak](std::optional<KVShippingAddressList> addresses) {
        auto form = weak.lock();
        auto navigation = form ? form->navigationController() : nullptr;
        if (!navigation) return;
        auto list = ZDAddressListViewController::initWithType(ZDAddressListViewController::kTypeSelect,
                                                              std::move(addresses));
        list->delegate = form;
        if (auto shown = form->shownAddress()) list->selectedDivision = shown->deliverId;
        navigation->pushViewController(list, true);
    };
    request->requestDidFinishSelector = [open](VADODServerDelegate&, VADODServer& sent) {
        auto* typed = dynamic_cast<ZOZEShippingAddressListRequestEX*>(&sent);
        if (typed) open(typed->buildAddressListResult());
    };
    // Without addresses (or without an answer) the list asks for itself and offers the editor.
    request->requestDidFailedSelector = [open](VADODServerDelegate&, VADODServer&) { open(std::nullopt); };
    request->sendRequest();
}

void ZDOrderViewController::addFirstAddress() {
    if (submitting_ || paying_) return;
    auto navigation = navigationController();
    if (!navigation) return;
    auto editor = ZDAddressDetailViewController::initWithType(ZDAddressDetailViewController::kTypeNew);
    editor->setDelegate(std::static_pointer_cast<ZDOrderViewController>(sharedFromThis()));
    navigation->pushViewController(editor, true);
}

bool ZDOrderViewController::zdAddressDetailViewControllerTypeShippingAddress(
    ZDAddressDetailViewController&, int type, const std::shared_ptr<KVShippingAddress>& address) {
    // A created address receives the order; one left unsaved changes nothing.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (type == ZDAddressDetailViewController::kTypeNew && address && !address->deliverId.empty()) {
        chosenAddress_ = address;
        loadOrder();
    }
    return true;
}

bool ZDOrderViewController::zdAddressListViewControllerBack(ZDAddressListViewController&,
                                                            const std::shared_ptr<KVShippingAddress>& division,
                                                            bool shouldReloadOrder) {
    const std::string before = shownAddress() ? shownAddress()->deliverId : std::string();
    chosenAddress_ = division;
    const std::string after = shownAddress() ? shownAddress()->deliverId : std::string();
    if (shouldReloadOrder || before != after) loadOrder();
    return true;
}

// --- creation -------------------------------------------------------------------------------

void ZDOrderViewController::submitOrder() {
    if (!confirmed_ || submitting_ || paying_)
        return;
    // No order goes out without an address of the shopper's own.
    if (!shownAddress() || shownAddress()->deliverId.empty()) {
        ZDTipsManager::sharedManager()->postMessage(kNoAddressText);
        return;
    }
    submitting_ = true;
    submitButton_->setEnabled(false);
    ZDTipsManager::sharedManager()->postLoading("正在提交订单...");
    if (formType_ == kFormCart)
        createCartOrder();
    else
        createBuyNowOrder();
}

void ZDOrderViewController::createBuyNowOrder() {
    auto create = ZOZECreateOrderRequestEX::create();
    create->setHidden(tradeBuy_->hidden);
    create->setPromotionManager(tradeBuy_->promotionManager);
    const auto& delivery = *tradeBuy_->deliverList->front();
    if (!delivery.postages.empty())
        create->shipping = delivery.postages.front()->shipping;
    create->addressId = shownAddress()->deliverId;
    if (!ttid_.empty())
        create->ttid = ttid_;
    if (formType_ == kFormTradeBuy && !tradeModel_.memo.empty())
        create->memo = tradeModel_.memo;
    // The group buy the shopper joined: the order is made at its price.
    if (tgKey_ && !tgKey_->empty())
        create->fkbKey = *tgKey_;
    create->setDelegate(std::static_pointer_cast<ZDOrderViewController>(sharedFromThis()));
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    create->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        auto form = weak.lock();
        auto* typed = dynamic_cast<ZOZECreateOrderRequestEX*>(&request);
        if (!form || !typed)
            return;
        auto created = typed->buildeCreateTradeResult();
        if (!created || created->bizOrderId.empty()) {
            form->showFailure(kCreateFailedText);
            return;
        }
        form->createdOrderIds_ = {created->bizOrderId};
        form->payOrders(form->createdOrderIds_);
    };
    create->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        if (auto form = weak.lock())
            form->showFailure(orderErrorText(request, kCreateFailedText));
    };
    create->sendRequest();
}

void ZDOrderViewController::createCartOrder() {
    auto create = ZOZECreateCartOrderRequestEXV2::create();
    create->addressId = shownAddress()->deliverId;
    for (const auto& section : *cartConfirm_->cartSectionList) {
        create->addItemHiddenDataArray(section->getItemHiddenDataArray());
        create->addCartOrderInfo(section->getCartInfo(section->defaultPost ? section->defaultPost->mode : ""));
    }
    create->manifestPart = cartConfirm_->manifest;
    create->setDelegate(std::static_pointer_cast<ZDOrderViewController>(sharedFromThis()));
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    create->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        auto form = weak.lock();
        auto* typed = dynamic_cast<ZOZECreateCartOrderRequestEXV2*>(&request);
        if (!form || !typed)
            return;
        auto created = typed->buildResult();
        auto ids = created ? created->getBizOrderIdArray() : std::vector<std::string>();
        if (ids.empty()) {
            form->showFailure(kCreateFailedText);
            return;
        }
        form->createdOrderIds_ = ids;
        form->payOrders(ids);
    };
    create->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& request) {
        if (auto form = weak.lock())
            form->showFailure(orderErrorText(request, kCreateFailedText));
    };
    create->sendRequest();
}

// --- payment --------------------------------------------------------------------------------

void ZDOrderViewController::payOrders(const std::vector<std::string>& orderIds) {
    // The server hands out the payment ids of orders that can still be paid.
    payIdsCaller_ = std::make_shared<OrderPayIdsCaller>();
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    payIdsCaller_->finished = [weak](const std::vector<std::string>& payIds) {
        if (auto form = weak.lock())
            form->payIdsReady(payIds);
    };
    payIdsCaller_->failed = [weak] {
        if (auto form = weak.lock())
            form->payIdsFailed();
    };
    payIdsRequest_ = ZOZEGetOrdersVureroIdsRequest::create();
    payIdsRequest_->setOrderIds(orderIds);
    payIdsRequest_->setDelegate(payIdsCaller_);
    payIdsRequest_->sendRequest();
}

void ZDOrderViewController::payIdsFailed() {
    // The order exists but cannot be paid now: it waits in the unpaid list.
    submitting_ = false;
    ZDTipsManager::sharedManager()->postError(kPayIdFailedText);
    finishPayment(false);
}

void ZDOrderViewController::payIdsReady(const std::vector<std::string>& payIds) {
    if (std::none_of(payIds.begin(), payIds.end(), [](const std::string& id) { return !id.empty(); })) {
        payIdsFailed();
        return;
    }
    ZDTipsManager::sharedManager()->cleanUp(false);
    submitting_ = false;
    paying_ = true;
    payingFormSlot() = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    VureroManager::vaultorWithTradeIds(
        payIds,
        [weak](const std::string& result) {
            if (auto form = weak.lock())
                form->paymentResult(result);
        },
        weak);
}

void ZDOrderViewController::paymentResult(const std::string& result) {
    if (!paying_)
        return;
    // The web cashier's result reaches this screen only: the others hear of it through the
    // payment notifications once it is settled (the shell posts them for the payment app).
    announceResult_ = true;
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    VureroManager::settleResult(result, createdOrderIds_, std::static_pointer_cast<ZDOrderViewController>(sharedFromThis()),
                                [weak](bool paid) {
                                    if (auto form = weak.lock())
                                        form->finishPayment(paid);
                                });
}

void ZDOrderViewController::confirmWithServer() {
    std::weak_ptr<ZDOrderViewController> weak = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    VureroManager::confirmPaidWithServer(createdOrderIds_, std::static_pointer_cast<ZDOrderViewController>(sharedFromThis()),
                                         [weak](bool paid) {
                                             if (auto form = weak.lock())
                                                 form->finishPayment(paid);
                                         });
}

void ZDOrderViewController::finishPayment(bool paid) {
    paying_ = false;
    if (announceResult_)
        base::NotificationCenter::defaultCenter().postNotificationName(paid ? _ZDVureroSuccessNotification_
                                                                            : _ZDVureroFailNotification_);
    announceResult_ = false;
    base::Json ids = base::Json::array();
    for (const auto& id : createdOrderIds_)
        ids.push_back(id);
    const base::Json data = {{"state", paid ? 0 : 1}, {"orderIds", ids}};
    auto self = std::static_pointer_cast<ZDOrderViewController>(sharedFromThis());
    if (auto delegate = delegate_.lock(); delegate && delegate->zdOrderViewControllerData(*self, data))
        return;
    // The order list takes the form's place: the shopper sees where the order now stands.
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto list = ZDSplitOrderViewController::initWithOrderType(paid ? ZDSplitOrderViewController::kAwaitingShipment
                                                                   : ZDSplitOrderViewController::kAwaitingPayment);
    auto stack = navigation->viewControllers();
    auto at = std::find(stack.begin(), stack.end(), self);
    if (at == stack.end())
        return;
    *at = list;
    stack.erase(std::next(at), stack.end());
    navigation->setViewControllers(stack, true);
    // On the next turn, on the order list: the form takes its screen's tips with it as it goes.
    // (A delegate that took over, or the screen that took the form away, shows its own.)
    base::RunLoop::main().postDelayed(0, list, [paid] {
        auto tips = ZDTipsManager::sharedManager();
        if (paid)
            tips->postSuccess(kPaidText);
        else
            tips->postMessage(kUnpaidText);
    });
}

bool ZDOrderViewController::awaitsPaymentApp() const {
    // The library keeps a payment while it shows its web cashier (whose result comes back to
    // this screen directly); one it handed to the payment app is no longer its own, and the
    // app's answer comes through the shell's notifications.
    return paying_ && payingForm().get() == this && !QuixPaylib::shareLib()->isPaying();
}
