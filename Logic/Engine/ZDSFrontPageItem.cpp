#include "Logic/Engine/ZDSFrontPageItem.h"

#include <atomic>
#include <cstdlib>

#include "Assist/ZDConfig.h"
#include "Logic/Engine/FrontPageJson.h"
#include "base/Device.h"
#include "base/JsonRead.h"
#include "net/UrlParts.h"

namespace {

std::atomic<bool> gSupportRefunding{false};

using FrontPageJson::jsonText;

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

}  // namespace

bool isSupportRefunding() { return gSupportRefunding.load(); }

void ZDSFrontPageItem::initWithDictionary(const base::Json& document) {
    for (const base::Json& entry : base::jsonArray(document, "portal"))
        portalItems.push_back({jsonText(entry, "title"), jsonText(entry, "image"), jsonText(entry, "action")});

    const base::Json& boutique = sectionOf(document, "boutique");
    boutiqueTitle = jsonText(boutique, "title");
    boutiqueAction = jsonText(boutique, "action");
    for (const base::Json& entry : itemListOf(boutique)) {
        auto item = std::make_shared<ZDSBoutiqueItem>();
        item->name = jsonText(entry, "name");
        item->desc = jsonText(entry, "desc");
        item->image = jsonText(entry, "image");
        item->action = jsonText(entry, "action");
        boutiqueItems.push_back(std::move(item));
    }

    const base::Json& nightBuy = sectionOf(document, "nightBuy");
    bedtimeTitle = jsonText(nightBuy, "title");
    bedtimeSubtitle = jsonText(nightBuy, "desc");
    for (const base::Json& entry : itemListOf(nightBuy))
        bedtimeItems.push_back({jsonText(entry, "name"), jsonText(entry, "discount"),
                                jsonText(entry, "image"), jsonText(entry, "action")});

    const base::Json& popBrand = sectionOf(document, "popBrand");
    bigBrandTitle = jsonText(popBrand, "title");
    bigBrandAction = jsonText(popBrand, "action");
    name = jsonText(popBrand, "name");
    desc = jsonText(popBrand, "desc");
    image1 = jsonText(popBrand, "image1");
    image2 = jsonText(popBrand, "image2");
    image3 = jsonText(popBrand, "image3");
    action1 = jsonText(popBrand, "action1");
    action2 = jsonText(popBrand, "action2");
    action3 = jsonText(popBrand, "action3");

    const base::Json& specialOffer = sectionOf(document, "specialOffer");
    brandTitle = jsonText(specialOffer, "title");
    brandAction = jsonText(specialOffer, "action");
    for (const base::Json& entry : itemListOf(specialOffer))
        brandItems.push_back({jsonText(entry, "name"), jsonText(entry, "time"), jsonText(entry, "discount"),
                              jsonText(entry, "image"), jsonText(entry, "action")});

    const base::Json& collection = sectionOf(document, "darevCollection");
    partyTitle = jsonText(collection, "title");
    for (const base::Json& entry : itemListOf(collection)) {
        const base::Json& market =
            base::hasKey(entry, "isDarevMarket") ? entry["isDarevMarket"] : base::Json();
        partyItems.push_back({market.is_string() && market.get<std::string>() == "true",
                              jsonText(entry, "image"), jsonText(entry, "action")});
    }

    const double version = std::strtod(base::Device::systemVersion().c_str(), nullptr);
    if (version >= 6.0) {
        const base::Json& refund = sectionOf(document, "refundConfig");
        gSupportRefunding = base::hasKey(refund, "refund") && truthOf(refund["refund"]);
    }
}

void ZDSFrontPageRequest::init() {
    initWithMethod(contentDocumentURL("ZC_URL_ZDS_FRONT_PAGE"));
}

std::shared_ptr<ZDSFrontPageItem> ZDSFrontPageRequest::buildFrontPageItem() {
    const std::optional<base::Json>& json = responseJSON();
    if (!json) return nullptr;
    return std::make_shared<ZDSFrontPageItem>(*json);
}
