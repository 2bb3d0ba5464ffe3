// A seller's shop (KVShop) with its three rating scores (KVShopScore), read from replies by
// field name.
//
// Contract: plain models on the main thread; not archived. Decimal fields keep the reply's
// JSON value (number or text); null means absent. A shop always has a score object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SDK/Gateway/KVModel.h"

class KVShopScore : public KVModel {
    DAREV_OBJECT(KVShopScore, KVModel);

    base::Json item_score;      // decimal: item description
    base::Json service_score;   // decimal: service
    base::Json delivery_score;  // decimal: delivery
};

class KVShop : public KVModel {
    DAREV_OBJECT(KVShop, KVModel);

    // The logo of a shop without one (70 x 70 pixels on the image host).
    static constexpr char kDefaultLogo[] = "http://img.darev.example/shop-logo/default_70x70.png";
    // The host path a relative logo path is appended to.
    static constexpr char kShopLogoPrefix[] = "http://logo.darev.example/shop-logo";

    base::Json sid;  // decimal
    base::Json cid;  // decimal
    std::string nick;
    std::string title;
    std::string desc;
    std::string bulletin;
    std::string created;
    std::string modified;
    base::Json remain_count;  // decimal
    uint32_t sellerGrade = 0;
    std::string keyBiz;
    std::shared_ptr<KVShopScore> shop_score;

    // The logo URL: the default logo without a stored path; the stored path when it is a
    // full "http://" URL (longer than the scheme alone); otherwise the shop-logo host's URL
    // with the path appended.
    std::string pic_path() const;
    void setPic_path(std::string path) { picPath_ = std::move(path); }

    void setup() override;
    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;

private:
    std::string picPath_;  // as stored
};
