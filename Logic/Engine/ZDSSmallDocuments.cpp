#include "Logic/Engine/ZDSSmallDocuments.h"

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Engine/ZDSFrontPageItem.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Plist.h"

namespace {

std::optional<base::Json> activitiesOf(const std::optional<base::Json>& reply) {
    if (!reply || !base::hasKey(*reply, "activities")) return std::nullopt;
    return (*reply)["activities"];
}

// Whether a property list can hold the value whole: no null anywhere in it.
bool fitsPropertyList(const base::Json& value) {
    if (value.is_null()) return false;
    if (value.is_structured())
        for (const base::Json& element : value)
            if (!fitsPropertyList(element)) return false;
    return true;
}

}  // namespace

ZDSHotItem::ZDSHotItem(const base::Json& dictionary)
    : name(base::jsonOptionalString(dictionary, "name")), action(base::jsonOptionalString(dictionary, "action")) {}

void ZDSScheduleRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_SCHEDULELIST")); }

std::optional<base::Json> ZDSScheduleRequest::buildScheduleList() { return responseJSON(); }

void ZDSGetActivityRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_ACTIVITY_URL")); }

std::optional<base::Json> ZDSGetActivityRequest::buildActivityList() { return activitiesOf(responseJSON()); }

void ZDSGetRecommendRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_ACTIVITY_URL")); }

std::optional<base::Json> ZDSGetRecommendRequest::buildRecommendList() { return activitiesOf(responseJSON()); }

void ZDSHotItemRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_HOT_ITEM_URL")); }

std::shared_ptr<ZDSHotItem> ZDSHotItemRequest::buildHotItem() {
    const std::optional<base::Json>& reply = responseJSON();
    if (!reply) return nullptr;
    return std::make_shared<ZDSHotItem>(*reply);
}

std::string ZDSHotItemRequest::cachePath() {
    return base::appendPath(ZDProjectConfiguration::libDir(), "hotitem.plist");
}

bool ZDSHotItemRequest::writeCachedResponse() {
    const std::optional<base::Json>& reply = responseJSON();
    if (!reply || !fitsPropertyList(*reply)) return false;
    base::createDirectories(ZDProjectConfiguration::libDir());
    return base::Plist::writeFile(cachePath(), *reply);
}

std::shared_ptr<ZDSHotItem> ZDSHotItemRequest::readCachedResponse() {
    const std::optional<base::Json> stored = base::Plist::readFile(cachePath());
    if (!stored || !stored->is_object()) return nullptr;
    return std::make_shared<ZDSHotItem>(*stored);
}
