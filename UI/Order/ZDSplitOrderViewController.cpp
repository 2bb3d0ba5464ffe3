#include "UI/Order/ZDSplitOrderViewController.h"

#include <algorithm>

#include "Assist/UIColorEX.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVTrade.h"
#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"
#include "Logic/Gateway/ZOZEGetOrdersVureroIdsRequest.h"
#include "Logic/Gateway/ZOZEGetUserInfoRequestEX.h"
#include "Logic/Gateway/ZOZEOrderOperateRequestEx.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Payment/QuixPaylib.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Order/OrderPayIdsCaller.h"
#include "UI/Order/VureroManager.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

constexpr double kStateBarHeight = 40;
constexpr double kTradeRowHeight = 88;
constexpr int kOrderTypes[] = {ZDSplitOrderViewController::kAwaitingPayment, ZDSplitOrderViewController::kAwaitingShipment,
                               ZDSplitOrderViewController::kAwaitingReceipt, ZDSplitOrderViewController::kFinished};
constexpr const char* kTypeTitles[] = {"待付款", "待发货", "待收货", "已完成"};
constexpr char kCancelReason[] = "1";  // "I no longer want it"

std::weak_ptr<ZDSplitOrderViewController>& payingListSlot() {
    static std::weak_ptr<ZDSplitOrderViewController> slot;
    return slot;
}

// The open platform's number of a status code (0 when it has none).
int32_t statusNumber(const std::string& code) {
    for (int32_t number = 1; number <= 9; ++number)
        if (KVTrade::statusCodeForNumber(number) == code)
            return number;
    return 0;
}

std::string listErrorText(VADODServer& request, const std::string& fallback) {
    auto error = request.responseError();
    auto text = error ? error->errorString() : std::nullopt;
    return text && !text->empty() ? *text : fallback;
}

}  // namespace

std::shared_ptr<ZDSplitOrderViewController> ZDSplitOrderViewController::initWithOrderType(int orderType) {
    auto list = ZDViewController::create<ZDSplitOrderViewController>();
    list->orderType_ = tradeStatusOfOrderType(orderType) ? orderType : kAwaitingPayment;
    list->hidesBottomBarWhenPushed = true;
    list->edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    return list;
}

int32_t ZDSplitOrderViewController::tradeStatusOfOrderType(int orderType) {
    switch (orderType) {
    case kAwaitingPayment: return statusNumber("WAIT_BUYER_PAY");
    case kAwaitingShipment: return statusNumber("WAIT_SELLER_SEND_GOODS");
    case kAwaitingReceipt: return statusNumber("WAIT_BUYER_CONFIRM_GOODS");
    case kFinished: return statusNumber("TRADE_FINISHED");
    default: return 0;
    }
}

std::shared_ptr<ZDSplitOrderViewController> ZDSplitOrderViewController::payingList() { return payingListSlot().lock(); }

void ZDSplitOrderViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle("我的订单");
    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xF2F2F2));

    stateBar_ = ZDSegmentedControl::create({10, 5, bounds.size.width - 20, kStateBarHeight - 10});
    stateBar_->setTintColor(UIColorEX::colorWithHexValue(0xB00000));  // the app's red, as its other bars
    for (size_t k = 0; k < std::size(kTypeTitles); ++k)
        stateBar_->insertSegmentWithTitle(kTypeTitles[k], k);
    const auto current = std::find(std::begin(kOrderTypes), std::end(kOrderTypes), orderType_);
    stateBar_->setSelectedSegmentIndex(static_cast<int>(current - std::begin(kOrderTypes)));
    stateBar_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    stateBar_->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) {
        const int index = stateBar_->selectedSegmentIndex();
        if (index >= 0 && index < static_cast<int>(std::size(kOrderTypes)))
            setOrderType(kOrderTypes[index]);
    }, ui::ControlEventValueChanged);
    view()->addSubview(stateBar_);

    tableView_ = ui::TableView::create({0, kStateBarHeight, bounds.size.width, bounds.size.height - kStateBarHeight});
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    auto self = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);

    emptyLabel_ = ui::Label::create({0, kStateBarHeight + 40, bounds.size.width, 24});
    emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
    emptyLabel_->setFont(ui::Font::systemFont(14));
    emptyLabel_->setTextColor(UIColorEX::colorWithHexValue(0x999999));
    emptyLabel_->setText("没有相关订单");
    emptyLabel_->setHidden(true);
    view()->addSubview(emptyLabel_);

    // Only the list that handed its payment to the payment app takes the app's answer.
    VureroManager::observePaymentAppAnswers(
        self, [this] { return awaitsPaymentApp(); },
        [this](bool success) { success ? finishPayment(true) : confirmWithServer(); });

    std::weak_ptr<ZDSplitOrderViewController> weak = self;
    LoginWrapper::ensureLoginedWithHandler([weak] {
        if (auto list = weak.lock())
            list->reloadOrders();
    });
}

void ZDSplitOrderViewController::setOrderType(int orderType) {
    if (!tradeStatusOfOrderType(orderType))
        return;
    orderType_ = orderType;
    if (stateBar_) {
        const auto at = std::find(std::begin(kOrderTypes), std::end(kOrderTypes), orderType);
        stateBar_->setSelectedSegmentIndex(static_cast<int>(at - std::begin(kOrderTypes)));
    }
    trades_.clear();
    showTrades();
    reloadOrders();
}

void ZDSplitOrderViewController::reloadOrders() {
    loading_ = true;
    const int requestedType = orderType_;
    auto list = ZAPIOrderFormRequestEX::create();
    list->status = tradeStatusOfOrderType(orderType_);
    list->page_size = 40;
    auto self = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
    list->setDelegate(self);
    std::weak_ptr<ZDSplitOrderViewController> weak = self;
    list->requestDidFinishSelector = [weak, requestedType](VADODServerDelegate&, VADODServer& request) {
        auto screen = weak.lock();
        auto* typed = dynamic_cast<ZAPIOrderFormRequestEX*>(&request);
        // A reply for a state the shopper has left is dropped.
        if (!screen || !typed || screen->orderType_ != requestedType)
            return;
        screen->loading_ = false;
        auto result = typed->buildOrderFormResult();
        screen->trades_ = result ? result->trades : std::vector<std::shared_ptr<KVTrade>>();
        screen->showTrades();
    };
    list->requestDidFailedSelector = [weak, requestedType](VADODServerDelegate&, VADODServer& request) {
        auto screen = weak.lock();
        if (!screen || screen->orderType_ != requestedType)
            return;
        screen->loading_ = false;
        ZDTipsManager::sharedManager()->postError(listErrorText(request, "订单加载失败，请稍后重试"));
        screen->showTrades();
    };
    list->sendRequest();
}

void ZDSplitOrderViewController::showTrades() {
    if (!tableView_)
        return;
    tableView_->reloadData();
    // With no orders the note stands where the table would be.
    const bool none = !loading_ && trades_.empty();
    emptyLabel_->setHidden(!none);
    tableView_->setHidden(none);
}

// --- rows -----------------------------------------------------------------------------------

int ZDSplitOrderViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(trades_.size());
}

std::optional<double> ZDSplitOrderViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                  const ui::IndexPath&) {
    return kTradeRowHeight;
}

std::shared_ptr<ui::TableViewCell> ZDSplitOrderViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Rows are made afresh: their buttons act on their own row.
    (void)table;
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Trade");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const size_t row = static_cast<size_t>(path.row);
    if (row >= trades_.size())
        return cell;
    const KVTrade& trade = *trades_[row];
    const double width = tableView_ ? tableView_->bounds().size.width : 320;
    auto content = cell->contentView();

    std::string title = trade.title;
    if (title.empty() && !trade.orders.empty())
        title = trade.orders.front()->title;
    auto titleLabel = ui::Label::create({10, 6, width - 20, 20});
    titleLabel->setFont(ui::Font::systemFont(14));
    titleLabel->setText(title);
    content->addSubview(titleLabel);

    auto detail = ui::Label::create({10, 28, width - 20, 18});
    detail->setFont(ui::Font::systemFont(12));
    detail->setTextColor(UIColorEX::colorWithHexValue(0x666666));
    detail->setText("订单号 " + std::to_string(trade.tid) + "  共" + std::to_string(trade.totalGoodsCount()) +
                    "件  实付 ¥" + trade.payment);
    content->addSubview(detail);

    auto state = ui::Label::create({10, 50, width / 2, 30});
    state->setFont(ui::Font::systemFont(12));
    state->setTextColor(UIColorEX::colorWithHexValue(0xFF5000));
    state->setText(KVTrade::titleForStatus(trade.status).value_or(trade.status));
    content->addSubview(state);

    if (trade.status == "WAIT_BUYER_PAY") {
        std::weak_ptr<ZDSplitOrderViewController> weak = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
        auto cancel = ui::Button::buttonWithType(ui::ButtonType::Custom);
        cancel->setFrame({width - 170, 50, 75, 30});
        cancel->setTitle(std::string("取消订单"), ui::ControlStateNormal);
        cancel->setTitleColor(UIColorEX::colorWithHexValue(0x333333), ui::ControlStateNormal);
        cancel->addTarget(sharedFromThis(), [weak, row](ui::Control&, unsigned) {
            if (auto screen = weak.lock())
                screen->cancelTradeAtRow(row);
        }, ui::ControlEventTouchUpInside);
        content->addSubview(cancel);
        auto pay = ui::Button::buttonWithType(ui::ButtonType::Custom);
        pay->setFrame({width - 85, 50, 75, 30});
        pay->setBackgroundColor(UIColorEX::colorWithHexValue(0xFF5000));
        pay->setTitle(std::string("付款"), ui::ControlStateNormal);
        pay->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        pay->addTarget(sharedFromThis(), [weak, row](ui::Control&, unsigned) {
            if (auto screen = weak.lock())
                screen->payTradeAtRow(row);
        }, ui::ControlEventTouchUpInside);
        content->addSubview(pay);
    }
    return cell;
}

// --- cancel and pay -------------------------------------------------------------------------

void ZDSplitOrderViewController::cancelTradeAtRow(size_t row) {
    if (row >= trades_.size() || paying_)
        return;
    auto cancel = ZOZEOrderOperateRequestEx::create();
    cancel->type = "0";
    cancel->bizOrderId = std::to_string(trades_[row]->tid);
    cancel->reasonId = kCancelReason;
    auto self = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
    cancel->setDelegate(self);
    std::weak_ptr<ZDSplitOrderViewController> weak = self;
    ZDTipsManager::sharedManager()->postLoading("加载中...");
    cancel->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer&) {
        ZDTipsManager::sharedManager()->postSuccess("订单已取消");
        if (auto screen = weak.lock())
            screen->reloadOrders();
    };
    cancel->requestDidFailedSelector = [](VADODServerDelegate&, VADODServer& request) {
        auto* typed = dynamic_cast<ZOZEOrderOperateRequestEx*>(&request);
        auto message = typed ? typed->getRetMsg() : std::nullopt;
        ZDTipsManager::sharedManager()->postError(message && !message->empty() ? *message : "取消订单失败");
    };
    cancel->sendRequest();
}

void ZDSplitOrderViewController::payTradeAtRow(size_t row) {
    if (row >= trades_.size() || paying_)
        return;
    paying_ = true;
    payingTradeId_ = std::to_string(trades_[row]->tid);
    payIdsCaller_ = std::make_shared<OrderPayIdsCaller>();
    std::weak_ptr<ZDSplitOrderViewController> weak = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
    payIdsCaller_->finished = [weak](const std::vector<std::string>& payIds) {
        if (auto screen = weak.lock())
            screen->payIdsReady(payIds);
    };
    payIdsCaller_->failed = [weak] {
        if (auto screen = weak.lock()) {
            ZDTipsManager::sharedManager()->postError("订单暂时不能支付，请稍后重试");
            screen->finishPayment(false);
        }
    };
    payIdsRequest_ = ZOZEGetOrdersVureroIdsRequest::create();
    payIdsRequest_->setOrderIds({payingTradeId_});
    payIdsRequest_->setDelegate(payIdsCaller_);
    payIdsRequest_->sendRequest();
}

void ZDSplitOrderViewController::payIdsReady(const std::vector<std::string>& payIds) {
    if (std::none_of(payIds.begin(), payIds.end(), [](const std::string& id) { return !id.empty(); })) {
        finishPayment(false);
        return;
    }
    payingListSlot() = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
    std::weak_ptr<ZDSplitOrderViewController> weak = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
    VureroManager::vaultorWithTradeIds(
        payIds,
        [weak](const std::string& result) {
            if (auto screen = weak.lock())
                screen->paymentResult(result);
        },
        weak);
}

void ZDSplitOrderViewController::paymentResult(const std::string& result) {
    if (!paying_)
        return;
    // The web cashier's result reaches this screen only: the others hear of it through the
    // payment notifications once it is settled (the shell posts them for the payment app).
    announceResult_ = true;
    auto self = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
    std::weak_ptr<ZDSplitOrderViewController> weak = self;
    VureroManager::settleResult(result, {payingTradeId_}, self, [weak](bool paid) {
        if (auto screen = weak.lock())
            screen->finishPayment(paid);
    });
}

void ZDSplitOrderViewController::confirmWithServer() {
    auto self = std::static_pointer_cast<ZDSplitOrderViewController>(sharedFromThis());
    std::weak_ptr<ZDSplitOrderViewController> weak = self;
    VureroManager::confirmPaidWithServer({payingTradeId_}, self, [weak](bool paid) {
        if (auto screen = weak.lock())
            screen->finishPayment(paid);
    });
}

void ZDSplitOrderViewController::finishPayment(bool paid) {
    paying_ = false;
    if (announceResult_)
        base::NotificationCenter::defaultCenter().postNotificationName(paid ? _ZDVureroSuccessNotification_
                                                                            : _ZDVureroFailNotification_);
    announceResult_ = false;
    if (paid)
        ZDTipsManager::sharedManager()->postSuccess("支付成功");
    reloadOrders();
}

bool ZDSplitOrderViewController::awaitsPaymentApp() const {
    // The library keeps a payment while it shows its web cashier (whose result comes back to
    // this screen directly); one it handed to the payment app is no longer its own, and the
    // app's answer comes through the shell's notifications.
    return paying_ && payingList().get() == this && !QuixPaylib::shareLib()->isPaying();
}
