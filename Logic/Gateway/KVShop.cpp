#include "Logic/Gateway/KVShop.h"

#include "base/JsonRead.h"

DAREV_REGISTER(KVShopScore, DAREV_PROPERTY(item_score), DAREV_PROPERTY(service_score),
               DAREV_PROPERTY(delivery_score));
DAREV_REGISTER(KVShop, DAREV_PROPERTY(sid), DAREV_PROPERTY(cid), DAREV_PROPERTY(nick),
               DAREV_PROPERTY(title), DAREV_PROPERTY(desc), DAREV_PROPERTY(bulletin),
               DAREV_PROPERTY(created), DAREV_PROPERTY(modified), DAREV_PROPERTY(remain_count),
               DAREV_PROPERTY(sellerGrade), DAREV_PROPERTY(keyBiz), DAREV_PROPERTY(shop_score));

void KVShop::setup() { shop_score = KVModel::model<KVShopScore>(); }

std::string KVShop::pic_path() const {
    if (picPath_.empty())
        return kDefaultLogo;
    constexpr std::string_view scheme = "http://";
    if (picPath_.size() > scheme.size() && picPath_.starts_with(scheme))
        return picPath_;
    return kShopLogoPrefix + picPath_;
}

// "pic_path" is kept by hand, as the logo rule needs the stored text.
void KVShop::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    if (key == "pic_path")
        picPath_ = base::stringValue(value);
}

base::Json KVShop::valueForUndefinedKey(std::string_view key) const {
    if (key == "pic_path")
        return pic_path();
    return nullptr;
}
