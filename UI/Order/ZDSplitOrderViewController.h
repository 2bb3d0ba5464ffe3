// The shopper's bought trades of one state, in the plain form the account tab and the order
// form open: a bar of the four states (awaiting payment, awaiting shipment, awaiting receipt,
// finished) over a table of the trades of the chosen one, each row with its item, amount and
// state. An order awaiting payment can be paid from its row (through the payment library, as
// the order form pays) or cancelled.
//
// The order types are the account tab's: 0 awaiting payment, 6 awaiting shipment, 1 awaiting
// receipt, 2 finished.
//
// A payment result is believed only when the payment service signed it for that payment or
// the server lists the order as paid; only the list that started a payment reacts to it.
//
// Contract: main thread only; made with initWithOrderType. Logged out, the list asks for a
// login first.
#pragma once

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class KVBuyerEX;
class KVTrade;
class OrderPayIdsCaller;
class ZDSegmentedControl;
class ZOZEGetOrdersVureroIdsRequest;
namespace ui {
class Label;
}

class ZDSplitOrderViewController : public ZDViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr int kAwaitingPayment = 0;
    static constexpr int kAwaitingShipment = 6;
    static constexpr int kAwaitingReceipt = 1;
    static constexpr int kFinished = 2;

    static std::shared_ptr<ZDSplitOrderViewController> initWithOrderType(int orderType);
    std::string className() const override { return "ZDSplitOrderViewController"; }
    // The open platform's status number of an order type; 0 for an unknown type.
    static int32_t tradeStatusOfOrderType(int orderType);
    // The list whose payment is open or ended last; null when none or it has gone.
    static std::shared_ptr<ZDSplitOrderViewController> payingList();

    void setBuyerInfo(std::shared_ptr<KVBuyerEX> buyer) { buyerInfo_ = std::move(buyer); }
    const std::shared_ptr<KVBuyerEX>& buyerInfo() const { return buyerInfo_; }

    void viewDidLoad() override;
    // Shows the trades of another state (one of the order types above) and loads them.
    void setOrderType(int orderType);
    int orderType() const { return orderType_; }
    void reloadOrders();

    // Pays or cancels the trade at a row of the list.
    void payTradeAtRow(size_t row);
    void cancelTradeAtRow(size_t row);
    // The payment's end, from the payment library or the shell's notifications.
    void paymentResult(const std::string& result);

    bool isLoading() const { return loading_; }
    bool isPaying() const { return paying_; }
    const std::vector<std::shared_ptr<KVTrade>>& trades() const { return trades_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    void showTrades();
    void payIdsReady(const std::vector<std::string>& payIds);
    void confirmWithServer();
    void finishPayment(bool paid);
    // Whether this screen's payment is in the payment app's hands.
    bool awaitsPaymentApp() const;

    int orderType_ = kAwaitingPayment;
    std::shared_ptr<KVBuyerEX> buyerInfo_;
    std::vector<std::shared_ptr<KVTrade>> trades_;
    bool loading_ = false, paying_ = false;
    bool announceResult_ = false;  // the result came from the web cashier
    std::string payingTradeId_;
    std::shared_ptr<ZOZEGetOrdersVureroIdsRequest> payIdsRequest_;
    std::shared_ptr<OrderPayIdsCaller> payIdsCaller_;
    std::shared_ptr<ZDSegmentedControl> stateBar_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> emptyLabel_;
};
