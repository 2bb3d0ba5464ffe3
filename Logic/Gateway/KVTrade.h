// One trade of the open platform (KVTrade: a buyer's purchase from one seller) and one line of
// it (KVOrder: an item or SKU with its quantity, price, status and rating flags), read from a
// reply's trade list by field name, with the trade's lines unwrapped from {"order": [...]}.
//
// Contract: plain models on the main thread. Ids (tid, num_iid, oid) are 64-bit integers read
// from a number or a text; amounts and times stay the reply's texts (yuan). Both classes
// archive and export every field under its own name (64 keys for a trade, 30 for a line).
// The status text table is built once and never changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVOrder : public KVModel {
    DAREV_OBJECT(KVOrder, KVModel);

    int64_t num_iid = 0;
    std::string iid;
    std::string sku_id;
    std::string sku_properties_name;
    std::string item_meal_name;
    uint32_t num = 0;
    std::string title;
    std::string price;
    std::string pic_path;
    std::string seller_nick;
    std::string buyer_nick;
    std::string type;
    std::string created;
    std::string refund_status;
    int64_t oid = 0;
    std::string outer_iid;
    std::string outer_sku_id;
    std::string total_fee;
    std::string payment;
    std::string discount_fee;
    std::string adjust_fee;
    std::string status;
    std::string snapshot_url;
    std::string snapshot;
    std::string timeout_action_time;
    bool buyer_rate = false;
    bool seller_rate = false;
    uint32_t refund_id = 0;
    std::string seller_type;
    std::string modified;

    bool buyerRated() const { return buyer_rate; }
    bool sellerRated() const { return seller_rate; }
    std::vector<std::string> keys() const override;
};

class KVTrade : public KVModel {
    DAREV_OBJECT(KVTrade, KVModel);

    std::string sid;
    std::string seller_nick;
    std::string buyer_nick;
    std::string title;
    std::string type;
    std::string created;
    std::string iid;
    std::string price;
    std::string pic_path;
    uint32_t num = 0;
    int64_t tid = 0;
    std::string buyer_message;
    std::string shipping_type;
    std::string vurero_no;
    std::string payment;
    std::string discount_fee;
    std::string adjust_fee;
    std::string snapshot_url;
    std::string snapshot;
    std::string status;
    bool seller_rate = false;
    bool buyer_rate = false;
    bool can_rate = false;
    std::string buyer_memo;
    std::string seller_memo;
    std::string trade_memo;
    std::string pay_time;
    std::string end_time;
    std::string modified;
    std::string buyer_obtain_point_fee;
    std::string point_fee;
    std::string real_point_fee;
    std::string total_fee;
    std::string post_fee;
    std::string buyer_vurero_no;
    std::string receiver_name;
    std::string receiver_state;
    std::string receiver_city;
    std::string receiver_district;
    std::string receiver_address;
    std::string receiver_zip;
    std::string receiver_mobile;
    std::string receiver_phone;
    std::string consign_time;
    std::string buyer_email;
    std::string commission_fee;
    std::string seller_vurero_no;
    std::string seller_mobile;
    std::string seller_phone;
    std::string seller_name;
    std::string seller_email;
    std::string avaiable_confirm_fee;
    std::string has_post_fee;
    std::string received_payment;
    std::string cod_fee;
    std::string cod_status;
    std::string timeout_action_time;
    bool is_3D = false;
    std::vector<std::shared_ptr<KVOrder>> orders;
    uint32_t buyer_flag = 0;
    uint32_t seller_flag = 0;
    bool has_yfx = false;
    std::string yfx_fee;
    std::string yfx_id;

    // The display text of a status code; nullopt for a code outside the table.
    static std::optional<std::string> titleForStatus(const std::string& status);
    // 1 "TRADE_NO_CREATE_PAY" ... 9 "ALL_CLOSED"; 0 for "", "TRADE_CLOSED" and any other.
    int tradeStatus() const;
    // The status code of a status number, the inverse of tradeStatus ("" for 0 and numbers
    // outside 1...9).
    static std::string statusCodeForNumber(int32_t number);
    uint32_t totalGoodsCount() const;
    size_t ordersNeedBuyerRateCount() const;
    size_t ordersNeedSellerRateCount() const;
    std::vector<std::shared_ptr<KVOrder>> ordersNeedBuyerRate() const;
    std::vector<std::shared_ptr<KVOrder>> ordersNeedSellerRate() const;
    // "卖家包邮" for free shipping, "" for virtual goods, else "<mode name><post_fee>元"; a
    // non-empty text is passed through `format` (a printf-like text with one %@; "%@" when
    // none).
    std::string shippingFeeWithFormat(const std::optional<std::string>& format) const;
    // Orders two trades by their "yyyy.MM.dd HH:mm:ss" creation times: -1, 0 or 1.
    int sortByCreateTime(const KVTrade& other) const;

    void setup() override;
    std::vector<std::string> keys() const override;
};
