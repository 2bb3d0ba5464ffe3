#include "Logic/Gateway/KVTrade.h"

#include <iterator>
#include <map>

#include "Logic/Gateway/KVPostage.h"
#include "base/DateFormatter.h"

DAREV_REGISTER(KVOrder,
               DAREV_PROPERTY(num_iid),
               DAREV_PROPERTY(iid),
               DAREV_PROPERTY(sku_id),
               DAREV_PROPERTY(sku_properties_name),
               DAREV_PROPERTY(item_meal_name),
               DAREV_PROPERTY(num),
               DAREV_PROPERTY(title),
               DAREV_PROPERTY(price),
               DAREV_PROPERTY(pic_path),
               DAREV_PROPERTY(seller_nick),
               DAREV_PROPERTY(buyer_nick),
               DAREV_PROPERTY(type),
               DAREV_PROPERTY(created),
               DAREV_PROPERTY(refund_status),
               DAREV_PROPERTY(oid),
               DAREV_PROPERTY(outer_iid),
               DAREV_PROPERTY(outer_sku_id),
               DAREV_PROPERTY(total_fee),
               DAREV_PROPERTY(payment),
               DAREV_PROPERTY(discount_fee),
               DAREV_PROPERTY(adjust_fee),
               DAREV_PROPERTY(status),
               DAREV_PROPERTY(snapshot_url),
               DAREV_PROPERTY(snapshot),
               DAREV_PROPERTY(timeout_action_time),
               DAREV_PROPERTY(buyer_rate),
               DAREV_PROPERTY(seller_rate),
               DAREV_PROPERTY(refund_id),
               DAREV_PROPERTY(seller_type),
               DAREV_PROPERTY(modified));
DAREV_REGISTER(KVTrade,
               DAREV_PROPERTY(sid),
               DAREV_PROPERTY(seller_nick),
               DAREV_PROPERTY(buyer_nick),
               DAREV_PROPERTY(title),
               DAREV_PROPERTY(type),
               DAREV_PROPERTY(created),
               DAREV_PROPERTY(iid),
               DAREV_PROPERTY(price),
               DAREV_PROPERTY(pic_path),
               DAREV_PROPERTY(num),
               DAREV_PROPERTY(tid),
               DAREV_PROPERTY(buyer_message),
               DAREV_PROPERTY(shipping_type),
               DAREV_PROPERTY(vurero_no),
               DAREV_PROPERTY(payment),
               DAREV_PROPERTY(discount_fee),
               DAREV_PROPERTY(adjust_fee),
               DAREV_PROPERTY(snapshot_url),
               DAREV_PROPERTY(snapshot),
               DAREV_PROPERTY(status),
               DAREV_PROPERTY(seller_rate),
               DAREV_PROPERTY(buyer_rate),
               DAREV_PROPERTY(can_rate),
               DAREV_PROPERTY(buyer_memo),
               DAREV_PROPERTY(seller_memo),
               DAREV_PROPERTY(trade_memo),
               DAREV_PROPERTY(pay_time),
               DAREV_PROPERTY(end_time),
               DAREV_PROPERTY(modified),
               DAREV_PROPERTY(buyer_obtain_point_fee),
               DAREV_PROPERTY(point_fee),
               DAREV_PROPERTY(real_point_fee),
               DAREV_PROPERTY(total_fee),
               DAREV_PROPERTY(post_fee),
               DAREV_PROPERTY(buyer_vurero_no),
               DAREV_PROPERTY(receiver_name),
               DAREV_PROPERTY(receiver_state),
               DAREV_PROPERTY(receiver_city),
               DAREV_PROPERTY(receiver_district),
               DAREV_PROPERTY(receiver_address),
               DAREV_PROPERTY(receiver_zip),
               DAREV_PROPERTY(receiver_mobile),
               DAREV_PROPERTY(receiver_phone),
               DAREV_PROPERTY(consign_time),
               DAREV_PROPERTY(buyer_email),
               DAREV_PROPERTY(commission_fee),
               DAREV_PROPERTY(seller_vurero_no),
               DAREV_PROPERTY(seller_mobile),
               DAREV_PROPERTY(seller_phone),
               DAREV_PROPERTY(seller_name),
               DAREV_PROPERTY(seller_email),
               DAREV_PROPERTY(avaiable_confirm_fee),
               DAREV_PROPERTY(has_post_fee),
               DAREV_PROPERTY(received_payment),
               DAREV_PROPERTY(cod_fee),
               DAREV_PROPERTY(cod_status),
               DAREV_PROPERTY(timeout_action_time),
               DAREV_PROPERTY(is_3D),
               DAREV_PROPERTY(orders),
               DAREV_PROPERTY(buyer_flag),
               DAREV_PROPERTY(seller_flag),
               DAREV_PROPERTY(has_yfx),
               DAREV_PROPERTY(yfx_fee),
               DAREV_PROPERTY(yfx_id));

namespace kv_trade {

// Every field is archived and exported under its own name, in the order registered above.
std::vector<std::string> declaredNames(const base::ClassInfo& info) {
    std::vector<std::string> names;
    names.reserve(info.properties().size());
    for (const auto& property : info.properties())
        names.push_back(property.name());
    return names;
}

}  // namespace kv_trade

std::vector<std::string> KVOrder::keys() const { return kv_trade::declaredNames(staticClassInfo()); }

std::vector<std::string> KVTrade::keys() const { return kv_trade::declaredNames(staticClassInfo()); }

std::optional<std::string> KVTrade::titleForStatus(const std::string& status) {
    static const std::map<std::string, std::string> kTitles = {
        {"TRADE_NO_CREATE_PAY", "没有创建努比拉交易"},
        {"WAIT_BUYER_PAY", "待买家付款订单"},
        {"WAIT_SELLER_SEND_GOODS", "待卖家发货订单"},
        {"WAIT_BUYER_CONFIRM_GOODS", "待买家确认收货订单"},
        {"TRADE_BUYER_SIGNED", "买家已签收"},
        {"TRADE_FINISHED", "交易成功"},
        {"TRADE_CLOSED", "交易关闭"},
        {"TRADE_CLOSED_BY_VIRIVO", "交易被基沃关闭"},
        {"ALL_WAIT_PAY", "等待付款"},
        {"ALL_CLOSED", "已关闭"},
    };
    auto found = kTitles.find(status);
    if (found == kTitles.end()) return std::nullopt;
    return found->second;
}

namespace kv_trade {

// The status codes by number, from 1; "TRADE_CLOSED" has no number.
constexpr const char* kStatusCodes[] = {"TRADE_NO_CREATE_PAY",      "WAIT_BUYER_PAY",     "WAIT_SELLER_SEND_GOODS",
                                        "WAIT_BUYER_CONFIRM_GOODS", "TRADE_BUYER_SIGNED", "TRADE_FINISHED",
                                        "TRADE_CLOSED_BY_VIRIVO",   "ALL_WAIT_PAY",       "ALL_CLOSED"};
constexpr int kStatusCount = static_cast<int>(std::size(kStatusCodes));

}  // namespace kv_trade

int KVTrade::tradeStatus() const {
    for (int k = 0; k < kv_trade::kStatusCount; ++k)
        if (status == kv_trade::kStatusCodes[k]) return k + 1;
    return 0;
}

std::string KVTrade::statusCodeForNumber(int32_t number) {
    return number >= 1 && number <= kv_trade::kStatusCount ? kv_trade::kStatusCodes[number - 1] : "";
}

uint32_t KVTrade::totalGoodsCount() const {
    uint32_t total = 0;
    for (const auto& order : orders)
        if (order) total += order->num;
    return total;
}

std::vector<std::shared_ptr<KVOrder>> KVTrade::ordersNeedBuyerRate() const {
    std::vector<std::shared_ptr<KVOrder>> lines;
    for (const auto& order : orders)
        if (order && !order->buyerRated()) lines.push_back(order);
    return lines;
}

std::vector<std::shared_ptr<KVOrder>> KVTrade::ordersNeedSellerRate() const {
    std::vector<std::shared_ptr<KVOrder>> lines;
    for (const auto& order : orders)
        if (order && !order->sellerRated()) lines.push_back(order);
    return lines;
}

size_t KVTrade::ordersNeedBuyerRateCount() const { return ordersNeedBuyerRate().size(); }
size_t KVTrade::ordersNeedSellerRateCount() const { return ordersNeedSellerRate().size(); }

std::string KVTrade::shippingFeeWithFormat(const std::optional<std::string>& format) const {
    std::string fee;
    if (shipping_type == "free")
        fee = "卖家包邮";
    else if (shipping_type != "virtual")
        fee = KVPostageMode::modeNameForType(shipping_type) + post_fee + "元";
    if (fee.empty())
        return fee;
    // The format's one object placeholder takes the fee text; nothing else is expanded, so a
    // format can never read arguments it was not given.
    std::string pattern = format.value_or("%@");
    auto at = pattern.find("%@");
    return at == std::string::npos ? pattern : pattern.replace(at, 2, fee);
}

int KVTrade::sortByCreateTime(const KVTrade& other) const {
    static const base::DateFormatter formatter("yyyy.MM.dd HH:mm:ss");
    auto mine = formatter.parse(created);
    auto theirs = formatter.parse(other.created);
    double a = mine ? mine->seconds : 0, b = theirs ? theirs->seconds : 0;
    return a < b ? -1 : (a > b ? 1 : 0);
}

void KVTrade::setup() {
    orders.clear();
}
