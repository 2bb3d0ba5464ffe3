#include "UI/FrontPage/ZDSFrontPageItem.h"

#include <atomic>
#include <cstdlib>

#include "Core/ZDConfig.h"
#include "base/Device.h"
#include "base/JsonRead.h"
#include "net/UrlParts.h"

namespace {

std::atomic<bool> gSupportRefunding{false};

OptionalText textOf(const base::Json& object, const char* key) {
    if (base::hasKey(object, key) && object[key].is_structured()) return std::nullopt;
    return base::jsonOptionalString(object, key);
}

const base::Json& sectionOf(const base::Json& document, const char* key) {
    return base::jsonObject(document, key);
}

const base::Json& itemListOf(const base::Json& section) {
    return base::jsonArray(section, "itemList");
}

// Truth of a JSON value as the platform reads it: true, a non-zero number, or a text that
// reads as true.
bool truthOf(const base::Json& value) {
    if (value.is_boolean() || value.is_number() || value.is_string()) return base::boolValue(value);
    return false;
}

bool isLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
}

}  // namespace

bool isSupportRefunding() { return gSupportRefunding.load(); }

void ZDSFrontPageItem::initWithDictionary(const base::Json& document) {
    for (const base::Json& entry : base::jsonArray(document, "portal"))
        portalItems.push_back({textOf(entry, "title"), textOf(entry, "image"), textOf(entry, "action")});

    const base::Json& boutique = sectionOf(document, "boutique");
    boutiqueTitle = textOf(boutique, "title");
    boutiqueAction = textOf(boutique, "action");
    for (const base::Json& entry : itemListOf(boutique)) {
        auto item = std::make_shared<ZDSBoutiqueItem>();
        item->name = textOf(entry, "name");
        item->desc = textOf(entry, "desc");
        item->image = textOf(entry, "image");
        item->action = textOf(entry, "action");
        boutiqueItems.push_back(std::move(item));
    }

    const base::Json& nightBuy = sectionOf(document, "nightBuy");
    bedtimeTitle = textOf(nightBuy, "title");
    bedtimeSubtitle = textOf(nightBuy, "desc");
    for (const base::Json& entry : itemListOf(nightBuy))
        bedtimeItems.push_back({textOf(entry, "name"), textOf(entry, "discount"),
                                textOf(entry, "image"), textOf(entry, "action")});

    const base::Json& popBrand = sectionOf(document, "popBrand");
    bigBrandTitle = textOf(popBrand, "title");
    bigBrandAction = textOf(popBrand, "action");
    name = textOf(popBrand, "name");
    desc = textOf(popBrand, "desc");
    image1 = textOf(popBrand, "image1");
    image2 = textOf(popBrand, "image2");
    image3 = textOf(popBrand, "image3");
    action1 = textOf(popBrand, "action1");
    action2 = textOf(popBrand, "action2");
    action3 = textOf(popBrand, "action3");

    const base::Json& specialOffer = sectionOf(document, "specialOffer");
    brandTitle = textOf(specialOffer, "title");
    brandAction = textOf(specialOffer, "action");
    for (const base::Json& entry : itemListOf(specialOffer))
        brandItems.push_back({textOf(entry, "name"), textOf(entry, "time"), textOf(entry, "discount"),
                              textOf(entry, "image"), textOf(entry, "action")});

    const base::Json& collection = sectionOf(document, "darevCollection");
    partyTitle = textOf(collection, "title");
    for (const base::Json& entry : itemListOf(collection)) {
        const base::Json& market =
            base::hasKey(entry, "isDarevMarket") ? entry["isDarevMarket"] : base::Json();
        partyItems.push_back({market.is_string() && market.get<std::string>() == "true",
                              textOf(entry, "image"), textOf(entry, "action")});
    }

    const double version = std::strtod(base::Device::systemVersion().c_str(), nullptr);
    if (version >= 6.0) {
        const base::Json& refund = sectionOf(document, "refundConfig");
        gSupportRefunding = base::hasKey(refund, "refund") && truthOf(refund["refund"]);
    }
}

std::optional<std::string> contentDocumentURL(const std::string& key) {
    const base::Json value = ZDConfig::get(key);
    if (!value.is_string()) return std::nullopt;
    const std::string url = value.get<std::string>();
    const net::UrlParts parts = net::splitUrl(url);
    if (parts.scheme == "https") return url;
    if (parts.scheme == "http" && isLoopbackHost(parts.host)) return url;
    return std::nullopt;
}

void ZDSFrontPageRequest::init() {
    initWithMethod(contentDocumentURL("ZC_URL_ZDS_FRONT_PAGE"));
}

std::shared_ptr<ZDSFrontPageItem> ZDSFrontPageRequest::buildFrontPageItem() {
    const std::optional<base::Json>& json = responseJSON();
    if (!json) return nullptr;
    return std::make_shared<ZDSFrontPageItem>(*json);
}
