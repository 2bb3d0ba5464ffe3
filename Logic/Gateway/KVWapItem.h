// The item as the mobile site and the gateway describe it, the item model the rest of the app
// passes around (cart lines, item details, liked items): KVItem's fields plus the mobile-site
// ones, from which KVItem's empty values are derived (id, picture, postage, services).
//
// Contract: a plain model on the main thread. Every text field may be absent (an optional);
// the sixteen keys of keys() are archived and exported through the accessors, so derived
// values are written where the stored ones are empty, and values read back pass through the
// setters again; absent values are left out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVItem.h"

class KVWapPromotionInfo;

class KVWapItem : public KVItem {
    DAREV_OBJECT(KVWapItem, KVItem);

    // Pictures on hosts under this domain are asked from the "it" host of the same name.
    static constexpr char kMobileImageDomain[] = "mimg.darev.example";

    Text item_id;
    Text auctionURL;
    Text quantity;
    Text sold;
    Text ratesum;
    Text shipping;
    Text spuId;
    Text isCod;
    Text isprepay;
    Text isB2c;
    Text ordinaryPostFee;
    Text autoPost;
    Text userId;
    Text auctionFlag;
    Text fastPostFee;
    Text sellerLoc;
    Text isInLimitPromotion;  // "true" while a time-limited discount runs
    Text promotionPrice;
    std::shared_ptr<KVWapPromotionInfo> directionalPromotion;

    // The stored address, or for a picture on the mobile-image domain
    // "<scheme>://it<host><path>" (port, query and fragment dropped).
    const Text& pic_path() const { return pic_path_; }
    void setPic_path(Text path);
    // The discounted price; one trailing "元" is removed on assignment.
    const Text& priceWithRate() const { return priceWithRate_; }
    void setPriceWithRate(Text price);
    // The stored mask; else, from promoted_service's bit numbers, the mask with those bits
    // (the inverse of promoted_service()); none when both are empty.
    Text promotedService() const;
    void setPromotedService(Text mask) { promotedService_ = std::move(mask); }

    // KVItem's values, derived where they are empty.
    base::Json num_iid() const override;        // else item_id's number
    Text pic_url() const override;              // else pic_path without its last 10 characters
    Text post_fee() const override;             // else fastPostFee
    Text promoted_service() const override;     // else the set bits 1-9 of promotedService, "1,2"
    void setPrice(Text price) override;         // one trailing "元" removed

    // "<state> <city>" of a location object, the text of a text location, else "".
    std::string locationString() const;
    bool isLimitPromotionAuction() const { return isInLimitPromotion == "true"; }
    // priceWithRate / price while a limited discount runs, else 1.
    float limitPromotionRate() const;
    // The discounted price while a limited discount runs (the stored price otherwise).
    Text limitPromotionPriceRange() const;

    // Pictures by resolution: the path; the URL with "_120x120.jpg" (else the path); the URL.
    Text pic_low_resolution() const { return pic_path(); }
    Text pic_middle_resolution() const;
    Text pic_high_resolution() const { return pic_url(); }

    // The ten mobile-site keys, then KVItem's six.
    std::vector<std::string> keys() const override;
    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;

private:
    Text pic_path_;
    Text priceWithRate_;
    Text promotedService_;
};
