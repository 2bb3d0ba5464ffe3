// The order confirmation form: shows what the shopper is about to buy (the address, the lines,
// the postage, the promotions and the total), creates the order when the shopper submits it,
// gets the order's payment ids and pays through the payment library (the web cashier, or the
// payment app when one is installed). After the payment it tells its delegate; a delegate that
// does not take over leaves the form to show the order list in its place (paid orders under
// "awaiting shipment", unpaid ones under "awaiting payment", where they can be paid later).
//
// Forms:
//   0  buy now, made with initWithFormType(0) and the purchase sheet's setters;
//   1  the gateway trade-buy form, made with initWithTradeModel(model, 1);
//   2  cart lines, made with initWithFormType(2), setCartIdsString and setMarketSellerId.
// The address lines open the shopper's addresses to choose another one (or to add, edit and
// delete them); the order then goes to the chosen address. A shopper without any address is
// asked for one (the form's row opens the editor of a first address), and nothing is submitted
// before an address of the shopper's own receives the order.
//
// Forms 0 and 1 confirm through the gateway's trade-buy preparation and create the order with
// its hidden order data; form 2 confirms the named cart lines and creates one order per seller.
// Forms 0 and 1 hand the sheet's services, delivery division and pre-order flag (form 0 also
// its periodic plan; form 1 the key of the group buy joined, which the creation passes on) to
// the preparation, which prices and orders them (or refuses a choice it cannot honour); the
// form shows them, and the default address in the chosen division receives the order.
//
// A payment's result is believed only when the payment service signed it for this very
// payment, or when the server lists the order as paid. Only the form that started a payment
// reacts to its result (payingForm() names it), also when the payment app answers through the
// shell's payment notifications. A result from the web cashier is announced to the rest of
// the app with the same notifications ("_ZDVureroSuccessNotification_" once believed paid,
// else "_ZDVureroFailNotification_"), as the shell announces the payment app's.
//
// Contract: main thread only; made with the initialisers below. Logged out, the form asks for
// a login first and confirms after it. The delegate is not retained.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "UI/MyCenter/ZDAddressDetailViewController.h"
#include "UI/MyCenter/ZDAddressListViewController.h"
#include "UI/Order/OrderTradeModel.h"
#include "base/Json.h"

class ZDDetailTrade;
class ZDOrderViewController;
class ZOZEQueryTradeBuyResultEX;
class ZOZEBuildConfirmOrderInfoResultEXV2;
class ZOZEGetOrdersVureroIdsRequest;
class OrderPayIdsCaller;
namespace ui {
class Button;
class Label;
class ScrollView;
}

class ZDOrderViewControllerDelegate {
public:
    virtual ~ZDOrderViewControllerDelegate() = default;
    // After a payment has ended. `data`: {"state": 0 paid, 1 not paid; "orderIds": the
    // orders' ids}. True when the delegate took over the navigation (the form then does
    // nothing more); false (the default) lets the form show the order list.
    virtual bool zdOrderViewControllerData(ZDOrderViewController& /*form*/, const base::Json& /*data*/) {
        return false;
    }
};

class ZDOrderViewController : public ZDViewController,
                              public ZDAddressListViewControllerDelegate,
                              public ZDAddressDetailViewControllerDelegate {
public:
    static constexpr int kFormBuyNow = 0;
    static constexpr int kFormTradeBuy = 1;
    static constexpr int kFormCart = 2;

    static std::shared_ptr<ZDOrderViewController> create();  // form 0 (the plain initialiser)
    static std::shared_ptr<ZDOrderViewController> initWithFormType(int formType);
    static std::shared_ptr<ZDOrderViewController> initWithTradeModel(const OrderTradeModel& model, int formType);
    std::string className() const override { return "ZDOrderViewController"; }

    // The form whose payment is open or ended last; null when none or it has gone.
    static std::shared_ptr<ZDOrderViewController> payingForm();

    // The purchase sheet's setters.
    void setDelegate(const std::shared_ptr<ZDOrderViewControllerDelegate>& delegate) { delegate_ = delegate; }
    void setItemId(int64_t itemId) { itemId_ = itemId; }
    void setItemTagTexts(std::vector<std::string> texts) { itemTagTexts_ = std::move(texts); }
    void setFestivalItemType(int32_t type) { festivalItemType_ = type; }
    void setSellerId(int64_t sellerId) { sellerId_ = sellerId; }
    void setAmount(int32_t amount) { amount_ = amount; }
    void setIsPreorder(bool preorder) { isPreorder_ = preorder; }
    void setCycleCount(int32_t count) { cycleCount_ = count; }
    void setCycleInterval(int32_t interval) { cycleInterval_ = interval; }
    void setSkuId(int64_t skuId) { skuId_ = skuId; }
    void setService(const std::string& serviceIds) { service_ = serviceIds; }
    void setTtid(const std::string& ttid) { ttid_ = ttid; }
    void setDivisionCode(int64_t divisionCode) { divisionCode_ = divisionCode; }
    void setTradeInfo(std::shared_ptr<ZDDetailTrade> trade) { tradeInfo_ = std::move(trade); }
    void setUnionId(const std::string& id) { unionId = id; }
    void setTgKey(const std::optional<std::string>& key) { tgKey_ = key; }
    // The cart screen's setters.
    void setCartIdsString(const std::string& cartIds) { cartIdsString_ = cartIds; }
    void setMarketSellerId(const std::optional<std::string>& sellerId) { marketSellerId_ = sellerId; }

    void viewDidLoad() override;

    // Confirms the order again (at load, after a login, or when the shopper retries).
    void loadOrder();
    // Creates the order and pays it.
    void submitOrder();

    int formType() const { return formType_; }
    const OrderTradeModel& tradeModel() const { return tradeModel_; }
    const std::weak_ptr<ZDOrderViewControllerDelegate>& delegate() const { return delegate_; }
    int64_t itemId() const { return itemId_; }
    int64_t skuId() const { return skuId_; }
    int64_t sellerId() const { return sellerId_; }
    int32_t amount() const { return amount_; }
    bool isPreorder() const { return isPreorder_; }
    int32_t cycleCount() const { return cycleCount_; }
    int32_t cycleInterval() const { return cycleInterval_; }
    const std::string& service() const { return service_; }
    const std::string& ttid() const { return ttid_; }
    int64_t divisionCode() const { return divisionCode_; }
    const std::optional<std::string>& tgKey() const { return tgKey_; }
    const std::string& cartIdsString() const { return cartIdsString_; }
    const std::optional<std::string>& marketSellerId() const { return marketSellerId_; }
    const std::vector<std::string>& itemTagTexts() const { return itemTagTexts_; }
    int32_t festivalItemType() const { return festivalItemType_; }

    // What the form shows, for its readers and tests.
    bool isConfirmed() const { return confirmed_; }
    const std::vector<std::string>& shownLines() const { return shownLines_; }
    const std::string& totalText() const { return totalText_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
    // The orders the form created; empty before.
    const std::vector<std::string>& createdOrderIds() const { return createdOrderIds_; }
    // While a payment is open.
    bool isPaying() const { return paying_; }

    // The payment's end, from the payment library or the shell's notifications.
    void paymentResult(const std::string& result);

    // The address row: fetches the shopper's addresses and opens them to choose from, the one
    // in use marked (also when nothing could be confirmed). The chosen address then receives
    // the order.
    void chooseAddress();
    bool zdAddressListViewControllerBack(ZDAddressListViewController& list,
                                         const std::shared_ptr<KVShippingAddress>& division,
                                         bool shouldReloadOrder) override;
    // Without any address: the editor of a first one, which then receives the order.
    void addFirstAddress();
    bool zdAddressDetailViewControllerTypeShippingAddress(ZDAddressDetailViewController& editor, int type,
                                                          const std::shared_ptr<KVShippingAddress>& address) override;
    // The address the order goes to: the one chosen, else the one the confirmation offered.
    std::shared_ptr<KVShippingAddress> shownAddress() const;
    const std::shared_ptr<ui::Button>& addressButton() const { return addressButton_; }

private:
    void confirmBuyNow();
    void confirmCart();
    void showLines(std::vector<std::string> lines, const std::string& total);
    void createBuyNowOrder();
    void createCartOrder();
    void payOrders(const std::vector<std::string>& orderIds);
    void payIdsReady(const std::vector<std::string>& payIds);
    void payIdsFailed();
    void confirmWithServer();
    void finishPayment(bool paid);
    // Whether this screen's payment is in the payment app's hands.
    bool awaitsPaymentApp() const;
    void showFailure(const std::string& message);
    // A confirmation that failed: its reason on the form and, when `offerAddress`, the row to
    // choose or add another address (which adds a first one at once when `noAddresses`).
    void showConfirmFailure(const std::string& message, bool offerAddress, bool noAddresses);
    void observePaymentNotifications();

    int formType_ = kFormBuyNow;
    OrderTradeModel tradeModel_;
    std::weak_ptr<ZDOrderViewControllerDelegate> delegate_;
    int64_t itemId_ = 0, sellerId_ = 0, skuId_ = 0, divisionCode_ = 0;
    std::vector<std::string> itemTagTexts_;
    int32_t festivalItemType_ = 0, amount_ = 1, cycleCount_ = 0, cycleInterval_ = 0;
    bool isPreorder_ = false;
    std::string service_, ttid_, cartIdsString_;
    std::optional<std::string> tgKey_, marketSellerId_;
    std::shared_ptr<ZDDetailTrade> tradeInfo_;

    std::shared_ptr<KVShippingAddress> chosenAddress_;
    std::shared_ptr<ui::Button> addressButton_;
    std::shared_ptr<ZOZEQueryTradeBuyResultEX> tradeBuy_;
    std::shared_ptr<ZOZEBuildConfirmOrderInfoResultEXV2> cartConfirm_;
    bool confirmed_ = false, submitting_ = false, paying_ = false;
    bool announceResult_ = false;  // the result came from the web cashier
    std::vector<std::string> shownLines_;
    std::string totalText_;
    std::vector<std::string> createdOrderIds_;
    std::shared_ptr<ZOZEGetOrdersVureroIdsRequest> payIdsRequest_;
    std::shared_ptr<OrderPayIdsCaller> payIdsCaller_;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> totalLabel_;
    std::shared_ptr<ui::Button> submitButton_;
};
