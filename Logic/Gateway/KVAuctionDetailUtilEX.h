// Loads everything an item page needs for one mobile-site item by sending up to four requests
// to two servers and merging their answers into the item: the open platform's item record
// ("virivo.item.get"), the gateway's detail tags ("zoze.wdetail.getItemDetail": purchase rule,
// tags, delivery, seller), the seller ("virivo.user.get") and, when the record brings no
// promotion, the gateway's promotions ("com.virivo.zoze.trade.getAllPromotion"). It tells its
// delegate about each step through the callbacks the delegate chose, groups the item's sale
// properties into display lines, and answers whether the item can be bought or put into the
// cart, why not, and what the postage is.
//
// Contract:
// - Main thread: requests answer there and every callback runs there (a callback asked for
//   from another thread is posted to the main thread).
// - Make it with create() (it hands itself to its requests). The delegate is not owned: a
//   callback runs only while the delegate set with setDelegate still exists and the callback
//   is set.
// - One item at a time: loadDetailForAuction cancels the requests still running for the
//   previous item, and every answer is applied only to the item it was asked for (its
//   "num_iid" is compared with the current item's).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/VADODServerDelegate.h"
#include "base/Json.h"

class KVUser;
class KVWapItem;
class VADODServer;

class KVAuctionDetailUtilEX : public VADODServerDelegate, public std::enable_shared_from_this<KVAuctionDetailUtilEX> {
public:
    using Selector = std::function<void(KVAuctionDetailUtilEX&)>;

    static constexpr char kItemFields[] =
        "iid,title,detail_url,num_iid,nick,type,cid,seller_cids,props,,input_pids,input_str,pic_url,num,valid_thru,"
        "list_time,stuff_status,location,price,post_fee,express_fee,ems_fee,has_discount,freight_payer,has_invoice,"
        "has_warranty,modified,auto_repost,postage_id,product_id,prop_imgs,skus,is_virtual,score,volume,one_station,"
        "props_name,property_alias,sku.sku_id,sku.price,sku.properties,sku.quantity,auto_fill,second_kill,"
        "approve_status,item_img";
    static constexpr char kSellerFields[] = "user_id,seller_credit.level,type";

    static std::shared_ptr<KVAuctionDetailUtilEX> create();
    ~KVAuctionDetailUtilEX() override;

    const std::shared_ptr<KVWapItem>& auction() const { return auction_; }
    // A different object replaces the item and clears sellerInfo; the same one changes nothing.
    void setAuction(const std::shared_ptr<KVWapItem>& item);
    std::shared_ptr<KVUser> sellerInfo;
    bool isLoadDetailFinished = false;
    bool isLoadTagsFinished = false;

    template <class Delegate>
    void setDelegate(const std::shared_ptr<Delegate>& delegate) {
        delegate_ = delegate;
    }
    std::vector<std::string> spuNames;   // "<property>:" per sale property
    std::vector<std::string> spuValues;  // its value names joined by ","
    std::vector<std::string> skuNames, skuValues;  // reserved; never filled

    Selector refreshSellerInfoSelector;
    Selector refreshExpressFeeSelector;
    Selector refreshPromotionSelector;
    Selector refreshSpuInfoSelector;
    Selector detailLoadedSelector;
    Selector detailLoadFailedSelector;
    Selector refreshCanBuySelector;
    Selector loadItemDetailFromZozeFinishedSelector;
    Selector loadItemDetailFromZozeFailedSelector;

    // Starts over for this item: cancels the previous item's requests, clears the seller and
    // the lines, then loadAuctionDetail.
    void loadDetailForAuction(const std::shared_ptr<KVWapItem>& item);
    // The item record, the detail tags, then (for an item with a nick) the seller.
    void loadAuctionDetail();
    void loadDetailInfo();
    void loadItemTags();
    void loadSellerInfo(const std::string& nick);

    bool isSuperMarketItem() const;
    bool canBuy() const;
    bool canAddToCart() const;
    std::optional<std::string> cannotBuyReason() const;
    std::optional<std::string> postageInfo() const;

private:
    KVAuctionDetailUtilEX() = default;
    using Handler = void (KVAuctionDetailUtilEX::*)(VADODServer&);
    // Registers and starts a request whose success and failure go to the two handlers.
    void start(const std::shared_ptr<VADODServer>& request, Handler success, Handler failure);
    void cancelRequests();
    bool isCurrentItem(const VADODServer& request) const;
    base::Json userInfoForItem() const;
    void responseToSelector(const Selector& selector);

    void itemDetailRequestSuccess(VADODServer& request);
    void itemDetailRequestFailed(VADODServer& request);
    void loadItemTagsSuccess(VADODServer& request);
    void loadItemTagsFailed(VADODServer& request);
    void sellerInfoRequestSuccess(VADODServer& request);
    void promotionRequestSuccess(VADODServer& request);
    void sendPromotionRequest();
    void buildSpuList();
    void buildSkuList() {}

    std::shared_ptr<KVWapItem> auction_;
    std::weak_ptr<void> delegate_;
    std::vector<std::weak_ptr<VADODServer>> requests_;
};
