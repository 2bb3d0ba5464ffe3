// The purchase sheet's confirm action: the checks of the shopper's choice, in order, each
// with its own message; then buying at once (the app-server form, or the gateway trade-buy
// form, a running group buy joined first) or adding the line to the server cart (logged in)
// or the local cart, with the attribution record of a sheet opened from a channel.
//
// The local cart line keeps its services as "<name>:<price in hundredths>" pieces joined by
// ",", the form the cart reads, so their prices count in the cart's totals. Only the sheet
// whose order form is paying reacts to a payment result, going back to the screen it was
// opened from.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/ZDLocalBagManager.h"
#include "Logic/Engine/KVBagGroup.h"
#include "Logic/Engine/ZDCartResponses.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDDetailTrade.h"
#include "Logic/Engine/ZDLogicEngine_Cart.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/ZOZEFkGroupJoinReqeust.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/PurchaseController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/Order/OrderTradeModel.h"
#include "UI/Order/TradeManager.h"
#include "UI/Order/ZDOrderViewController.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace purchase_buy {

std::string formatted(std::string format, const std::vector<std::string>& arguments) {
    size_t next = 0;
    for (size_t at = format.find('%'); at != std::string::npos && next < arguments.size(); at = format.find('%', at)) {
        size_t end = at + 1;
        while (end < format.size() && std::string("0123456789.l").find(format[end]) != std::string::npos) ++end;
        if (end >= format.size()) break;
        if (std::string("@dDiu").find(format[end]) == std::string::npos) {
            at = end + 1;
            continue;
        }
        format.replace(at, end - at + 1, arguments[next]);
        at += arguments[next].size();
        ++next;
    }
    return format;
}

}  // namespace purchase_buy

bool PurchaseController::checkSku() {
    const ZDDetail& detail = *itemDetail_;
    if (selectedSku_ || !detail.sku || detail.sku->skus.empty()) return true;
    for (const auto& row : skuViews_) {
        if (row->selectedIndex() != -1) continue;
        const auto found = detail.sku->propsMap.find(std::to_string(static_cast<uint64_t>(row->pid)));
        if (found == detail.sku->propsMap.end() || !found->second || found->second->name.empty()) return true;
        ZDTipsManager::sharedManager()->postMessage(
            purchase_buy::formatted(base::Bundle::localizedString("purchase_hint_no_sku_ftm"), {found->second->name}));
        return false;
    }
    return true;
}

bool PurchaseController::checkCount() {
    const ZDDetail& detail = *itemDetail_;
    const auto tips = ZDTipsManager::sharedManager();
    const int64_t q = quantity();
    if (q == 0) {
        tips->postMessage(base::Bundle::localizedString("purchase_hint_no_quantity"));
        return false;
    }
    if (const auto limits = detail.getLimitCount(selectedSkuId())) {
        if (limits->size() == 1) {
            if ((*limits)[0] > 0 && q > (*limits)[0]) {
                tips->postMessage(base::Bundle::localizedString("purchase_hint_limit_count"));
                return false;
            }
        } else if (limits->size() == 2) {
            const int64_t most = (*limits)[0], fewest = (*limits)[1];
            if (fewest == 0 && most != 0 && q > most) {
                tips->postMessage(base::Bundle::localizedString("purchase_hint_limit_count"));
                return false;
            }
            if (fewest != 0 && most != 0 && (q > most || q < fewest)) {
                tips->postMessage(purchase_buy::formatted(base::Bundle::localizedString("purchase_hint_limit_periodic"),
                                                          {std::to_string(fewest), std::to_string(most)}));
                return false;
            }
            if (fewest != 0 && most == 0 && q < fewest) {
                tips->postMessage(std::to_string(fewest) + "件起售");
                return false;
            }
        }
    }
    if (q > detail.getSKUInventoryCount(selectedSku_)) {
        tips->postMessage(base::Bundle::localizedString("purchase_hint_invalid_quantity"));
        return false;
    }
    if (detail.trade && detail.trade->isPreOrder() && detail.restriction) {
        const auto entry = detail.restriction->getDefaultAmoutRestrction();
        if (entry && entry->type == 4 && entry->remainTimes == 0) {
            tips->postMessage("您已经使用了" + std::to_string(entry->limitTimes) + "次提前入场的机会，无法购买无线专场商品了");
            return false;
        }
    }
    return true;
}

void PurchaseController::confirmPurchasePressed() {
    if (locatingForShopper_) return;  // the sheet is about to show the shopper's prices
    const std::string itemText = itemDetail_->item ? std::to_string(static_cast<uint64_t>(itemDetail_->item->itemID)) : "0";
    const base::Json record = userTrackRecordV2 ? userTrackRecordV2->convertToDictionary() : base::Json();
    if (isImmediatelyBuy) {
        UserTrackManagerV2::ctrlClicked("Button-ConfirmImdiatelyBuy", UTPage(*this), record);
    } else {
        UserTrackManagerV2::ctrlClicked("Button-ConfirmAddToShoppingCart", UTPage(*this), record);
        UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "gocart", "item_id", itemText, "购物车",
                                                        UTPage(*this));
    }
    if (!checkSku() || !checkCount()) return;
    if (!itemDetail_->canSellSKU(selectedSkuId())) {
        ZDTipsManager::sharedManager()->postError("该商品不支持在该区域购买");
        return;
    }
    if (userTrackRecordV2) userTrackRecordV2->setMidParam(std::to_string(static_cast<uint64_t>(selectedSkuId())), "sku_id");
    if (isImmediatelyBuy) {
        // Logged out, the sheet shows the item where a visitor sees it; the order goes to the
        // shopper's default address and is priced there, so after the login the item is asked
        // again for the shopper (unless the shopper picked the area).
        const bool relocate = !ZAPI::isLoggedIn() && isAreaPriced() && currentDivisionId_ == 0;
        std::weak_ptr<PurchaseController> weak = self();
        LoginWrapper::ensureLoginedWithHandler([weak, relocate] {
            auto sheet = weak.lock();
            if (!sheet) return;
            if (relocate)
                sheet->locateForShopper();
            else
                sheet->immediateBuy();
        });
        return;
    }
    char quantityText[16];
    std::snprintf(quantityText, sizeof quantityText, "%u", quantity_);
    addToCartList(itemDetail_, selectedSku_, quantityText);
}

// --- buy now -----------------------------------------------------------------------------------

void PurchaseController::immediateBuy() {
    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshMyDarevOrdersNotification);
    const ZDDetail& detail = *itemDetail_;
    const auto tips = ZDTipsManager::sharedManager();
    if (detail.trade && detail.trade->isVirtual()) {
        tips->postMessage(base::Bundle::localizedString("OrderForm_item_limit"));
        return;
    }
    if (zdBuymark_ == -2 && !(detail.trade && detail.trade->isPresell())) {
        tips->postMessage(base::Bundle::localizedString("OrderForm_item_limit"));
        return;
    }
    if (detail.fkb && detail.fkb->status <= 2) {
        fkGroupJoinRequest();
        return;
    }
    if (zdBuymark_ >= 0) {
        if (!unionId.empty())
            zozeBuy(detail.trade, std::nullopt);
        else
            zundabuy();
    } else if (zdBuymark_ == -1) {
        zozeBuy(detail.trade, std::nullopt);
    } else {
        zundabuy();
    }
}

void PurchaseController::pushOrderForm(const std::shared_ptr<ZDOrderViewController>& form) {
    orderForm_ = form;
    if (auto navigation = navigationController()) navigation->pushViewController(form, true);
}

void PurchaseController::zundabuy() {
    const ZDDetail& detail = *itemDetail_;
    auto form = ZDOrderViewController::create();
    form->setDelegate(self());
    form->setItemId(detail.item ? detail.item->itemID : 0);
    std::vector<std::string> tags;
    if (detail.item && detail.item->tagText.is_array())
        for (const auto& tag : detail.item->tagText)
            if (tag.is_string()) tags.push_back(tag.get<std::string>());
    form->setItemTagTexts(tags);
    form->setFestivalItemType(detail.price ? detail.price->festivalItemType : 0);
    form->setSellerId(detail.seller ? detail.seller->userId : 0);
    form->setAmount(static_cast<int32_t>(quantity_));
    if (detail.periodicOrder && periodIndex_ >= 0 &&
        static_cast<size_t>(periodIndex_) < detail.periodicOrder->itemList.size() &&
        detail.periodicOrder->itemList[static_cast<size_t>(periodIndex_)]) {
        const auto& plan = *detail.periodicOrder->itemList[static_cast<size_t>(periodIndex_)];
        form->setCycleCount(plan.periodicity);
        form->setCycleInterval(plan.deliveryInterval);
    }
    form->setSkuId(selectedSkuId());
    form->setTtid(ttid);
    passChoices(*form);
    pushOrderForm(form);
}

void PurchaseController::passChoices(ZDOrderViewController& form) {
    const ZDDetail& detail = *itemDetail_;
    form.setService(selectedServicesString());
    // A delivery area the shopper chose in the sheet's picker goes with the order, which is then
    // for that area at its price; without one the order goes to the default address.
    const bool areaShown = detail.salesTerritory && !detail.salesTerritory->isAllEnable;
    form.setDivisionCode(areaShown ? currentDivisionId_ : 0);
    form.setIsPreorder(detail.trade && detail.trade->isPreOrder());
}

void PurchaseController::zozeBuy(const std::shared_ptr<ZDDetailTrade>& trade, const std::optional<std::string>& tgKey) {
    const ZDDetail& detail = *itemDetail_;
    OrderTradeModel model;
    model.itemId = std::to_string(detail.item ? detail.item->itemID : 0);
    model.skuId = std::to_string(selectedSkuId());
    model.sellerId = std::to_string(detail.seller ? detail.seller->userId : 0);
    model.unionId = unionId;
    model.quantity = quantity();
    auto form = ZDOrderViewController::initWithTradeModel(model, ZDOrderViewController::kFormTradeBuy);
    form->setDelegate(self());
    form->setTradeInfo(trade);
    form->setUnionId(unionId);
    // The services, the delivery area and the pre-order go with the trade-buy as with the
    // app-server form: the order is priced and made as the sheet showed it.
    passChoices(*form);
    if (detail.fkb && detail.fkb->status <= 2) form->setTgKey(tgKey);
    pushOrderForm(form);
}

void PurchaseController::fkGroupJoinRequest() {
    auto request = ZOZEFkGroupJoinReqeust::create();
    request->setItemId(std::to_string(itemDetail_->item ? itemDetail_->item->itemID : 0));
    request->setDelegate(self());
    request->requestDidFinishSelector = VADODServer::selector(&PurchaseController::fkReqeustSuccess);
    request->requestDidFailedSelector = VADODServer::selector(&PurchaseController::fkReqeustFail);
    request->sendRequest();
}

void PurchaseController::fkReqeustSuccess(ZOZEFkGroupJoinReqeust& request) {
    const auto result = request.buildFkGroupJoin();
    if (result && result->resultCode == 1) {
        if (!result->key.empty())
            zozeBuy(itemDetail_->trade, result->key);
        else
            zundabuy();
        return;
    }
    ZDTipsManager::sharedManager()->postError(result ? result->message : "");
}

void PurchaseController::fkReqeustFail(ZOZEFkGroupJoinReqeust& request) {
    const auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : "");
}

bool PurchaseController::zdOrderViewControllerData(ZDOrderViewController& form, const base::Json&) {
    // Back on the sheet: the form the shopper paid in goes.
    auto navigation = navigationController();
    if (!navigation || navigation->topViewController().get() != &form) return false;
    navigation->popViewControllerAnimated(false);
    return true;
}

void PurchaseController::leaveAfterPayment(const std::string& text, bool paid) {
    auto form = orderForm_.lock();
    // Only the sheet whose form is paying reacts, and only while that form is on its stack.
    if (!form || ZDOrderViewController::payingForm() != form) return;
    auto navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    const auto at = std::find(stack.begin(), stack.end(), self());
    if (at == stack.end() || at == stack.begin()) return;
    const std::shared_ptr<ui::ViewController> landing = *(at - 1);
    navigation->popToViewController(landing, false);
    // On the next turn, on the screen the shopper lands on: the sheet and its form take their
    // screens' tips with them as they go.
    base::RunLoop::main().postDelayed(0, landing, [text, paid] {
        if (paid)
            ZDTipsManager::sharedManager()->postSuccess(text);
        else
            ZDTipsManager::sharedManager()->postError(text);
    });
}

void PurchaseController::actionVureroSuccess() {
    leaveAfterPayment(base::Bundle::localizedString("Vurero_Success_Msg"), true);
}

void PurchaseController::actionVureroFail() {
    leaveAfterPayment(base::Bundle::localizedString("Vurero_Fail_Msg"), false);
}

// --- the cart -----------------------------------------------------------------------------------

void PurchaseController::addToCartList(const std::shared_ptr<ZDDetail>& detail, const std::shared_ptr<ZDDetailItemSku>& sku,
                                       const std::string& quantityText) {
    if (ZAPI::isLoggedIn())
        addToNetworkCart(detail, sku, quantityText);
    else
        addToLocalCart(detail, sku, quantityText);
    if (ttid.empty()) return;
    const std::string itemText = std::to_string(static_cast<uint64_t>(detail->item ? detail->item->itemID : 0));
    const std::string skuText = std::to_string(static_cast<uint64_t>(sku ? sku->skuID : 0));
    DBTradeModel record;
    record.trade_id = itemText + ":" + skuText;
    record.item_id = itemText;
    record.sku_id = skuText;
    record.vaziri_id = unionId;
    record.ttid = ttid;
    const auto trades = TradeManager::sharedInstance();
    if (trades->queryModel(record.trade_id))
        trades->updateModel(record);
    else
        trades->insertModel(record);
}

void PurchaseController::addToNetworkCart(const std::shared_ptr<ZDDetail>& detail,
                                          const std::shared_ptr<ZDDetailItemSku>& sku, const std::string& quantityText) {
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshShopCartNotification);
    const bool market = detail->trade && detail->trade->isSupermarket();
    const int64_t seller = detail->seller ? detail->seller->userId : 0;
    const bool services = detail->service && detail->service->hasService();
    ZDLogicEngine_Cart::sharedEngine()->addCartItem(
        market ? std::optional(std::to_string(seller)) : std::nullopt,
        std::to_string(detail->item ? detail->item->itemID : 0), std::to_string(sku ? sku->skuID : 0), quantityText,
        std::to_string(deliveryDivisionId()), services ? std::optional(selectedServicesString()) : std::nullopt, "0",
        self());
}

std::string PurchaseController::localServicesText() {
    // One "<name><option>:<price in hundredths>" piece per chosen option, as the cart reads it.
    std::string text;
    const auto& service = itemDetail_->service;
    for (const auto& row : serviceViews_) {
        if (!row->serviceItemPrice || !service) continue;
        const auto options = row->serviceItemPrice->getServiceSkuPriceList();
        const int count = options.empty() ? 1 : static_cast<int>(options.size());
        for (int i = 0; i < count; ++i) {
            auto button = row->optionButton(i);
            if (!button || !button->isSelected()) continue;
            const int64_t serviceId = options.empty() ? row->serviceItemPrice->serviceId : options[static_cast<size_t>(i)]->serviceId;
            const int64_t optionId = options.empty() ? 0 : options[static_cast<size_t>(i)]->serviceSKUId;
            const double price = options.empty() ? row->getSelectedServicePrice()
                                                 : service->getServicePriceByServiceId(serviceId, optionId, selectedSkuId());
            std::string name = service->getServiceNameByServiceId(serviceId).value_or("") +
                               service->getServiceSKUNameByServiceId(serviceId, optionId).value_or("");
            std::erase(name, ':');
            std::erase(name, ',');
            char cents[32];
            std::snprintf(cents, sizeof cents, "%.0f", price * 100);
            text += (text.empty() ? "" : ",") + name + ":" + cents;
        }
    }
    return text;
}

void PurchaseController::addToLocalCart(const std::shared_ptr<ZDDetail>& detail, const std::shared_ptr<ZDDetailItemSku>& sku,
                                        const std::string& quantityText) {
    const auto store = ZDLocalBagManager::sharedManager();
    const bool market = detail->trade && detail->trade->isSupermarket();
    const bool full = market ? store->getDarevMarketBagCount() >= ZDLocalBagManager::getSupermarketCartCapacity()
                             : store->getBagCount() >= ZDLocalBagManager::getNormalCartCapacity();
    if (full) {
        ZDTipsManager::sharedManager()->postMessage(base::Bundle::localizedString("MEMBER_CART_ITEM_OVER_MAX_NUM_Format"));
        return;
    }
    const std::string seller = std::to_string(detail->seller ? detail->seller->userId : 0);
    KVBagGroupInfo group;
    group.groupType = "shop";
    group.groupId = seller;
    group.groupTitle = detail->seller ? detail->seller->nick : "";

    KVBagGroupItem line;
    line.itemDisplayPart = std::make_shared<KVBagGroupItemDisplayPart>();
    line.itemDisplayPart->title = detail->item ? detail->item->title : "";
    line.itemDisplayPart->pic = detail->item && !detail->item->images.empty() ? detail->item->images.front() : "";
    std::string skuInfo;
    std::string chosenPicture;
    if (sku && detail->sku)
        for (const auto& value : detail->sku->getProps(sku->propPath)) {
            skuInfo += value->propName + ":" + (!value->valueAlias.empty() ? value->valueAlias : value->valueName) + " ";
            if (chosenPicture.empty())
                chosenPicture = value->imgUrl;
        }
    // The line shows what the shopper chose, as the server's cart does: the first chosen value
    // with a picture of its own (a colour), else the item's main picture.
    if (!chosenPicture.empty())
        line.itemDisplayPart->pic = chosenPicture;
    line.itemDisplayPart->skuInfo = skuInfo;
    const int pieces = std::atoi(quantityText.c_str());
    line.itemDisplayPart->quantity = pieces;
    line.price = std::make_shared<KVBagGroupItemPrice>();
    char money[64];
    std::snprintf(money, sizeof money, "%0.2f", unitPrice_ * 100);
    line.price->unitPrice = money;
    std::snprintf(money, sizeof money, "%0.2f", unitPrice_ * 100 * pieces);
    line.price->tprice = money;
    line.itemHiddenPart = std::make_shared<KVBagGroupItemHiddenPart>();
    auto& hidden = *line.itemHiddenPart;
    hidden.itemId = std::to_string(static_cast<uint64_t>(detail->item ? detail->item->itemID : 0));
    hidden.skuId = std::to_string(static_cast<uint64_t>(sku ? sku->skuID : 0));
    hidden.serviceId = selectedServicesString();
    hidden.cartId = ZDLocalBagManager::localCartId(hidden.itemId, hidden.skuId);
    hidden.isMarket = market;
    hidden.maxQuantity = std::to_string(hidden.skuId == "0" ? (detail->inventory ? detail->inventory->totalQuantity : 0)
                                                            : detail->getSKUInventoryCount(sku));
    hidden.unionId = unionId;
    hidden.divisionCode = std::to_string(deliveryDivisionId());
    line.additionalDisplayPart = base::Json{{"售后服务", localServicesText()}};
    line.shop = std::make_shared<KVBagGroupItemShop>();
    line.shop->sellerId = seller;
    store->add2Bag(group, line);

    if (userTrackRecordV2 && !userTrackRecordV2->listType.empty())
        UserTrackManagerV2::sharedInstance()->insertUserTrackRecord(std::to_string(detail->item ? detail->item->itemID : 0),
                                                                   sku ? sku->skuID : 0, *userTrackRecordV2);
    addedToCart();
    if (auto counts = ZDShellServices::shared().countNotification()) counts->addLocalShopCart();
}

void PurchaseController::addedToCart() {
    if (type_ != 0) return;
    // Told before the sheet leaves, so the page below has heard it when it appears again.
    auto navigation = navigationController();
    base::NotificationCenter::defaultCenter().postNotificationName(ZDPurchaseAddCartSuccessNotification, self());
    if (navigation) navigation->popViewControllerAnimated(true);
}

void PurchaseController::cartReplied(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data) {
    if (request.publicCMDID != ZDLogicEngine_Cart::kAddCart) return;
    ZDTipsManager::sharedManager()->cleanUp(true);
    auto reply = std::dynamic_pointer_cast<ZDCartAddResponse>(data);
    if (!reply) return;
    if (reply->retCode != 0) {
        ZDTipsManager::sharedManager()->postError(
            !reply->retMsg.empty() ? reply->retMsg : base::Bundle::localizedString("CART_ADD_FAILED"));
        return;
    }
    if (userTrackRecordV2 && !userTrackRecordV2->listType.empty())
        UserTrackManagerV2::sharedInstance()->insertUserTrackRecord(
            std::to_string(itemDetail_->item ? itemDetail_->item->itemID : 0),
            reply->skuId ? std::to_string(*reply->skuId) : std::string("0"), *userTrackRecordV2);
    addedToCart();
    // The server cart has a new line: its count, and so the cart tab's dot, follows.
    if (auto counts = ZDShellServices::shared().countNotification())
        counts->getCountWithType(CountNotification::kShopCart, CountNotification::kCausePurchase);
}

void PurchaseController::cartFailed(ZDURLRequest& request, const std::shared_ptr<ZDResponseError>& data) {
    if (request.publicCMDID != ZDLogicEngine_Cart::kAddCart) return;
    std::string text = data ? data->errorString : "";
    if (data && data->errorCode == -1 && text.find("购物车已满") != std::string::npos)
        text = base::Bundle::localizedString("CART_FULL");
    ZDTipsManager::sharedManager()->postError(!text.empty() ? text : base::Bundle::localizedString("CART_ADD_FAILED"));
}
