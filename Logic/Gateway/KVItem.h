// The marketplace's item (KVItem): seller data, prices, postage, pictures, SKUs and promotion,
// read from an item object of an open-platform or gateway reply, and the base of the
// mobile-site item (KVWapItem). Besides its fields it derives the price or price range, the
// item's web and mobile links, the affiliate parameter text, the condition title, whether it
// sells ticket codes, the postage modes for a delivery area, and the SKU property lists
// (propValuesMap, skuPropsList) from props_name, property_alias and skus.
//
// Contract: a plain model on the main thread. Texts that may be absent are optionals (an
// absent one is left out of the export); num_iid keeps the reply's number (null when none).
// The accessors of derived values are virtual, so the mobile-site item can fall back on its
// own fields; the archive and the export (six keys) go through them. The two SKU property
// caches are computed on first use and dropped whenever props_name, property_alias or skus
// change. Amounts are yuan texts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/DetailReading.h"
#include "Logic/Gateway/KVSku.h"
#include "SDK/Gateway/KVModel.h"

class KVLocation;
class KVPostage;
class KVPostageMode;
class KVPropValue;
class KVPropList;
class KVItemPromotion;
class KVUser;
class KVAuctionDetailItem;

class KVItem : public KVModel {
    DAREV_OBJECT(KVItem, KVModel);

    using Text = std::optional<std::string>;
    using PriceRange = std::optional<std::vector<std::string>>;

    // Hosts of the item's web page and of its page on the mobile auction site.
    static constexpr char kItemWebHost[] = "http://item.darev.example";
    static constexpr char kItemWapHost[] = "http://a.m.darev.example";

    std::string iid;
    std::string detail_url;
    Text title;  // cleaned on assignment through setTitle
    Text nick;
    Text type;
    uint32_t cid = 0;
    std::string seller_cids;
    Text props;  // the item's property path
    std::string input_pids;
    std::string input_str;
    std::string desc;
    uint32_t num = 0;
    uint32_t valid_thru = 0;
    std::string list_time;
    std::string delist_time;
    Text stuff_status;
    // The item's location: a KVLocation when the reply gives an object; a reply that gives
    // a text leaves it null and keeps the text in locationText.
    std::shared_ptr<KVLocation> location;
    Text locationText;
    Text express_fee;
    Text ems_fee;
    bool has_discount = false;
    std::string freight_payer;
    bool has_invoice = false;
    bool has_warranty = false;
    bool has_showcase = false;
    std::string modified;
    std::string increment;
    bool auto_repost = false;
    Text approve_status;
    uint32_t postage_id = 0;
    uint32_t product_id = 0;
    uint32_t auction_point = 0;
    std::vector<std::shared_ptr<KVItemImg>> item_imgs;
    base::Json prop_imgs;  // as the reply gives it
    std::string outer_id;
    bool is_virtual = false;
    bool is_virivo = false;
    bool is_ex = false;
    bool is_timing = false;
    base::Json videos;  // as the reply gives it
    std::string is_3D;
    uint32_t score = 0;
    uint32_t volume = UINT32_MAX;  // until a reply gives it
    bool one_station = false;
    std::string second_kill;
    std::string auto_fill;
    std::shared_ptr<KVPostage> postage;  // set by code
    std::string ssid;
    std::shared_ptr<KVUser> sellerInfo;  // set by code
    base::Json extraProperties;          // "tks" carries the affiliate text
    std::shared_ptr<KVAuctionDetailItem> auctionMoreDetail;  // set by code

    virtual base::Json num_iid() const { return num_iid_; }
    // A number, or a text of digits read as a number; anything else is no id.
    void setNum_iid(const base::Json& value);
    // "<span class=H>" and "</span>" removed, "&mdash;" to "—", "&amp;" to "&".
    void setTitle(Text title);
    // The stored picture, else the first picture's url.
    virtual Text pic_url() const;
    void setPic_url(Text url) { pic_url_ = std::move(url); }
    const Text& price() const { return price_; }
    virtual void setPrice(Text price) { price_ = std::move(price); }
    virtual Text post_fee() const { return post_fee_; }
    void setPost_fee(Text fee) { post_fee_ = std::move(fee); }
    virtual Text promoted_service() const { return promoted_service_; }
    void setPromoted_service(Text services) { promoted_service_ = std::move(services); }

    const std::vector<std::shared_ptr<KVSku>>& skus() const { return skus_; }
    // Stores the list; a different list clears the selected SKU and the SKU caches.
    void setSkus(std::vector<std::shared_ptr<KVSku>> skus);
    size_t skusCount() const { return skus_.size(); }
    const Text& props_name() const { return props_name_; }
    void setProps_name(Text text);
    const Text& property_alias() const { return property_alias_; }
    void setProperty_alias(Text text);

    // The SKU the shopper chose (not owned: a SKU of skus()).
    std::shared_ptr<KVSku> selectedSku() const { return selectedSku_.lock(); }
    void setSelectedSku(const std::shared_ptr<KVSku>& sku) { selectedSku_ = sku; }

    const std::shared_ptr<KVItemPromotion>& itemPromotion() const { return itemPromotion_; }
    // Stores the promotion and makes this item its item.
    void setItemPromotion(std::shared_ptr<KVItemPromotion> promotion);

    // No SKUs: the price alone, unchanged (none without a price). With SKUs: the lowest and,
    // when it differs, the highest of the price and the SKU prices, each "%0.2f".
    PriceRange priceRange() const;
    // The selected SKU's price alone, else priceRange().
    PriceRange priceRangeWithSku() const;
    // priceRange() joined with "~"; "" for none.
    std::string priceRangeString() const;
    // None for an empty condition; "全新" new, "闲置" unused, "二手" any other.
    Text stuffStatusTitle() const;
    // The template's modes for the area when the item has one, else modes of its own fees.
    std::vector<std::shared_ptr<KVPostageMode>> postageModesForDivision(const std::string& division) const;
    // The voucher tag of the detail when there is one; else whether cid sells ticket codes.
    bool isTicketCodeAuction() const;
    // "tks=<value>;" from extraProperties; none without a "tks".
    Text vaziriParams() const;
    std::string itemLinkForWeb() const;
    std::string itemLinkForWap() const;

    // Property values by "pid:vid" (computed once, until a source changes).
    const std::map<std::string, std::shared_ptr<KVPropValue>>& propValuesMap() const;
    // The properties in the first SKU's order with their values in order of first use; none
    // when a SKU names a value the map lacks (then computed again on the next call).
    std::optional<std::vector<std::shared_ptr<KVPropList>>> skuPropsList() const;

    // "pic_url", "num_iid", "title", "nick", "price", "type".
    std::vector<std::string> keys() const override;
    void setup() override;
    void setFromDictionary(const base::Json& dictionary) override;
    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;

protected:
    // A text field's value from JSON (none for null) and back.
    static Text textOf(const base::Json& value) { return detail_reading::textOf(value); }
    static base::Json jsonOf(const Text& text) { return detail_reading::jsonOf(text); }

private:
    void dropSkuCaches();

    base::Json num_iid_;
    Text pic_url_;
    Text price_;
    Text post_fee_;
    Text promoted_service_;
    Text props_name_;
    Text property_alias_;
    std::vector<std::shared_ptr<KVSku>> skus_;
    std::weak_ptr<KVSku> selectedSku_;
    std::shared_ptr<KVItemPromotion> itemPromotion_;
    mutable std::optional<std::map<std::string, std::shared_ptr<KVPropValue>>> propValuesMap_;
    mutable std::optional<std::vector<std::shared_ptr<KVPropList>>> skuPropsList_;
};
