#include "Logic/Engine/ZDSDarevCardRequests.h"

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Engine/ZDSFrontPageItem.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"

std::shared_ptr<DarevCardHeader> DarevCardHeader::headerOf(const base::Json& object) {
    auto header = std::make_shared<DarevCardHeader>();
    header->imgUrl = base::jsonOptionalString(object, "imgUrl");
    header->action = base::jsonOptionalString(object, "action");
    return header;
}

std::shared_ptr<DarevCardHeader> DarevCardHeader::buildData(const std::string& text) {
    if (text.empty()) return nullptr;
    const std::optional<base::Json> document = base::parseJson(text);
    return headerOf(document ? base::jsonObject(*document, "zdCardHeader") : base::Json::object());
}

VipRebateData::VipRebateData(const base::Json& dictionary)
    : itemTitle(base::jsonOptionalString(dictionary, "itemTitle")),
      itemImgUrl(base::jsonOptionalString(dictionary, "itemImgUrl")),
      itemContent(base::jsonOptionalString(dictionary, "itemContent")),
      title(base::jsonOptionalString(dictionary, "title")),
      imgUrl(base::jsonOptionalString(dictionary, "imgUrl")),
      content(base::jsonOptionalString(dictionary, "content")) {}

void ZDSDarevCardHeaderRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_ZUNDACARD_HEADER_URL")); }

std::string ZDSDarevCardHeaderRequest::savedDocumentPath() {
    return base::appendPath(ZDProjectConfiguration::docDir(), "zundacardjson.data");
}

std::shared_ptr<DarevCardHeader> ZDSDarevCardHeaderRequest::buildCardHeader() {
    if (const std::optional<std::string>& text = responseString(); text && !text->empty()) {
        base::createDirectories(ZDProjectConfiguration::docDir());
        base::writeFileAtomically(savedDocumentPath(), *text);
    }
    const std::optional<base::Json>& reply = responseJSON();
    if (!reply) return nullptr;
    return DarevCardHeader::headerOf(base::jsonObject(*reply, "zdCardHeader"));
}

void ZDSVIPRebateRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_VIPREBATE_URL")); }

std::optional<std::vector<std::shared_ptr<VipRebateData>>> ZDSVIPRebateRequest::buildVIPRebateList() {
    const std::optional<base::Json>& reply = responseJSON();
    if (!reply) return std::nullopt;
    std::vector<std::shared_ptr<VipRebateData>> offers;
    for (const base::Json& element : base::jsonArray(*reply, "vipRebate"))
        if (element.is_object()) offers.push_back(std::make_shared<VipRebateData>(element));
    return offers;
}

void ZDSVIPCardRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_MYZUNDA_VIPCARD_URL")); }

bool ZDSVIPCardRequest::isVIPCardEnabled() {
    const std::optional<base::Json>& reply = responseJSON();
    return reply && base::jsonBool(base::jsonObject(*reply, "zdCardSwitch"), "cardSwitch");
}

void ZDSCacheSizeRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_CACHE_SIZE_URL")); }

int32_t ZDSCacheSizeRequest::localCacheMaxSize() {
    const std::optional<base::Json>& reply = responseJSON();
    return reply ? base::jsonInt(*reply, "local_cache_max") : 0;
}
